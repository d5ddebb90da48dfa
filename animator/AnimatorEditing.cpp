#include "animator/AnimatorEditing.h"

#include "animator/CEffectCommands.h"

namespace {
CAnimatorEffectEditor& effectEditor()
{
    static CAnimatorEffectEditor editor;
    return editor;
}
}

namespace AnimatorEditing {

void Install(QWidget* mainWindow)
{
    effectEditor().SetParent(mainWindow);
    CEffectEditor::install(&effectEditor());
}

void Uninstall()
{
    if (CEffectEditor::current() == &effectEditor())
        CEffectEditor::install(nullptr);
    effectEditor().SetParent(nullptr);
}

}
