#pragma once

class CAnimObject;
class CEffect;

// A view of the animation document: told of every change by an update hint
// (UpdateHint) with the object or effect concerned. `sender` is the view
// that caused the change, when one did.
class CAnimationView
{
public:
    virtual ~CAnimationView() = default;
    virtual void OnUpdate(CAnimationView* sender, int hint, CAnimObject* object, CEffect* effect) = 0;
};
