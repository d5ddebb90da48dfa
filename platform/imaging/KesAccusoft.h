#pragma once

#include <QImage>
#include <QString>

// The picture wrapper the animation objects and the media import use: load a
// picture file, tell animated GIFs, write a picture in the format its file
// extension names, and turn an animated GIF into an image strip.
class KesAccusoft
{
public:
    bool LoadImg(const QString& path, QString* error = nullptr);
    bool IsValid() const { return !m_image.isNull(); }
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }
    void Free() { m_image = QImage(); }

    // Whether the file is a GIF with more than one picture.
    static bool IsFileAnimatedGif(const QString& path);
    // The number of pictures in the file (1 for still pictures, 0 when unreadable).
    static int GetImageCount(const QString& path);

    // Writes the loaded picture to `path`: "gif" through the GIF encoder (web
    // palette unless it is indexed already), "bmp" through the BMP writer, any
    // other extension Qt writes. Fails for an unknown extension or no picture.
    bool ConvertImg(const QString& path, QString* error = nullptr) const;

    // Stacks the pictures of the animated GIF at `path` one below the other
    // (one cell per row, one column) into a GIF named after the source in
    // `outFolder`; `path` becomes the strip's path and `frames` the picture count.
    static bool ConvertAniGifToImageStrip(QString& path, const QString& outFolder, int& frames,
                                          QString* error = nullptr);

    // The strip an animated GIF would make, read from its header and picture
    // count without decoding a picture: every picture is decoded at the
    // logical screen size, so a tiny file can ask for gigabytes.
    struct StripSize {
        int cellWidth = 0;
        int cellHeight = 0;
        int frames = 0;
    };
    static bool ReadAniGifStripSize(const QString& path, StripSize& size);
    // Whether a strip of that size may be made: no taller than a GIF can be
    // and within kMaxStripBytes of memory.
    static bool IsStripSizeAllowed(const StripSize& size);
    static constexpr qint64 kMaxStripBytes = qint64(256) << 20;
    static constexpr int kMaxStripHeight = 65535;

private:
    QImage m_image;
};
