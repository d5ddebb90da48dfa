#pragma once

#include "animation/CRectTracker.h"

#include <QList>

class CAnimObject;
class CAnimPath;

// What a stage tracker needs of the stage view it works in: the conversions
// between stage and view pixels, the tool and path-edit state, the grid, the
// selection, the document's rectangle change and the status bar.
class CStageTrackerView
{
public:
    virtual ~CStageTrackerView() = default;
    virtual CPoint ViewToStage(const CPoint& point) const = 0;
    virtual CPoint StageToView(const CPoint& point) const = 0;
    // Both corners converted; the rectangle is not normalised.
    CRect ViewToStage(const CRect& rect) const;
    CRect StageToView(const CRect& rect) const;

    virtual bool IsSelectToolCurrent() const = 0;
    virtual bool IsPathEditMode() const = 0;
    // The 1-based handle of the edit path being dragged, 0 for none.
    virtual int GetActivePathPoint() const = 0;
    virtual CAnimPath* GetEditPath() const = 0;
    // The snap setting differs from the state of the Alt key.
    virtual bool IsSnapActive() const = 0;
    // Horizontal and vertical grid spacing in stage pixels.
    virtual CPoint GetGridSpacing() const = 0;
    virtual QList<CAnimObject*> GetSelection() const = 0;
    virtual bool SetObjectRect(CAnimObject* object, const CRect& rect, bool byUser) = 0;
    virtual void ShowPointInStatusBar(const CPoint& point) = 0;
    virtual void ShowRectInStatusBar(const CRect& rect) = 0;
};

// The nearest multiple of the spacing, halves away from zero; a spacing
// below 1 leaves the coordinate as it is.
int SnapToGrid(int c, int spacing);
// Snaps the edges that the tracker handle moves; the middle (8) snaps the
// top-left corner and moves the other corner with it, keeping the size.
void SnapTrackerRectToGrid(CRect& rect, int handle, const CPoint& spacing);

// The stage's rectangle tracker: the selection tracker of every object and
// the temporary tracker of rubber bands and multiple drags. Beyond the plain
// tracker it snaps to the grid, waits for the cursor to leave a 2-pixel dead
// zone, moves the objects live while dragging when the options ask for it,
// and drags a path point through the same loop.
class CStageTracker : public CRectTracker
{
public:
    CStageTracker();

    void SetView(CStageTrackerView* view) { m_view = view; }
    CStageTrackerView* GetView() const { return m_view; }
    void SetResizable(bool resizable) { m_resizable = resizable; }
    bool IsResizable() const { return m_resizable; }
    void SetHandlesForced(bool forced) { m_handlesForced = forced; }
    bool IsMoved() const { return m_moved; }
    bool IsWhole() const { return m_whole; }
    const CRect& GetStartRect() const { return m_startRect; }
    const CRect& GetLastLiveRect() const { return m_lastLiveRect; }

    // A drag in the view, with live dragging as the options say. A drag
    // that is cancelled after the objects already moved live keeps the
    // last live rectangle and reports a change, so the caller records the
    // move that is visible.
    bool Track(CStageTrackerView* view, const CPoint& point, bool allowInvert, const EventSource& next);
    bool TrackRubberBand(CStageTrackerView* view, const CPoint& point, bool allowInvert, const EventSource& next);
    // The steps of the same drag for a caller that holds the capture itself.
    bool BeginTrack(CStageTrackerView* view, const CPoint& point, bool allowInvert);
    void BeginRubberBand(CStageTrackerView* view, const CPoint& point, bool allowInvert);
    using CRectTracker::BeginRubberBand;
    bool EndTrack(bool cancelled) override;

    unsigned GetHandleMask() const override;
    // No outline while the objects themselves follow the mouse.
    bool DrawTrackerRect() const override;

protected:
    void AdjustRect(int handle, CRect& rect) override;
    void OnChangedRect(const CRect& previous) override;
    void OnBeginTrack() override;

private:
    bool IsLiveDragging() const;
    bool IsLiveUpdate() const;

    CStageTrackerView* m_view = nullptr;
    CRect m_startRect;
    CPoint m_startCursor;
    bool m_moved = false;
    bool m_whole = false;
    bool m_resizable = true;
    bool m_handlesForced = false;
    CRect m_lastLiveRect;
    bool m_liveTrack = false;
    bool m_rubberBand = false;
};
