#pragma once

// The update hints through which the animation document tells its views what
// changed; the number travels with an optional object or effect.
namespace UpdateHint {
enum : int {
    NewAnimation = 0,     // set up anew, path editing left: repaint everything
    ObjectChanged = 1,    // an object's area is about to change or has changed
    Selection = 2,        // the object or effect selection changed
    LayerOrder = 3,       // the stacking order changed
    StageSize = 4,        // the stage size was set after a linked open
    ObjectAdded = 5,
    ObjectRemoved = 6,
    ObjectCreated = 9,    // the create tool made an object
    Closed = 11,          // closed, or opening failed
    Opened = 12,          // opened or created; border and grid changed
    RepaintNow = 14,
    BorderAdjust = 15,
    RedrawOn = 16,
    RedrawOff = 17,
    Properties = 18,      // an object's or the animation's properties changed
    EffectAdded = 21,
    EffectRemoved = 22,
    EffectChanged = 24,   // by undo or redo; carries the effect
    PathEditBegins = 25,
    PathEditEnds = 26,
    FrameChanged = 27,
    PlaybackStarts = 28,
    FirstFrame = 29,
    EventAdded = 31,
    EventRemoved = 32,
    CollapseAll = 33,
    ExpandAll = 34,
};
}
