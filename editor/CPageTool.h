#pragma once

#include "container/CScriptObjStd.h"
#include "editor/CViewPage.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <memory>

class CPageTracker;
class CViewPage;

// The page tools: the page view hands them every mouse event and the arrow
// keys. The selection tool selects, moves and sizes objects and draws a
// rubber band; the creation tool draws the rectangle of a new object of the
// palette's chosen class. Which one receives events is process-wide.
class CPageTool
{
public:
    enum Kind { KindSelect = 0, KindCreate = 1 };

    explicit CPageTool(int kind);
    virtual ~CPageTool();
    CPageTool(const CPageTool&) = delete;
    CPageTool& operator=(const CPageTool&) = delete;

    virtual void OnLButtonDown(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point);
    virtual void OnLButtonDblClk(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point);
    virtual void OnLButtonUp(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point);
    virtual void OnMouseMove(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point);
    virtual void OnCancel();
    virtual void OnKeyDown(CViewPage* view, int key, int repeatCount, Qt::KeyboardModifiers flags);
    virtual void OnKeyUp(CViewPage* view, int key, int repeatCount, Qt::KeyboardModifiers flags);

    // The first tool of the current kind, null when none.
    static CPageTool* FindCurrentTool();
    static CPageTool* FindTool(int kind);
    static int s_nCurrentKind;
    // Builds the two tools; the editor calls it at start-up (FindCurrentTool does too).
    static void CreateTools();

    int m_nKind;

protected:
    // Drag state shared by all tools and page windows.
    static QPoint s_ptDown;
    static QPoint s_ptLast;
    static int s_nNudgeStep;
    // The view of the last button-down, where a drag runs.
    static QPointer<CViewPage> s_pView;

private:
    static QList<CPageTool*>& toolList();
};

class CPageToolSelect : public CPageTool
{
public:
    enum DragMode { DragNone = 0, DragRubberBand = 1, DragMove = 2, DragResize = 3 };
    CPageToolSelect() : CPageTool(KindSelect) {}
    void OnLButtonDown(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point) override;
    void OnLButtonDblClk(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point) override;
    void OnLButtonUp(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point) override;
    void OnMouseMove(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point) override;
    void OnCancel() override;

    static int dragMode() { return s_nDragMode; }
    // The rubber band in client coordinates while one is drawn.
    static QRect rubberBand();

    PageRect m_rectOld;

private:
    void finishTracker(CViewPage* view, bool committed);
    static int s_nDragMode;
    // What the drag started from, in page units: read back from the client
    // rectangle it would be off by the zoom's rounding.
    PageRect m_rectDragStart;
};

class CPageToolCreate : public CPageTool
{
public:
    CPageToolCreate() : CPageTool(KindCreate) {}
    void OnLButtonDown(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point) override;
    void OnLButtonDblClk(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point) override;
    void OnLButtonUp(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point) override;
    void OnMouseMove(CViewPage* view, Qt::KeyboardModifiers flags, const QPoint& point) override;
    void OnCancel() override;

private:
    // Makes the object of the palette's class at a page rectangle; false when its control cannot be made.
    bool createObject(CViewPage* view, const PageRect& rect);
};
