#include "animation/CTransparentBitmap.h"

#include "platform/gdi/RasterOps.h"
#include "platform/imaging/ImagingKit.h"

#include <QColor>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Turns of at most this many pixels are left until they are needed; a
// larger one is made at once, where its memory is asked for.
constexpr qint64 kLaterTurnLimit = 16 * 1024 * 1024;

// out[i] = in[i] made opaque, four pixels at a time where the processor can.
void opaqueCopy(const QRgb* in, QRgb* out, int n)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), alpha));
#endif
    for (; i < n; ++i)
        out[i] = in[i] | 0xFF000000;
}

// out[x] = in[columns[x]] made opaque for x in [x0, x1), except where the
// pixel is the key colour (with `keyed`) or the row's fade bits hide its
// column. Four pixels at a time where the processor can: both masks are
// worked out for all four and the hidden ones keep what was there.
template <bool keyed>
void showRow(QRgb* out, const QRgb* in, const int* columns, bool contiguous, const quint32* columnBits, quint32 bits,
             QRgb key, int x0, int x1)
{
    int x = x0;
#ifdef __SSE2__
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i keyColour = _mm_set1_epi32(int(key));
    const __m128i rowBits = _mm_set1_epi32(int(bits));
    const __m128i zero = _mm_setzero_si128();
    const QRgb* run = in + (columns[x0] - x0); // where columns[x] == x + columns[x0] - x0
    for (; x + 4 <= x1; x += 4) {
        const __m128i p = contiguous ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(run + x))
                                     : _mm_set_epi32(int(in[columns[x + 3]]), int(in[columns[x + 2]]),
                                                     int(in[columns[x + 1]]), int(in[columns[x]]));
        __m128i hide = zero;
        if (keyed)
            hide = _mm_cmpeq_epi32(_mm_and_si128(p, colour), keyColour);
        if (bits) {
            const __m128i faded = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(columnBits + x)), rowBits);
            hide = _mm_or_si128(hide, _mm_andnot_si128(_mm_cmpeq_epi32(faded, zero), _mm_set1_epi32(-1)));
        }
        __m128i* o = reinterpret_cast<__m128i*>(out + x);
        const __m128i was = _mm_loadu_si128(o);
        _mm_storeu_si128(o, _mm_or_si128(_mm_and_si128(hide, was), _mm_andnot_si128(hide, _mm_or_si128(p, alpha))));
    }
#else
    Q_UNUSED(contiguous);
#endif
    for (; x < x1; ++x) {
        const QRgb p = in[columns[x]];
        const bool show = (!keyed || (p & 0xFFFFFF) != key) && !(bits & columnBits[x]);
        out[x] = show ? p | 0xFF000000 : out[x];
    }
}

// out[x] = in[columns[x]] made opaque for x in [x0, x1), four at a time
// where the processor can.
void opaqueGather(QRgb* out, const QRgb* in, const int* columns, int x0, int x1)
{
    int x = x0;
#ifdef __SSE2__
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 4 <= x1; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                         _mm_or_si128(_mm_set_epi32(int(in[columns[x + 3]]), int(in[columns[x + 2]]),
                                                    int(in[columns[x + 1]]), int(in[columns[x]])),
                                      alpha));
#endif
    for (; x < x1; ++x)
        out[x] = in[columns[x]] | 0xFF000000;
}

// Where a drawing at `dst` (the painter's coordinates, `offset` from the
// target's) lies on the target: its top left corner there, and the columns
// [x0, x1) and rows [y0, y1) of the drawing that fall inside.
struct OnTarget {
    OnTarget(const QRect& dst, const QPoint& offset, const QImage& target)
        : left(dst.left() + offset.x()),
          top(dst.top() + offset.y()),
          x0(std::max(0, -left)),
          x1(std::min(dst.width(), target.width() - left)),
          y0(std::max(0, -top)),
          y1(std::min(dst.height(), target.height() - top))
    {
    }
    bool isEmpty() const { return x0 >= x1 || y0 >= y1; }

