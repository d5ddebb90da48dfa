/*
 * Copies, masks and outlines images pixel by pixel. BitBlt and DrawTransparent are built on
 * StretchBlt, which cuts out the source part, scales it and combines it with the destination
 * through a QPainter. CreateMask makes a mask that is white at the key colour, OrPattern can
 * whiten more of it, and DrawTransparent keeps the destination wherever it is white. OutlineDirect
 * asks DirectTarget for an image that can be written past the painter and hands it to
 * WriteOutline, while DrawRectUncut draws outlines that cross the device's edge by way of a
 * scratch image. Both return false, with nothing drawn, when their conditions do not hold.
 */
#include "platform/gdi/RasterOps.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace RasterOps {

QImage CreateCompatible(const QSize& size, COLORREF fill)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(ColorRefToQColor(fill));
    return image;
}

bool StretchBlt(QImage& dst, const QRect& dstRect, const QImage& src, const QRect& srcRect, Rop rop)
{
    // A null `dst` has an invalid format, so the format test turns it away too.
    if (dstRect.isEmpty() || srcRect.isEmpty() || src.isNull() || dst.format() != QImage::Format_RGB32)
        return false;
    QPainter::CompositionMode mode;
    switch (rop) {
    case SrcCopy:
        mode = QPainter::CompositionMode_Source;
        break;
    case SrcAnd:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case SrcInvert:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case SrcPaint:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case NotSrcCopy:
        mode = QPainter::RasterOp_NotSource;
        break;
    default:
        return false;
    }
    const QImage source = src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32);
    // The copy has the full size of srcRect, with black where that reaches outside the source. It
    // also holds its own pixels, so `src` and `dst` may be the same image.
    QImage part = source.copy(srcRect);
    // Fast scaling picks existing pixels. Smoothing would blend neighbours, giving greys in a mask
    // that has to stay pure black and white.
    if (part.size() != dstRect.size())
        part = part.scaled(dstRect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter painter(&dst);
    painter.setCompositionMode(mode);
    painter.drawImage(dstRect.topLeft(), part);
    return true;
}

bool BitBlt(QImage& dst, const QPoint& at, const QImage& src, const QRect& srcRect, Rop rop)
{
    return StretchBlt(dst, QRect(at, srcRect.size()), src, srcRect, rop);
}

QImage CreateMask(const QImage& picture, COLORREF key)
{
    const QImage src = picture.convertToFormat(QImage::Format_RGB32);
    QImage mask(src.size(), QImage::Format_RGB32);
    // COLORREF keeps red in the low byte and QRgb keeps it in the third, so key 0x0000FF turns
    // into 0xFF0000. The top byte is cut off on both sides of the comparison because it holds no
    // colour in RGB32.
    const QRgb keyRgb = ColorRefToQColor(key).rgb() & 0xFFFFFF;
    const int width = src.width();
    const int height = src.height();
    for (int y = 0; y < height; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = (in[x] & 0xFFFFFF) == keyRgb ? 0xFFFFFFFF : 0xFF000000;
    }
    return mask;
}

// Repeats an 8 by 8 pattern from the mask's top left corner, with the highest bit leftmost: a row
// of 0x80 whitens x = 0, 8, 16 and so on. Clear bits leave the mask as it was. The mask must have
// 32-bit pixels, since its lines are written as QRgb.
void OrPattern(QImage& mask, const quint8 rows[8])
{
    const int width = mask.width();
    const int height = mask.height();
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (rows[y % 8] & (0x80 >> (x % 8)))
                line[x] = 0xFFFFFFFF;
    }
}

void DrawTransparent(QImage& dst, const QRect& dstRect, const QImage& picture, const QRect& srcRect,
                     const QImage& mask, const QRect& maskRect)
{
    // picture xor (destination and mask) xor picture: the picture where the
    // mask is black, the destination where it is white.
    StretchBlt(dst, dstRect, picture, srcRect, SrcInvert);
    // For destination 0x12 and picture 0x34 the first step leaves 0x26. White keeps that, and the
    // last xor returns 0x12; black makes it 0, and the last xor gives 0x34. Both picture steps
    // need the same rectangles, or they would not cancel out.
    StretchBlt(dst, dstRect, mask, maskRect, SrcAnd);
    StretchBlt(dst, dstRect, picture, srcRect, SrcInvert);
}

// Fills `indices`, which needs room for `target` entries, with the source pixel to take for each
// target pixel. After a false result the array may be partly filled and must not be used.
bool NearestIndices(int source, int target, int* indices)
{
    if (source <= 0 || target <= 0 || source > 0x7FFF || target > 0x7FFF)
        return false;
    if (source == target) {
        // What the stretch below gives at a scale of one, found at once.
        std::iota(indices, indices + target, 0);
        return true;
    }
    // The raster engine's stretch: the target edge is where the scale
    // factor takes the source edge, the step is source over that length in
    // 16.16 fixed point, and sampling starts half a step in. Far larger
    // factors leave that path for one of other precision.
    const double scale = double(target) / double(source);
    if (scale >= 256)
        return false;
    const double step = double(source) / (double(source) * scale);
    const quint32 increment = quint32(int(0x00010000 * step));
    // The 1 taken off makes a sample that falls exactly between two pixels take the lower one. For
    // 4 to 2 the step is 2 and `at` starts at 65535, giving index 0, then 196607, giving index 2.
    // For 2 to 4 the result is 0, 0, 1, 1.
    quint32 at = quint32(int(std::ceil(0.5 * step * 65536)) - 1);
    for (int i = 0; i < target; ++i, at += increment) {
        const int index = int(at >> 16);
        if (index >= source)
            return false;
        indices[i] = index;
    }
    return true;
}

