#include "animation/CTransparentBitmap.h"

#include "platform/gdi/RasterOps.h"
#include "platform/imaging/ImagingKit.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

namespace {

// The dither patterns of fade levels 1 to 19: rows top to bottom, the most
// significant bit leftmost, 1 meaning transparent. Fewer pixels show the
// lower the level.
constexpr quint8 kFadePatterns[19][8] = {
    {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE},
    {0x7D, 0xFF, 0xFF, 0xBF, 0xFF, 0xFF, 0xFF, 0xBE}, {0x7D, 0xFE, 0xFF, 0xAB, 0xFF, 0xFF, 0xFD, 0xBE},
    {0x6D, 0xBE, 0xFF, 0xAA, 0x7F, 0xBF, 0xFD, 0xBA}, {0x6D, 0xBE, 0xF7, 0xAA, 0x75, 0xBF, 0xDD, 0xBA},
    {0x55, 0xBA, 0xD7, 0xAA, 0x75, 0xAE, 0xD5, 0xAA}, {0x55, 0xBA, 0xD7, 0xAA, 0x75, 0xAA, 0xDD, 0xAA},
    {0x55, 0xAA, 0xD7, 0xAA, 0x55, 0xAA, 0x5D, 0xAA}, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
    {0xAA, 0x55, 0x28, 0x55, 0xAA, 0x55, 0xA2, 0x55}, {0xAA, 0x45, 0x28, 0x55, 0x8A, 0x55, 0x22, 0x55},
    {0xAA, 0x45, 0x28, 0x55, 0x8A, 0x51, 0x2A, 0x55}, {0x92, 0x41, 0x08, 0x55, 0x8A, 0x40, 0x22, 0x45},
    {0x92, 0x41, 0x00, 0x55, 0x80, 0x40, 0x02, 0x45}, {0x82, 0x01, 0x00, 0x54, 0x00, 0x00, 0x02, 0x41},
    {0x82, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x41}, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
    {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
};

QImage scaledPart(const QImage& image, const QRect& part, const QSize& size)
{
    QImage out = part == image.rect() ? image : image.copy(part);
    if (out.size() != size)
        out = out.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return out.format() == QImage::Format_RGB32 ? out : out.convertToFormat(QImage::Format_RGB32);
}

}

void CTransparentBitmap::Create(int width, int height, COLORREF fill)
{
    SetPicture(RasterOps::CreateCompatible(QSize(std::max(0, width), std::max(0, height)), fill));
}

void CTransparentBitmap::SetPicture(const QImage& picture)
{
    DeleteMask();
    m_picture = picture.isNull() || picture.format() == QImage::Format_RGB32
                    ? picture
                    : picture.convertToFormat(QImage::Format_RGB32);
    m_width = m_picture.width();
    m_height = m_picture.height();
}

void CTransparentBitmap::Delete()
{
    DeleteMask();
    m_picture = QImage();
    m_width = m_height = 0;
}

void CTransparentBitmap::CopyFromBitmap(const QImage& source, int x, int y, int cx, int cy)
{
    QImage part(QSize(std::max(0, cx), std::max(0, cy)), QImage::Format_RGB32);
    part.fill(Qt::black);
    const QRect wanted(x, y, cx, cy);
    const QRect visible = wanted.intersected(source.rect());
    if (!part.isNull() && !visible.isEmpty())
        RasterOps::BitBlt(part, visible.topLeft() - wanted.topLeft(), source, visible, RasterOps::SrcCopy);
    SetPicture(part);
}

int CTransparentBitmap::GetWidth() const
{
    if (m_width == 0 || m_height == 0) {
        m_width = m_picture.width();
        m_height = m_picture.height();
    }
    return m_width;
}

int CTransparentBitmap::GetHeight() const
{
    if (m_width == 0 || m_height == 0) {
        m_width = m_picture.width();
        m_height = m_picture.height();
    }
    return m_height;
}

void CTransparentBitmap::CreateMask(int width, int height, int sourceWidth, int sourceHeight)
{
    DeleteMask();
    if (m_picture.isNull() || width <= 0 || height <= 0)
        return;
    const QImage source = (width != sourceWidth || height != sourceHeight)
                              ? scaledPart(m_picture, m_picture.rect(), QSize(width, height))
                              : m_picture;
    const COLORREF key = m_keySet ? m_key : QColorToColorRef(QColor(source.pixel(0, 0)));
    m_mask = RasterOps::CreateMask(source, key);
    m_maskWidth = width;
    m_maskHeight = height;
}

void CTransparentBitmap::DeleteMask()
{
    m_mask = QImage();
    m_maskWidth = m_maskHeight = 0;
}

void CTransparentBitmap::SetKeyColor(COLORREF key)
{
    // Only the colour counts; a palette-relative marker in the top byte does not.
    m_key = key & 0xFFFFFF;
    m_keySet = true;
}

void CTransparentBitmap::SetFadeLevel(int level)
{
    m_fadeLevel = std::clamp(level, 0, kOpaque);
}

QImage CTransparentBitmap::FadedMask(const QImage& mask, int level)
{
    QImage faded = mask.copy();
    if (level <= 0)
        faded.fill(Qt::white);
    else if (level < kOpaque)
        RasterOps::OrPattern(faded, kFadePatterns[level - 1]);
    return faded;
}

void CTransparentBitmap::Compose(QPainter& painter, const QRect& dst, const QRect& src, const QImage& mask,
                                 const QRect& maskRect) const
{
    const QImage picture = scaledPart(m_picture, src, dst.size());
    const QImage shape = scaledPart(mask, maskRect, dst.size());
    QImage out(dst.size(), QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        const QRgb* m = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            o[x] = (m[x] & 0xFFFFFF) == 0 ? (in[x] | 0xFF000000) : 0;
    }
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(dst.topLeft(), out);
    painter.restore();
}

void CTransparentBitmap::Draw(QPainter& painter, int x, int y, int width, int height, int sx, int sy, int sw,
                              int sh) const
{
    const QRect dst(x, y, width, height);
    const QRect src(sx, sy, sw, sh);
    if (m_picture.isNull() || dst.isEmpty() || src.isEmpty())
        return;
    if (m_fadeLevel >= kOpaque) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(dst.topLeft(), scaledPart(m_picture, src, dst.size()));
        painter.restore();
        return;
    }
    // Every pixel opaque, then dithered by the level. The all-opaque mask is
    // made for this drawing only, so a key colour set later still masks.
    QImage solid(dst.size(), QImage::Format_RGB32);
    solid.fill(Qt::black);
    const QImage faded = FadedMask(solid, m_fadeLevel);
    Compose(painter, dst, src, faded, faded.rect());
}

