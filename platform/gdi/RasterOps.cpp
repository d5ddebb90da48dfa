#include "platform/gdi/RasterOps.h"

#include <QPainter>

namespace RasterOps {

QImage CreateCompatible(const QSize& size, COLORREF fill)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(ColorRefToQColor(fill));
    return image;
}

bool StretchBlt(QImage& dst, const QRect& dstRect, const QImage& src, const QRect& srcRect, Rop rop)
{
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
    QImage part = source.copy(srcRect);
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
    StretchBlt(dst, dstRect, mask, maskRect, SrcAnd);
    StretchBlt(dst, dstRect, picture, srcRect, SrcInvert);
}

}
