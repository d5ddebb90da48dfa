#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QTransform>

#include <utility>

class QColor;

// The picture operations the animator needs of an imaging kit.
namespace ImagingKit {

// Decodes a picture from memory (the first frame of an animation); a null
// image with `error` set when the data is not a picture.
QImage loadFromMemory(const QByteArray& data, QString* error = nullptr);

// The 216 colours of six levels per component (0, 51, ..., 255): entry
// 36 i + 6 j + k is red level i, green level j, blue level k.
QList<QRgb> webPalette();

// The picture at 8 bits per pixel (indexed) or 24 bits (RGB), as asked.
QImage promote(const QImage& image, int bitsPerPixel);

// Each pixel mapped to its nearest colour of `palette` (at most 256 entries;
// squared distance, first entry wins ties). Returns an indexed picture whose
// colour table is exactly the palette; null for an empty palette.
QImage reduceToPalette(const QImage& image, const QList<QRgb>& palette);

// A standard BMP file: 8 bits with its colour table for indexed pictures,
// 24 bits otherwise, bottom-up rows padded to 4 bytes.
QByteArray encodeBmp(const QImage& image);
bool saveBmp(const QImage& image, const QString& path);

// One complete single-image GIF89a: header, logical screen descriptor, global
// colour table, a graphic control extension as the last extension block, the
// image and the trailer. A picture that is not indexed is first reduced to
// the web palette. `transparentIndex` -1 for none; `delay` in hundredths.
QByteArray encodeGif(const QImage& image, int transparentIndex = -1, int delay = 0, QString* error = nullptr);

// The picture turned by `degrees` (clockwise on screen) with nearest-neighbour
// sampling, the canvas grown to the turned bounding box and the uncovered
// corners filled with `fill`.
QImage rotateWithFill(const QImage& image, int degrees, const QColor& fill);
// The size of the picture rotateWithFill makes of a picture of `size`.
QSize rotatedSize(const QSize& size, int degrees);

// The picture rotateWithFill makes, given a row at a time, so that a drawing
// can turn only the rows and columns it shows, into a buffer of its own.
// Every pixel is the one rotateWithFill gives.
class TurnedRows
{
public:
    TurnedRows(const QImage& image, int degrees, const QColor& fill);

    bool isNull() const { return m_size.isEmpty(); }
    QSize size() const { return m_size; }
    QImage::Format format() const { return m_format; }
    QRgb fillPixel() const { return m_fill; }
    // Pixels [from, to) of row `y` into line[from] ... line[to - 1]. Returns
    // the part of them a source pixel may turn onto: the others are the fill,
    // left unwritten when `fillOutside` is false.
    std::pair<int, int> row(int y, QRgb* line, int from, int to, bool fillOutside = true) const;
    void row(int y, QRgb* line) const { row(y, line, 0, m_size.width()); }

private:
    QImage m_source;
    QImage::Format m_format = QImage::Format_RGB32;
    QSize m_size;
    QRect m_bounds;
    QRgb m_fill = 0;
    QTransform m_back; // the inverse turn
    qint64 m_stepX = 0;
    qint64 m_stepY = 0;
    double m_inverseX = 0;
    double m_inverseY = 0;
};

}
