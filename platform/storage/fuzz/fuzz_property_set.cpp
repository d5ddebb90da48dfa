// Property-set bytes from anywhere must parse or fail cleanly; what parses
// must serialize to bytes that parse again to the same bytes.
#include "platform/storage/KesPropertySet.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The array borrows the fuzzer's buffer without copying it, so it must not outlive this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    KesPropertySet set;
    if (!set.fromBytes(bytes))
        return 0;
    for (int i = 0; i < set.GetCount(); ++i) {
        const KesPropertySection* s = set.GetSection(i);
        // Each conversion runs on each property whatever its type, so mismatched pairs are tried
        // too; the results are dropped.
        for (const KesProperty& p : s->GetProperties()) {
            (void)p.toInteger();
            (void)p.toDouble();
            (void)p.toString8();
            (void)p.toBlob();
            (void)p.toUInt32Vector();
            (void)p.toString8Vector();
            (void)s->GetString(p.GetID());
            QStringList texts;
            s->GetStringVector(p.GetID(), texts);
            if (p.GetType() == PropVt::VT_NESTED_SET) {
                KesPropertySet nested;
                // The result is ignored, because a nested blob holds arbitrary bytes and may fail
                // to parse.
                nested.fromBytes(p.toBlob());
            }
        }
    }
    // The first rewrite is the reference, not the input, which may carry extra bytes after the
    // set.
    const QByteArray again = set.toBytes();
    KesPropertySet reread;
    if (!reread.fromBytes(again) || reread.toBytes() != again)
        abort();
    return 0;
}
