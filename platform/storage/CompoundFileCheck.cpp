/*
 * Validates the raw structure of a compound file and returns an empty text, or the first problem
 * found. It goes from the header to the allocation table, then to the directory chain, the
 * small-stream tables and finally the directory tree, and each stage relies on limits set by the
 * one before. Checker holds the allocation table and a map of used sectors; since walk marks
 * sectors in that one map, two chains that share a sector are caught as well as a chain that
 * loops. Small streams have a separate map because their sectors are numbered separately.
 */
#include "platform/storage/CompoundFileCheck.h"

#include "platform/storage/PropertyCodec.h"

#include <QList>
#include <QVector>

#include <vector>

namespace {

// Ends a chain in both the sector table and the small-sector table.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
// Stands in a directory entry's left, right or child field when there is no such entry.
constexpr quint32 kNoStream = 0xFFFFFFFF;
// Larger values are markers, not sector numbers, so they are refused wherever a real sector is
// needed.
constexpr quint32 kMaxRegularSector = 0xFFFFFFFA;
constexpr qint64 kHeaderSize = 512;
constexpr qint64 kDirEntrySize = 128;
constexpr qint64 kMiniSectorSize = 64;
// The list starts at byte 76 of the header, and 76 + 109 * 4 = 512 fills it exactly.
constexpr int kHeaderDifatEntries = 109;

struct Checker {
    const ByteReader r;
    // These defaults stand until the header has been read; sectorOffset gives wrong places for
    // version 4 files before sectorSize is set.
    qint64 sectorSize = 512;
    qint64 sectorCount = 0;
    int major = 3;
    // Entry n holds the number of the sector that follows sector n. Both this and used must be
    // filled before walk is called.
    std::vector<quint32> fat;
    std::vector<bool> used;

    explicit Checker(const QByteArray& b) : r(b.constData(), b.size()) {}

    // The header takes the place of one sector, so sector 0 starts at byte 512 with 512-byte
    // sectors and at 4096 with 4096-byte ones. Widening before adding 1 avoids overflow for large
    // numbers.
    qint64 sectorOffset(quint32 sector) const { return (qint64(sector) + 1) * sectorSize; }

    // Follows a chain of the FAT from `start`, marking its sectors used.
    // Fills `chain` and returns an empty text, or what is wrong.
    QString walk(quint32 start, const char* what, std::vector<quint32>& chain)
    {
        chain.clear();
        quint32 s = start;
        // Each pass marks a new sector, so the loop ends after at most sectorCount steps. With
        // fat[3] = 7 and fat[7] = kEndOfChain, a start of 3 gives the chain 3, 7; if fat[7] were 3
        // instead, the second visit to 3 would be refused. A start of kEndOfChain gives an empty
        // chain, which the caller has to judge.
        while (s != kEndOfChain) {
            // The table may describe fewer sectors than the file has, so its own size is checked
            // besides the file's.
            if (s > kMaxRegularSector || qint64(s) >= sectorCount || s >= fat.size())
                return QStringLiteral("the %1 chain points outside the file").arg(QLatin1String(what));
            if (used[s])
                return QStringLiteral("the %1 chain loops or shares a sector").arg(QLatin1String(what));
            used[s] = true;
            chain.push_back(s);
            s = fat[s];
        }
        return QString();
    }
};

} // namespace

