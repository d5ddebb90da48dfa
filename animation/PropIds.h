#pragma once

// The animator's property ids. One number means one property within its
// context: object, effect, event and animation-setting records each have their
// own reader, so 120 is the frame rate among the settings and the cells per
// second of an image strip among object records.
namespace PropId {
enum : int {
    // effects (the id is the effect type)
    Fade = 1,
    LayerChange = 2,
    Rotate = 4,
    Hide = 5,
    Zoom = 6,
    PolylinePath = 7,
    FreehandPath = 8,
    EllipsePath = 9,
    // events
    ClickEvent = 50,
    SecondEvent = 51,
    TimelineEvent = 52,
    // objects
    Left = 100,
    Top = 101,
    Width = 103,
    Height = 104,
    MediaFile = 106,
    DrawStyle = 108,
    CellCount = 111,
    PlayDirection = 112,
    Rows = 113,
    Columns = 114,
    Font = 115,
    Text = 116,
    FillColor = 117,
    TextColor = 118,
    Transparent = 119,
    CellsPerSecond = 120,
    AudioLoop = 123,
    Name = 124,
    FirstFrame = 125,
    LastFrame = 126,
    // animation settings
    FrameRate = 120,
    FrameCount = 121,
    Loop = 127,
    AppletColor = 129,
    AppletText = 130,
    AppletTextColor = 131,
    Autostart = 132,
};
}
