#include "objecteditor/ObjectEditorInstall.h"

#include "editor/CMainFrame.h"
#include "objecteditor/CPfrEdit.h"
#include "platform/KesString.h"
#include "platform/StringTable.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CToDoItem.h"

static void initObjectEditorResources() { Q_INIT_RESOURCE(objecteditor); }

namespace ObjectEditor {

namespace {
// A file an action names, taken into the current project's folder as the
// Object Editor takes the files it is given.
bool copyActionFile(const QString& file, const QString& classId, const QString& sourcePath, QString* newName)
{
    CDocProject* project = CDocProject::GetCurrent();
    if (!project)
        return false;
    CDrawRect* temp = project->storage().CreateTempControlObject(classId);
    const bool ok = temp && project->storage().CopyContentFile(KesString(file).Unquote(), temp, newName, sourcePath);
    if (temp)
        temp->Delete();
    return ok;
}
}

void Install()
{
    initObjectEditorResources();
    CToDoItem::SetContentFileCopier(copyActionFile);
    StringTable::load(QStringLiteral(":/objecteditor/strings.txt"));
    CMainFrame::SetObjectEditorFactory([](QWidget* owner) -> std::unique_ptr<ObjectEditorWindow> {
        // The texts again: the application loads its own table after install.
        StringTable::load(QStringLiteral(":/objecteditor/strings.txt"));
        return std::make_unique<CPfrEdit>(owner);
    });
}

void Uninstall()
{
    CMainFrame::SetObjectEditorFactory({});
    CToDoItem::SetContentFileCopier({});
}
}
