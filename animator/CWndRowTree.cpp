/*
 * Paints the list of timeline rows beside the score and turns clicks on it into selecting,
 * expanding, editing and menus. The widget keeps no rows itself: painting and clicks ask the view
 * for them. paintEvent lays the background and hands screen positions to DrawRow, which picks the
 * object or the effect layout; both finish in DrawLabel. Toggling a box runs the other way,
 * changing the object first and then telling the view through OnUpdate. Row pointers last only
 * until the rows are rebuilt, so handlers look them up late and drop them early.
 */
#include "animator/CWndRowTree.h"

#include "animation/CAnimObject.h"
#include "animation/CEffect.h"
#include "animation/CTimelineRow.h"
#include "animator/CMainFrame.h"
#include "animator/CViewTimeLine.h"
#include "animator/TimelineMetrics.h"

#include <QMouseEvent>
#include <QPainter>

using namespace TimelineMetrics;

namespace {

// Row tree geometry, x from the tree's left edge, y from the row's top.
constexpr int kBoxLeft = 4;
constexpr int kBoxRight = 13;
// The columns depend on one another. The box is drawn from x 4 to 12, so its middle is 8, this
// line's column; a 16-pixel icon at 22 has its middle at 30, where the effect line drops from it;
// effect icons start at 44, right under the object names.
constexpr int kObjectLine = 8;
constexpr int kObjectIcon = 22;
constexpr int kObjectName = 44;
constexpr int kEffectLine = 30;
constexpr int kEffectIcon = 44;
constexpr int kEffectName = 66;
constexpr int kHintRowsExpanded = 19;
constexpr int kHintRowsCollapsed = 20;

// The index is not checked here, since RowImage has already refused anything outside 0 to 12. One
// index reads both tables, so colors and glyphs must keep the same order.
QPixmap drawRowImage(int index)
{
    // Objects: stage, text, image strip, graphic, audio; then the path
    // kinds (freehand, ellipse, polyline) and fade, layer, rotate, hide, zoom.
    static const QColor colors[CWndRowTree::ImageCount] = {
        QColor(0, 128, 128), QColor(0, 0, 160),   QColor(160, 80, 0),  QColor(0, 128, 0),  QColor(128, 0, 128),
        QColor(96, 96, 0),   QColor(96, 96, 0),   QColor(96, 96, 0),   QColor(64, 64, 64), QColor(0, 96, 160),
        QColor(160, 0, 64),  QColor(112, 112, 112), QColor(0, 112, 64)};
    static const char* const glyphs[CWndRowTree::ImageCount] = {"S", "T", "I", "G", "A", "~", "O", "/",
                                                                "F", "L", "R", "H", "Z"};
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(colors[index]);
    // The pen makes the outline one pixel larger than its rectangle, so 15 by 14 just fills the 16
    // by 15 pixmap.
    p.drawRoundedRect(QRect(0, 0, 15, 14), 3, 3);
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, QString::fromLatin1(glyphs[index]));
    return pixmap;
}

}

// Each picture is drawn on its first request and then kept. A QPixmap needs a running
// QGuiApplication, so the array must stay inside the function and not move to file scope. An index
// out of range gives a null pixmap, which DrawLabel leaves out.
QPixmap CWndRowTree::RowImage(int index)
{
    static QPixmap images[ImageCount];
    if (index < 0 || index >= ImageCount)
        return QPixmap();
    if (images[index].isNull())
        images[index] = drawRowImage(index);
    return images[index];
}

CWndRowTree::CWndRowTree(QWidget* parent) : QWidget(parent)
{
    // With this attribute Qt does not clear the background, so paintEvent has to cover the whole
    // clip even without a view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void CWndRowTree::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    const QRect clip = e->rect();
    const int bottomEdge = clip.y() + clip.height();
    const int top = std::max(0, (clip.top() / kRowHeight) * kRowHeight);
    // The extra 1 lets a row through the loop below when only its final pixel is cut off by the
    // widget's bottom edge.
    const int bottom = std::min(height(), (bottomEdge / kRowHeight) * kRowHeight + kRowHeight) + 1;
    const QColor face = palette().color(QPalette::Button);
    painter.fillRect(QRect(0, top, width(), bottom - top), face);
    for (int y = top; y + kRowHeight <= bottom; y += kRowHeight) {
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, y + 17, width() - 1, y + 17);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, y + 18, width() - 1, y + 18);
    }
    if (!m_pView)
        return;
    painter.setFont(m_pView->GetRowFont());
    // Rounds up and steps back one, so a row that begins exactly at the clip's bottom edge is not
    // visited. Rows above the clip are visited, but DrawRow drops them.
    const int last = (std::min(bottomEdge, height()) + kRowHeight - 1) / kRowHeight - 1;
    for (int position = 0; position <= last; ++position)
        DrawRow(painter, position, clip);
}