    int left, top, x0, x1, y0, y1;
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
    m_turnPending = false;
    m_pendingPart = QImage();
    m_picture = picture.isNull() || picture.format() == QImage::Format_RGB32
                    ? picture
                    : picture.convertToFormat(QImage::Format_RGB32);
    m_width = m_picture.width();
    m_height = m_picture.height();
}

void CTransparentBitmap::Delete()
{
    DeleteMask();
    m_turnPending = false;
    m_pendingPart = QImage();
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
    if (m_turnPending)
        return m_width;
    if (m_width == 0 || m_height == 0) {
        m_width = m_picture.width();
        m_height = m_picture.height();
    }
    return m_width;
}

int CTransparentBitmap::GetHeight() const
{
    if (m_turnPending)
        return m_height;
    if (m_width == 0 || m_height == 0) {
        m_width = m_picture.width();
        m_height = m_picture.height();
    }
    return m_height;
}

void CTransparentBitmap::CreateMask(int width, int height, int sourceWidth, int sourceHeight)
{
    // A keyed mask of a turn left to be made needs only its size and key;
    // the turn itself can wait.
    if (!m_keySet)
        Realize();
    DeleteMask();
    if (IsNull() || width <= 0 || height <= 0)
        return;
    const bool stretched = width != sourceWidth || height != sourceHeight;
    QPoint corner(0, 0);
    if (stretched) {
        QVarLengthArray<int, 512> first(width);
        QVarLengthArray<int, 512> firstRow(height);
        if (!RasterOps::NearestIndices(GetWidth(), width, first.data())
            || !RasterOps::NearestIndices(GetHeight(), height, firstRow.data())) {
            // A stretch the scan-line code does not follow: the mask is made now.
            Realize();
            const QImage source = scaledPart(m_picture, m_picture.rect(), QSize(width, height));
            const COLORREF key = m_keySet ? m_key : QColorToColorRef(QColor(source.pixel(0, 0)));
            m_mask = RasterOps::CreateMask(source, key);
            m_hasMask = true;
            m_maskKey = key;
            m_maskWidth = width;
            m_maskHeight = height;
            return;
        }
        corner = QPoint(first[0], firstRow[0]);
    }
    m_hasMask = true;
    m_maskStretched = stretched;
    m_maskSource = m_picture; // none yet for a turn left to be made: Realize gives it
    m_maskKey = m_keySet ? m_key : QColorToColorRef(QColor(m_picture.pixel(corner)));
    m_maskWidth = width;
    m_maskHeight = height;
}

void CTransparentBitmap::DeleteMask()
{
    m_hasMask = false;
    m_maskStretched = false;
    m_maskSource = QImage();
    m_mask = QImage();
    m_maskWidth = m_maskHeight = 0;
}

const QImage& CTransparentBitmap::GetMask() const
{
    Realize();
    if (m_hasMask && m_mask.isNull() && !m_maskSource.isNull())
        m_mask = RasterOps::CreateMask(m_maskStretched ? scaledPart(m_maskSource, m_maskSource.rect(),
                                                                    QSize(m_maskWidth, m_maskHeight))
                                                       : m_maskSource,
                                       m_maskKey);
    return m_mask;
}