void CTransparentBitmap::DrawTransparent(QPainter& painter, int x, int y, int width, int height, int sx, int sy,
                                         int sw, int sh)
{
    const QRect dst(x, y, width, height);
    const QRect src(sx, sy, sw, sh);
    if (m_picture.isNull() || dst.isEmpty() || src.isEmpty())
        return;
    if (!HasMask())
        PrepareMask();
    if (!HasMask())
        return;
    const QImage mask = m_fadeLevel >= kOpaque ? m_mask : FadedMask(m_mask, m_fadeLevel);
    Compose(painter, dst, src, mask, m_maskFromSource ? src : mask.rect());
}

void CTransparentBitmap::DrawAt(QPainter& painter, int x, int y)
{
    DrawTransparent(painter, x, y, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight());
}

void CTransparentBitmap::Rotate(int degrees, COLORREF fill)
{
    if (m_picture.isNull())
        return;
    const QImage turned = ImagingKit::rotateWithFill(m_picture, degrees, ColorRefToQColor(fill));
    if (turned.isNull())
        return;
    SetPicture(turned);
}

CRect CTransparentBitmap::MakeRotatedCopy(const CTransparentBitmap& source, const CRect& part, int degrees, COLORREF fill,
                                          int left, int top)
{
    // Playback asks for the turn at every frame; while neither the source
    // nor the angle has changed, the turn made last time is still right.
    const Turn wanted{source.m_picture.cacheKey(), part, degrees, fill, 0};
    const bool current = !m_picture.isNull() && m_turn.resultKey == m_picture.cacheKey() && HasMask() &&
                         m_maskWidth == GetWidth() && m_maskHeight == GetHeight() && m_turn.sourceKey == wanted.sourceKey &&
                         m_turn.part == part && m_turn.degrees == degrees && m_turn.fill == wanted.fill;
    if (!current) {
        CopyFromBitmap(source, part.left, part.top, part.Width(), part.Height());
        Rotate(degrees, fill);
        SetKeyColor(fill);
        PrepareMask();
        m_turn = wanted;
        m_turn.resultKey = m_picture.cacheKey();
    }
    return CRect(left, top, left + GetWidth(), top + GetHeight());
}
