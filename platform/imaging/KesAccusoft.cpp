/*
 * Holds one decoded picture and writes it in the format its target's extension names, and builds
 * image strips from animated GIFs. Encoders first make the whole file in memory, then writeBytes
 * puts it on disk, so an encoding failure leaves the target untouched. The strip conversion reads
 * the size from the header and the picture count, tests it against the limits, and only then
 * allocates and decodes.
 */
#include "platform/imaging/KesAccusoft.h"

#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/imaging/ImagingKit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace {

// Returns false in every case, so a caller can report and leave in one statement or put it after
// `||`.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    // The commit is reached only when the write took every byte; a short write counts as a
    // failure.
    KesSafeFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

}

bool KesAccusoft::LoadImg(const QString& path, QString* error)
{
    QImageReader reader(path);
    // Read into a local first, so a failed load keeps the picture held before.
    QImage image = reader.read();
    if (image.isNull())
        return fail(error, QStringLiteral("%1: %2").arg(path, reader.errorString()));
    m_image = image;
    return true;
}

int KesAccusoft::GetImageCount(const QString& path)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return 0;
    // Qt gives 0 for formats without animation and -1 on an error; both go on to the walk below.
    const int count = reader.imageCount();
    if (count > 0)
        return count;
    // Some decoders do not count ahead; walk the pictures.
    int n = 0;
    // The cap ends the walk for a file that keeps yielding pictures.
    while (n < 10000 && !reader.read().isNull())
        ++n;
    return n;
}

bool KesAccusoft::IsFileAnimatedGif(const QString& path)
{
    QImageReader reader(path);
    return reader.format() == "gif" && GetImageCount(path) > 1;
}

bool KesAccusoft::ConvertImg(const QString& path, QString* error) const
{
    if (m_image.isNull())
        return fail(error, QStringLiteral("no picture loaded"));
    const QString ext = KesString(path).GetExt().toLower();
    if (ext == QLatin1String("gif")) {
        // The encoder gets `error` itself, so an empty result returns false without a second
        // message.
        const QByteArray gif = ImagingKit::encodeGif(m_image, -1, 0, error);
        return !gif.isEmpty() && (writeBytes(path, gif) || fail(error, QStringLiteral("cannot write %1").arg(path)));
    }
    if (ext == QLatin1String("bmp"))
        return ImagingKit::saveBmp(m_image, path) || fail(error, QStringLiteral("cannot write %1").arg(path));
    if (ext.isEmpty())
        return fail(error, QStringLiteral("no picture format for %1").arg(path));
    // Encoded in memory first: QImage::save would truncate the target before the first byte is known good.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !m_image.save(&buffer, ext.toLatin1().constData()))
        return fail(error, QStringLiteral("no picture format for %1").arg(path));
    return writeBytes(path, bytes) || fail(error, QStringLiteral("cannot write %1").arg(path));
}

bool KesAccusoft::ReadAniGifStripSize(const QString& path, StripSize& size)
{
    // A false return before the header is read leaves all three fields 0.
    size = StripSize();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // "GIF87a" or "GIF89a", then the logical screen's width and height (little-endian).
    const QByteArray head = file.read(10);
    if (head.size() < 10 || !head.startsWith("GIF"))
        return false;
    // Low byte first: 2C 01 gives 44 + 256 = 300. The quint8 casts keep bytes from 80 up from
    // turning negative.
    const auto u16 = [&head](int at) { return int(quint8(head[at])) | int(quint8(head[at + 1])) << 8; };
    size.cellWidth = u16(6);
    size.cellHeight = u16(8);
    file.close();
    // Counting walks the blocks without decoding them.
    QImageReader reader(path, "gif");
    size.frames = reader.imageCount();
    return size.cellWidth > 0 && size.cellHeight > 0 && size.frames > 0;
}

bool KesAccusoft::IsStripSizeAllowed(const StripSize& size)
{
    if (size.cellWidth <= 0 || size.cellHeight <= 0 || size.frames <= 0)
        return false;
    // Taken in 64 bits, since the product can exceed an int. For 640 x 480 cells, 136 pictures
    // make 65280 rows and 167116800 bytes, which passes; 137 make 65760 rows and are refused.
    const qint64 height = qint64(size.cellHeight) * size.frames;
    return height <= kMaxStripHeight && qint64(size.cellWidth) * height * 4 <= kMaxStripBytes;
}

bool KesAccusoft::ConvertAniGifToImageStrip(QString& path, const QString& outFolder, int& frames, QString* error)
{
    StripSize size;
    if (!ReadAniGifStripSize(path, size))
        return fail(error, QStringLiteral("%1: not a readable animated GIF").arg(path));
    // Must come before the allocation; it also guarantees that height * frames fits an int.
    if (!IsStripSizeAllowed(size))
        return fail(error, QStringLiteral("the strip of %1 pictures of %2 x %3 would be too large")
                               .arg(size.frames)
                               .arg(size.cellWidth)
                               .arg(size.cellHeight));
    const int width = size.cellWidth;
    const int height = size.cellHeight;
    QImage strip(width, height * size.frames, QImage::Format_ARGB32);
    if (strip.isNull())
        return fail(error, QStringLiteral("no memory for the strip of %1").arg(path));
    // Transparent parts of a picture are blended onto this white.
    strip.fill(Qt::white);
    // One picture at a time, each into its own cell.
    QImageReader reader(path, "gif");
    int decoded = 0;
    {
        // The inner block ends the painter before the strip is replaced or encoded.
        QPainter painter(&strip);
        while (decoded < size.frames) {
            const QImage image = reader.read();
            if (image.isNull())
                break;
            const QRect cell(0, decoded * height, width, height);
            // Keeps a picture larger than the cell from spilling into the next one.
            painter.setClipRect(cell);
            painter.drawImage(cell.topLeft(), image);
            ++decoded;
        }
    }
    if (decoded == 0)
        return fail(error, QStringLiteral("%1: %2").arg(path, reader.errorString()));
    // Fewer pictures decoded than counted: the empty cells are cut off. With cells 5 high, 2 of 3
    // pictures leave 10 rows of 15.
    if (decoded < size.frames)
        strip = strip.copy(0, 0, width, height * decoded);
    const QByteArray gif = ImagingKit::encodeGif(strip, -1, 0, error);
    if (gif.isEmpty())
        return false;
    const QString target = QDir(outFolder).filePath(KesString(path).GetFileBase() + QStringLiteral(".gif"));
    if (!writeBytes(target, gif))
        return fail(error, QStringLiteral("cannot write %1").arg(target));
    // The caller's values change only after the write succeeded; until here `path` still names the
    // source.
    path = target;
    frames = decoded;
    return true;
}
