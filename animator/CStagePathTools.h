#pragma once

#include "animator/CStageTool.h"

class CAnimPath;

// The three tools that draw a path for the object that will follow it: a
// freehand line, an ellipse and a polyline. Each holds the path object it is
// drawing until the Path dialog takes it over.
class CStagePathTool : public CStageTool
{
public:
    using CStageTool::CStageTool;
    CAnimPath* GetPath() const { return m_path; }
    void ForgetObjects() override;

protected:
    // A new path object of the class for the followed object, selected
    // beside it; its link offset from where the press met the object.
    CAnimPath* StartPath(CViewStage& view, int classId, const CPoint& p, bool offsetFromPress);
    // The followed object keeps its size with its bottom-right corner at
    // the point plus the link offset, at the current frame only.
    void FollowCursor(CViewStage& view, const CPoint& p);
    // Hands the drawn path to the Path dialog and shows it.
    void FinishDrawing(CViewStage& view);
    void CancelDrawing(CViewStage& view);

    CAnimPath* m_path = nullptr;
};

class CStageToolFreehand : public CStagePathTool
{
public:
    CStageToolFreehand() : CStagePathTool(IdFreehand) {}
    void OnLButtonDown(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnLButtonUp(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnMouseMove(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnCancel(CViewStage& view) override;
};

class CStageToolEllipse : public CStagePathTool
{
public:
    CStageToolEllipse() : CStagePathTool(IdEllipse) {}
    void OnLButtonDown(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnLButtonUp(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnMouseMove(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnCancel(CViewStage& view) override;
};

class CStageToolPolyline : public CStagePathTool
{
public:
    CStageToolPolyline() : CStagePathTool(IdPolyline) {}
    void OnLButtonDown(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnLButtonDblClk(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnLButtonUp(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnMouseMove(CViewStage& view, unsigned flags, const CPoint& point) override;
    void OnCancel(CViewStage& view) override;
};
