#pragma once

// The document's handle on the modeless Path dialog, which the animator's
// interface creates; the document only owns and closes it.
class CAnimObject;
class CEffect;

class CPathDialogLink
{
public:
    virtual ~CPathDialogLink() = default;
    virtual void Close() = 0;
    // Opens an existing path effect of the object for editing on the stage.
    virtual void EditPathEffect(CAnimObject* object, CEffect* effect) = 0;
};
