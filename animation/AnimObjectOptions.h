#pragma once

#include "platform/gdi/GdiTypes.h"

// The animator's options that the objects and the stage tracker read. The
// program copies them in from its options record when it starts and when
// they change; the model never reads the profile itself.
struct AnimObjectOptions
{
    // Fills the corners a rotation uncovers.
    COLORREF rotateFillColor = RGB(0, 255, 0);
    // The objects follow the mouse while dragged, instead of an outline.
    bool dragObjectOnMove = true;

    static AnimObjectOptions& current()
    {
        static AnimObjectOptions options;
        return options;
    }
};
