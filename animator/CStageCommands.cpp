/*
 * Fills the command target with the handlers of the stage: clipboard, properties, path points,
 * alignment, layers and grid. Commands mostly come in pairs, an onCommand lambda that acts on the
 * document and an onUpdate lambda that enables the command from the current selection and mode.
 * The lambdas keep no state of their own; they read the document when they run, and the
 * clipboard's formats come through a small cache. Path commands work on the document's edit path
 * with its active point and insert index, while the polyline commands replay mouse events into the
 * current tool.
 */
#include "animator/CStageCommands.h"

#include "animation/CAnimClipboard.h"
#include "animation/CAnimObject.h"
#include "animation/CAnimPath.h"
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CEffectTrack.h"
#include "animator/AnimatorIds.h"
#include "animator/CDlgPath.h"
#include "animator/CMainFrame.h"
#include "animator/CStageTool.h"
#include "animator/CViewStage.h"
#include "animator/StageIds.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandTarget.h"

#include <QApplication>
#include <QCursor>

#include <memory>

namespace {

// Whether the clipboard holds our formats, asked again only after the
// clipboard reports a change, not at every idle update of the commands.
struct ClipboardCache
{
    // Starts at the highest count, so the first Refresh finds a difference and really asks the
    // clipboard.
    quint64 seen = ~quint64(0);
    bool objects = false;
    bool effects = false;

    void Refresh()
    {
        const ClipboardService& clipboard = ClipboardService::current();
        // Equal counts mean the two flags still describe the clipboard, and the format queries are
        // skipped.
        if (seen == ClipboardService::ChangeCount())
            return;
        seen = ClipboardService::ChangeCount();
        objects = clipboard.HasFormat(QLatin1String(CAnimClipboard::kObjectFormat));
        effects = clipboard.HasFormat(QLatin1String(CAnimClipboard::kEffectFormat));
    }
};

// One cache serves every registered target, created at the first update of Paste.
ClipboardCache& clipboardCache()
{
    static ClipboardCache cache;
    return cache;
}

// Pairs a command id with the selection method it runs, so that one loop can register the seven
// commands.
struct Align {
    int id;
    void (CObjectList::*apply)(CDocAnimator&);
};

}

// The drag is cancelled while the tools still hold their objects, and only then are the pointers
// dropped. A caller must run this before the undo changes the object list.
void CStageCommands::BeforeUndo(CMainFrame& frame)
{
    if (CViewStage* view = frame.stageView())
        view->CancelTracking();
    CStageTool::ForgetAllObjects();
}

