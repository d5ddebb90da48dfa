/*
 * Adds two check boxes to the shared file dialog for saving a project and reports the user's
 * answers. The constructor sets the filters, suffix and starting file; chosenPath, exportChosen
 * and copyFilesChosen read the live controls, so the dialog must still exist when they are called.
 */
#include "editor/CDlgSaveProjectAs.h"

#include "editor/ShellIds.h"
#include "platform/KesString.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QGridLayout>

CDlgSaveProjectAs::CDlgSaveProjectAs(QWidget* parent, const QString& projectPath, bool exportAvailable)
    : CDlgFileDialog(parent, QStringLiteral("Save As"))
{
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters({QStringLiteral("Pivra Project (*.plv)"), QStringLiteral("All Files (*)")});
    setDefaultSuffix(StringTable::text(IDS_PROJECT_EXTENSION).toLower());
    setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!projectPath.isEmpty())
        selectFile(projectPath.left(260));
    m_export = new QCheckBox(QStringLiteral("&Export as Vux text"), this);
    m_copyFiles = new QCheckBox(QStringLiteral("&Copy the project folder's files"), this);
    // Exporting needs the exchange-text writer of publishing.
    m_export->setEnabled(exportAvailable);
    // The boxes go below the dialog's last row, across all columns; without a grid layout they are
    // not placed.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int row = grid->rowCount();
        grid->addWidget(m_export, row, 0, 1, -1);
        grid->addWidget(m_copyFiles, row + 1, 0, 1, -1);
    }
}

QString CDlgSaveProjectAs::chosenPath() const
{
    // A name without an extension gets the default suffix; a path ending in a separator is
    // returned as it is.
    QString path = selectedFiles().value(0);
    if (!path.isEmpty() && KesString(path).GetExt().isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('.') + defaultSuffix();
    return path;
}

bool CDlgSaveProjectAs::exportChosen() const { return m_export->isEnabled() && m_export->isChecked(); }
bool CDlgSaveProjectAs::copyFilesChosen() const { return m_copyFiles->isChecked(); }