// The position on screen gives y, the index in the view's list gives the data: with a first row of
// 3, position 0 shows index 3 at the top.
void CWndRowTree::DrawRow(QPainter& painter, int position, const QRect& clip)
{
    const int index = position + m_pView->GetFirstRow();
    const CTimelineRow* row = m_pView->GetRow(index);
    if (!row)
        return;
    const int top = position * kRowHeight;
    const int bottom = std::min(height(), top + kRowHeight);
    if (!QRect(0, top, width(), bottom - top).intersects(clip))
        return;
    if (row->IsEffectRow())
        DrawEffectRow(painter, *row, top, bottom);
    else
        DrawObjectRow(painter, *row, index, top, bottom);
}

// boxState is 0 for no box, 1 for a plus, 2 for a minus. lineStyle counts only without a box and
// fills y 3 to 13 of the object line: 0 runs down from the middle, 1 ends just above it, 3 goes
// straight through, and 2, a lone row, draws nothing.
void CWndRowTree::DrawExpander(QPainter& painter, int top, int boxState, int lineStyle)
{
    if (boxState != 0) {
        painter.setPen(Qt::black);
        painter.setBrush(palette().color(QPalette::Button));
        painter.drawRect(QRect(kBoxLeft, top + 4, kBoxRight - kBoxLeft - 1, 9 - 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(6, top + 8, 10, top + 8);
        if (boxState == 1)
            painter.drawLine(8, top + 6, 8, top + 10);
        return;
    }
    painter.setPen(palette().color(QPalette::Light));
    switch (lineStyle) {
    case 0: painter.drawLine(kObjectLine, top + 8, kObjectLine, top + 13); break;
    case 1: painter.drawLine(kObjectLine, top + 3, kObjectLine, top + 7); break;
    case 3: painter.drawLine(kObjectLine, top + 3, kObjectLine, top + 13); break;
    default: break;
    }
}

void CWndRowTree::DrawObjectRow(QPainter& painter, const CTimelineRow& row, int index, int top, int bottom)
{
    const auto& objectRow = static_cast<const CTimelineObjectRow&>(row);
    const CAnimObject* object = row.GetObject();
    const int boxState = objectRow.GetEffectCount() == 0 ? 0 : (object && object->IsExpanded() ? 2 : 1);
    // Judged by list index, not screen position: in a scrolled list the top visible row still gets
    // its line up to the rows above.
    const bool first = index == 0;
    int lineStyle = 0;
    if (row.IsLast())
        lineStyle = first && boxState == 0 ? 2 : 1;
    else
        lineStyle = first ? 0 : 3;
    DrawExpander(painter, top, boxState, lineStyle);
    painter.setPen(palette().color(QPalette::Light));
    if (!first)
        painter.drawLine(kObjectLine, top, kObjectLine, top + 2);
    // The stubs end at y 2 and resume at 14, one pixel clear of a box drawn from 4 to 12. The
    // height test stops a row cut off by the widget's edge from drawing this line upwards.
    if (!row.IsLast() && bottom - 1 >= top + 14)
        painter.drawLine(kObjectLine, top + 14, kObjectLine, bottom - 1);
    painter.drawLine(boxState ? 15 : kObjectLine, top + 8, 19, top + 8);
    painter.setFont(m_pView->GetBoldRowFont());
    DrawLabel(painter, row, top, false);
    // Effect rows draw with whatever font the painter holds, so the bold one must not stay set.
    painter.setFont(m_pView->GetRowFont());
}

void CWndRowTree::DrawEffectRow(QPainter& painter, const CTimelineRow& row, int top, int bottom)
{
    const auto& effectRow = static_cast<const CTimelineEffectRow&>(row);
    const CTimelineRow* parent = m_pView->GetRow(effectRow.GetParentRow());
    painter.setPen(palette().color(QPalette::Light));
    // An object that is not the last needs its line carried past its effects to reach the next
    // object.
    if (parent && !parent->IsLast())
        painter.drawLine(kObjectLine, top, kObjectLine, bottom - 1);
    painter.drawLine(kEffectLine, top, kEffectLine, top + 7);
    if (!row.IsLast())
        painter.drawLine(kEffectLine, top + 8, kEffectLine, bottom - 1);
    painter.drawLine(kEffectLine, top + 8, 41, top + 8);
    DrawLabel(painter, row, top, true);
}

void CWndRowTree::DrawLabel(QPainter& painter, const CTimelineRow& row, int top, bool effect)
{
    const QPixmap image = RowImage(row.GetImageIndex());
    if (!image.isNull())
        painter.drawPixmap(effect ? kEffectIcon : kObjectIcon, top + 1, image);
    const QString label = row.GetLabel();
    const QPoint at(effect ? kEffectName : kObjectName, top + 1);
    // Measured in a 2000-pixel box instead of the widget's width, so the highlight fits the text
    // itself and does not fill the row.
    const QRect textRect = painter.fontMetrics().boundingRect(QRect(at, QSize(2000, kRowHeight)),
                                                              Qt::AlignLeft | Qt::AlignTop, label);
    painter.save();
    if (row.IsSelected()) {
        painter.fillRect(textRect, palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
    } else {
        painter.setPen(palette().color(QPalette::ButtonText));
    }
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, label);
    painter.restore();
}

void CWndRowTree::mouseMoveEvent(QMouseEvent* e)
{
    if (m_pView)
        if (CMainFrame* frame = m_pView->GetMainFrame())
            frame->ShowFrameInStatusBar(0);
    QWidget::mouseMoveEvent(e);
}

void CWndRowTree::mousePressEvent(QMouseEvent* e)
{
    if (!m_pView)
        return;
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        // Its menu follows the release.
        m_pView->SelectRowAt(pos.x(), pos.y(), e->modifiers(), false);
        return;
    }
    if (e->button() != Qt::LeftButton)
        return;
    m_pView->SelectRowAt(pos.x(), pos.y(), e->modifiers(), false);
    // Looked up after the selection's hints; only the object is kept, since
    // the rebuild that follows the toggle deletes every row.
    const CTimelineRow* row = m_pView->RowFromPoint(pos.x(), pos.y());
    // Only x is tested, with both ends included, so a click at x 4 to 13 counts at any height
    // within the row.
    if (!row || !row->IsObjectRow() || pos.x() < kBoxLeft || pos.x() > kBoxRight)
        return;
    if (static_cast<const CTimelineObjectRow*>(row)->GetEffectCount() == 0)
        return;
    CAnimObject* object = row->GetObject();
    if (!object)
        return;
    object->SetExpanded(!object->IsExpanded());
    m_pView->OnUpdate(nullptr, object->IsExpanded() ? kHintRowsExpanded : kHintRowsCollapsed, object, nullptr);
}

// Qt sends this in place of the second press, and the override keeps the default handler from
// calling mousePressEvent, so a quick second click on a box does not toggle it again.
void CWndRowTree::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_pView)
        EditTimelineRow(*m_pView, int(e->position().x()), int(e->position().y()));
}

void CWndRowTree::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::RightButton || !m_pView)
        return;
    // Looked up at release, so the menu suits the row where the button comes up, even if the press
    // was on another.
    const CTimelineRow* row = m_pView->RowFromPoint(int(e->position().x()), int(e->position().y()));
    if (row)
        m_pView->ShowSpeedMenu(row->IsEffectRow() ? 179 : 178, e->globalPosition().toPoint());
}

// The effect is asked for first because an effect's row can also carry its object, as the score's
// ApplyRange relies on; the other order would open the object's sheet for it.
void EditTimelineRow(CViewTimeLine& view, int x, int y)
{
    const CTimelineRow* row = view.RowFromPoint(x, y);
    if (!row)
        return;
    // The edit rebuilds the rows: the row is not read after it starts.
    if (CEffect* effect = row->GetEffect()) {
        effect->Edit();
    } else if (CAnimObject* object = row->GetObject()) {
        object->EditProperties(0, true);
    }
}
