#pragma once

#include "animation/CStageTracker.h"
#include "platform/gdi/GdiTypes.h"

#include <QList>

class CAnimObject;
class CAnimPath;
class CViewStage;

// What every stage tool shares: one copy for the whole program.
struct StageToolState
{
    int currentTool = 0;
    unsigned pressFlags = 0;
    CPoint pressPoint;
    CPoint lastViewPoint;
    // The drag reference: a stage point, except for the freehand tool, which
    // keeps the view point of its last added point here.
    CPoint lastPoint;
    // The tracker's hit code of the last press; the path tools keep their
    // point count here.
    int hitCode = -1;
    int dragMode = 0;
    int arrowStep = 1;
};

// A stage tool turns the mouse and arrow keys the stage view hands it into
// edits of the document. Tools are program-wide singletons, found by the
// current tool id; all drag state lives in the shared StageToolState.
class CStageTool
{
public:
    enum Id : int { IdSelect = 0, IdCreate, IdFreehand, IdEllipse, IdPolyline };
    // Mouse key flags as the view passes them.
    enum Flags : unsigned { KeyLButton = 1, KeyShift = 4, KeyControl = 8 };
    enum DragMode : int { DragNone = 0, DragRubberBand, DragMove, DragResize };
    enum VirtualKey : int { KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40 };

    explicit CStageTool(int id);
    CStageTool(const CStageTool&) = delete;
    CStageTool& operator=(const CStageTool&) = delete;
    virtual ~CStageTool();

    virtual void OnLButtonDown(CViewStage& view, unsigned flags, const CPoint& point);
    virtual void OnLButtonDblClk(CViewStage& view, unsigned flags, const CPoint& point);
    virtual void OnLButtonUp(CViewStage& view, unsigned flags, const CPoint& point);
    virtual void OnMouseMove(CViewStage& view, unsigned flags, const CPoint& point);
    virtual void OnEditSelection(CViewStage& view);
    virtual void OnCancel(CViewStage& view);
    virtual void OnKeyDown(CViewStage& view, int key, int repeat, unsigned flags);
    virtual void OnKeyUp(CViewStage& view, int key, int repeat, unsigned flags);

    int GetId() const { return m_id; }
    CAnimObject* GetFollowedObject() const { return m_followed; }
    void SetFollowedObject(CAnimObject* object) { m_followed = object; }
    // Drops every object pointer the tool holds: the objects may be gone.
    virtual void ForgetObjects() { m_followed = nullptr; }

    static StageToolState& State();
    static const QList<CStageTool*>& Tools();
    static CStageTool* FindCurrentTool();
    static CStageTool* FindTool(int id);
    // Creates the five tools once, in id order.
    static void CreateTools();
    // Every tool forgets its objects (close, open, undo, a new animation).
    static void ForgetAllObjects();
    // The object's tracker hit-tested at a view point as it is drawn there,
    // with its handles when `handles` is set; its rest state is kept.
    static int HitTestTracker(CViewStage& view, CAnimObject* object, const CPoint& point, bool handles);
    // The tracker style that gives an object's handles.
    static int HandleStyle(const CAnimObject* object);

protected:
    int m_id;
    CAnimObject* m_followed = nullptr;
};

class CStageToolSelect : public CStageTool
{
public:
    CStageToolSelect() : CStageTool(IdSelect) {}
    void OnLButtonDown(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnLButtonDblClk(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnLButtonUp(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnMouseMove(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnEditSelection(CViewStage& view) override;
    void ForgetObjects() override;

    // The mouse move every tool without its own uses.
    static void SelectMouseMove(CViewStage& view, unsigned flags, const CPoint& point);

private:
    void TrackOne(CViewStage& view, CAnimObject* object, const CPoint& press);
    void TrackMany(CViewStage& view, const CPoint& press);
    void FinishCopies(CViewStage& view, bool moved);

    CRect m_pressRect;
    CStageTracker m_groupTracker;
    // A Ctrl-press duplicated these; they stay only when the drag moves them.
    QList<CAnimObject*> m_copies;
    QList<CAnimObject*> m_originals;
};

class CStageToolCreate : public CStageTool
{
public:
    CStageToolCreate() : CStageTool(IdCreate) {}
    void OnLButtonDown(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnMouseMove(CViewStage& view, unsigned flags, const CPoint& point) override;

private:
    CStageTracker m_band;
};
