#include "platform/imaging/KesAccusoft.h"

#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/imaging/ImagingKit.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QPainter>

namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    KesSafeFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

}

bool KesAccusoft::LoadImg(const QString& path, QString* error)
{
    QImageReader reader(path);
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
    const int count = reader.imageCount();
    if (count > 0)
        return count;
    // Some decoders do not count ahead; walk the pictures.
    int n = 0;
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

bool KesAccusoft::ConvertAniGifToImageStrip(QString& path, const QString& outFolder, int& frames, QString* error)
{
    QImageReader reader(path);
    QList<QImage> pictures;
    while (pictures.size() < 10000) {
        QImage image = reader.read();
        if (image.isNull())
            break;
        pictures.append(image.convertToFormat(QImage::Format_ARGB32));
    }
    if (pictures.isEmpty())
        return fail(error, QStringLiteral("%1: %2").arg(path, reader.errorString()));
    int width = 0;
    int height = 0;
    for (const QImage& p : pictures) {
        width = std::max(width, p.width());
        height = std::max(height, p.height());
    }
    if (qint64(height) * pictures.size() > 65535)
        return fail(error, QStringLiteral("the strip of %1 pictures would be too tall").arg(pictures.size()));
    QImage strip(width, height * int(pictures.size()), QImage::Format_ARGB32);
    strip.fill(Qt::white);
    {
        QPainter painter(&strip);
        for (int i = 0; i < pictures.size(); ++i)
            painter.drawImage(0, i * height, pictures[i]);
    }
    const QByteArray gif = ImagingKit::encodeGif(strip, -1, 0, error);
    if (gif.isEmpty())
        return false;
    const QString target = QDir(outFolder).filePath(KesString(path).GetFileBase() + QStringLiteral(".gif"));
    if (!writeBytes(target, gif))
        return fail(error, QStringLiteral("cannot write %1").arg(target));
    path = target;
    frames = int(pictures.size());
    return true;
}
