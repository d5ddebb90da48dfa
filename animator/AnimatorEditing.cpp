/*
 * Connects the effect editor and the sheet runner to the program's hooks: Install sets the main
 * window as their parent and registers both, and Uninstall undoes this.
 */
#include "animator/AnimatorEditing.h"

#include "animator/CEffectCommands.h"
#include "animator/CObjectSheets.h"

namespace {
CAnimatorEffectEditor& effectEditor()
{
    static CAnimatorEffectEditor editor;
    return editor;
}

CAnimatorSheetRunner& sheetRunner()
{
    static CAnimatorSheetRunner runner;
    return runner;
}
}

namespace AnimatorEditing {

void Install(QWidget* mainWindow)
{
    effectEditor().SetParent(mainWindow);
    CEffectEditor::install(&effectEditor());
    sheetRunner().SetParent(mainWindow);
    CObjectSheetRunner::install(&sheetRunner());
}

void Uninstall()
{
    // An editor that someone else has installed since then stays in place.
    if (CEffectEditor::current() == &effectEditor())
        CEffectEditor::install(nullptr);
    // The static editor outlives the main window, so it must not keep it as parent.
    effectEditor().SetParent(nullptr);
    if (CObjectSheetRunner::current() == &sheetRunner())
        CObjectSheetRunner::install(nullptr);
    sheetRunner().SetParent(nullptr);
}

}
