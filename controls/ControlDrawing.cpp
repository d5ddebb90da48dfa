#include "controls/BuiltinControl.h"

#include "platform/com/FontObject.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

QColor oleToQColor(const Variant& v, const QColor& fallback)
{
    if (v.isEmpty())
        return fallback;
    const quint32 c = quint32(v.intValue());
    if (c & 0x80000000u) {
        // System colours: the few that controls use, in their usual appearance.
        switch (c & 0xFF) {
        case 5: return Qt::white;                 // window
        case 8: case 18: return Qt::black;        // window text, button text
        case 15: return QColor(192, 192, 192);    // button face
        default: return fallback;
        }
    }
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QFont controlFont(const BuiltinControl& c)
{
    FontDesc d;
    d.faceName = QStringLiteral("Arial");
    d.size = 100000;
    const Variant f = c.value(QStringLiteral("Font"));
    if (f.type() == VT_DISPATCH)
        CFontDispatch::GetFontDesc(f.dispatchValue(), &d);
    return CFontDispatch::toQFont(d);
}

void bevel(QPainter& p, const QRect& r, bool raised)
{
    const QColor light = raised ? Qt::white : QColor(128, 128, 128);
    const QColor dark = raised ? QColor(128, 128, 128) : Qt::white;
    p.setPen(light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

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
    const QString path = c.value(QString::fromLatin1(property)).textValue().replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    return reader.read(image);
}

void placeholder(QPainter& p, const QRect& r, const QString& label)
{
    p.fillRect(r, QColor(224, 224, 224));
    p.setPen(QColor(128, 128, 128));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, label);
}

} // namespace

void drawBuiltinControl(QPainter& p, const QRect& r, const ControlKind& k, const BuiltinControl& c)
{
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    const QColor back = oleToQColor(c.value(QStringLiteral("BackColor")), Qt::white);
    const QColor fore = oleToQColor(c.value(QStringLiteral("ForeColor")), Qt::black);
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
        const int side = qMin(13, r.height() - 2);
        const QRect box(r.left() + 1, r.center().y() - side / 2, side, side);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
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
        const QRect arrow(r.right() - w, r.top() + 1, w, r.height() - 2);
        p.fillRect(arrow, QColor(192, 192, 192));
        bevel(p, arrow.adjusted(0, 0, -1, -1), true);
        const QPoint m = arrow.center();
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({QPoint(m.x() - 3, m.y() - 1), QPoint(m.x() + 3, m.y() - 1), QPoint(m.x(), m.y() + 2)}));
        const QStringList items = c.value(QStringLiteral("Items")).textValue().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        p.setPen(fore);
        p.drawText(inner.adjusted(0, 0, -w, 0), Qt::AlignLeft | Qt::AlignVCenter, text.isEmpty() && !items.isEmpty() ? items.first() : text);
        break;
    }
    case ControlLook::ListBox: {
        p.fillRect(r, back);
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        const QStringList items = c.value(QStringLiteral("Items")).textValue().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const int line = p.fontMetrics().height();
        const int selected = int(c.value(QStringLiteral("ListIndex")).intValue());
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
        p.drawText(inner, alignmentOf(c) | (c.value(QStringLiteral("MultiLine")).boolValue() ? Qt::TextWordWrap | Qt::AlignTop : Qt::AlignVCenter), text);
        break;
    case ControlLook::BitText:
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
                const int rows = int(std::clamp<qint64>(c.value(QStringLiteral("NumberOfRows")).intValue(), 1, cells));
                const int cols = (cells + rows - 1) / rows;
                const int cell = int(std::clamp<qint64>(c.value(QStringLiteral("CurrentCell")).intValue(), 0, cells - 1));
                const QSize cs(qMax(1, img.width() / cols), qMax(1, img.height() / rows));
                img = img.copy(QRect(QPoint((cell % cols) * cs.width(), (cell / cols) * cs.height()), cs));
            }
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
        p.setPen(QPen(QColor(0, 0, 255), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        break;
    case ControlLook::Icon:
        p.fillRect(r, QColor(192, 192, 192));
        bevel(p, r.adjusted(0, 0, -1, -1), true);
        p.setPen(Qt::black);
        p.setFont(QFont(QStringLiteral("Arial"), 7));
        p.drawText(r, Qt::AlignCenter | Qt::TextWrapAnywhere, k.typeName);
        break;
    }
    p.restore();
}

QImage builtinPaletteImage(const ControlKind& k)
{
    QImage img(16, 15, QImage::Format_RGB32);
    img.fill(QColor(192, 192, 192));
    QPainter p(&img);
    p.setPen(QColor(0, 0, 128));
    p.drawRect(0, 0, 15, 14);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    // Two letters keep kinds with the same initial apart.
    QString letters = k.typeName.left(1);
    for (int i = 1; i < k.typeName.size(); ++i)
        if (k.typeName[i].isUpper()) {
            letters += k.typeName[i];
            break;
        }
    if (letters.size() == 1)
        letters += k.typeName.mid(1, 1);
    p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, letters);
    return img;
}
