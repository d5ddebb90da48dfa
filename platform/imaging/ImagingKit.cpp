#include "platform/imaging/ImagingKit.h"

#include "platform/KesSafeFile.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace ImagingKit {

QImage loadFromMemory(const QByteArray& data, QString* error)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = reader.errorString();
    return image;
}

QList<QRgb> webPalette()
{
    static const int levels[6] = {0, 51, 102, 153, 204, 255};
    QList<QRgb> palette;
    palette.reserve(216);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k)
                palette.append(qRgb(levels[i], levels[j], levels[k]));
    return palette;
}

QImage promote(const QImage& image, int bitsPerPixel)
{
    if (bitsPerPixel <= 8)
        return image.format() == QImage::Format_Indexed8 ? image : reduceToPalette(image, webPalette());
    return image.convertToFormat(QImage::Format_RGB888);
}

QImage reduceToPalette(const QImage& image, const QList<QRgb>& palette)
{
    if (palette.isEmpty() || palette.size() > 256 || image.isNull())
        return QImage();
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    QImage out(src.size(), QImage::Format_Indexed8);
    out.setColorTable(QVector<QRgb>(palette.begin(), palette.end()));
    QHash<QRgb, uchar> cache;
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        uchar* line = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            const QRgb c = in[x] | 0xFF000000u;
            auto it = cache.constFind(c);
            if (it == cache.constEnd()) {
                int best = 0;
                int bestDistance = INT_MAX;
                for (int i = 0; i < palette.size(); ++i) {
                    const int dr = qRed(c) - qRed(palette[i]);
                    const int dg = qGreen(c) - qGreen(palette[i]);
                    const int db = qBlue(c) - qBlue(palette[i]);
                    const int d = dr * dr + dg * dg + db * db;
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = i;
                    }
                }
                it = cache.insert(c, uchar(best));
            }
            line[x] = *it;
        }
    }
    return out;
}

namespace {

void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

int gifWrite(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

}

QByteArray encodeBmp(const QImage& image)
{
    if (image.isNull())
        return QByteArray();
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const QImage src = indexed ? image : image.convertToFormat(QImage::Format_RGB888);
    const int w = src.width();
    const int h = src.height();
    const int rowBytes = ((indexed ? w : w * 3) + 3) & ~3;
    const int colours = indexed ? 256 : 0;
    const quint32 offset = 14 + 40 + colours * 4;
    QByteArray b;
    b.reserve(int(offset) + rowBytes * h);
    b.append("BM", 2);
    put32(b, offset + quint32(rowBytes) * h);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, quint32(w));
    put32(b, quint32(h));
    put16(b, 1);
    put16(b, indexed ? 8 : 24);
    put32(b, 0); // no compression
    put32(b, quint32(rowBytes) * h);
    put32(b, 2835); // 72 dots per inch
    put32(b, 2835);
    put32(b, quint32(colours));
    put32(b, 0);
    if (indexed) {
        const QVector<QRgb> table = src.colorTable();
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < table.size() ? table[i] : 0;
            const char entry[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), 0};
            b.append(entry, 4);
        }
    }
    QByteArray row(rowBytes, '\0');
    for (int y = h - 1; y >= 0; --y) {
        const uchar* line = src.constScanLine(y);
        if (indexed) {
            memcpy(row.data(), line, size_t(w));
        } else {
            for (int x = 0; x < w; ++x) {
                row[3 * x] = char(line[3 * x + 2]);
                row[3 * x + 1] = char(line[3 * x + 1]);
                row[3 * x + 2] = char(line[3 * x]);
            }
        }
        b.append(row);
    }
    return b;
}

bool saveBmp(const QImage& image, const QString& path)
{
    const QByteArray bytes = encodeBmp(image);
    if (bytes.isEmpty())
        return false;
    KesSafeFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

QByteArray encodeGif(const QImage& image, int transparentIndex, int delay, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return QByteArray();
    };
    if (image.isNull() || image.width() > 65535 || image.height() > 65535)
        return fail(QStringLiteral("no picture to encode"));
    const QImage src = image.format() == QImage::Format_Indexed8 ? image : reduceToPalette(image, webPalette());
    QVector<QRgb> table = src.colorTable();
    int bits = 1;
    while ((1 << bits) < table.size())
        ++bits;
    const int mapSize = 1 << bits;

    QByteArray out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, gifWrite, &err);
    if (!gif)
        return fail(QString::fromLatin1(GifErrorString(err)));
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(mapSize, nullptr);
    for (int i = 0; i < mapSize; ++i) {
        const QRgb c = i < table.size() ? table[i] : 0;
        map->Colors[i] = {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    bool ok = EGifPutScreenDesc(gif, src.width(), src.height(), bits, 0, map) == GIF_OK;
    GraphicsControlBlock gcb;
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay;
    gcb.TransparentColor = transparentIndex >= 0 && transparentIndex < mapSize ? transparentIndex : NO_TRANSPARENT_COLOR;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, 0, 0, src.width(), src.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < src.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifByteType*>(src.constScanLine(y)), src.width()) == GIF_OK;
    const QString message = ok ? QString() : QString::fromLatin1(GifErrorString(gif->Error));
    ok = EGifCloseFile(gif, &err) == GIF_OK && ok;
    GifFreeMapObject(map);
    if (!ok)
        return fail(message.isEmpty() ? QString::fromLatin1(GifErrorString(err)) : message);
    return out;
}

