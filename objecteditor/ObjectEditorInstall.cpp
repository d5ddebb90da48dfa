/*
 * Gives the main frame a factory that builds the editor window on demand, and an empty one on
 * uninstall.
 */
#include "objecteditor/ObjectEditorInstall.h"

#include "editor/CMainFrame.h"
#include "objecteditor/CPfrEdit.h"
#include "platform/StringTable.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares a global function, which would not
// link from inside one.
static void initObjectEditorResources() { Q_INIT_RESOURCE(objecteditor); }

namespace ObjectEditor {

void Install()
{
    initObjectEditorResources();
    StringTable::load(QStringLiteral(":/objecteditor/strings.txt"));
    CMainFrame::SetObjectEditorFactory([](QWidget* owner) -> std::unique_ptr<ObjectEditorWindow> {
        // The texts again: the application loads its own table after install.
        StringTable::load(QStringLiteral(":/objecteditor/strings.txt"));
        return std::make_unique<CPfrEdit>(owner);
    });
}

void Uninstall() { CMainFrame::SetObjectEditorFactory({}); }
}