// Returns the painter's image when writing its pixels directly can replace painting, with `offset`
// set to the painter's translation; otherwise null, and `offset` is untouched. The composition
// mode is not looked at here, so OutlineDirect tests it itself.
QImage* DirectTarget(QPainter& painter, QPoint& offset)
{
    // Direct writes bypass the painter, so its clip and opacity would have no effect.
    if (!painter.isActive() || painter.hasClipping() || painter.opacity() != 1.0)
        return nullptr;
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || !painter.paintEngine()
        || painter.paintEngine()->type() != QPaintEngine::Raster)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    // A shared picture would be copied on the first write, away from the
    // buffer the painter holds.
    if (image->format() != QImage::Format_RGB32 || image->devicePixelRatio() != 1.0 || !image->isDetached())
        return nullptr;
    const QTransform t = painter.combinedTransform();
    if (t.type() > QTransform::TxTranslate)
        return nullptr;
    const qreal dx = t.dx();
    const qreal dy = t.dy();
    // A fractional shift has no exact pixel position, and the size limit keeps the casts to int in
    // range.
    if (dx != std::floor(dx) || dy != std::floor(dy) || std::abs(dx) > 1e9 || std::abs(dy) > 1e9)
        return nullptr;
    offset = QPoint(int(dx), int(dy));
    return image;
}


void WriteOutline(QImage& target, qint64 left, qint64 top, int width, int height, QRgb colour)
{
    const qint64 right = left + width - 1;
    const qint64 bottom = top + height - 1;
    const int x0 = int(std::max<qint64>(left, 0));
    const int y0 = int(std::max<qint64>(top, 0));
    const int x1 = int(std::min<qint64>(right, target.width() - 1));
    const int y1 = int(std::min<qint64>(bottom, target.height() - 1));
    if (width <= 0 || height <= 0 || x0 > x1 || y0 > y1)
        return;
    // DirectTarget has ruled out a shared image, so bits() makes no copy and these writes reach
    // the buffer the painter uses.
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const auto line = [bits, stride](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
    // An edge is drawn only if clipping did not move it. With left = -3 and width 10, x0 becomes 0
    // and the left side is skipped, while the right side is still drawn at x = 6.
    if (top == y0)
        std::fill_n(line(y0) + x0, x1 - x0 + 1, colour);
    if (bottom == y1)
        std::fill_n(line(y1) + x0, x1 - x0 + 1, colour);
    for (int y = y0; y <= y1; ++y) {
        if (left == x0)
            line(y)[x0] = colour;
        if (right == x1)
            line(y)[x1] = colour;
    }
}

// Returns true when nothing is left for the caller to draw, which includes an outline wholly off
// the device, and false when the caller should draw it by ordinary means. `covered` is the full
// pixel area of the outline, before the painter's translation.
bool DrawRectUncut(QPainter& painter, const QRect& covered, const QPen& pen)
{
    QPaintDevice* device = painter.device();
    if (!painter.isActive() || !device || covered.isEmpty() || device->devicePixelRatio() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0
        || painter.testRenderHint(QPainter::Antialiasing) || pen.color().alpha() != 255)
        return false;
    const QTransform t = painter.combinedTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())
        || std::abs(t.dx()) > 1e9 || std::abs(t.dy()) > 1e9)
        return false;
    const qint64 left = qint64(covered.left()) + qint64(t.dx());
    const qint64 top = qint64(covered.top()) + qint64(t.dy());
    // An outline wholly inside the device is not cut by its edges, so it needs no scratch image.
    if (left >= 0 && top >= 0 && left + covered.width() <= device->width() && top + covered.height() <= device->height())
        return false;
    if (left >= device->width() || top >= device->height() || left + covered.width() <= 0 || top + covered.height() <= 0)
        return true;
    // Larger outlines are left to the painter rather than held whole.
    constexpr qint64 kMaxScratch = qint64(1) << 22;
    if (qint64(covered.width()) * covered.height() > kMaxScratch)
        return false;
    QImage whole(covered.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    QPainter scratch(&whole);
    scratch.setPen(pen);
    scratch.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the size it is given, so 10 by 6
    // covered pixels need a rectangle of 9 by 5.
    scratch.drawRect(QRect(0, 0, covered.width() - 1, covered.height() - 1));
    scratch.end();
    // Drawn at the untranslated position, because the painter adds its own translation; `left` and
    // `top` served only for the edge tests. The painter's clip still applies.
    painter.drawImage(covered.topLeft(), whole);
    return true;
}

bool OutlineDirect(QPainter& painter, const QRect& covered, QRgb colour)
{
    // WriteOutline overwrites pixels without blending, which equals SourceOver only for an opaque
    // colour.
    if (qAlpha(colour) != 255 || covered.width() < 2 || covered.height() < 2
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    QPoint offset;
    QImage* target = DirectTarget(painter, offset);
    if (!target)
        return false;
    WriteOutline(*target, qint64(covered.left()) + offset.x(), qint64(covered.top()) + offset.y(), covered.width(),
                 covered.height(), colour);
    return true;
}

}

