#pragma once

#include <QString>

#include <memory>

class CAnimObject;
class CEffectPath;

// The document's handle on the modeless Path dialog, which the animator's
// interface creates; the document owns and closes it, and the effect
// commands hand it the path to make or to edit.
class CPathDialogLink
{
public:
    virtual ~CPathDialogLink() = default;
    virtual void Close() = 0;
    // A new path effect is to be drawn for `owner`: `effect` (in no track)
    // carries its kind, unique name and range; the frame controls run over the
    // owner's frames. The dialog starts the kind's path tool and creates the
    // effect when the path is finished.
    virtual void StartNewPath(CAnimObject& owner, std::unique_ptr<CEffectPath> effect) { (void)owner; (void)effect; }
    // The dialog shows an existing path effect whose path is now on the stage.
    virtual void ShowPathEffect(CAnimObject& owner, CEffectPath& effect, const QString& name, bool reverse,
                                int first, int last, bool smooth)
    {
        (void)owner; (void)effect; (void)name; (void)reverse; (void)first; (void)last; (void)smooth;
    }
};
