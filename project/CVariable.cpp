#include "project/CVariable.h"

#include "platform/StringTable.h"
#include "project/CExprCompiler.h"
#include "project/EventStrings.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
QString escapeField(const QString& field)
{
    QString out = field;
    out.replace(QLatin1Char('|'), QStringLiteral("\\|"));
    return out;
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }


int trailingBackslashes(const QString& field)
{
    int n = 0;
    while (n < field.size() && field[field.size() - 1 - n] == QLatin1Char('\\'))
        ++n;
    return n;
}
}

// A name or value that ends with a backslash would swallow the separator
// after it. Such a variable is written with the trailing backslashes of its
// fields taken off and counted in a fourth field, a form the plain three-field
// lines never take.
void CVariable::GetText(QString& text) const
{
    const QString fields[] = {m_strName, m_strValue, m_strComment};
    if (trailingBackslashes(m_strName) == 0 && trailingBackslashes(m_strValue) == 0) {
        text = escapeField(fields[0]) + QLatin1Char('|') + escapeField(fields[1]) + QLatin1Char('|') + escapeField(fields[2]);
        return;
    }
    QStringList parts, counts;
    for (const QString& f : fields) {
        const int n = trailingBackslashes(f);
        parts << escapeField(f.left(f.size() - n));
        counts << QString::number(n);
    }
    text = parts.join(QLatin1Char('|')) + QLatin1Char('|') + counts.join(QLatin1Char(','));
}

bool CVariable::SetFromText(const QString& text)
{
    QStringList fields{QString()};
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size() && text[i + 1] == QLatin1Char('|')) {
            fields.last() += QLatin1Char('|');
            ++i;
        } else if (c == QLatin1Char('|')) {
            fields.append(QString());
        } else {
            fields.last() += c;
        }
    }
    static const QRegularExpression countsForm(QStringLiteral("^(\\d+),(\\d+),(\\d+)$"));
    const QRegularExpressionMatch counts = fields.size() == 4 ? countsForm.match(fields[3]) : QRegularExpressionMatch();
    if (counts.hasMatch()) {
        for (int i = 0; i < 3; ++i)
            fields[i] += QString(qMin(counts.captured(i + 1).toInt(), 1 << 16), QLatin1Char('\\'));
        fields.removeLast();
    }
    m_strName = fields.value(0);
    m_strValue = fields.value(1);
    // Separators beyond the third field stay in the comment rather than being lost.
    m_strComment = fields.mid(2).join(QLatin1Char('|'));
    return true;
}

bool CheckVariableName(const QString& name, QString* message)
{
    EventStrings::load();
    int id = 0;
    if (name.isEmpty()) {
        id = EventStrings::IDS_NAME_EMPTY;
    } else if (name.size() > 128) {
        id = EventStrings::IDS_NAME_TOO_LONG;
    } else {
        bool ok = isAsciiLetter(name[0]);
        for (int i = 1; ok && i < name.size(); ++i)
            ok = isAsciiLetter(name[i]) || isAsciiDigit(name[i]) || name[i] == QLatin1Char('_');
        // A name the expression reader takes for a constant could never be
        // read as the variable: every use would be the constant.
        if (!ok || CExprCompiler::StartsWithConstant(name))
            id = EventStrings::IDS_BAD_VARIABLE_NAME;
    }
    if (id && message)
        *message = StringTable::text(id);
    return id == 0;
}
