/*
 * Registers the document's commands, each as a pair: a handler that does the work and an update
 * that sets the enabled state, check mark or text of its menu or bar item. The constructor does
 * all the wiring, and the handlers then act on the document, its task list or its timeline through
 * the stored references. Most updates use idle or openIdle to block a command while the document
 * is busy. Frame stepping goes through stopAndGo, so it ends playback first.
 */
#include "animator/CDocCommands.h"

#include "animation/CAnimObject.h"
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animation/DocStringIds.h"
#include "animator/AnimatorIds.h"
#include "animator/CAnimatorApp.h"
#include "animator/CMainFrame.h"
#include "animator/CStageCommands.h"
#include "platform/StringTable.h"

#include <QApplication>

namespace {
// One command shared by all instances. As a local static it is created on first use, so it can be
// installed before or after a CDocCommands exists.
CDocCommands::ExportCommand& exportCommand()
{
    static CDocCommands::ExportCommand command;
    return command;
}
}

// The handlers look the command up on each call, so a later installation takes effect at once and
// an empty function disables the export again.
void CDocCommands::SetExportCommand(ExportCommand command) { exportCommand() = std::move(command); }

CDocCommands::CDocCommands(CDocAnimator& document, CMainFrame& frame) : m_doc(document), m_frame(frame)
{
    onCommand(ID_FILE_EXPORT, [this] {
        if (exportCommand())
            exportCommand()(m_doc, &m_frame);
    });
    onUpdate(ID_FILE_EXPORT, [this](CmdUI& ui) { ui.Enable(openIdle() && !m_doc.IsPathEditMode() && bool(exportCommand())); });
    onCommand(ID_EDIT_UNDO, [this] {
        CStageCommands::BeforeUndo(m_frame);
        // Qt keeps override cursors on a stack, so each set needs its restore. A return added
        // between the two would leave the wait cursor on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_doc.GetTaskList().Undo();
        QApplication::restoreOverrideCursor();
    });
    onUpdate(ID_EDIT_UNDO, [this](CmdUI& ui) {
        // The text is rebuilt at each update because the name of the task to undo changes with the
        // task list.
        ui.SetText(StringTable::format(IDS_UNDO_ITEM, m_doc.GetTaskList().GetUndoName()));
        ui.Enable(m_doc.GetTaskList().CanUndo() && idle());
    });
    onCommand(ID_EDIT_REDO, [this] {
        CStageCommands::BeforeUndo(m_frame);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_doc.GetTaskList().Redo();
        QApplication::restoreOverrideCursor();
    });
    onUpdate(ID_EDIT_REDO, [this](CmdUI& ui) {
        ui.SetText(StringTable::format(IDS_REDO_ITEM, m_doc.GetTaskList().GetRedoName()));
        ui.Enable(m_doc.GetTaskList().CanRedo() && idle());
    });
    onCommand(ID_EDIT_CLEAR, [this] {
        CStageCommands::BeforeUndo(m_frame);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_doc.DeleteSelection();
        QApplication::restoreOverrideCursor();
    });
    onUpdate(ID_EDIT_CLEAR, [this](CmdUI& ui) {
        const CObjectList& selection = m_doc.GetSelection();
        bool objects = false;
        // The stage can be selected but does not count as something to delete. With only the stage
        // selected, objects stays false and the command is enabled only if an effect is selected.
        for (int i = 0; i < selection.GetCount(); ++i)
            if (selection.GetAt(i) != static_cast<CAnimObject*>(m_doc.GetStage()))
                objects = true;
        ui.Enable(!m_doc.IsPathEditMode() && (!m_doc.GetEffectSelection().isEmpty() || objects));
    });
    onCommand(ID_EDIT_SELECT_ALL, [this] { m_doc.SelectAll(); });
    onUpdate(ID_EDIT_SELECT_ALL, [this](CmdUI& ui) {
        ui.Enable(m_doc.GetBaseList().GetCount() > 1 && idle() && !m_doc.IsPathEditMode());
    });

    onCommand(ID_FILE_SAVE, [this] { m_doc.Save(); });
    onUpdate(ID_FILE_SAVE, [this](CmdUI& ui) { ui.Enable(openIdle() && m_doc.IsModified()); });
    onCommand(ID_FILE_CLOSE, [this] {
        // When Close returns false the document remains, and so must its menu and title.
        if (!m_doc.Close())
            return;
        m_frame.SwitchMenu(false);
        m_frame.setWindowTitle(StringTable::text(IDS_APP_TITLE));
    });
    onUpdate(ID_FILE_CLOSE, [this](CmdUI& ui) { ui.Enable(openIdle()); });

    // The handlers keep this reference after the constructor ends, so the timeline must stay the
    // same object for as long as the commands can run.
    CAnimationTimeline& t = m_doc.GetTimeline();
    onCommand(ID_PLAY, [this, &t] {
        // Play while playing would run a second playback loop inside the first.
        if (t.IsPlaying())
            return;
        // The views are told first because Play runs the playback loop itself; a notice placed
        // after it would come too late.
        m_doc.UpdateAllViews(UpdateHint::PlaybackStarts, nullptr);
        t.Play();
    });
    onUpdate(ID_PLAY, [this, &t](CmdUI& ui) {
        ui.Enable(openIdle());
        ui.SetCheck(t.IsPlaying());
    });
    onCommand(ID_STOP, [&t] {
        // Stopping comes first, so the current frame read next is the one playback ended on.
        t.Stop();
        t.GoToFrame(t.GetCurrentFrame());
    });
    onUpdate(ID_STOP, [this, &t](CmdUI& ui) {
        ui.Enable(openIdle());
        // The inverse of the check on Play, so exactly one of the two appears checked, even with
        // no document open.
        ui.SetCheck(!t.IsPlaying());
    });
    onCommand(ID_LOOP, [this, &t] {
        t.SetLoop(!t.IsLoop());
        // Looping counts as a change to the document, which lets Save become enabled; the WYSIWYG
        // switch below does not.
        m_doc.SetModifiedFlag();
    });
    onUpdate(ID_LOOP, [this, &t](CmdUI& ui) {
        ui.Enable(openIdle());
        ui.SetCheck(t.IsLoop());
    });
    onCommand(ID_FIRST_FRAME, [this] {
        stopAndGo(1);
        m_doc.UpdateAllViews(UpdateHint::FirstFrame, nullptr);
    });
    onUpdate(ID_FIRST_FRAME, [this, &t](CmdUI& ui) {
        // During playback the command is useful even on frame 1, since it also stops the playback.
        // When stopped on frame 1 it would do nothing.
        ui.Enable(openIdle() && (t.IsPlaying() || t.GetCurrentFrame() != 1));
    });
    onCommand(ID_PREVIOUS_FRAME, [this, &t] {
        // Stepping back wraps around: with 20 frames, frame 1 gives 0, which is below 1, so frame
        // 20 is shown. Frames count from 1.
        const int previous = t.GetCurrentFrame() - 1;
        stopAndGo(previous < 1 ? t.GetFrameCount() : previous);
    });
    onUpdate(ID_PREVIOUS_FRAME, [this](CmdUI& ui) { ui.Enable(openIdle()); });
    onCommand(ID_NEXT_FRAME, [this, &t] {
        // The same wrap forwards: from frame 20 of 20 the next is 21, which is past the end, so it
        // becomes 1.
        const int next = t.GetCurrentFrame() + 1;
        stopAndGo(next > t.GetFrameCount() ? 1 : next);
    });
    onUpdate(ID_NEXT_FRAME, [this](CmdUI& ui) { ui.Enable(openIdle()); });
    onCommand(ID_LAST_FRAME, [this, &t] { stopAndGo(t.GetFrameCount()); });
    onUpdate(ID_LAST_FRAME, [this, &t](CmdUI& ui) {
        // As with the first frame, only being stopped on the target already disables the command.
        ui.Enable(openIdle() && (t.IsPlaying() || t.GetCurrentFrame() != t.GetFrameCount()));
    });
    onCommand(ID_WYSIWYG, [&t] {
        // The flag is switched before the current frame is visited again, so that visit runs under
        // the new setting.
        t.SetWysiwyg(!t.IsWysiwyg());
        t.GoToFrame(t.GetCurrentFrame());
    });
    onUpdate(ID_WYSIWYG, [this, &t](CmdUI& ui) {
        ui.Enable(openIdle());
        ui.SetCheck(t.IsWysiwyg());
    });
    onCommand(ID_JAVA_PREVIEW, [] {
        if (CAnimatorApp* app = CAnimatorApp::instance())
            app->BuildAndPreview(true);
    });
    // Until the output layer provides the build there is nothing to preview.
    onUpdate(ID_JAVA_PREVIEW, [this](CmdUI& ui) { ui.Enable(openIdle() && CAnimatorApp::HasJavaBuild()); });
    onCommand(ID_COLLAPSE_ALL, [this] { m_doc.UpdateAllViews(UpdateHint::CollapseAll, nullptr); });
    onUpdate(ID_COLLAPSE_ALL, [this](CmdUI& ui) { ui.Enable(m_doc.GetBaseList().GetCount() > 1); });
    onCommand(ID_EXPAND_ALL, [this] { m_doc.UpdateAllViews(UpdateHint::ExpandAll, nullptr); });
    onUpdate(ID_EXPAND_ALL, [this](CmdUI& ui) { ui.Enable(m_doc.GetBaseList().GetCount() > 1); });
}

bool CDocCommands::idle() const { return !m_doc.IsBusy(); }
// The stricter test, for commands that make no sense without an open document; idle alone is also
// true when none is open and nothing is running.
bool CDocCommands::openIdle() const { return m_doc.IsOpen() && !m_doc.IsBusy(); }

void CDocCommands::stopAndGo(int frame)
{
    // Playback must end before the jump, or the running loop would carry on past the requested
    // frame. Callers pass a frame already brought into the range from 1 to the frame count.
    m_doc.GetTimeline().Stop();
    m_doc.GetTimeline().GoToFrame(frame);
}
