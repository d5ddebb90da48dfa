#pragma once

class CDocAnimator;
class CMainFrame;
class CommandTarget;

// The animation commands that work on the stage and its selection: the
// clipboard, properties and events, the path inserts and path points, the
// alignment, centring, sizing and layer commands, and the border and grid
// settings. They join the document's commands in the frame's chain.
namespace CStageCommands {
void Register(CommandTarget& target, CDocAnimator& document, CMainFrame& frame);
// What every Undo and Redo does first: a drag under way is cancelled and
// the tools forget the objects they point to.
void BeforeUndo(CMainFrame& frame);
}
