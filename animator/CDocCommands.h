#pragma once

#include "platform/ui/CommandTarget.h"

#include <functional>

class CDocAnimator;
class CMainFrame;
class QWidget;

// The animation document's commands as the frame routes them: saving and
// closing, undo and redo, playback and frame stepping, and the selection
// commands that need no view. The commands of the views, tools and dialogs
// join as those are built.
class CDocCommands : public CommandTarget
{
public:
    CDocCommands(CDocAnimator& document, CMainFrame& frame);

    // The frame export lives in the output layer; the program installs it.
    using ExportCommand = std::function<void(CDocAnimator& document, QWidget* mainWindow)>;
    static void SetExportCommand(ExportCommand command);

private:
    bool idle() const;
    bool openIdle() const;
    void stopAndGo(int frame);

    CDocAnimator& m_doc;
    CMainFrame& m_frame;
};
