#pragma once

class CAnimObject;
class CEffect;
class CEffectPath;
class CPathDialogLink;

// The insert and edit paths of effects: each asks the installed effect
// editor (or the Path dialog) for the values and records the result as one
// task on the document's task list.
class CEffectEditing
{
public:
    // The Insert command of a kind other than path on the object; true when
    // an effect was created. Stops silently when no name is left and after
    // the timeline's message when no frame range is free.
    static bool InsertEffect(CAnimObject& object, int typeId);
    // Runs the dialog of an effect of its object and records the change.
    static bool EditEffect(CEffect& effect);
    // The Insert Freehand, Ellipse and Polyline commands: enters path editing
    // and hands the Path dialog a new path effect of the type.
    static bool InsertPathEffect(CAnimObject& object, int typeId);
    // Path editing of an existing path effect: the path on the stage, the
    // effect in the Path dialog.
    static bool BeginPathEffectEdit(CAnimObject& object, CEffectPath& effect, CPathDialogLink& dialog);
    // The edit-existing items of the Insert popups: the effect at `index` of
    // the kind's track of the object.
    static bool EditEffectAt(CAnimObject& object, int typeId, int index);

    // A range for a new effect of `effect`'s kind on its owner: the timeline's
    // default, or a free one near it; false when there is none.
    static bool NewEffectRange(const CEffect& effect, int& first, int& last);
};
