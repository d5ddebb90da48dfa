#include "editor/CommandIcons.h"

#include "editor/EditorIds.h"
#include "platform/StringTable.h"
#include "platform/ui/CommandIds.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <QPixmap>

namespace {

constexpr int kSize = 32; // drawn at twice the button size, scaled down smoothly

const QColor kInk(40, 40, 48);
const QColor kPaper(250, 250, 245);
const QColor kBlue(52, 101, 164);
const QColor kGreen(78, 154, 6);
const QColor kRed(204, 0, 0);
const QColor kYellow(237, 212, 0);
const QColor kOrange(245, 121, 0);

void page(QPainter& p, QRectF r, const QColor& fill = kPaper)
{
    QPainterPath path;
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void arrow(QPainter& p, bool forward)
{
    QPainterPath path;
    if (forward) {
        path.moveTo(7, 22);
        path.cubicTo(7, 10, 18, 8, 24, 13);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(27, 6), QPointF(28, 17), QPointF(18, 15)}));
    } else {
        path.moveTo(25, 22);
        path.cubicTo(25, 10, 14, 8, 8, 13);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(5, 6), QPointF(4, 17), QPointF(14, 15)}));
    }
}

// Object rectangles lined up against a guide, for the alignment commands.
void align(QPainter& p, int id)
{
    p.setBrush(kBlue);
    const bool vertical = id == ID_LAYOUT_ALIGN_LEFT || id == ID_LAYOUT_ALIGN_RIGHT;
    QPen guide(kRed, 2);
    if (vertical) {
        const qreal x = id == ID_LAYOUT_ALIGN_LEFT ? 5 : 27;
        const qreal w1 = 18, w2 = 12;
        const qreal x1 = id == ID_LAYOUT_ALIGN_LEFT ? x + 1 : x - 1 - w1;
        const qreal x2 = id == ID_LAYOUT_ALIGN_LEFT ? x + 1 : x - 1 - w2;
        p.drawRect(QRectF(x1, 7, w1, 7));
        p.drawRect(QRectF(x2, 18, w2, 7));
        p.setPen(guide);
        p.drawLine(QPointF(x, 3), QPointF(x, 29));
    } else {
        const qreal y = id == ID_LAYOUT_ALIGN_TOP ? 5 : 27;
        const qreal h1 = 18, h2 = 12;
        const qreal y1 = id == ID_LAYOUT_ALIGN_TOP ? y + 1 : y - 1 - h1;
        const qreal y2 = id == ID_LAYOUT_ALIGN_TOP ? y + 1 : y - 1 - h2;
        p.drawRect(QRectF(7, y1, 7, h1));
        p.drawRect(QRectF(18, y2, 7, h2));
        p.setPen(guide);
        p.drawLine(QPointF(3, y), QPointF(29, y));
    }
}

void layers(QPainter& p, bool front, bool all)
{
    p.setBrush(QColor(186, 189, 182));
    p.drawRect(QRectF(4, 4, 16, 14));
    p.setBrush(front ? kBlue : QColor(186, 189, 182));
    if (!front)
        p.setBrush(kBlue);
    // The moved object is drawn above or below the other.
    if (front) {
        p.drawRect(QRectF(12, 13, 16, 14));
    } else {
        p.save();
        p.setBrush(kBlue);
        p.drawRect(QRectF(12, 13, 16, 14));
        p.restore();
        p.setBrush(QColor(186, 189, 182));
        p.drawRect(QRectF(4, 4, 16, 14));
    }
    if (all) {
        p.setPen(QPen(kRed, 2));
        p.drawLine(QPointF(2, 30), QPointF(30, 30));
    }
}

void lettered(QPainter& p, const QString& letters, const QColor& color)
{
    p.setBrush(color);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    QFont f;
    f.setBold(true);
    f.setPixelSize(letters.size() > 1 ? 13 : 18);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, letters);
}

QString tipOf(int id)
{
    const QString t = StringTable::text(id);
    const int nl = t.indexOf(QLatin1Char('\n'));
    return nl >= 0 ? t.mid(nl + 1) : t;
}

