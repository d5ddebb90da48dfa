#pragma once

#include "platform/gdi/GdiTypes.h"

#include <functional>

class QPainter;

// A rectangle with resize handles that the mouse moves and resizes. It holds
// no window: the caller converts its rectangle to view pixels, and either
// feeds the captured mouse to BeginTrack / TrackTo / EndTrack, or lets Track
// pull the events from a source until the button is released or the drag is
// cancelled. The feedback outline is drawn by the caller's paint handler as
// an overlay (GetTrackingOutline), never by inverting pixels.
class CRectTracker
{
public:
    enum Style : int {
        SolidLine = 1,
        DottedLine = 2,
        HatchedBorder = 4,
        ResizeInside = 8,
        ResizeOutside = 16,
        HatchInside = 32,
    };
    // Hit codes: the eight handles clockwise from the top-left corner's
    // numbering of the class library (corners first, then the sides), the
    // inside, and nothing.
    enum Hit : int {
        HitNothing = -1,
        HitTopLeft = 0,
        HitTopRight = 1,
        HitBottomRight = 2,
        HitBottomLeft = 3,
        HitTop = 4,
        HitRight = 5,
        HitBottom = 6,
        HitLeft = 7,
        HitMiddle = 8,
    };

    struct TrackEvent
    {
        enum Kind { Move, Release, Cancel } kind = Release;
        CPoint point;
    };
    using EventSource = std::function<TrackEvent()>;

    CRectTracker() = default;
    explicit CRectTracker(const CRect& rect, int style) : m_rect(rect), m_nStyle(style) {}
    virtual ~CRectTracker() = default;

    CRect m_rect;
    int m_nStyle = 0;
    int m_nHandleSize = 5;
    // The smallest width and height a resize leaves when inverting is not allowed.
    CPoint m_sizeMin{10, 10};

    // Bits 0..3 the corner handles, 4..7 the side handles (top, right,
    // bottom, left); side handles only when that side has room for them.
    virtual unsigned GetHandleMask() const;
    // The box of a handle, in the rectangle's coordinates.
    CRect GetHandleRect(int handle) const;
    int HitTest(const CPoint& point) const;

    // --- the captured drag ---
    // Starts a drag of the handle under the point; false when nothing is hit.
    bool BeginTrack(const CPoint& point, bool allowInvert);
    // Starts a rubber band from the point (the bottom-right corner follows).
    void BeginRubberBand(const CPoint& point, bool allowInvert);
    void TrackTo(const CPoint& point);
    // Ends the drag: a cancel restores the rectangle. True when the
    // rectangle changed and the drag was not cancelled.
    virtual bool EndTrack(bool cancelled);
    bool IsTracking() const { return m_tracking; }
    int GetTrackHandle() const { return m_trackHandle; }

    // The whole drag with events from the source.
    bool Track(const CPoint& point, bool allowInvert, const EventSource& next);
    bool TrackRubberBand(const CPoint& point, bool allowInvert, const EventSource& next);

    // Whether the paint handler shows the outline of the drag, and which.
    virtual bool DrawTrackerRect() const { return m_tracking; }
    CRect GetTrackingOutline() const;

    // The outline by style and the handles of the mask, in device pixels.
    void Draw(QPainter& painter) const;
    // Draws as Draw does with the rectangle in device pixels, whatever the
    // painter's whole-pixel move, where the pixels can be written directly;
    // false, with nothing drawn, where the painter must draw.
    bool DrawDirectInDevicePixels(QPainter& painter) const;

protected:
    // Called for every mouse position with the rectangle the handle gives.
    virtual void AdjustRect(int handle, CRect& rect);
    // Called after the rectangle changed during a drag.
    virtual void OnChangedRect(const CRect& previous);
    virtual void OnBeginTrack() {}

    const CPoint& GetCursorPoint() const { return m_cursor; }
    const CPoint& GetPressPoint() const { return m_press; }

private:
    void StartDrag(int handle, const CPoint& point, bool allowInvert);
    // Writes a plain solid outline straight into the painter's picture;
    // false where the painter must draw it.
    bool DrawOutlineDirect(QPainter& painter, const CRect& r, bool devicePixels) const;
    void Run(const EventSource& next);

    bool m_tracking = false;
    bool m_allowInvert = false;
    int m_trackHandle = HitNothing;
    CPoint m_press;
    CPoint m_cursor;
    CRect m_pressRect;
};
