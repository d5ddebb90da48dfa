#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// The fixed palettes frames are reduced to and the device-independent
// bitmap form of a frame (bottom-up rows padded to 4 bytes).
namespace FramePixels {

// Black, maroon, green, olive, navy, purple, teal, silver, grey, red, lime,
// yellow, blue, fuchsia, aqua, white.
QList<QRgb> vgaPalette();

// The frame at the export's depth: 4 bits reduce to the VGA colours, 8 bits
// to the 216 web colours (both indexed), 24 bits give true colour.
QImage fitToDepth(const QImage& frame, int bitCount);

// Bytes of one row at `bitCount` bits, padded to a multiple of 4.
int rowBytes(int width, int bitCount);

struct Dib {
    QByteArray header;   // 40-byte bitmap information header
    QByteArray palette;  // 2^bits blue-green-red-0 quads for 4 and 8 bits
    QByteArray bits;     // bottom-up rows
};
// `image` is indexed (4 or 8 bits) or converted to 24 bits.
Dib toDib(const QImage& image, int bitCount);

// A BMP file of the frame: file header, then the bitmap as toDib gives it.
QByteArray encodeBmp(const QImage& image, int bitCount);

}