QString initials(int id)
{
    QString out;
    for (const QString& w : tipOf(id).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (out.size() < 2 && w[0].isLetter())
            out += w[0].toUpper();
    return out.isEmpty() ? QStringLiteral("?") : out;
}

void draw(QPainter& p, int id)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.6));
    switch (id) {
    case ID_FILE_NEW:
        page(p, QRectF(7, 3, 18, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(24, 8), 5, 5);
        break;
    case ID_FILE_OPEN:
        p.setBrush(kYellow);
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(14, 11), QPointF(28, 11), QPointF(28, 27),
                                 QPointF(3, 27)}));
        p.setBrush(QColor(252, 233, 79));
        p.drawPolygon(QPolygonF({QPointF(7, 15), QPointF(31, 15), QPointF(28, 27), QPointF(3, 27)}));
        break;
    case ID_FILE_SAVE_ALL:
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(211, 215, 207));
        p.drawRect(QRectF(8, 18, 16, 10));
        break;
    case ID_EDIT_CUT:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(9, 24), 4.5, 4.5);
        p.drawEllipse(QPointF(23, 24), 4.5, 4.5);
        p.setPen(QPen(kInk, 2.2));
        p.drawLine(QPointF(12, 20), QPointF(22, 3));
        p.drawLine(QPointF(20, 20), QPointF(10, 3));
        break;
    case ID_EDIT_COPY:
        page(p, QRectF(4, 3, 15, 20));
        page(p, QRectF(13, 9, 15, 20));
        break;
    case ID_EDIT_PASTE:
        p.setBrush(kOrange);
        p.drawRoundedRect(QRectF(4, 5, 20, 24), 2, 2);
        p.setBrush(QColor(186, 189, 182));
        p.drawRect(QRectF(9, 2, 10, 6));
        page(p, QRectF(14, 12, 15, 18));
        break;
    case ID_EDIT_CLEAR:
        p.setPen(QPen(kRed, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    case ID_EDIT_UNDO:
        p.setPen(QPen(kBlue, 3));
        arrow(p, false);
        break;
    case ID_EDIT_REDO:
        p.setPen(QPen(kBlue, 3));
        arrow(p, true);
        break;
    case ID_FILE_PIVRA_WIZARD: {
        p.setPen(QPen(QColor(117, 80, 123), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 27), QPointF(19, 13));
        p.setPen(QPen(kInk, 1));
        p.setBrush(kYellow);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal r = i % 2 ? 3.5 : 8.5;
            const qreal a = 3.14159265 / 5 * i - 3.14159265 / 2;
            star << QPointF(22 + r * std::cos(a), 10 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case ID_PROJECT_RUN:
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(8, 4), QPointF(27, 16), QPointF(8, 28)}));
        break;
    case ID_TOOL_SELECT:
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(9, 3), QPointF(9, 25), QPointF(14, 20), QPointF(18, 29), QPointF(22, 27),
                                 QPointF(18, 19), QPointF(25, 19)}));
        break;
    case ID_LAYOUT_ALIGN_LEFT:
    case ID_LAYOUT_ALIGN_RIGHT:
    case ID_LAYOUT_ALIGN_TOP:
    case ID_LAYOUT_ALIGN_BOTTOM:
        align(p, id);
        break;
    case ID_LAYOUT_CENTER_VERTICALLY:
        p.setBrush(kBlue);
        p.drawRect(QRectF(7, 10, 8, 12));
        p.drawRect(QRectF(18, 6, 8, 20));
        p.setPen(QPen(kRed, 2, Qt::DashLine));
        p.drawLine(QPointF(2, 16), QPointF(30, 16));
        break;
    case ID_LAYOUT_CENTER_HORIZONTALLY:
        p.setBrush(kBlue);
        p.drawRect(QRectF(10, 7, 12, 8));
        p.drawRect(QRectF(6, 18, 20, 8));
        p.setPen(QPen(kRed, 2, Qt::DashLine));
        p.drawLine(QPointF(16, 2), QPointF(16, 30));
        break;
    case ID_LAYOUT_SAME_WIDTH:
    case ID_LAYOUT_SAME_HEIGHT:
    case ID_LAYOUT_SAME_SIZE:
        p.setBrush(kBlue);
        p.drawRect(QRectF(5, 5, 13, 10));
        p.drawRect(QRectF(12, 17, 13, 10));
        p.setPen(QPen(kRed, 2));
        if (id != ID_LAYOUT_SAME_HEIGHT)
            p.drawLine(QPointF(5, 30), QPointF(25, 30));
        if (id != ID_LAYOUT_SAME_WIDTH)
            p.drawLine(QPointF(29, 5), QPointF(29, 27));
        break;
    case ID_LAYOUT_MOVE_FORWARD: layers(p, true, false); break;
    case ID_LAYOUT_MOVE_BACKWARD: layers(p, false, false); break;
    case ID_LAYOUT_SEND_TO_FRONT: layers(p, true, true); break;
    case ID_LAYOUT_SEND_TO_BACK: layers(p, false, true); break;
    case ID_LAYOUT_SHOW_GRID:
        p.setPen(QPen(kInk, 1));
        for (int i = 6; i <= 26; i += 5) {
            p.drawLine(QPointF(i, 4), QPointF(i, 28));
            p.drawLine(QPointF(4, i), QPointF(28, i));
        }
        break;
    case ID_LAYOUT_SNAP_TO_GRID:
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        for (int x = 6; x <= 26; x += 5)
            for (int y = 6; y <= 26; y += 5)
                p.drawEllipse(QPointF(x, y), 1.2, 1.2);
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(kRed);
        p.drawRect(QRectF(11, 11, 10, 10));
        break;
    case ID_VIEW_FULL_SCREEN:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 5, 26, 20));
        p.setPen(QPen(kBlue, 2.5));
        p.drawLine(QPointF(8, 10), QPointF(13, 10));
        p.drawLine(QPointF(8, 10), QPointF(8, 14));
        p.drawLine(QPointF(24, 20), QPointF(19, 20));
        p.drawLine(QPointF(24, 20), QPointF(24, 16));
        break;
    case ID_FILE_PRINT:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(136, 138, 133));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 20, 14, 9));
        break;
    case ID_PROJECT_NEW_PAGE:
    case ID_PROJECT_NEW_BACKGROUND:
        page(p, QRectF(6, 3, 18, 24), id == ID_PROJECT_NEW_PAGE ? kPaper : QColor(173, 127, 168));
        p.setPen(QPen(kGreen, 3));
        p.drawLine(QPointF(24, 20), QPointF(24, 30));
        p.drawLine(QPointF(19, 25), QPointF(29, 25));
        break;
    case ID_PROJECT_MOVE_UP:
    case ID_PROJECT_MOVE_DOWN: {
        p.setBrush(kGreen);
        const bool up = id == ID_PROJECT_MOVE_UP;
        p.drawPolygon(up ? QPolygonF({QPointF(16, 4), QPointF(28, 17), QPointF(21, 17), QPointF(21, 28),
                                      QPointF(11, 28), QPointF(11, 17), QPointF(4, 17)})
                         : QPolygonF({QPointF(16, 28), QPointF(28, 15), QPointF(21, 15), QPointF(21, 4),
                                      QPointF(11, 4), QPointF(11, 15), QPointF(4, 15)}));
        break;
    }
    case ID_HELP: {
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        QFont f;
        f.setBold(true);
        f.setPixelSize(20);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case ID_EDIT_PROPERTIES:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 4, 24, 24));
        for (int y = 9; y <= 24; y += 5) {
            p.drawLine(QPointF(8, y), QPointF(14, y));
            p.drawLine(QPointF(17, y), QPointF(24, y));
        }
        break;
    case ID_EDIT_NOTES:
        p.setBrush(kYellow);
        p.drawRect(QRectF(5, 5, 22, 22));
        for (int y = 11; y <= 22; y += 5)
            p.drawLine(QPointF(9, y), QPointF(23, y));
        break;
    default:
        lettered(p, initials(id), QColor(85, 87, 83));
        break;
    }
}

}

QIcon CommandIcons::icon(int commandId)
{
    static QHash<int, QIcon> cache;
    auto it = cache.find(commandId);
    if (it != cache.end())
        return *it;
    QPixmap big(kSize, kSize);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        draw(p, commandId);
    }
    QIcon icon;
    icon.addPixmap(big.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    icon.addPixmap(big);
    return *cache.insert(commandId, icon);
}

QImage CommandIcons::controlPlaceholder(int index)
{
    static const QColor colors[] = {kBlue, kGreen, kOrange, QColor(117, 80, 123), kRed, QColor(193, 125, 17)};
    QImage img(16, 15, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kInk);
    p.setBrush(colors[index % 6]);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 12), 2, 2);
    return img;
}

QIcon CommandIcons::appIcon()
{
    QPixmap big(kSize, kSize);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kInk, 1.2));
        lettered(p, QStringLiteral("P"), kBlue);
        p.setPen(Qt::NoPen);
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(24, 9), 3.5, 3.5);
    }
    QIcon icon;
    icon.addPixmap(big.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    icon.addPixmap(big);
    return icon;
}
