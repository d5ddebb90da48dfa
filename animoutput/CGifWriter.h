#pragma once

#include "platform/gdi/GdiTypes.h"

#include <QByteArray>
#include <QImage>

#include <array>

class QIODevice;

// Builds an animated GIF89a file frame by frame from single-image GIFs. The
// first frame gives the header, the logical screen and the global colour
// table and, unless the animation plays once, the looping block; every frame
// adds a graphic control extension (delay, transparency, restore to
// background) and its image. After each call the file is a complete GIF
// ending with its trailer.
class CGifWriter
{
public:
    CGifWriter() = default;

    // `position` is 1 for the first frame; `delay` in hundredths of a second;
    // `playCount` 0 plays for ever. False when the frame could not be
    // encoded or written; a frame whose encoding cannot be read is refused
    // without touching the file.
    bool AppendFrame(const QImage& image, QIODevice& file, int position, int playCount, int delay, bool transparent,
                     COLORREF transparentColor);

    int GetScreenWidth() const { return m_width; }
    int GetScreenHeight() const { return m_height; }
    int GetColorTableSize() const { return m_tableSize; }

    // The 19-byte application extension that makes a GIF loop.
    static QByteArray LoopingBlock(int playCount);

private:
    bool m_started = false;
    bool m_globalTable = false;
    int m_tableSize = 0;
    int m_colorResolution = 0;
    int m_width = 0;
    int m_height = 0;
    quint8 m_flags = 0;
    quint8 m_background = 0;
    quint8 m_aspect = 0;
    std::array<quint8, 256> m_red{};
    std::array<quint8, 256> m_green{};
    std::array<quint8, 256> m_blue{};
};