// The lambdas outlive this call, so they hold plain pointers to the document and the frame, and
// copies of the helper lambdas below. Both objects must therefore live as long as the target can
// still run these handlers.
void CStageCommands::Register(CommandTarget& target, CDocAnimator& doc, CMainFrame& frame)
{
    CDocAnimator* d = &doc;
    CMainFrame* f = &frame;
    const auto editable = [d] { return !d->IsBusy() && !d->IsPathEditMode(); };
    const auto openEditable = [d] { return d->IsOpen() && !d->IsBusy() && !d->IsPathEditMode(); };
    const auto selectionCount = [d] { return d->GetSelection().GetCount(); };
    const auto wait = [](const auto& action) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        action();
        QApplication::restoreOverrideCursor();
    };

    // --- clipboard ---
    target.onCommand(ID_EDIT_COPY, [d] {
        CAnimClipboard::Copy(*d);
    });
    target.onUpdate(ID_EDIT_COPY, [d, editable](CmdUI& ui) {
        ui.Enable((d->GetSelection().CanCopy() || !d->GetEffectSelection().isEmpty()) && editable());
    });
    target.onCommand(ID_EDIT_CUT, [d, f, wait] {
        // A drag still under way would be working on objects that the cut is about to take off the
        // stage.
        if (CViewStage* view = f->stageView())
            view->CancelTracking();
        wait([d] { CAnimClipboard::Cut(*d); });
    });
    target.onUpdate(ID_EDIT_CUT, [d, openEditable](CmdUI& ui) {
        ui.Enable(openEditable() && (d->GetSelection().CanCut() || !d->GetEffectSelection().isEmpty()));
    });
    target.onCommand(ID_EDIT_PASTE, [d] { CAnimClipboard::Paste(*d); });
    target.onUpdate(ID_EDIT_PASTE, [d, openEditable](CmdUI& ui) {
        ClipboardCache& cache = clipboardCache();
        cache.Refresh();
        const CObjectList& selection = d->GetSelection();
        // Effects need one receiving object: with objects on the clipboard an empty selection will
        // do, but effects alone need a single selected object that takes effects and is not the
        // stage. Two selected objects disable Paste in both cases.
        const CAnimObject* only = selection.GetCount() == 1 ? selection.GetHead() : nullptr;
        const bool effectTarget = only && only != d->GetStage() && only->SupportsEffects();
        ui.Enable(openEditable() && selection.GetCount() <= 1 && (cache.objects || (cache.effects && effectTarget)));
    });

    // --- properties ---
    target.onCommand(ID_EDIT_ANIMATION, [d] {
        if (CAnimStage* stage = d->GetStage()) {
            stage->EditProperties(2, true);
            d->UpdateAllViews(UpdateHint::Properties, stage);
        }
    });
    target.onCommand(ID_EDIT_EVENTS, [d] {
        CAnimObject* o = d->GetSelection().GetHead();
        (o ? o : d->GetStage())->EditProperties(1, true);
    });
    target.onUpdate(ID_EDIT_EVENTS, [d, editable, selectionCount](CmdUI& ui) {
        const CAnimObject* o = d->GetSelection().GetHead();
        // The count is tested first because the head is null for an empty selection; the later
        // tests dereference it.
        ui.Enable(selectionCount() == 1 && o->SupportsEvents() && o->GetClassId() != CAnimObject::ClassAudio
                  && editable());
    });
    target.onCommand(ID_EDIT_PROPERTIES, [d] {
        // A selected effect takes precedence over the selected object; with neither selected, the
        // stage's own properties open.
        if (!d->GetEffectSelection().isEmpty()) {
            d->GetEffectSelection().first()->Edit();
            return;
        }
        CAnimObject* o = d->GetSelection().GetHead();
        (o ? o : d->GetStage())->EditProperties(0, true);
    });
    target.onUpdate(ID_EDIT_PROPERTIES, [d, selectionCount](CmdUI& ui) {
        ui.Enable((selectionCount() == 1 || d->GetEffectSelection().size() == 1) && !d->IsPathEditMode());
    });

    // --- path points ---
    const auto editPath = [d]() -> CAnimPath* {
        // Null outside path editing or when the edit object is not a path, so the handlers below
        // test the pointer and need no separate mode check.
        return d->IsPathEditMode() ? dynamic_cast<CAnimPath*>(d->GetEditPath()) : nullptr;
    };
    target.onCommand(ID_PATH_DELETE_POINT, [d, editPath] {
        CAnimPath* path = editPath();
        if (path && path->DeleteHandle(d->GetActivePoint())) {
            // Point numbers move down after a deletion, so the old number could name a neighbour;
            // 0 means that no point is active.
            d->SetActivePoint(0);
            if (CDlgPath* dlg = CDlgPath::Of(*d))
                dlg->ApplyPath(true, false);
            d->UpdateAllViews(UpdateHint::NewAnimation, nullptr);
        }
    });
    target.onUpdate(ID_PATH_DELETE_POINT, [d, editPath](CmdUI& ui) {
        CAnimPath* path = editPath();
        // More than two points are required, so a path of three can lose one and a path of two
        // keeps both its ends.
        ui.Enable(path && !path->IsEllipse() && d->GetActivePoint() && path->GetPointCount() > 2);
    });
    target.onCommand(ID_PATH_ADD_POINT, [d, f, editPath] {
        CAnimPath* path = editPath();
        if (!path || !d->GetInsertIndex())
            return;
        const CPoint p = d->GetRememberedPoint();
        path->AddPoint(p.x, p.y, d->GetInsertIndex());
        if (CDlgPath* dlg = CDlgPath::Of(*d))
            dlg->ApplyPath(true, false);
        if (CViewStage* view = f->stageView())
            view->SetViewCursor(QCursor(Qt::SizeAllCursor));
        // The insert index is the position before the new point, and the new point becomes the
        // active one: with index 2 the active point is 3. The index is then cleared, which also
        // disables the command until a new one is set.
        d->SetActivePoint(d->GetInsertIndex() + 1);
        d->SetInsertIndex(0);
        d->UpdateAllViews(UpdateHint::NewAnimation, nullptr);
    });
    target.onUpdate(ID_PATH_ADD_POINT, [d, editPath](CmdUI& ui) { ui.Enable(editPath() && d->GetInsertIndex()); });
    const auto polylineReady = [editPath] {
        CAnimPath* path = editPath();
        return path && path->GetKind() == CAnimPath::KindPolyline && path->GetPointCount() > 1;
    };
    // Stands in for the mouse: the current tool gets a button release at the remembered point and,
    // to end the line, a double-click after it. The polyline tool adds a moving end on the release
    // and removes the last point on the double-click. With three points the release makes four and
    // the double-click leaves three; without the release a drawn point would be lost.
    const auto sendToTool = [d, f](bool end) {
        CViewStage* view = f->stageView();
        CStageTool* tool = CStageTool::FindCurrentTool();
        if (!view || !tool)
            return;
        // The tool handlers expect view coordinates, while the document remembers the point in
        // stage coordinates.
        const CPoint at = view->StageToView(d->GetRememberedPoint());
        tool->OnLButtonUp(*view, 0, at);
        if (end)
            tool->OnLButtonDblClk(*view, 0, at);
    };
    target.onCommand(ID_POLYLINE_END, [sendToTool] { sendToTool(true); });
    target.onUpdate(ID_POLYLINE_END, [polylineReady](CmdUI& ui) { ui.Enable(polylineReady()); });
    target.onCommand(ID_POLYLINE_ADD_POINT, [sendToTool] { sendToTool(false); });
    target.onUpdate(ID_POLYLINE_ADD_POINT, [polylineReady](CmdUI& ui) { ui.Enable(polylineReady()); });

    // --- layout ---
    for (const Align& a : {Align{ID_ALIGN_LEFT, &CObjectList::AlignLeft}, Align{ID_ALIGN_RIGHT, &CObjectList::AlignRight},
                           Align{ID_ALIGN_TOP, &CObjectList::AlignTop}, Align{ID_ALIGN_BOTTOM, &CObjectList::AlignBottom},
                           Align{ID_SAME_WIDTH, &CObjectList::MakeSameWidth},
                           Align{ID_SAME_HEIGHT, &CObjectList::MakeSameHeight},
                           Align{ID_SAME_SIZE, &CObjectList::MakeSameSize}}) {
        // Copied out because the lambda outlives the temporary list that the loop variable refers
        // to.
        const auto apply = a.apply;
        target.onCommand(a.id, [d, apply] {
            (d->GetSelection().*apply)(*d);
            d->SetModifiedFlag(true);
        });
        target.onUpdate(a.id, [d, editable](CmdUI& ui) { ui.Enable(d->GetSelection().CanAlign() && editable()); });
    }
    target.onCommand(ID_CENTER_HORIZONTALLY, [d] {
        d->GetSelection().CenterHorizontally(*d, d->GetStage()->GetWidth());
        d->SetModifiedFlag(true);
    });
    target.onCommand(ID_CENTER_VERTICALLY, [d] {
        d->GetSelection().CenterVertically(*d, d->GetStage()->GetHeight());
        d->SetModifiedFlag(true);
    });
    // Both ids are cast to int so that the braced list has a single element type.
    for (int id : {int(ID_CENTER_HORIZONTALLY), int(ID_CENTER_VERTICALLY)})
        target.onUpdate(id, [d, editable](CmdUI& ui) { ui.Enable(d->GetSelection().CanCenter() && editable()); });

    // One row per layer command; forward chooses which of the selection's two checks enables it.
    struct Layer {
        int id;
        CDocAnimator::LayerMove move;
        bool forward;
    };
    for (const Layer& l : {Layer{ID_MOVE_FORWARD, CDocAnimator::MoveForward, true},
                           Layer{ID_MOVE_BACKWARD, CDocAnimator::MoveBackward, false},
                           Layer{ID_SEND_TO_FRONT, CDocAnimator::SendToFront, true},
                           Layer{ID_SEND_TO_BACK, CDocAnimator::SendToBack, false}}) {
        const CDocAnimator::LayerMove move = l.move;
        const bool forward = l.forward;
        target.onCommand(l.id, [d, move] { d->MoveLayer(d->GetSelection().GetHead(), move); });
        target.onUpdate(l.id, [d, forward, editable](CmdUI& ui) {
            CObjectList& s = d->GetSelection();
            ui.Enable((forward ? s.CanMoveForward() : s.CanMoveBackward()) && editable());
        });
    }

    // The views are told to update after the settings dialog whatever its outcome, and also when
    // there is no stage view to show it.
    target.onCommand(ID_GRID_SETTINGS, [d, f] {
        if (CViewStage* view = f->stageView())
            view->EditBorderAndGridSettings();
        d->UpdateAllViews(UpdateHint::Opened, nullptr);
    });
}
