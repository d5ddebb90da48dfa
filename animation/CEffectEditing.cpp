/*
 * Carries out the insert and edit commands for an object's effects. A new effect starts as a
 * scratch one that gets a unique name and a free frame range before any dialog opens. Kinds
 * outside the path track then go through the current effect editor, and accepted values become one
 * task on the document's task list. Path kinds instead switch the document to path editing and go
 * to the Path dialog, with no task recorded here. Each entry point returns false when something it
 * needs is absent.
 */
#include "animation/CEffectEditing.h"

#include "animation/CAnimObject.h"
#include "animation/CAnimPath.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CEffectPath.h"
#include "animation/CEffectTrack.h"
#include "animation/CPageTaskCreateEffect.h"
#include "animation/CPageTaskEditEffect.h"
#include "animation/CPathDialogLink.h"

#include <memory>

namespace {
bool isPathType(int typeId)
{
    return CEffect::TrackIndexForType(typeId) == CEffect::TrackPath;
}

// A scratch effect of the kind, owned by the object and in no track, with
// a unique name and a free range; null when either is missing.
std::unique_ptr<CEffect> prepareNewEffect(CAnimObject& object, int typeId)
{
    std::unique_ptr<CEffect> scratch(CEffect::Create(typeId));
    CEffectTrack* track = object.GetTracks().GetTrack(typeId);
    if (!scratch || !track || !object.GetDocument())
        return nullptr;
    // The owner has to be set before NewEffectRange runs, because that method reaches the
    // document's timeline through it and fails without one.
    scratch->SetOwner(&object);
    QString name;
    if (!track->GetUniqueName(name))
        return nullptr;
    int first = 0, last = 0;
    if (!CEffectEditing::NewEffectRange(*scratch, first, last))
        return nullptr;
    scratch->SetName(name);
    scratch->SetStartFrame(first);
    scratch->SetEndFrame(last);
    return scratch;
}
}

// The timeline's default range is taken when CheckEffectRange returns 0 for it. Otherwise first
// and last, still holding that default, are passed on to the search for a free range. They may
// have been changed even when the result is false.
bool CEffectEditing::NewEffectRange(const CEffect& effect, int& first, int& last)
{
    const CAnimObject* owner = effect.GetOwner();
    if (!owner || !owner->GetDocument())
        return false;
    const CAnimationTimeline& timeline = owner->GetDocument()->GetTimeline();
    timeline.GetNewEffectRange(*owner, first, last);
    if (timeline.CheckEffectRange(effect, first, last) == 0)
        return true;
    return timeline.FindFreeEffectRange(effect, first, last, true) && first <= last;
}

bool CEffectEditing::InsertEffect(CAnimObject& object, int typeId)
{
    CEffectEditor* editor = CEffectEditor::current();
    if (!editor || isPathType(typeId) || !object.SupportsEffects())
        return false;
    std::unique_ptr<CEffect> values = prepareNewEffect(object, typeId);
    if (!values)
        return false;
    // The dialog checks names and ranges against a nameless effect of the
    // kind, so every effect in the track counts as another one.
    std::unique_ptr<CEffect> scratch(CEffect::Create(typeId));
    scratch->SetOwner(&object);
    if (!editor->RunEffectDialog(*scratch, *values, true))
        return false;
    // The accepted values move into the nameless effect only after the dialog has returned, since
    // a name set earlier would exempt the effect of that name from the overlap test.
    scratch->CopyFrom(*values);
    object.GetDocument()->GetTaskList().Execute(new CPageTaskCreateEffect(object.GetId(), *scratch));
    return true;
}

bool CEffectEditing::EditEffect(CEffect& effect)
{
    CAnimObject* owner = effect.GetOwner();
    CDocAnimator* document = owner ? owner->GetDocument() : nullptr;
    if (!document)
        return false;
    // A path effect is edited on the stage, so it branches off before the editor is looked up and
    // works without one installed.
    if (isPathType(effect.GetTypeId())) {
        CPathDialogLink* dialog = document->GetPathDialog();
        return dialog && BeginPathEffectEdit(*owner, static_cast<CEffectPath&>(effect), *dialog);
    }
    CEffectEditor* editor = CEffectEditor::current();
    if (!editor)
        return false;
    // The dialog works on a clone, so the task receives both the unchanged effect and the new
    // values, and a cancelled dialog leaves the effect as it was.
    std::unique_ptr<CEffect> values(effect.Clone());
    if (!values || !editor->RunEffectDialog(effect, *values, false))
        return false;
    document->GetTaskList().Execute(new CPageTaskEditEffect(owner->GetId(), effect, *values));
    return true;
}

bool CEffectEditing::EditEffectAt(CAnimObject& object, int typeId, int index)
{
    const CEffectTrack* track = object.GetTracks().GetTrack(typeId);
    if (!track || index < 0 || index >= track->GetCount())
        return false;
    CEffect* effect = track->GetAt(index);
    CDocAnimator* document = object.GetDocument();
    // Path editing is switched on before Edit is called. BeginPathEffectEdit tests the mode first
    // and so does not set it a second time.
    if (isPathType(typeId) && document)
        document->SetPathEditMode(true);
    return effect && effect->Edit();
}

bool CEffectEditing::InsertPathEffect(CAnimObject& object, int typeId)
{
    CDocAnimator* document = object.GetDocument();
    if (!document || !isPathType(typeId) || !object.SupportsEffects())
        return false;
    CPathDialogLink* dialog = document->GetPathDialog();
    if (!dialog)
        return false;
    std::unique_ptr<CEffect> effect = prepareNewEffect(object, typeId);
    if (!effect)
        return false;
    document->SetPathEditMode(true);
    // Ownership passes to the dialog here. The downcast relies on the isPathType test above, which
    // admits kinds of the path track only.
    dialog->StartNewPath(object, std::unique_ptr<CEffectPath>(static_cast<CEffectPath*>(effect.release())));
    return true;
}

bool CEffectEditing::BeginPathEffectEdit(CAnimObject& object, CEffectPath& effect, CPathDialogLink& dialog)
{
    CDocAnimator* document = object.GetDocument();
    if (!document)
        return false;
    if (!document->IsPathEditMode())
        document->SetPathEditMode(true);
    auto* path = static_cast<CAnimPath*>(document->NewEditPath(CAnimPath::ClassForEffectType(effect.GetTypeId())));
    if (!path)
        return false;
    effect.SetOwner(&object);
    // The stage path is filled from the effect before the repaint, so the views redraw with its
    // points already loaded.
    path->LoadFromEffect(effect);
    document->UpdateAllViews(UpdateHint::RepaintNow, nullptr);
    // The old selection is cleared first, leaving the object and its path as the selection that
    // the next view update reports.
    document->DeselectAllObjects(nullptr, false);
    document->SelectObject(&object);
    document->SelectObject(path);
    document->UpdateAllViews(UpdateHint::Selection, nullptr);
    dialog.ShowPathEffect(object, effect, effect.GetName(), effect.GetDirection() == 0, effect.GetStartFrame(),
                          effect.GetEndFrame(), effect.IsSmooth());
    return true;
}
