#pragma once

#include "platform/ui/CommandTarget.h"

class CDocAnimator;
class CMainFrame;

// The animation document's commands as the frame routes them: saving and
// closing, undo and redo, playback and frame stepping, and the selection
// commands that need no view. The commands of the views, tools and dialogs
// join as those are built.
class CDocCommands : public CommandTarget
{
public:
    CDocCommands(CDocAnimator& document, CMainFrame& frame);

private:
    bool idle() const;
    bool openIdle() const;
    void stopAndGo(int frame);

    CDocAnimator& m_doc;
    CMainFrame& m_frame;
};
