/*
 * Builds a save dialog with one extra check box and, apart from it, copies an animation's files
 * between folders. Run keeps the dialog on the stack and hands back both the path and the check
 * box state. CopyAnimationFiles needs no dialog: it takes plain paths, the file just saved among
 * them, so the saving comes before the copying.
 */
#include "animator/CDlgSaveAnimationAs.h"

#include "animation/StringIds.h"
#include "animator/AnimatorIds.h"
#include "animator/AnimatorModal.h"
#include "animator/CAnimatorApp.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>

CDlgSaveAnimationAs::CDlgSaveAnimationAs(QWidget* parent, const QString& current) : QFileDialog(parent)
{
    // The check box is put into the dialog's own grid layout, which only Qt's widget version has;
    // a native dialog would leave nothing to add it to.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setNameFilters(CAnimatorApp::OpenFilter().split(QStringLiteral(";;")));
    setDefaultSuffix(StringTable::text(IDS_ANIMATION_EXT).toLower());
    if (!current.isEmpty()) {
        setDirectory(QFileInfo(current).absolutePath());
        selectFile(current);
    }
    m_copy = new QCheckBox(tr("&Copy files to the new folder"), this);
    m_copy->setObjectName(QStringLiteral("copyFiles"));
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_copy, grid->rowCount(), 0, 1, grid->columnCount());
}

bool CDlgSaveAnimationAs::copyFiles() const { return m_copy->isChecked(); }

QString CDlgSaveAnimationAs::Run(QWidget* parent, const QString& current, bool& copyFiles)
{
    CDlgSaveAnimationAs dlg(parent, current);
    // On cancel copyFiles keeps the caller's value, so it means something only when the returned
    // path is not empty.
    if (AnimatorModal::run(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    copyFiles = dlg.copyFiles();
    return dlg.selectedFiles().first();
}

int CDlgSaveAnimationAs::CopyAnimationFiles(const QString& from, const QString& to, const QString& keep)
{
    int copied = 0;
    const auto copyFolder = [&](const QString& source, const QString& target) {
        const QStringList names = QDir(source).entryList(QDir::Files | QDir::Hidden);
        // A missing or empty source folder lists no names, so no empty target folder is created
        // for it.
        if (!names.isEmpty())
            KesFile::CreateDir(target);
        for (const QString& name : names) {
            const QString destination = KesString(target).AppendFile(name);
            // If the source folder holds a file with the name just saved, copying it would replace
            // the new animation with the old one. Both sides are normalised so that two spellings
            // of one path still match.
            if (KesString::PathsEqual(KesString(destination).NormalizedPath(), KesString(keep).NormalizedPath()))
                continue;
            if (KesFile::CopyFile(KesString(source).AppendFile(name), destination))
                ++copied;
        }
    };
    // The listing does not descend, so the two named subfolders need calls of their own and other
    // subfolders are not copied.
    copyFolder(from, to);
    for (int sub : {int(IDS_FOLDER_AUDIO), int(IDS_FOLDER_GRAPHICS)})
        copyFolder(KesString(from).AppendDir(StringTable::text(sub)), KesString(to).AppendDir(StringTable::text(sub)));
    return copied;
}
