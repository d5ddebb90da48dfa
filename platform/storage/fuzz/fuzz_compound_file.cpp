// Compound-file bytes from anywhere must read or fail cleanly; a tree that
// reads must write and read again.
#include "platform/storage/CompoundFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

qint64 walk(const Storage& s)
{
    qint64 total = 0;
    for (const StorageElement& e : s.elements()) {
        if (e.type == StorageElement::StorageType)
            total += walk(*s.openStorage(e.name));
        else
            total += s.openStream(e.name)->data().size();
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const CompoundFile::ReadResult r = CompoundFile::fromBytes(bytes);
    if (!r)
        return 0;
    const qint64 total = walk(*r.root);
    const CompoundFile::ReadResult again = CompoundFile::fromBytes(CompoundFile::toBytes(*r.root));
    if (!again || walk(*again.root) != total)
        abort();
    return 0;
}