namespace {

// One stretch of a row whose every pixel takes a source pixel: the walk
// from `px`, `py` by `stepX`, `stepY` in 32.32 fixed point, the point mapped
// exactly (`exact`) where it lies within `kNearEdge` of a pixel edge.
constexpr quint32 kNearEdge = 1u << 16;
// Rows at least this long are walked without a bounds check where they can be.
constexpr int kLongRow = 32;

inline bool nearEdge(qint64 v)
{
    return quint32(quint32(v) + kNearEdge) < 2 * kNearEdge;
}

template <typename Exact>
void turnRun(QRgb* line, int from, int to, qint64 px, qint64 py, qint64 stepX, qint64 stepY, const QRgb* pixels,
             qsizetype stride, const Exact& exact)
{
    for (int x = from; x < to; ++x, px += stepX, py += stepY) {
        qint64 sx = px >> 32; // an arithmetic shift floors
        qint64 sy = py >> 32;
        if (Q_UNLIKELY(nearEdge(px) || nearEdge(py)))
            exact(x, sx, sy);
        line[x] = pixels[sy * stride + sx];
    }
}


qint64 ceilOf(double t)
{
    const qint64 c = qint64(t);
    return double(c) < t ? c + 1 : c;
}

// floor(d) as an integer, without the library call.
inline qint64 floorOf(double d)
{
    const qint64 i = qint64(d);
    return double(i) > d ? i - 1 : i;
}

// The x in [0, n) for which lo <= v0 + x * step < hi, as [first, last):
// with `widen` a span that holds them all, otherwise one that holds only
// such x. Estimated in floating point (with the step's reciprocal
// `inverse`), one pixel to the safe side.
void walkSpan(qint64 v0, qint64 step, double inverse, qint64 lo, qint64 hi, int n, bool widen, int& first,
              int& last)
{
    qint64 a = 0;
    qint64 b = n;
    if (step == 0) {
        if (v0 < lo || v0 >= hi)
            b = 0;
    } else {
        const double t1 = double(lo - v0) * inverse;
        const double t2 = double(hi - v0) * inverse;
        const qint64 low = ceilOf(std::clamp(std::min(t1, t2), -4.0, n + 4.0));
        const qint64 high = ceilOf(std::clamp(std::max(t1, t2), -4.0, n + 4.0));
        a = widen ? low - 1 : low + 1;
        b = widen ? high + 1 : high - 1;
    }
    first = int(std::clamp<qint64>(a, 0, n));
    last = int(std::clamp<qint64>(b, first, n));
}
}

QSize rotatedSize(const QSize& size, int degrees)
{
    QTransform turn;
    turn.rotate(degrees);
    return turn.mapRect(QRectF(0, 0, size.width(), size.height())).toAlignedRect().size();
}

QImage rotateWithFill(const QImage& image, int degrees, const QColor& fill)
{
    const TurnedRows turned(image, degrees, fill);
    if (turned.isNull())
        return QImage();
    QImage out(turned.size(), turned.format());
    if (out.isNull())
        return QImage();
    uchar* outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    for (int y = 0; y < out.height(); ++y)
        turned.row(y, reinterpret_cast<QRgb*>(outBits + y * outStride));
    return out;
}

TurnedRows::TurnedRows(const QImage& image, int degrees, const QColor& fill)
{
    if (image.isNull())
        return;
    // Opaque pictures stay opaque, so the caller need not convert back.
    m_format = image.format() == QImage::Format_RGB32 ? QImage::Format_RGB32 : QImage::Format_ARGB32;
    m_source = image.format() == m_format ? image : image.convertToFormat(m_format);
    QTransform turn;
    turn.rotate(degrees);
    m_bounds = turn.mapRect(QRectF(0, 0, m_source.width(), m_source.height())).toAlignedRect();
    // The fill pixel exactly as a picture of the format stores the colour.
    QImage one(1, 1, m_format);
    if (one.isNull())
        return;
    one.fill(m_format == QImage::Format_RGB32 ? QColor(fill.rgb()) : fill);
    m_fill = *reinterpret_cast<const QRgb*>(one.constBits());

    // Each target pixel takes the source pixel that turns onto its centre.
    // Along a row the source position moves by a constant step, so it is
    // walked in 32.32 fixed point from the row's start, computed exactly as a
    // point mapping computes it. Where a position lies so close to a pixel
    // edge that the walk's rounding could pick the neighbour, the point is
    // mapped exactly instead, so the result never depends on the walk.
    const QTransform back = turn.inverted();
    m_back = back;
    const double one32 = 4294967296.0;
    m_stepX = std::llround(back.m11() * one32);
    m_stepY = std::llround(back.m12() * one32);
    m_inverseX = m_stepX != 0 ? 1.0 / double(m_stepX) : 0.0;
    m_inverseY = m_stepY != 0 ? 1.0 / double(m_stepY) : 0.0;
    m_size = m_bounds.size();
}

