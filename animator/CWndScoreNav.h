#pragma once

#include <QWidget>

class CFlatToolBar;
class CViewTimeLine;
class CWndRowTree;

// The left-hand pane of the score: the Expand All and Collapse All buttons
// above the row tree. Its right 6 pixels are a splitter that sets the pane's
// width.
class CWndScoreNav : public QWidget
{
public:
    enum Command : int { ID_EXPAND_ALL = 61204, ID_COLLAPSE_ALL = 61205 };

    explicit CWndScoreNav(QWidget* parent = nullptr);
    void SetView(CViewTimeLine* view) { m_pView = view; }
    void Attach();

    CWndRowTree* rowTree() const { return m_pRowTree; }
    CFlatToolBar* buttonBar() const { return m_pButtons; }
    bool IsSplitterDragging() const { return m_bDragging; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void MoveBand(int x);
    void EndDrag(bool apply);

    CViewTimeLine* m_pView = nullptr;
    QWidget* m_pAnchor;
    CWndRowTree* m_pRowTree;
    CFlatToolBar* m_pButtons;
    bool m_bDragging = false;
};
