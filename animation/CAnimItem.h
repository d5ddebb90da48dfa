#pragma once

#include "animation/CAnimObject.h"

// The base of the objects the user places on the stage (text, graphic, image
// strip, audio).
class CAnimItem : public CAnimObject
{
public:
    using CAnimObject::CAnimObject;
    bool Intersects(const CRect& rect) const override { return CAnimObject::Intersects(rect); }
};