QString checkCompoundFile(const QByteArray& bytes, int maxDepth)
{
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    Checker c(bytes);
    const ByteReader& r = c.r;
    if (bytes.size() < kHeaderSize || !bytes.startsWith(QByteArray::fromRawData(signature, 8)))
        return QStringLiteral("not a compound file");
    quint16 major = 0, order = 0, shift = 0, miniShift = 0;
    quint32 fatCount = 0, dirStart = 0, cutoff = 0, miniFatStart = 0, miniFatCount = 0, difatStart = 0,
            difatCount = 0;
    r.u16(26, major);
    r.u16(28, order);
    r.u16(30, shift);
    r.u16(32, miniShift);
    r.u32(44, fatCount);
    r.u32(48, dirStart);
    r.u32(56, cutoff);
    r.u32(60, miniFatStart);
    r.u32(64, miniFatCount);
    r.u32(68, difatStart);
    r.u32(72, difatCount);
    if (order != 0xFFFE)
        return QStringLiteral("wrong byte order in the compound-file header");
    // Version 3 goes with 512-byte sectors (1 << 9) and version 4 with 4096 (1 << 12). Fixing the
    // small-sector shift at 6 and the cutoff at 4096 lets the code below use constants for both.
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)) || miniShift != 6 || cutoff != 4096)
        return QStringLiteral("unsupported compound-file version or sector size");
    c.major = major;
    c.sectorSize = qint64(1) << shift;
    // Only whole sectors count; a version 4 header takes a whole sector.
    c.sectorCount = (bytes.size() - c.sectorSize) / c.sectorSize;
    // A version 3 file of 2148 bytes gives (2148 - 512) / 512 = 3 sectors, with the last 100 bytes
    // left out.
    if (c.sectorCount <= 0)
        return QStringLiteral("compound file is truncated");
    const qint64 perSector = c.sectorSize / 4;
    // Holding the claimed count to the sectors present also keeps the reservations below in
    // proportion to the file's size.
    if (fatCount == 0 || qint64(fatCount) > c.sectorCount)
        return QStringLiteral("compound file claims %1 allocation sectors, more than it holds").arg(fatCount);
    if (qint64(difatCount) > c.sectorCount || qint64(miniFatCount) > c.sectorCount)
        return QStringLiteral("compound file claims more table sectors than it holds");

    // The sectors of the allocation table: 109 in the header, the rest in the DIFAT chain.
    std::vector<quint32> fatSectors;
    fatSectors.reserve(fatCount);
    for (int i = 0; i < kHeaderDifatEntries && fatSectors.size() < fatCount; ++i) {
        quint32 s = 0;
        r.u32(76 + 4 * i, s);
        fatSectors.push_back(s);
    }
    std::vector<bool> difatSeen(size_t(c.sectorCount), false);
    quint32 d = difatStart;
    quint32 difatRead = 0;
    // Runs only when the header's 109 entries were not enough. With 512-byte sectors each further
    // sector holds 127 numbers and a link, so a count of 200 takes 109 from the header and 91 from
    // one such sector.
    while (fatSectors.size() < fatCount) {
        if (d > kMaxRegularSector || qint64(d) >= c.sectorCount || difatRead >= difatCount)
            return QStringLiteral("the extended allocation list ends too early or points outside the file");
        if (difatSeen[d])
            return QStringLiteral("the extended allocation list loops");
        difatSeen[d] = true;
        ++difatRead;
        const qint64 base = c.sectorOffset(d);
        for (qint64 i = 0; i < perSector - 1 && fatSectors.size() < fatCount; ++i) {
            quint32 s = 0;
            r.u32(base + 4 * i, s);
            fatSectors.push_back(s);
        }
        // The last four bytes of the sector give the next one in the list. After the final sector
        // the value is not looked at, because the loop condition already fails.
        r.u32(base + 4 * (perSector - 1), d);
    }

    c.fat.reserve(size_t(fatCount) * size_t(perSector));
    std::vector<bool> fatSeen(size_t(c.sectorCount), false);
    // Appends the table's sectors in listed order, which is what makes an index into fat equal to
    // a sector number. A sector listed twice would repeat its part of the table, so it is refused.
    for (quint32 s : fatSectors) {
        if (s > kMaxRegularSector || qint64(s) >= c.sectorCount)
            return QStringLiteral("an allocation sector lies outside the file");
        if (fatSeen[s])
            return QStringLiteral("an allocation sector is listed twice");
        fatSeen[s] = true;
        const qint64 base = c.sectorOffset(s);
        for (qint64 i = 0; i < perSector; ++i) {
            quint32 v = 0;
            r.u32(base + 4 * i, v);
            c.fat.push_back(v);
        }
    }
    c.used.assign(size_t(c.sectorCount), false);

    std::vector<quint32> dirChain;
    QString why = c.walk(dirStart, "directory", dirChain);
    if (!why.isEmpty())
        return why;
    // walk accepts an empty chain, but entry 0 has to exist before it is read below.
    if (dirChain.empty())
        return QStringLiteral("compound file has no directory");
    const qint64 entriesPerSector = c.sectorSize / kDirEntrySize;
    const qint64 entryCount = qint64(dirChain.size()) * entriesPerSector;
    // Directory entries are numbered along the chain, not by place in the file. With 512-byte
    // sectors there are 4 to a sector, so entry 6 lies in dirChain[1] at 2 * 128 = 256 bytes in.
    // The id must be below entryCount.
    const auto entryOffset = [&](quint32 id) {
        return c.sectorOffset(dirChain[size_t(id / entriesPerSector)]) + (id % entriesPerSector) * kDirEntrySize;
    };
    const auto streamSize = [&](qint64 e) {
        quint32 lo = 0, hi = 0;
        r.u32(e + 120, lo);
        r.u32(e + 124, hi);
        // Version 3 files keep only 32 bits; some writers leave garbage above them.
        return c.major == 3 ? qint64(lo) : qint64(quint64(hi) << 32 | lo);
    };

    const qint64 root = entryOffset(0);
    quint8 rootType = 0;
    r.u8(root + 66, rootType);
    if (rootType != 5)
        return QStringLiteral("compound file has no root entry");
    quint32 miniStart = 0;
    r.u32(root + 116, miniStart);
    // The root entry's start and size describe the container that holds all small streams, not
    // data of its own.
    const qint64 miniSize = streamSize(root);
    if (miniSize > bytes.size())
        return QStringLiteral("the small-stream container is larger than the file");
    std::vector<quint32> miniStreamChain;
    if (miniSize > 0) {
        why = c.walk(miniStart, "small-stream container", miniStreamChain);
        if (!why.isEmpty())
            return why;
        if (qint64(miniStreamChain.size()) * c.sectorSize < miniSize)
            return QStringLiteral("the small-stream container is shorter than its size");
    }
    std::vector<quint32> miniFatChain;
    std::vector<quint32> miniFat;
    if (miniFatCount > 0) {
        why = c.walk(miniFatStart, "small-sector table", miniFatChain);
        if (!why.isEmpty())
            return why;
        // Joins the table's sectors into one list, indexed by small-sector number. Without a table
        // the list stays empty, and a small stream that has data is refused further down.
        for (quint32 s : miniFatChain) {
            for (qint64 i = 0; i < perSector; ++i) {
                quint32 v = 0;
                r.u32(c.sectorOffset(s) + 4 * i, v);
                miniFat.push_back(v);
            }
        }
    }
    // Rounds down, so a container of 130 bytes offers 2 small sectors of 64 bytes.
    const qint64 miniSectorCount = miniSize / kMiniSectorSize;
    std::vector<bool> miniUsed(size_t(miniSectorCount), false);

    // Walk the directory tree from the root's child, each entry once.
    std::vector<bool> seen(size_t(entryCount), false);
    // Marking the root as visited makes a link back to it count as a loop.
    seen[0] = true;
    struct Pending {
        quint32 id;
        int depth;
    };
    // An explicit stack replaces recursion, so a long run of siblings cannot exhaust the call
    // stack.
    QList<Pending> stack;
    quint32 rootChild = kNoStream, rootLeft = kNoStream, rootRight = kNoStream;
    r.u32(root + 68, rootLeft);
    r.u32(root + 72, rootRight);
    r.u32(root + 76, rootChild);
    if (rootLeft != kNoStream || rootRight != kNoStream)
        return QStringLiteral("the root entry has siblings");
    if (rootChild != kNoStream)
        stack.append({rootChild, 1});
    std::vector<quint32> chain;
    while (!stack.isEmpty()) {
        const Pending p = stack.takeLast();
        if (qint64(p.id) >= entryCount)
            return QStringLiteral("a directory entry points outside the directory");
        // An entry reached twice is refused, which also limits the walk to entryCount entries.
        if (seen[p.id])
            return QStringLiteral("the directory tree loops");
        seen[p.id] = true;
        const qint64 e = entryOffset(p.id);
        quint8 type = 0;
        quint16 nameLength = 0;
        quint32 left = 0, right = 0, child = 0, start = 0;
        r.u8(e + 66, type);
        r.u16(e + 64, nameLength);
        r.u32(e + 68, left);
        r.u32(e + 72, right);
        r.u32(e + 76, child);
        r.u32(e + 116, start);
        if (type != 1 && type != 2)
            return QStringLiteral("a directory entry has an unknown kind");
        // Starts nonzero so that the name passes only if a zero was read from its last two bytes.
        quint16 terminator = 1;
        r.u16(e + nameLength - 2, terminator);
        // The length is in bytes and includes the two-byte terminator: a one-letter name has 4,
        // and the limit of 64 leaves room for 31 characters.
        if (nameLength < 4 || nameLength > 64 || nameLength % 2 || terminator != 0)
            return QStringLiteral("a directory entry has a bad name");
        // Siblings belong to the same storage and keep its depth; a storage's child goes one
        // deeper. The root's child starts at 1.
        if (left != kNoStream)
            stack.append({left, p.depth});
        if (right != kNoStream)
            stack.append({right, p.depth});
        if (type == 1) {
            if (p.depth >= maxDepth)
                return QStringLiteral("storages are nested too deeply");
            if (child != kNoStream)
                stack.append({child, p.depth + 1});
            continue;
        }
        if (child != kNoStream)
            return QStringLiteral("a stream entry has children");
        const qint64 size = streamSize(e);
        if (size > bytes.size())
            return QStringLiteral("a stream claims %1 bytes, more than the file holds").arg(size);
        // An empty stream owns no sectors, so its start field is not examined.
        if (size == 0)
            continue;
        // Size decides where the data lives: 4095 bytes sit in small sectors inside the container,
        // while 4096 bytes use ordinary sectors.
        if (size < 4096) {
            qint64 length = 0;
            quint32 s = start;
            while (s != kEndOfChain) {
                if (qint64(s) >= miniSectorCount || s >= miniFat.size())
                    return QStringLiteral("a small stream's chain points outside its container");
                if (miniUsed[s])
                    return QStringLiteral("a small stream's chain loops or shares a sector");
                miniUsed[s] = true;
                length += kMiniSectorSize;
                s = miniFat[s];
            }
            // A chain may be longer than the stream needs but not shorter. A 100-byte stream needs
            // two small sectors, 128 bytes; one gives 64 and is refused.
            if (length < size)
                return QStringLiteral("a small stream is shorter than its size");
        } else {
            // Marks the same map as the directory and the small-stream tables, so a stream that
            // runs into their sectors is refused here.
            why = c.walk(start, "stream", chain);
            if (!why.isEmpty())
                return why;
            if (qint64(chain.size()) * c.sectorSize < size)
                return QStringLiteral("a stream is shorter than its size");
        }
    }
    return QString();
}
