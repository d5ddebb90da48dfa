#pragma once

#include "platform/gdi/GdiTypes.h"

#include <QImage>
#include <QRect>

class QPainter;
class QPen;

// Block transfers between pictures with the raster operations the drawing
// code combines (copy, and, xor, or), on 32-bit RGB pictures through QPainter's
// raster-op composition. Stretching is nearest neighbour; masks are pictures
// of pure white (transparent) and black (opaque).
namespace RasterOps {

enum Rop : quint32 {
    SrcCopy = 0x00CC0020,
    SrcAnd = 0x008800C6,
    SrcInvert = 0x00660046,
    SrcPaint = 0x00EE0086,
    NotSrcCopy = 0x00330008,
};

// A picture of the size in the format the operations work on, filled with `fill`.
QImage CreateCompatible(const QSize& size, COLORREF fill = 0xFFFFFF);
// Stretches `srcRect` of the source onto `dstRect` of the destination (which
// must be RGB32) combining with `rop`; false for an unknown operation or an
// empty rectangle.
bool StretchBlt(QImage& dst, const QRect& dstRect, const QImage& src, const QRect& srcRect, Rop rop);
bool BitBlt(QImage& dst, const QPoint& at, const QImage& src, const QRect& srcRect, Rop rop);
// White where the picture has the key colour, black elsewhere.
QImage CreateMask(const QImage& picture, COLORREF key);
// Makes transparent (white) every pixel where the 8 x 8 pattern, tiled from
// the picture's corner, is white: rows top to bottom, the most significant
// bit leftmost, 1 meaning white.
void OrPattern(QImage& mask, const quint8 rows[8]);
// Draws `srcRect` of the picture over `dstRect` where the mask (stretched
// from `maskRect`) is black, leaving the destination where it is white.
void DrawTransparent(QImage& dst, const QRect& dstRect, const QImage& picture, const QRect& srcRect,
                     const QImage& mask, const QRect& maskRect);

// For each of `target` pixels, the one of `source` pixels it takes when a
// 32-bit picture is stretched nearest-neighbour (QImage::scaled with fast
// transformation, which is what every stretch here goes through), so that
// code walking scan lines stretches exactly alike. False, with `indices`
// unusable, when some pixel would take none.
bool NearestIndices(int source, int target, int* indices);

// The 32-bit RGB picture the painter draws on, when its pixels may be
// written directly with the same result as drawing through it: an
// unshared QImage, no clipping, full opacity and a transformation that
// only moves by whole pixels, returned in `offset`. Null otherwise.
QImage* DirectTarget(QPainter& painter, QPoint& offset);

// Writes those pixels of the one-pixel outline of the rectangle (left, top,
// width, height) that lie inside `target`. The painter, clipping an outline
// at the picture's edge, leaves out pixels of its own choosing, so a part of
// a picture painted alone would differ from the same part of the whole.
void WriteOutline(QImage& target, qint64 left, qint64 top, int width, int height, QRgb colour);

// Draws the outline of `covered` with the opaque `pen` (as drawRect of
// covered.adjusted(0, 0, -1, -1) does) when the edge of the painter's device
// cuts it, so that the part inside is what a larger device would show: the
// painter places the dots and corners of a line it cut differently. False
// when it lies wholly inside or the painter must draw it.
bool DrawRectUncut(QPainter& painter, const QRect& covered, const QPen& pen);

// Writes the one-pixel outline of `covered` (the pixels a 1-pixel cosmetic
// pen's drawRect of covered.adjusted(0, 0, -1, -1) sets) in the opaque
// `colour` straight into the painter's picture, as far as it lies inside,
// when DirectTarget allows it; false when it left the drawing to the painter.
bool OutlineDirect(QPainter& painter, const QRect& covered, QRgb colour);

}
