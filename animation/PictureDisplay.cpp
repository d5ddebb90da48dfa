/*
 * Reduces a picture's alpha to shown or not shown at one threshold, then paints the result into a
 * target image. Both display functions flatten the picture first, clip the painter to the area and
 * place the image by style; a style without a case of its own puts it unscaled at the area's
 * corner. TransparentColor finds a colour that can stand for the transparent pixels without
 * matching a shown one.
 */
#include "animation/PictureDisplay.h"

#include <QColor>
#include <QPainter>
#include <QSet>

namespace {

constexpr int kHalfAlpha = 128;

bool isShown(QRgb p)
{
    return qAlpha(p) >= kHalfAlpha;
}

// Shown pixels opaque; transparent ones in `key`, or fully transparent when
// `keep` is false.
QImage flatten(const QImage& picture, bool keep, COLORREF key)
{
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    const QRgb keyRgb = ColorRefToQColor(key).rgb();
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x)
            o[x] = isShown(in[x]) ? (in[x] | 0xFF000000) : (keep ? keyRgb : 0);
    }
    return out;
}

void tile(QPainter& painter, const QImage& image, const QRect& area)
{
    // Both callers return early on a null picture, so the steps are at least 1 and the loops end.
    // Tiles may overrun the area and rely on the caller's clip: 40 wide in an area from 0 to 99,
    // they start at 0, 40 and 80, and the last is cut.
    for (int y = area.top(); y <= area.bottom(); y += image.height())
        for (int x = area.left(); x <= area.right(); x += image.width())
            painter.drawImage(x, y, image);
}

}

namespace PictureDisplay {

bool TransparentColor(const QImage& picture, COLORREF& key)
{
    if (picture.isNull() || !picture.hasAlphaChannel())
        return false;
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> shown;
    bool anyTransparent = false;
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            if (isShown(in[x]))
                shown.insert(in[x] & 0xFFFFFF);
            else
                anyTransparent = true;
        }
    }
    if (!anyTransparent)
        return false;
    // The table is empty unless the picture is indexed, and then the search below decides.
    for (QRgb entry : picture.colorTable())
        if (!isShown(entry) && !shown.contains(entry & 0xFFFFFF)) {
            key = QColorToColorRef(QColor(QRgb(entry | 0xFF000000)));
            return true;
        }
    // Magenta, or the first colour below it that the picture does not show:
    // at most one more step than it has colours.
    QRgb c = 0xFF00FF;
    // Adding 0xFFFFFF and masking to 24 bits subtracts one: 0xFF00FF becomes 0xFF00FE.
    while (shown.contains(c))
        c = (c + 0xFFFFFF) & 0xFFFFFF;
    key = QColorToColorRef(QColor(QRgb(c | 0xFF000000)));
    return true;
}

void DisplaySolid(QImage& target, const QImage& picture, const QRect& area, int style, COLORREF transparentAs)
{
    if (picture.isNull() || area.isEmpty())
        return;
    const QImage image = flatten(picture, true, transparentAs);
    QPainter painter(&target);
    painter.setClipRect(area);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    switch (style) {
    case SolidTile:
        tile(painter, image, area);
        break;
    case SolidSizeToArea:
        // Fast scaling picks existing pixels; smoothing would blend transparentAs into its
        // neighbours and leave edge colours that no longer equal it.
        painter.drawImage(area.topLeft(), image.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
        break;
    default:
        painter.drawImage(area.topLeft(), image);
        break;
    }
}

void DisplayOnStage(QImage& target, const QImage& picture, const QRect& area, int style)
{
    if (picture.isNull() || area.isEmpty())
        return;
    const QImage image = flatten(picture, false, 0);
    QPainter painter(&target);
    painter.setClipRect(area);
    switch (style) {
    case StageTile:
        tile(painter, image, area);
        break;
    case StageCenter:
        // A picture larger than the area gets a negative offset: 300 wide in 100 starts 100 to the
        // left, and the clip trims both sides.
        painter.drawImage(area.left() + (area.width() - image.width()) / 2,
                          area.top() + (area.height() - image.height()) / 2, image);
        break;
    default:
        painter.drawImage(area.topLeft(), image);
        break;
    }
}

}
