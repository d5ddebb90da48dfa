/*
 * Reduces frames to the colours of an export depth and packs them as bitmaps. A frame goes through
 * fitToDepth first and then, with the same bitCount, to toDib or encodeBmp: toDib keeps only the
 * low four bits of each index at 4 bits, so the image must already use no more than 16 colours.
 */
#include "animoutput/FramePixels.h"

#include "platform/imaging/ImagingKit.h"

#include <QtEndian>

namespace FramePixels {

QList<QRgb> vgaPalette()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QImage fitToDepth(const QImage& frame, int bitCount)
{
    if (frame.isNull())
        return QImage();
    if (bitCount == 4)
        return ImagingKit::reduceToPalette(frame, vgaPalette());
    if (bitCount == 8)
        return ImagingKit::reduceToPalette(frame, ImagingKit::webPalette());
    // True colour keeps every colour, whatever depth the frame was drawn at.
    return frame.convertToFormat(QImage::Format_RGB888);
}

// Rounds up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, which take 4 words or 16
// bytes.
int rowBytes(int width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

Dib toDib(const QImage& source, int bitCount)
{
    Dib dib;
    const bool indexed = bitCount <= 8;
    const QImage image = indexed ? source.convertToFormat(QImage::Format_Indexed8) : source.convertToFormat(QImage::Format_RGB888);
    const int w = image.width(), h = image.height();
    const int row = rowBytes(w, bitCount);
    dib.header = QByteArray(40, '\0');
    char* p = dib.header.data();
    qToLittleEndian(quint32(40), p);
    qToLittleEndian(qint32(w), p + 4);
    qToLittleEndian(qint32(h), p + 8);
    qToLittleEndian(quint16(1), p + 12);
    qToLittleEndian(quint16(bitCount), p + 14);
    qToLittleEndian(quint32(row * h), p + 20);
    if (indexed) {
        // The palette has its full size even when the image has fewer colours; with 216 colours,
        // entries 216 to 255 stay zero.
        const int entries = 1 << bitCount;
        const QList<QRgb> table = image.colorTable();
        dib.palette = QByteArray(entries * 4, '\0');
        for (int i = 0; i < entries && i < table.size(); ++i) {
            dib.palette[i * 4] = char(qBlue(table[i]));
            dib.palette[i * 4 + 1] = char(qGreen(table[i]));
            dib.palette[i * 4 + 2] = char(qRed(table[i]));
        }
    }
    dib.bits = QByteArray(row * h, '\0');
    for (int y = 0; y < h; ++y) {
        const uchar* in = image.constScanLine(y);
        // Row 0 of the image lands in the last row of the bitmap. Padding bytes keep the zeros
        // from the allocation.
        char* out = dib.bits.data() + (h - 1 - y) * row;
        if (bitCount == 4) {
            // Even pixels take the high half of the byte: indexes 3 and 10 give 0x3A.
            for (int x = 0; x < w; ++x)
                out[x / 2] = char(out[x / 2] | ((in[x] & 0x0F) << (x % 2 ? 0 : 4)));
        } else if (bitCount == 8) {
            memcpy(out, in, size_t(w));
        } else {
            for (int x = 0; x < w; ++x) {
                out[x * 3] = char(in[x * 3 + 2]);
                out[x * 3 + 1] = char(in[x * 3 + 1]);
                out[x * 3 + 2] = char(in[x * 3]);
            }
        }
    }
    return dib;
}

QByteArray encodeBmp(const QImage& image, int bitCount)
{
    const Dib dib = toDib(image, bitCount);
    // Pixels begin after both headers and the palette: at 118 for 4 bits, 1078 for 8 and 54 for
    // 24.
    const quint32 offset = 14 + quint32(dib.header.size() + dib.palette.size());
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian(quint32(offset + dib.bits.size()), file.data() + 2);
    qToLittleEndian(offset, file.data() + 10);
    return file + dib.header + dib.palette + dib.bits;
}

}