std::pair<int, int> TurnedRows::row(int y, QRgb* line, int from, int to, bool fillOutside) const
{
    from = std::max(from, 0);
    to = std::min(to, m_size.width());
    if (from >= to || y < 0 || y >= m_size.height())
        return {from, from};
    const double one = 4294967296.0;
    const double m11 = m_back.m11(), m12 = m_back.m12(), m21 = m_back.m21(), m22 = m_back.m22();
    const double dx = m_back.dx(), dy = m_back.dy();
    const qint64 stepX = m_stepX;
    const qint64 stepY = m_stepY;
    const qint64 width = m_source.width();
    const qint64 height = m_source.height();
    const qsizetype stride = m_source.bytesPerLine() / qsizetype(sizeof(QRgb));
    const QRgb* pixels = reinterpret_cast<const QRgb*>(m_source.constBits());
    const int outWidth = m_size.width();
    const double cx = m_bounds.left() + 0.5;
    const double cy = m_bounds.top() + y + 0.5;
    const qint64 px0 = floorOf((m11 * cx + m21 * cy + dx) * one);
    const qint64 py0 = floorOf((m12 * cx + m22 * cy + dy) * one);
    // Outside `maybe` no pixel can take a source pixel, not even where an
    // exact mapping replaces the walk; inside `sure` every one does. A very
    // short row is not worth working out its sure part.
    int maybeX0, maybeX1, maybeY0, maybeY1;
    walkSpan(px0, stepX, m_inverseX, -qint64(kNearEdge), (width << 32) + kNearEdge, outWidth, true, maybeX0, maybeX1);
    walkSpan(py0, stepY, m_inverseY, -qint64(kNearEdge), (height << 32) + kNearEdge, outWidth, true, maybeY0, maybeY1);
    const int first = std::max(maybeX0, maybeY0);
    const int last = std::min(maybeX1, maybeY1);
    int sureFirst = std::max(first, last);
    int sureLast = sureFirst;
    if (std::min(last, to) - std::max(first, from) >= kLongRow) {
        int sureX0, sureX1, sureY0, sureY1;
        walkSpan(px0, stepX, m_inverseX, kNearEdge, (width << 32) - kNearEdge, outWidth, false, sureX0, sureX1);
        walkSpan(py0, stepY, m_inverseY, kNearEdge, (height << 32) - kNearEdge, outWidth, false, sureY0, sureY1);
        sureFirst = std::clamp(std::max(sureX0, sureY0), first, std::max(first, last));
        sureLast = std::clamp(std::min(sureX1, sureY1), sureFirst, std::max(first, last));
    }
    // Each pixel is written once: the fill where no source pixel turns onto it.
    const QRgb fill = m_fill;
    const int spanFrom = std::clamp(first, from, to);
    const int spanTo = std::clamp(std::max(last, first), spanFrom, to);
    if (fillOutside) {
        std::fill(line + from, line + spanFrom, fill);
        std::fill(line + spanTo, line + to, fill);
    }
    // A pixel's source position depends only on its column, so any part of
    // the row can be walked on its own.
    const auto exact = [&](int x, qint64& sx, qint64& sy) {
        const double fx = cx + x;
        sx = floorOf(m11 * fx + m21 * cy + dx);
        sy = floorOf(m12 * fx + m22 * cy + dy);
    };
    const auto checked = [&](int a, int b) {
        a = std::max(a, from);
        b = std::min(b, to);
        qint64 px = px0 + a * stepX;
        qint64 py = py0 + a * stepY;
        for (int x = a; x < b; ++x, px += stepX, py += stepY) {
            qint64 sx = px >> 32; // an arithmetic shift floors
            qint64 sy = py >> 32;
            if (nearEdge(px) || nearEdge(py))
                exact(x, sx, sy);
            // Without branches: inside or not changes from pixel to pixel
            // along a turned edge.
            const bool inside = (quint64(sx) < quint64(width)) & (quint64(sy) < quint64(height));
            const QRgb p = pixels[inside ? sy * stride + sx : 0];
            line[x] = inside ? p : fill;
        }
    };
    checked(first, sureFirst);
    const int runFrom = std::max(sureFirst, from);
    const int runTo = std::min(sureLast, to);
    if (runFrom < runTo)
        turnRun(line, runFrom, runTo, px0 + runFrom * stepX, py0 + runFrom * stepY, stepX, stepY, pixels, stride,
                exact);
    checked(sureLast, last);
    return {spanFrom, spanTo};
}

}
