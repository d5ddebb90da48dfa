#pragma once

#include <QWidget>

class CAnimationTimeline;
class CViewTimeLine;
class CWndFrameRuler;
class CWndScore;
class QScrollBar;

// A halftone band drawn over its parent's children (the ruler's marker drag
// across ruler and score, the navigator's splitter across the view); it
// never takes the mouse.
class CDragBand : public QWidget
{
public:
    explicit CDragBand(QWidget* parent);
    // An empty rectangle hides the band.
    void SetBand(const QRect& band);
    QRect band() const { return m_band; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QRect m_band;
};

// The right-hand side of the score: the frame ruler above the score window,
// and the scroll bars of both.
class CWndTimeLine : public QWidget
{
public:
    enum ChildId : int { RulerId = 4096, ScoreId = 4097 };

    explicit CWndTimeLine(QWidget* parent = nullptr);
    ~CWndTimeLine() override;

    void SetView(CViewTimeLine* view) { m_pView = view; }
    void SetTimeline(CAnimationTimeline* timeline) { m_pTimeline = timeline; }
    void Attach();
    void UpdateScrollBars();

    CWndFrameRuler* ruler() const { return m_pRuler; }
    CWndScore* score() const { return m_pScore; }
    QScrollBar* horizontalBar() const { return m_pHBar; }
    QScrollBar* verticalBar() const { return m_pVBar; }
    CDragBand* band() const { return m_pBand; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void Layout();
    void OnHScroll(int action);
    void OnVScroll(int action);

    CAnimationTimeline* m_pTimeline = nullptr;
    CViewTimeLine* m_pView = nullptr;
    CWndFrameRuler* m_pRuler;
    CWndScore* m_pScore;
    QScrollBar* m_pHBar;
    QScrollBar* m_pVBar;
    CDragBand* m_pBand;
};
