/*
 * Builds an animated GIF by joining single-image GIFs from ImagingKit. The first good frame is
 * written nearly whole and supplies the file's header, global colour table and, unless it plays
 * once, a loop block; its table is remembered in the members. A later frame contributes only its
 * image part behind a newly made control block, placed over the file's closing byte. Frames
 * therefore have to arrive in playing order, on the same seekable file.
 */
#include "animoutput/CGifWriter.h"

#include "platform/imaging/ImagingKit.h"

#include <QIODevice>

namespace {

int u16(const QByteArray& b, int at) { return quint8(b[at]) | quint8(b[at + 1]) << 8; }

void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// Skips the data sub-blocks starting at `at`; the position after the
// terminator, or -1 when the block runs past the end.
int skipSubBlocks(const QByteArray& b, int at)
{
    while (at < b.size()) {
        const int n = quint8(b[at]);
        ++at;
        if (n == 0)
            return at;
        at += n;
    }
    return -1;
}

bool writeAll(QIODevice& file, const QByteArray& bytes) { return file.write(bytes) == bytes.size(); }

}

QByteArray CGifWriter::LoopingBlock(int playCount)
{
    // The block stores the repeats after the first showing: playCount 3 stores 2, and 0 or less
    // stores 0, which loops without end.
    const int loops = playCount <= 0 ? 0 : std::min(playCount - 1, 0xFFFF);
    QByteArray b("\x21\xFF\x0B" "NETSCAPE2.0" "\x03\x01", 16);
    b.append(char(loops & 0xFF));
    b.append(char((loops >> 8) & 0xFF));
    b.append('\0');
    return b;
}

bool CGifWriter::AppendFrame(const QImage& image, QIODevice& file, int position, int playCount, int delay,
                             bool transparent, COLORREF transparentColor)
{
    QByteArray block = ImagingKit::encodeGif(image);
    if (block.size() < 13 + 1)
        return false;
    // If the frame at position 1 failed, the next one that encodes starts the file in its place.
    const bool first = position == 1 || !m_started;
    const quint8 flags = quint8(block[10]);
    const bool table = flags & 0x80;
    // The low three flag bits hold a size exponent: 7 gives 1 << 8 = 256 entries, so the table
    // ends at 13 + 768 = 781.
    const int tableSize = table ? 1 << ((flags & 7) + 1) : 0;
    const int afterTable = 13 + 3 * tableSize;
    if (block.size() <= afterTable)
        return false;

    if (first) {
        block.replace(0, 6, "GIF89a");
        m_globalTable = table;
        m_tableSize = tableSize;
        m_colorResolution = (flags & 7) + 1;
        m_width = u16(block, 6);
        m_height = u16(block, 8);
        m_flags = flags;
        m_background = quint8(block[11]);
        m_aspect = quint8(block[12]);
        m_red.fill(0);
        m_green.fill(0);
        m_blue.fill(0);
        for (int i = 0; i < tableSize; ++i) {
            m_red[size_t(i)] = quint8(block[13 + 3 * i]);
            m_green[size_t(i)] = quint8(block[14 + 3 * i]);
            m_blue[size_t(i)] = quint8(block[15 + 3 * i]);
        }
    }

    // The extensions up to the image; the last one is the graphic control.
    int at = afterTable;
    int control = -1;
    while (at < block.size() && quint8(block[at]) == 0x21) {
        if (at + 2 >= block.size())
            return false;
        if (quint8(block[at + 1]) == 0xF9)
            control = at;
        // at + 2 passes the introducer and label, to the first sub-block's length byte.
        at = skipSubBlocks(block, at + 2);
        if (at < 0)
            return false;
    }
    if (control < 0 || at + 10 > block.size() || quint8(block[at]) != 0x2C || quint8(block[control + 2]) < 4)
        return false;
    const int image0 = at;

    const quint8 kitFlags = quint8(block[control + 3]);
    bool transparentFlag = kitFlags & 1;
    const bool userInput = kitFlags & 2;
    int transparentIndex = quint8(block[control + 6]);
    // When no table entry matches the wanted colour, the flag and index from the encoder stay as
    // they are.
    if (transparent) {
        for (int i = 0; i < m_tableSize; ++i)
            if (m_red[size_t(i)] == GetRValue(transparentColor) && m_green[size_t(i)] == GetGValue(transparentColor)
                && m_blue[size_t(i)] == GetBValue(transparentColor)) {
                transparentFlag = true;
                transparentIndex = i;
                break;
            }
    } else {
        transparentFlag = false;
        transparentIndex = 0;
    }
    const int delay16 = std::clamp(delay, 0, 0xFFFF);
    // Disposal 2, in bits 2 to 4, clears the frame's area before the next one; with only
    // transparency added the byte is 1 + 8 = 9.
    const quint8 newFlags = quint8((transparentFlag ? 1 : 0) | (userInput ? 2 : 0) | (2 << 2));

    if (first) {
        block[control + 3] = char(newFlags);
        put16(block, control + 4, delay16);
        block[control + 6] = char(transparentIndex);
        if (!file.seek(0))
            return false;
        bool ok;
        // Playing once needs no loop block; otherwise it goes between the colour table and the
        // first extension.
        if (playCount == 1)
            ok = writeAll(file, block);
        else
            ok = writeAll(file, block.left(afterTable)) && writeAll(file, LoopingBlock(playCount))
                 && writeAll(file, block.mid(afterTable));
        if (!ok)
            return false;
        m_started = true;
        return true;
    }

    // A later frame whose colours are not the first frame's carries its own
    // table, so its indices still mean the colours it was drawn with.
    QByteArray rest = block.mid(image0 + 1);
    bool sameTable = table == m_globalTable && tableSize == m_tableSize;
    for (int i = 0; sameTable && i < tableSize; ++i)
        sameTable = quint8(block[13 + 3 * i]) == m_red[size_t(i)] && quint8(block[14 + 3 * i]) == m_green[size_t(i)]
                    && quint8(block[15 + 3 * i]) == m_blue[size_t(i)];
    const bool localTable = quint8(rest[8]) & 0x80;
    if (!sameTable && table && !localTable) {
        // rest begins after the 0x2C byte, so index 8 is the image's flag byte and the table goes
        // in at 9.
        rest[8] = char(quint8(rest[8]) | 0x80 | (flags & 7));
        rest.insert(9, block.mid(13, 3 * tableSize));
    }
    QByteArray head(9, '\0');
    head[0] = char(0x21);
    head[1] = char(0xF9);
    head[2] = char(4); // the control block's data is always 4 bytes
    head[3] = char(newFlags);
    put16(head, 4, delay16);
    head[6] = char(transparentIndex);
    head[7] = '\0';
    head[8] = char(0x2C);
    const qint64 end = file.size();
    // Steps back over the closing byte, so the new blocks replace it; rest brings its own ending.
    if (end < 1 || !file.seek(end - 1))
        return false;
    return writeAll(file, head) && writeAll(file, rest);
}
