#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

class CTimelineRow;
class CViewTimeLine;
class QPainter;

// The left-hand list of the score's rows, aligned with their bars: icon and
// name of every object and of every effect of an expanded object, plus and
// minus boxes and the tree lines that join them.
class CWndRowTree : public QWidget
{
public:
    enum { TreeId = 4352, ImageCount = 13 };

    explicit CWndRowTree(QWidget* parent = nullptr);
    void SetView(CViewTimeLine* view) { m_pView = view; }

    // The thirteen row pictures: objects by class, effects by kind.
    static QPixmap RowImage(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void DrawRow(QPainter& painter, int position, const QRect& clip);
    void DrawObjectRow(QPainter& painter, const CTimelineRow& row, int index, int top, int bottom);
    void DrawEffectRow(QPainter& painter, const CTimelineRow& row, int top, int bottom);
    void DrawExpander(QPainter& painter, int top, int boxState, int lineStyle);
    void DrawLabel(QPainter& painter, const CTimelineRow& row, int top, bool effect);

    CViewTimeLine* m_pView = nullptr;
};

// Opens the properties of a row: an effect's dialog or an object's sheet.
// The row tree and the score share it for double clicks.
void EditTimelineRow(CViewTimeLine& view, int x, int y);
