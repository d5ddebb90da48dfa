#include "publishing/CAppletDataWriter.h"

#include <QStringList>

void CAppletDataWriter::CheckActionEffect(const QString& action)
{
    const int equals = int(action.indexOf(QLatin1Char('=')));
    if (equals < 0)
        return;
    if (action.left(equals).compare(QLatin1String("displayEffect"), Qt::CaseInsensitive) != 0)
        return;
    m_macros.insert(QStringLiteral("EFF_1"));
    QString value = action.mid(equals + 1).trimmed();
    if (value.startsWith(QLatin1Char('"')))
        value.remove(0, 1);
    static const QStringList basic{QStringLiteral("Fade"), QStringLiteral("Wipe"), QStringLiteral("Zoom"), QStringLiteral("TickerTape")};
    for (const QString& effect : basic)
        if (value.startsWith(effect, Qt::CaseInsensitive))
            return;
    m_macros.insert(QStringLiteral("EFF_2"));
}
