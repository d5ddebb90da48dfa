#pragma once

#include "animation/CAnimationView.h"
#include "animation/CTimelineRow.h"
#include "platform/ui/CommandTarget.h"

#include <QFont>
#include <QWidget>

#include <functional>

class CAnimationTimeline;
class CDocAnimator;
class CMainFrame;
class CWndFrameRuler;
class CWndRowTree;
class CWndScore;
class CWndScoreNav;
class CWndTimeLine;

// The animator's score: the lower pane of the main window. It keeps the row
// list and the one scroll state (frames scrolled off to the left, rows off
// the top) that the navigator's row tree, the frame ruler and the score all
// draw from, turns the document's hints into rebuilds and repaints, turns
// clicks on rows into selections and carries the timeline-event commands of
// the ruler's menu.
class CViewTimeLine : public QWidget, public CAnimationView, public CommandTarget
{
public:
    enum Command : int { ID_TIMELINE_NEW_EVENT = 34528, ID_TIMELINE_EDIT_EVENT = 34529, ID_TIMELINE_DELETE_EVENT = 34530 };
    enum ChildId : int { NavigatorId = 4608, TimeLineId = 4609 };

    explicit CViewTimeLine(CDocAnimator& document, QWidget* parent = nullptr);
    ~CViewTimeLine() override;
    // The document goes before the view: the view stops listening.
    void Detach();
    void OnInitialUpdate();
    void OnUpdate(CAnimationView* sender, int hint, CAnimObject* object, CEffect* effect) override;

    CTimelineRow* GetRow(int index) const { return m_rows.GetAt(index); }
    int GetRowCount() const { return m_rows.GetSize(); }
    int RowIndexFromPoint(int x, int y) const;
    CTimelineRow* RowFromPoint(int x, int y) const { return GetRow(RowIndexFromPoint(x, y)); }
    CTimelineRow* SelectRowAt(int x, int y, Qt::KeyboardModifiers keys, bool keepEffects);
    void SelectObjectRow(CAnimObject* object, Qt::KeyboardModifiers keys);
    void SelectEffectRow(CEffect* effect, Qt::KeyboardModifiers keys, bool keepEffects);

    void ScrollFrames(int delta);
    void ScrollRows(int delta);
    void SetPaneWidth(int width);
    void RebuildRows();

    CDocAnimator* GetDocument() const { return m_pDocument; }
    CAnimationTimeline* GetTimeline() const { return m_pTimeline; }
    CMainFrame* GetMainFrame() const;
    const QFont& GetLabelFont() const { return m_labelFont; }
    const QFont& GetRowFont() const { return m_rowFont; }
    const QFont& GetBoldRowFont() const { return m_boldRowFont; }
    int GetFrameOffset() const { return m_nFrameOffset; }
    int GetMaxFrameOffset() const { return m_nMaxFrameOffset; }
    void SetMaxFrameOffset(int value) { m_nMaxFrameOffset = std::max(0, value); }
    int GetFirstRow() const { return m_nFirstRow; }
    int GetMaxFirstRow() const { return m_nMaxFirstRow; }
    void SetMaxFirstRow(int value) { m_nMaxFirstRow = std::max(0, value); }
    int GetPaneWidth() const { return m_nPaneWidth; }
    bool IsFollowingSelection() const { return m_bFollowSelection; }

    CWndTimeLine* GetTimeLineWnd() const { return m_pTimeLineWnd; }
    CWndScoreNav* GetNavigator() const { return m_pNavigator; }
    CWndRowTree* GetRowTree() const { return m_pRowTree; }
    CWndFrameRuler* GetRuler() const { return m_pRuler; }
    CWndScore* GetScore() const { return m_pScore; }
    void SetRowTree(CWndRowTree* tree) { m_pRowTree = tree; }
    void SetRulerAndScore(CWndFrameRuler* ruler, CWndScore* score)
    {
        m_pRuler = ruler;
        m_pScore = score;
    }

    // The speed menu of a row (178 object, 179 effect) or of the ruler (177).
    void ShowSpeedMenu(int menuId, const QPoint& globalPos);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void Layout();
    void FollowSelection();
    void OnNewEvent();
    void OnEditEvent();
    void OnDeleteEvent();
    bool ContextFrameHasEvent() const;
    void RunEventDialog(bool edit);

    CWndTimeLine* m_pTimeLineWnd = nullptr;
    CWndScoreNav* m_pNavigator = nullptr;
    CWndRowTree* m_pRowTree = nullptr;
    CWndFrameRuler* m_pRuler = nullptr;
    CWndScore* m_pScore = nullptr;
    CTimelineRowArray m_rows;
    CAnimationTimeline* m_pTimeline = nullptr;
    CDocAnimator* m_pDocument;
    QFont m_labelFont;
    QFont m_rowFont;
    QFont m_boldRowFont;
    bool m_bFollowSelection = true;
    int m_nFrameOffset = 0;
    int m_nMaxFrameOffset = 0;
    int m_nFirstRow = 0;
    int m_nMaxFirstRow = 0;
    int m_nPaneWidth = 120;
};