QSize CTransparentBitmap::MaskPictureSize() const
{
    if (m_turnPending && m_hasMask && m_mask.isNull())
        return m_maskStretched ? QSize(m_maskWidth, m_maskHeight) : QSize(m_width, m_height);
    Realize();
    if (!m_mask.isNull() || m_maskSource.isNull())
        return m_mask.size();
    return m_maskStretched ? QSize(m_maskWidth, m_maskHeight) : m_maskSource.size();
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

struct CTransparentBitmap::MaskRead {
    enum Kind { Solid, Picture, Keyed } kind = Solid;
    const QImage* picture = nullptr; // the mask, or the picture it keys
    bool self = false;               // Keyed: the picture it keys is the one drawn
    QRgb key = 0;
    bool stretched = false; // Keyed: the keyed picture stretched to `size`
    QSize size;             // the mask's own size
};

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

bool CTransparentBitmap::ComposeDirect(QPainter& painter, const QRect& dst, const QRect& src, const MaskRead& mask,
                                       const QRect& maskRect, int level, const ImagingKit::TurnedRows* turned) const
{
    QPoint offset;
    QImage* target = RasterOps::DirectTarget(painter, offset);
    if (!target)
        return false;
    const QImage::Format format = turned ? turned->format() : m_picture.format();
    const QSize pictureSize = turned ? turned->size() : m_picture.size();
    if (format != QImage::Format_RGB32 || !QRect(QPoint(0, 0), pictureSize).contains(src))
        return false;
    if (mask.kind != MaskRead::Solid && !QRect(QPoint(0, 0), mask.size).contains(maskRect))
        return false;
    if (mask.kind == MaskRead::Picture || (mask.kind == MaskRead::Keyed && !mask.self))
        if (!mask.picture || mask.picture->format() != QImage::Format_RGB32 || turned)
            return false;
    const int w = dst.width();
    const int h = dst.height();
    // Which picture and mask pixel every drawn pixel takes, exactly as the
    // stretched copies the painter path makes would have it.
    QVarLengthArray<int, 512> columns(w);
    QVarLengthArray<int, 512> rows(h);
    QVarLengthArray<int, 512> maskColumns(w);
    QVarLengthArray<int, 512> maskRows(h);
    if (!RasterOps::NearestIndices(src.width(), w, columns.data())
        || !RasterOps::NearestIndices(src.height(), h, rows.data())
        || !RasterOps::NearestIndices(maskRect.width(), w, maskColumns.data())
        || !RasterOps::NearestIndices(maskRect.height(), h, maskRows.data()))
        return false;
    for (int& c : columns)
        c += src.left();
    for (int& r : rows)
        r += src.top();
    for (int& c : maskColumns)
        c += maskRect.left();
    for (int& r : maskRows)
        r += maskRect.top();
    // A keyed mask at a stretched size reads the keyed picture where its own
    // pixels were stretched from.
    QVarLengthArray<int, 512> keyColumns;
    QVarLengthArray<int, 512> keyRows;
    if (mask.kind == MaskRead::Keyed) {
        keyColumns.resize(w);
        keyRows.resize(h);
        if (mask.stretched) {
            const QSize keyed = mask.self ? pictureSize : mask.picture->size();
            QVarLengthArray<int, 512> across(mask.size.width());
            QVarLengthArray<int, 512> down(mask.size.height());
            if (!RasterOps::NearestIndices(keyed.width(), mask.size.width(), across.data())
                || !RasterOps::NearestIndices(keyed.height(), mask.size.height(), down.data()))
                return false;
            for (int x = 0; x < w; ++x)
                keyColumns[x] = across[maskColumns[x]];
            for (int y = 0; y < h; ++y)
                keyRows[y] = down[maskRows[y]];
        } else {
            std::copy(maskColumns.begin(), maskColumns.end(), keyColumns.begin());
            std::copy(maskRows.begin(), maskRows.end(), keyRows.begin());
        }
    }
    if (level <= 0)
        return true; // every pixel transparent
    const quint8* pattern = level < kOpaque ? kFadePatterns[level - 1] : nullptr;

    const OnTarget on(dst, offset, *target);
    if (on.isEmpty())
        return true;
    const int left = on.left, top = on.top, x0 = on.x0, x1 = on.x1, y0 = on.y0, y1 = on.y1;
    const QRgb key = mask.key;
    // A mask keyed from the drawn picture itself, read where the picture is
    // read: each pixel is keyed by its own colour.
    const bool selfKeyed = mask.kind == MaskRead::Keyed
                           && (mask.self || mask.picture->constBits() == m_picture.constBits())
                           && std::equal(keyColumns.begin(), keyColumns.end(), columns.begin())
                           && std::equal(keyRows.begin(), keyRows.end(), rows.begin());
    if (mask.kind == MaskRead::Keyed && mask.self && !selfKeyed)
        return false; // the mask would read the picture where the drawing does not
    // The fade pattern's bit for each drawn column, looked up once.
    QVarLengthArray<quint32, 512> columnBits(w);
    for (int x = 0; x < w; ++x)
        columnBits[x] = 0x80u >> (maskColumns[x] & 7);
    // Drawn unstretched, the shown columns are one run of the picture's row.
    const bool contiguous = columns[x1 - 1] - columns[x0] == x1 - 1 - x0;
    // Rows are found from the first pixel and the stride: the accessors
    // would check for sharing at every row.
    const uchar* inBits = turned ? nullptr : m_picture.constBits();
    const qsizetype inStride = m_picture.bytesPerLine();
    uchar* outBits = target->bits();
    const qsizetype outStride = target->bytesPerLine();
    const uchar* maskBits = mask.picture ? mask.picture->constBits() : nullptr;
    const qsizetype maskStride = mask.picture ? mask.picture->bytesPerLine() : 0;
    // A turn left to be made is turned a row at a time, only the columns
    // shown, and a row stretched over several is turned once.
    QVarLengthArray<QRgb, 1024> turnedRow(turned ? pictureSize.width() : 0);
    const int firstColumn = columns[x0];
    const int lastColumn = columns[x1 - 1] + 1;
    int turnedY = -1;
    // Where the turn's fill is the key, only the columns a source pixel may
    // turn onto can show.
    const bool fillHidden = turned && selfKeyed && (turned->fillPixel() & 0xFFFFFF) == key;
    int shownFrom = x0;
    int shownTo = x1;
    // The first drawn column at or after each turned column.
    QVarLengthArray<int, 512> drawnFrom(fillHidden ? lastColumn - firstColumn + 1 : 0);
    if (fillHidden) {
        int c = firstColumn;
        for (int x = x0; x < x1; ++x)
            for (; c <= columns[x]; ++c)
                drawnFrom[c - firstColumn] = x;
        for (; c <= lastColumn; ++c)
            drawnFrom[c - firstColumn] = x1;
    }
    for (int y = y0; y < y1; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(outBits + (top + y) * outStride) + left;
        const quint8 bits = pattern ? pattern[maskRows[y] & 7] : 0;
        if (bits == 0xFF)
            continue; // the fade hides this whole row
        const QRgb* in;
        if (turned) {
            if (rows[y] != turnedY) {
                turnedY = rows[y];
                const auto [a, b] = turned->row(turnedY, turnedRow.data(), firstColumn, lastColumn, !fillHidden);
                if (fillHidden) {
                    shownFrom = drawnFrom[a - firstColumn];
                    shownTo = drawnFrom[b - firstColumn];
                }
            }
            in = turnedRow.data();
        } else {
            in = reinterpret_cast<const QRgb*>(inBits + rows[y] * inStride);
        }
        switch (mask.kind) {
        case MaskRead::Solid:
            showRow<false>(out, in, columns.data(), contiguous, columnBits.data(), bits, 0, x0, x1);
            break;
        case MaskRead::Picture: {
            const QRgb* m = reinterpret_cast<const QRgb*>(maskBits + maskRows[y] * maskStride);
            for (int x = x0; x < x1; ++x)
                if ((m[maskColumns[x]] & 0xFFFFFF) == 0 && !(bits & columnBits[x]))
                    out[x] = in[columns[x]] | 0xFF000000;
            break;
        }
        case MaskRead::Keyed: {
            if (selfKeyed) {
                if (shownFrom < shownTo)
                    showRow<true>(out, in, columns.data(), contiguous, columnBits.data(), bits, key, shownFrom, shownTo);
                break;
            }
            const QRgb* k = reinterpret_cast<const QRgb*>(maskBits + keyRows[y] * maskStride);
            for (int x = x0; x < x1; ++x)
                if ((k[keyColumns[x]] & 0xFFFFFF) != key && !(bits & columnBits[x]))
                    out[x] = in[columns[x]] | 0xFF000000;
            break;
        }
        }
    }
    return true;
}

bool CTransparentBitmap::CopyDirect(QPainter& painter, const QRect& dst, const QRect& src) const
{
    QPoint offset;
    QImage* target = RasterOps::DirectTarget(painter, offset);
    if (!target || m_picture.format() != QImage::Format_RGB32 || !m_picture.rect().contains(src))
        return false;
    const int w = dst.width();
    const int h = dst.height();
    QVarLengthArray<int, 512> columns(w);
    QVarLengthArray<int, 512> rows(h);
    if (!RasterOps::NearestIndices(src.width(), w, columns.data())
        || !RasterOps::NearestIndices(src.height(), h, rows.data()))
        return false;
    // Wholly beside or above or below the target: nothing to write. An empty
    // column span would otherwise be a negative count for the row copy.
    const OnTarget on(dst, offset, *target);
    if (on.isEmpty())
        return true;
    const int left = on.left, top = on.top, x0 = on.x0, x1 = on.x1, y0 = on.y0, y1 = on.y1;
    const bool unstretched = w == src.width();
    const QRgb* previous = nullptr;
    const uchar* inBits = m_picture.constBits();
    const qsizetype inStride = m_picture.bytesPerLine();
    uchar* outBits = target->bits();
    const qsizetype outStride = target->bytesPerLine();
    for (int y = y0; y < y1; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(inBits + (src.top() + rows[y]) * inStride) + src.left();
        QRgb* out = reinterpret_cast<QRgb*>(outBits + (top + y) * outStride) + left;
        // A row stretched from the same source row as the one above is that row.
        if (previous && rows[y] == rows[y - 1]) {
            std::copy(previous + x0, previous + x1, out + x0);
        } else if (unstretched) {
            opaqueCopy(in + x0, out + x0, x1 - x0);
        } else {
            opaqueGather(out, in, columns.data(), x0, x1);
        }
        previous = out;
    }
    return true;
}

void CTransparentBitmap::Draw(QPainter& painter, int x, int y, int width, int height, int sx, int sy, int sw,
                              int sh) const
{
    Realize();
    const QRect dst(x, y, width, height);
    const QRect src(sx, sy, sw, sh);
    if (m_picture.isNull() || dst.isEmpty() || src.isEmpty())
        return;
    if (m_fadeLevel >= kOpaque) {
        if (CopyDirect(painter, dst, src))
            return;
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(dst.topLeft(), scaledPart(m_picture, src, dst.size()));
        painter.restore();
        return;
    }
    // Every pixel opaque, then dithered by the level. The all-opaque mask is
    // made for this drawing only, so a key colour set later still masks.
    MaskRead solid;
    solid.size = dst.size();
    if (ComposeDirect(painter, dst, src, solid, QRect(QPoint(0, 0), dst.size()), m_fadeLevel))
        return;
    QImage black(dst.size(), QImage::Format_RGB32);
    black.fill(Qt::black);
    const QImage faded = FadedMask(black, m_fadeLevel);
    Compose(painter, dst, src, faded, faded.rect());
}

void CTransparentBitmap::DrawTransparent(QPainter& painter, int x, int y, int width, int height, int sx, int sy,
                                         int sw, int sh)
{
    const QRect dst(x, y, width, height);
    const QRect src(sx, sy, sw, sh);
    if (DrawTurnLater(painter, dst, src))
        return;
    Realize();
    if (m_picture.isNull() || dst.isEmpty() || src.isEmpty())
        return;
    if (!HasMask())
        PrepareMask();
    if (!HasMask())
        return;
    const QSize maskSize = MaskPictureSize();
    const QRect maskRect = m_maskFromSource ? src : QRect(QPoint(0, 0), maskSize);
    MaskRead read;
    read.size = maskSize;
    if (!m_mask.isNull()) {
        read.kind = MaskRead::Picture;
        read.picture = &m_mask;
    } else {
        read.kind = MaskRead::Keyed;
        read.picture = &m_maskSource;
        read.key = ColorRefToQColor(m_maskKey).rgb() & 0xFFFFFF;
        read.stretched = m_maskStretched;
    }
    if (ComposeDirect(painter, dst, src, read, maskRect, m_fadeLevel))
        return;
    const QImage& own = GetMask();
    const QImage mask = m_fadeLevel >= kOpaque ? own : FadedMask(own, m_fadeLevel);
    Compose(painter, dst, src, mask, m_maskFromSource ? src : mask.rect());
}

bool CTransparentBitmap::DrawTurnLater(QPainter& painter, const QRect& dst, const QRect& src)
{
    // A turn that changes at every frame is drawn once; turning only what
    // the drawing reads saves making, filling and reading a whole picture.
    if (!m_turnPending || m_pendingDrawn || !m_keySet || dst.isEmpty() || src.isEmpty())
        return false;
    if (!HasMask())
        PrepareMask();
    if (!m_turnPending || !HasMask() || !m_mask.isNull() || !m_maskSource.isNull())
        return false;
    const ImagingKit::TurnedRows turned(m_pendingPart, m_turn.degrees, ColorRefToQColor(m_turn.fill));
    if (turned.size() != QSize(m_width, m_height))
        return false;
    MaskRead read;
    read.kind = MaskRead::Keyed;
    read.self = true;
    read.key = ColorRefToQColor(m_maskKey).rgb() & 0xFFFFFF;
    read.stretched = m_maskStretched;
    read.size = MaskPictureSize();
    const QRect maskRect = m_maskFromSource ? src : QRect(QPoint(0, 0), read.size);
    if (!ComposeDirect(painter, dst, src, read, maskRect, m_fadeLevel, &turned))
        return false;
    m_pendingDrawn = true;
    return true;
}

void CTransparentBitmap::DrawAt(QPainter& painter, int x, int y)
{
    DrawTransparent(painter, x, y, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight());
}

void CTransparentBitmap::Rotate(int degrees, COLORREF fill)
{
    Realize();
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
    const QImage& from = source.GetPicture();
    const Turn wanted{from.cacheKey(), part, degrees, fill, 0};
    const bool same = m_turn.sourceKey == wanted.sourceKey && m_turn.part == part && m_turn.degrees == degrees &&
                      m_turn.fill == wanted.fill;
    if (m_turnPending && same)
        return CRect(left, top, left + m_width, top + m_height);
    const bool turned = same && !m_picture.isNull() && m_turn.resultKey == m_picture.cacheKey();
    if (turned && HasMask() && m_maskWidth == GetWidth() && m_maskHeight == GetHeight())
        return CRect(left, top, left + GetWidth(), top + GetHeight());
    if (!turned) {
        const QRect wantedPart = part.toQRect();
        if (from.format() == QImage::Format_RGB32 && !wantedPart.isEmpty() && from.rect().contains(wantedPart)) {
            const QImage piece = wantedPart == from.rect() ? from : from.copy(wantedPart);
            const QSize size = ImagingKit::rotatedSize(piece.size(), degrees);
            if (!piece.isNull() && !size.isEmpty() && qint64(size.width()) * size.height() <= kLaterTurnLimit) {
                // The size, key and mask are what the turn will give; the
                // pixels follow on first use.
                SetPicture(QImage());
                m_turnPending = true;
                m_pendingDrawn = false;
                m_pendingPart = piece;
                m_width = size.width();
                m_height = size.height();
                SetKeyColor(fill);
                m_hasMask = true;
                m_maskKey = m_key;
                m_maskWidth = m_width;
                m_maskHeight = m_height;
                m_turn = wanted;
                return CRect(left, top, left + m_width, top + m_height);
            }
            SetPicture(piece);
        } else {
            CopyFromBitmap(source, part.left, part.top, part.Width(), part.Height());
        }
        Rotate(degrees, fill);
    }
    // A drawing at another size may have dropped the mask the turn made;
    // the same picture keyed the same way gives it again.
    SetKeyColor(fill);
    PrepareMask();
    m_turn = wanted;
    m_turn.resultKey = m_picture.cacheKey();
    return CRect(left, top, left + GetWidth(), top + GetHeight());
}

void CTransparentBitmap::Realize() const
{
    if (!m_turnPending)
        return;
    m_turnPending = false;
    const QImage turned = ImagingKit::rotateWithFill(m_pendingPart, m_turn.degrees, ColorRefToQColor(m_turn.fill));
    m_picture = turned.isNull() ? m_pendingPart : turned;
    m_pendingPart = QImage();
    m_width = m_picture.width();
    m_height = m_picture.height();
    if (m_hasMask && m_mask.isNull() && m_maskSource.isNull())
        m_maskSource = m_picture;
    m_turn.resultKey = m_picture.cacheKey();
}
