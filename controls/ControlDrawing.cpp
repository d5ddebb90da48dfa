/*
 * Paints the built-in controls in two ways: at full size from a control's current property values,
 * and as small fixed pictures for a palette. The full-size path reads colours, font and text once
 * by property name, then branches on the look of the kind and fetches the remaining properties
 * where they are needed. The palette path ignores property values and picks its drawing by the
 * kind's type name. Nothing is kept between calls, so each paint shows the values and picture
 * files as they are at that moment. Helpers change the painter's pen and brush freely, so later
 * steps must set their own.
 */
#include "controls/BuiltinControl.h"

#include "platform/com/FontObject.h"
#include "platform/gdi/ArtPalette.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Turns an OLE colour value into a QColor. The fallback covers both a property that the kind does
// not have and a system colour that has no entry below, so callers never need to test for either.
QColor oleToQColor(const Variant& v, const QColor& fallback)
{
    if (v.isEmpty())
        return fallback;
    const quint32 c = quint32(v.intValue());
    // The high bit marks a system colour, whose index sits in the low byte: 0x8000000F has index
    // 15 and gives the grey button face.
    if (c & 0x80000000u) {
        // System colours: the few that controls use, in their usual appearance.
        switch (c & 0xFF) {
        case 5: return Qt::white;                 // window
        case 8: case 18: return Qt::black;        // window text, button text
        case 15: return QColor(192, 192, 192);    // button face
        default: return fallback;
        }
    }
    // A plain OLE colour holds red in the lowest byte and blue in the third, the reverse of Qt's
    // usual order: 0x000000FF is pure red and 0x00FF0000 pure blue.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QFont controlFont(const BuiltinControl& c)
{
    FontDesc d;
    // These defaults are filled in first because they are what remains when the control has no
    // Font object to describe.
    d.faceName = QStringLiteral("Arial");
    d.size = 100000;
    const Variant f = c.value(QStringLiteral("Font"));
    if (f.type() == VT_DISPATCH)
        CFontDispatch::GetFontDesc(f.dispatchValue(), &d);
    return CFontDispatch::toQFont(d);
}

// Draws one-pixel edges that look lit from the top left; a sunken edge just swaps the two colours.
// The pen is left at the colour of the last edges, so callers set a new one before drawing text.
void bevel(QPainter& p, const QRect& r, bool raised)
{
    const QColor light = raised ? Qt::white : QColor(128, 128, 128);
    const QColor dark = raised ? QColor(128, 128, 128) : Qt::white;
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // The bottom and right edges come second, so the bottom-left and top-right corners that both
    // pairs share end up in this colour.
    p.setPen(dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// Gives only the horizontal flag; callers add the vertical one. Values other than 1 and 2 fall
// back to left.
int alignmentOf(const BuiltinControl& c)
{
    switch (c.value(QStringLiteral("Alignment")).intValue()) {
    case 1: return Qt::AlignHCenter;
    case 2: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// The image a file property names, when it can be read.
bool loadImage(const BuiltinControl& c, const char* property, QImage* image)
{
    // Stored paths may use backslashes, which Qt treats as separators only on Windows. A relative
    // path is resolved against the process's current directory.
    const QString path = c.value(QString::fromLatin1(property)).textValue().replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    return reader.read(image);
}

// Stands in for a picture that cannot be loaded: a crossed grey box with the kind's name, so the
// control can still be seen and identified.
void placeholder(QPainter& p, const QRect& r, const QString& label)
{
    p.fillRect(r, QColor(224, 224, 224));
    p.setPen(QColor(128, 128, 128));
    // Qt draws a one-pixel outline one pixel past the rectangle's width and height, so the size is
    // reduced by one to keep the right and bottom edges inside r. The same adjustment recurs for
    // the outlines below.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, label);
}

} // namespace

void drawBuiltinControl(QPainter& p, const QRect& r, const ControlKind& k, const BuiltinControl& c)
{
    // Saved here and restored after the switch, so the caller gets its clip, font, pen and brush
    // back. Each case must leave by break; an early return would skip the restore.
    p.save();
    // Intersecting keeps any clip the caller has already set while cutting off long text, surplus
    // list rows and unscaled pictures at the control's edge.
    p.setClipRect(r, Qt::IntersectClip);
    // These common properties are read for every look. A kind lacking one yields an empty Variant,
    // which for the colours means white behind and black in front.
    const QColor back = oleToQColor(c.value(QStringLiteral("BackColor")), Qt::white);
    const QColor fore = oleToQColor(c.value(QStringLiteral("ForeColor")), Qt::black);
    // Must come before the switch, since the list box takes its row height from the painter's
    // current font.
    p.setFont(controlFont(c));
    const QString text = c.value(QStringLiteral("Text")).textValue();
    const bool checked = c.value(QStringLiteral("Value")).boolValue();
    const QRect inner = r.adjusted(2, 1, -2, -1);

    switch (k.look) {
    case ControlLook::Button:
        p.fillRect(r, back);
        bevel(p, r.adjusted(0, 0, -1, -1), true);
        p.setPen(fore);
        p.drawText(r, Qt::AlignCenter, text);
        break;
    case ControlLook::PictureButton: {
        p.fillRect(r, back);
        QImage img;
        // A picture that fails to load leaves the plain button face, without the placeholder used
        // for pictures, because the caption still identifies the button.
        if (loadImage(c, "FileName", &img))
            p.drawImage(r.adjusted(2, 2, -2, -2), img);
        bevel(p, r.adjusted(0, 0, -1, -1), true);
        p.setPen(fore);
        p.drawText(r, Qt::AlignCenter, text);
        break;
    }
    case ControlLook::CheckBox:
    case ControlLook::Radio: {
        p.fillRect(r, back);
        // The mark shrinks with low controls and is centred vertically. In a control 20 high at
        // the origin, side is 13 and the box starts at y = 9 - 6 = 3, with the label starting at x
        // = 18.
        const int side = qMin(13, r.height() - 2);
        const QRect box(r.left() + 1, r.center().y() - side / 2, side, side);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        // Smoothing is only for the round radio mark; the square box keeps crisp edges. It is
        // switched off again before the label is drawn.
        p.setRenderHint(QPainter::Antialiasing, k.look == ControlLook::Radio);
        if (k.look == ControlLook::Radio) {
            p.drawEllipse(box);
            if (checked) {
                p.setBrush(Qt::black);
                p.drawEllipse(box.adjusted(3, 3, -3, -3));
            }
        } else {
            p.drawRect(box);
            if (checked) {
                QPainterPath tick;
                tick.moveTo(box.left() + 2, box.center().y());
                tick.lineTo(box.center().x() - 1, box.bottom() - 3);
                tick.lineTo(box.right() - 2, box.top() + 2);
                p.strokePath(tick, QPen(Qt::black, 2));
            }
        }
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(fore);
        p.drawText(r.adjusted(side + 5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        break;
    }
    case ControlLook::ComboBox: {
        p.fillRect(r, back);
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        const int w = qMin(r.height(), 16);
        // Placed to leave the outline visible: in a 100 x 20 control at the origin w is 16, so the
        // arrow button covers x 83 to 98 and y 1 to 18, inside the border at 99 and 19.
        const QRect arrow(r.right() - w, r.top() + 1, w, r.height() - 2);
        p.fillRect(arrow, QColor(192, 192, 192));
        bevel(p, arrow.adjusted(0, 0, -1, -1), true);
        const QPoint m = arrow.center();
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({QPoint(m.x() - 3, m.y() - 1), QPoint(m.x() + 3, m.y() - 1), QPoint(m.x(), m.y() + 2)}));
        const QStringList items = c.value(QStringLiteral("Items")).textValue().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        p.setPen(fore);
        // With no text of its own the box shows its first non-empty item. The right side is
        // shortened by w to keep the text clear of the arrow button.
        p.drawText(inner.adjusted(0, 0, -w, 0), Qt::AlignLeft | Qt::AlignVCenter, text.isEmpty() && !items.isEmpty() ? items.first() : text);
        break;
    }
    case ControlLook::ListBox: {
        p.fillRect(r, back);
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // Empty parts are dropped before counting, so ListIndex refers to the remaining items: in
        // "a;;b" index 1 is b.
        const QStringList items = c.value(QStringLiteral("Items")).textValue().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const int line = p.fontMetrics().height();
        const int selected = int(c.value(QStringLiteral("ListIndex")).intValue());
        // Stops at the first row that would start below the control. With 15-pixel rows in a
        // height of 50, rows start at 2, 17, 32 and 47, so four are drawn and the clip cuts the
        // last. An index outside the list highlights nothing.
        for (int i = 0; i < items.size() && r.top() + 2 + i * line < r.bottom(); ++i) {
            const QRect row(r.left() + 1, r.top() + 1 + i * line, r.width() - 2, line);
            if (i == selected) {
                p.fillRect(row, QColor(0, 0, 128));
                p.setPen(Qt::white);
            } else {
                p.setPen(fore);
            }
            p.drawText(row.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, items[i]);
        }
        break;
    }
    case ControlLook::TextField:
        p.fillRect(r, back);
        bevel(p, r.adjusted(0, 0, -1, -1), false);
        p.setPen(fore);
        // Multi-line text wraps and starts at the top; a single line is centred vertically.
        p.drawText(inner, alignmentOf(c) | (c.value(QStringLiteral("MultiLine")).boolValue() ? Qt::TextWordWrap | Qt::AlignTop : Qt::AlignVCenter), text);
        break;
    case ControlLook::BitText:
        // When transparent, the background fill is skipped and whatever the painter already holds
        // shows behind the text.
        if (!c.value(QStringLiteral("Transparent")).boolValue())
            p.fillRect(r, back);
        p.setPen(fore);
        p.drawText(inner, alignmentOf(c) | Qt::AlignVCenter, text);
        break;
    case ControlLook::Picture: {
        QImage img;
        if (loadImage(c, "FileName", &img)) {
            if (k.typeName == QLatin1String("ImageStrip")) {
                // One cell of a strip laid out in rows of equal cells.
                const int cells = int(std::clamp<qint64>(c.value(QStringLiteral("NumberOfCells")).intValue(), 1, 10000));
                // The cell count is clamped to at least 1 first, because it is the upper limit
                // here and for the current cell, and std::clamp needs its limits in order.
                const int rows = int(std::clamp<qint64>(c.value(QStringLiteral("NumberOfRows")).intValue(), 1, cells));
                // Rounds up so a partly filled last row still fits. Seven cells in two rows give 4
                // columns; cell 5 is then column 1, row 1, which in a 400 x 100 image is the 100 x
                // 50 area at (100, 50).
                const int cols = (cells + rows - 1) / rows;
                const int cell = int(std::clamp<qint64>(c.value(QStringLiteral("CurrentCell")).intValue(), 0, cells - 1));
                // At least one pixel each way, so a strip with more cells than pixels does not
                // produce an empty cell size.
                const QSize cs(qMax(1, img.width() / cols), qMax(1, img.height() / rows));
                img = img.copy(QRect(QPoint((cell % cols) * cs.width(), (cell / cols) * cs.height()), cs));
            }
            // Only an explicit false draws the picture at its own size from the top left. The type
            // test lets kinds with no Stretch property, whose value is empty, scale to fill the
            // control.
            if (c.value(QStringLiteral("Stretch")).type() == VT_BOOL && !c.value(QStringLiteral("Stretch")).boolValue())
                p.drawImage(r.topLeft(), img);
            else
                p.drawImage(r, img);
        } else {
            placeholder(p, r, k.typeName);
        }
        break;
    }
    case ControlLook::HotSpot:
        // Only a dashed outline is drawn, with no fill, so the page content under the area stays
        // visible.
        p.setPen(QPen(QColor(0, 0, 255), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    case ControlLook::Icon:
        p.fillRect(r, QColor(192, 192, 192));
        bevel(p, r.adjusted(0, 0, -1, -1), true);
        p.setPen(Qt::black);
        // A small fixed font replaces the control's own, and wrapping is allowed anywhere because
        // a type name may have no space to break at.
        p.setFont(QFont(QStringLiteral("Arial"), 7));
        p.drawText(r, Qt::AlignCenter | Qt::TextWrapAnywhere, k.typeName);
        break;
    }
    p.restore();
}

namespace {
using namespace ArtPalette;

// One picture per built-in control kind, drawn on the 16 x 15 button face.
bool drawKind(QPainter& p, const QString& kind)
{
    // The starting pen for every picture; branches that need another colour or style replace it.
    // Many coordinates end in .5 because, with antialiasing, a one-pixel line centred there fills
    // exactly one pixel row or column instead of blurring over two.
    const QPen ink(kInk, 1);
    p.setPen(ink);
    auto box = [&](const QColor& fill, QRectF r = QRectF(2.5, 3.5, 11, 8)) {
        p.setBrush(fill);
        p.drawRect(r);
    };
    // Names are matched exactly, including case. A new kind needs its own branch here, or it gets
    // no palette picture.
    if (kind == QLatin1String("Audio")) {
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({QPointF(2, 6), QPointF(5, 6), QPointF(9, 2), QPointF(9, 13), QPointF(5, 9), QPointF(2, 9)}));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this runs from -60 to +60 degrees and bulges to the right.
        p.drawArc(QRectF(8, 4, 5, 7), -60 * 16, 120 * 16);
        p.drawArc(QRectF(8, 2, 8, 11), -60 * 16, 120 * 16);
    } else if (kind == QLatin1String("Browser")) {
        p.setBrush(kSky);
        p.drawEllipse(QRectF(2, 1.5, 12, 12));
        p.drawLine(QPointF(2, 7.5), QPointF(14, 7.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 1.5, 6, 12));
    } else if (kind == QLatin1String("Cgi")) {
        box(Qt::white, QRectF(1.5, 2.5, 13, 10));
        p.setPen(kGreen);
        p.drawLine(QPointF(4, 5), QPointF(7, 7.5));
        p.drawLine(QPointF(7, 7.5), QPointF(4, 10));
        p.drawLine(QPointF(8, 10), QPointF(12, 10));
    } else if (kind == QLatin1String("CheckBox")) {
        box(Qt::white, QRectF(3.5, 3.5, 8, 8));
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(5, 7.5), QPointF(7, 9.5));
        p.drawLine(QPointF(7, 9.5), QPointF(10.5, 5));
    } else if (kind == QLatin1String("ComboBox")) {
        box(Qt::white, QRectF(1.5, 4.5, 13, 6));
        p.setBrush(kGrey);
        p.drawRect(QRectF(10.5, 4.5, 4, 6));
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({QPointF(11.5, 6.5), QPointF(13.5, 6.5), QPointF(12.5, 8.5)}));
    } else if (kind == QLatin1String("Graphic")) {
        box(kSky, QRectF(1.5, 2.5, 13, 10));
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(2, 12), QPointF(6, 6), QPointF(9, 10), QPointF(11, 8), QPointF(14, 12)}));
    } else if (kind == QLatin1String("HotSpot")) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kRed, 1, Qt::DashLine));
        p.drawRect(QRectF(2.5, 2.5, 11, 10));
        p.setPen(QPen(kRed, 1.5));
        p.drawLine(QPointF(8, 5), QPointF(8, 10));
        p.drawLine(QPointF(5.5, 7.5), QPointF(10.5, 7.5));
    } else if (kind == QLatin1String("ListBox")) {
        box(Qt::white, QRectF(2.5, 1.5, 11, 12));
        for (int y = 4; y <= 11; y += 3)
            p.drawLine(QPointF(4, y), QPointF(12, y));
        // Covers the middle of the three lines, at y = 7, to look like a selected row.
        p.fillRect(QRectF(3, 6.5, 10, 2), kBlue);
    } else if (kind == QLatin1String("Movie")) {
        box(kInk, QRectF(1.5, 3.5, 13, 8));
        p.setBrush(Qt::white);
        // Without an outline the white triangle keeps its full shape against the dark frame.
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(6, 5), QPointF(11, 7.5), QPointF(6, 10)}));
    } else if (kind == QLatin1String("PictBtn")) {
        box(kGrey, QRectF(1.5, 2.5, 13, 10));
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(8, 7.5), 3, 3);
    } else if (kind == QLatin1String("PushBtn")) {
        p.setBrush(kGrey);
        p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 2, 2);
        p.setPen(Qt::white);
        p.drawLine(QPointF(3, 5.5), QPointF(13, 5.5));
    } else if (kind == QLatin1String("RadioBtn")) {
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(3.5, 3.5, 8, 8));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(7.5, 7.5), 1.8, 1.8);
    } else if (kind == QLatin1String("Text")) {
        box(Qt::white, QRectF(1.5, 4.5, 13, 7));
        p.drawLine(QPointF(4, 6), QPointF(4, 10));
    } else if (kind == QLatin1String("BitText")) {
        for (int y = 4; y <= 11; y += 3)
            p.drawLine(QPointF(2, y), QPointF(y == 10 ? 9 : 14, y));
    } else if (kind == QLatin1String("Timer")) {
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2, 1.5, 12, 12));
        p.drawLine(QPointF(8, 7.5), QPointF(8, 3.5));
        p.drawLine(QPointF(8, 7.5), QPointF(11, 9));
    } else if (kind == QLatin1String("Java")) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 5.5, 7, 7));
        p.drawArc(QRectF(9, 7, 4, 4), -90 * 16, 180 * 16);
        p.setPen(kOrange);
        p.drawLine(QPointF(6, 2), QPointF(6, 4));
        p.drawLine(QPointF(8, 1), QPointF(8, 4));
    } else if (kind == QLatin1String("ImageStrip")) {
        box(kInk, QRectF(0.5, 3.5, 15, 8));
        p.setBrush(kSky);
        for (qreal x = 1.5; x < 14; x += 5)
            p.drawRect(QRectF(x, 5, 3.5, 5));
    } else if (kind == QLatin1String("Data")) {
        p.setBrush(kYellow);
        p.drawRect(QRectF(3.5, 4, 9, 8));
        // Drawn after the body so the ellipse hides its top edge and forms the cylinder's lid; the
        // arc below adds only the lower half of the base.
        p.drawEllipse(QRectF(3.5, 2, 9, 4));
        p.drawArc(QRectF(3.5, 10, 9, 4), 180 * 16, 180 * 16);
    } else if (kind == QLatin1String("Mail")) {
        box(Qt::white, QRectF(1.5, 3.5, 13, 8));
        p.drawLine(QPointF(1.5, 3.5), QPointF(8, 8));
        p.drawLine(QPointF(8, 8), QPointF(14.5, 3.5));
    } else if (kind == QLatin1String("Ftp")) {
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(5, 1), QPointF(9, 5), QPointF(6, 5), QPointF(6, 8), QPointF(4, 8), QPointF(4, 5), QPointF(1, 5)}));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(11, 14), QPointF(15, 10), QPointF(12, 10), QPointF(12, 7), QPointF(10, 7), QPointF(10, 10), QPointF(7, 10)}));
    } else if (kind == QLatin1String("Animator")) {
        box(Qt::white, QRectF(1.5, 2.5, 13, 10));
        p.setBrush(kRed);
        p.drawEllipse(QPointF(5, 9), 2, 2);
        p.setPen(QPen(kBlue, 1, Qt::DotLine));
        p.drawLine(QPointF(6, 8), QPointF(12, 4));
    } else {
        return false;
    }
    return true;
}
}

// Returns a null image for a kind with no picture, so callers can test isNull() rather than
// receive a blank grey button.
QImage builtinPaletteImage(const ControlKind& k)
{
    QImage img(16, 15, QImage::Format_RGB32);
    img.fill(QColor(192, 192, 192));
    bool known = false;
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is returned.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        known = drawKind(p, k.typeName);
    }
    if (!known)
        return QImage();
    return img;
}
