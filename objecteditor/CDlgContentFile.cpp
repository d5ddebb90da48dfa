/*
 * Sets up a file dialog from a control's filter text and, when that text names sound or picture
 * patterns, adds a box for choosing a conversion format. The chosen format is read back through
 * GetConvertExt after the dialog has run.
 */
#include "objecteditor/CDlgContentFile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

// Takes the parts in pairs and skips a pair without a description, such as the one left by the
// closing bars: "Images|*.gif;*.jpg||" gives the single filter "Images (*.gif *.jpg)".
QStringList CDlgContentFile::NameFilters(const QString& filter)
{
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')));
    return filters;
}

CDlgContentFile::CDlgContentFile(QWidget* parent, const QString& title, const QString& filter)
    : CDlgFileDialog(parent, title)
{
    setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = NameFilters(filter);
    if (!filters.isEmpty())
        setNameFilters(filters);
    const QString lower = filter.toLower();
    QStringList formats;
    if (lower.contains(QLatin1String("*.wav")))
        formats << QStringLiteral("au");
    else if (lower.contains(QLatin1String("*.gif")) || lower.contains(QLatin1String("*.jpg")))
        formats << QStringLiteral("gif") << QStringLiteral("jpg");
    // Without formats m_convert stays null, which GetConvertExt allows for.
    if (formats.isEmpty())
        return;
    m_convert = new QComboBox(this);
    // This entry carries no data, so choosing it yields an empty extension.
    m_convert->addItem(QStringLiteral("(as it is)"));
    for (const QString& f : std::as_const(formats))
        m_convert->addItem(f, f);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int row = grid->rowCount();
        auto* label = new QLabel(QStringLiteral("Con&vert to:"), this);
        label->setBuddy(m_convert);
        grid->addWidget(label, row, 0);
        grid->addWidget(m_convert, row, 1);
    }
}

QString CDlgContentFile::GetConvertExt() const { return m_convert ? m_convert->currentData().toString() : QString(); }
