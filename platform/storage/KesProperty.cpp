/*
 * Builds, measures and reads property values in their serialized form. The makers write a value's
 * bytes without type word or padding, and the readers check the type and the length again on every
 * call, so a property holding damaged bytes reports failure through ok and returns zero or an
 * empty result. rawValueSize works on bytes not yet split into properties: it tells a section
 * parser how far a value of a given type reaches. isKnownType decides whether a failed measurement
 * means damage or just an unfamiliar type.
 */
#include "platform/storage/KesProperty.h"

#include "platform/storage/PropertyCodec.h"

#include <cstring>

using namespace PropertyCodec;

namespace {

// Size of one element of a fixed-size type, 0 for a type without a fixed size.
int fixedSize(quint32 type)
{
    // Zero is a real size here: VT_EMPTY and VT_NULL carry no value bytes. Types whose length must
    // be read from the data, and unfamiliar ones, give -1, so callers can test for >= 0.
    switch (type) {
    case PropVt::VT_EMPTY:
    case PropVt::VT_NULL:
        return 0;
    case PropVt::VT_I1:
    case PropVt::VT_UI1:
        return 1;
    case PropVt::VT_I2:
    case PropVt::VT_UI2:
    case PropVt::VT_BOOL:
        return 2;
    case PropVt::VT_I4:
    case PropVt::VT_UI4:
    case PropVt::VT_R4:
    case PropVt::VT_ERROR:
    case PropVt::VT_INT:
    case PropVt::VT_UINT:
        return 4;
    case PropVt::VT_R8:
    case PropVt::VT_CY:
    case PropVt::VT_DATE:
    case PropVt::VT_I8:
    case PropVt::VT_UI8:
    case PropVt::VT_FILETIME:
        return 8;
    case PropVt::VT_CLSID:
        return 16;
    default:
        return -1;
    }
}

bool isCounted(quint32 type)
{
    // VT_LPWSTR is left out because its count is in 16-bit units rather than bytes; callers handle
    // it separately.
    return type == PropVt::VT_LPSTR || type == PropVt::VT_BSTR || type == PropVt::VT_BLOB
        || type == PropVt::VT_NESTED_SET || type == PropVt::VT_CF;
}

// Size of one counted or fixed element at `pos`; -1 when it does not fit.
qint64 elementSize(const ByteReader& r, qint64 pos, quint32 type, bool inVector)
{
    const int fixed = fixedSize(type);
    if (fixed >= 0)
        return r.has(pos, fixed) ? fixed : -1;
    quint32 count = 0;
    if (!r.u32(pos, count))
        return -1;
    qint64 bytes = count;
    if (type == PropVt::VT_LPWSTR) {
        // Widened before doubling so that a large count cannot wrap. A count of 3 gives 6 bytes
        // alone and 8 inside a vector, making the element 10 or 12 bytes with its count word.
        bytes = qint64(count) * 2;
        // Within a vector each UTF-16 string is padded to four bytes.
        if (inVector)
            bytes = (bytes + 3) & ~qint64(3);
    } else if (!isCounted(type)) {
        return -1;
    }
    return r.has(pos + 4, bytes) ? 4 + bytes : -1;
}

} // namespace

// Returns the bytes the value takes from `pos`, including any count words but not the type word
// before it or the padding after it. -1 stands both for an unknown type and for a value that does
// not fit; callers tell them apart with isKnownType.
qint64 PropertyCodec::rawValueSize(const ByteReader& r, qint64 pos, quint32 type)
{
    if (!isKnownType(type))
        return -1;
    if (!(type & PropVt::VT_VECTOR))
        return elementSize(r, pos, type, false);
    const quint32 element = type & ~PropVt::VT_VECTOR;
    if (element == PropVt::VT_EMPTY || element == PropVt::VT_NULL || (type & 0xFFFF0000u) != 0)
        return -1;
    quint32 count = 0;
    if (!r.u32(pos, count))
        return -1;
    qint64 p = pos + 4;
    const int fixed = fixedSize(element);
    if (fixed > 0) {
        // The product is taken in 64 bits: a count of 0xFFFFFFFF with 8-byte elements must fail
        // the range check instead of wrapping to a small size.
        const qint64 bytes = qint64(count) * fixed;
        return r.has(p, bytes) ? 4 + bytes : -1;
    }
    // Every counted element takes at least four bytes, so a count beyond
    // what is left fails here before any loop runs long.
    if (!r.has(p, qint64(count) * 4))
        return -1;
    for (quint32 i = 0; i < count; ++i) {
        // Elements of varying length have to be walked one by one, since each one's start depends
        // on the sizes of those before it.
        const qint64 n = elementSize(r, p, element, true);
        if (n < 0)
            return -1;
        p += n;
    }
    return p - pos;
}

// Adding a type here changes how sections parse: a known type that cannot be measured fails the
// whole section, while an unknown one is kept as raw bytes. For example, 0x100C is a vector of
// element type 12, which is not listed, so it counts as unknown.
bool PropertyCodec::isKnownType(quint32 type)
{
    if ((type & 0xFFFF0000u) != 0)
        return false;
    const quint32 element = type & ~PropVt::VT_VECTOR;
    if ((type & PropVt::VT_VECTOR) && (element == PropVt::VT_EMPTY || element == PropVt::VT_NULL))
        return false;
    return fixedSize(element) >= 0 || isCounted(element) || element == PropVt::VT_LPWSTR;
}

KesProperty KesProperty::fromInt16(quint32 id, qint32 value)
{
    // Taking 32 bits lets callers pass signed values as well as unsigned ones up to 65535; both
    // end up as the same 16-bit pattern.
    QByteArray raw;
    putU16(raw, quint16(value));
    return KesProperty(id, PropVt::VT_I2, raw);
}

KesProperty KesProperty::fromInt32(quint32 id, qint32 value)
{
    QByteArray raw;
    putU32(raw, quint32(value));
    return KesProperty(id, PropVt::VT_I4, raw);
}

KesProperty KesProperty::fromUInt32(quint32 id, quint32 value)
{
    QByteArray raw;
    putU32(raw, value);
    return KesProperty(id, PropVt::VT_UI4, raw);
}

KesProperty KesProperty::fromBool(quint32 id, bool value)
{
    QByteArray raw;
    putU16(raw, value ? 0xFFFF : 0);
    return KesProperty(id, PropVt::VT_BOOL, raw);
}

KesProperty KesProperty::fromDouble(quint32 id, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray raw;
    putU64(raw, bits);
    return KesProperty(id, PropVt::VT_R8, raw);
}

KesProperty KesProperty::fromFileTime(quint32 id, quint64 value)
{
    QByteArray raw;
    putU64(raw, value);
    return KesProperty(id, PropVt::VT_FILETIME, raw);
}

KesProperty KesProperty::fromString8(quint32 id, const QByteArray& chars)
{
    QByteArray raw;
    // The count includes the NUL: "abc" becomes 04 00 00 00 61 62 63 00, and an empty string has
    // count 1. Padding is left to the section that writes the value.
    putU32(raw, quint32(chars.size() + 1));
    raw.append(chars);
    raw.append('\0');
    return KesProperty(id, PropVt::VT_LPSTR, raw);
}

KesProperty KesProperty::fromBlob(quint32 id, const QByteArray& bytes, quint32 type)
{
    // toBlob accepts only VT_BLOB, VT_NESTED_SET and VT_CF, so a blob made with another type
    // cannot be read back through it.
    QByteArray raw;
    putU32(raw, quint32(bytes.size()));
    raw.append(bytes);
    return KesProperty(id, type, raw);
}

KesProperty KesProperty::fromUInt32Vector(quint32 id, const QList<quint32>& values)
{
    QByteArray raw;
    putU32(raw, quint32(values.size()));
    for (quint32 v : values)
        putU32(raw, v);
    return KesProperty(id, PropVt::VT_VECTOR | PropVt::VT_UI4, raw);
}

KesProperty KesProperty::fromString8Vector(quint32 id, const QList<QByteArray>& strings)
{
    QByteArray raw;
    putU32(raw, quint32(strings.size()));
    for (const QByteArray& s : strings) {
        // Strings follow one another without padding, which is what rawValueSize and
        // toString8Vector expect when stepping to the next one.
        putU32(raw, quint32(s.size() + 1));
        raw.append(s);
        raw.append('\0');
    }
    return KesProperty(id, PropVt::VT_VECTOR | PropVt::VT_LPSTR, raw);
}

namespace {

bool setOk(bool* ok, bool value)
{
    // Passes the value through so that a read can be reported and tested in one condition.
    if (ok)
        *ok = value;
    return value;
}

QByteArray withoutTrailingNuls(QByteArray chars)
{
    while (!chars.isEmpty() && chars.back() == '\0')
        chars.chop(1);
    return chars;
}

} // namespace

qint64 KesProperty::toInteger(bool* ok) const
{
    const ByteReader r(m_raw.constData(), m_raw.size());
    quint8 b = 0;
    quint16 w = 0;
    quint32 d = 0;
    quint64 q = 0;
    switch (m_type) {
    case PropVt::VT_I1:
        if (setOk(ok, r.u8(0, b)))
            return qint8(b);
        break;
    case PropVt::VT_UI1:
        if (setOk(ok, r.u8(0, b)))
            return b;
        break;
    case PropVt::VT_I2:
    case PropVt::VT_BOOL:
        // Reading as signed turns a stored true of 0xFFFF into -1, which is why toBool tests for
        // non-zero rather than for 1.
        if (setOk(ok, r.u16(0, w)))
            return qint16(w);
        break;
    case PropVt::VT_UI2:
        if (setOk(ok, r.u16(0, w)))
            return w;
        break;
    case PropVt::VT_I4:
    case PropVt::VT_INT:
    case PropVt::VT_ERROR:
        if (setOk(ok, r.u32(0, d)))
            return qint32(d);
        break;
    case PropVt::VT_UI4:
    case PropVt::VT_UINT:
        if (setOk(ok, r.u32(0, d)))
            return d;
        break;
    case PropVt::VT_I8:
    case PropVt::VT_UI8:
        if (setOk(ok, r.u64(0, q)))
            return qint64(q);
        break;
    default:
        setOk(ok, false);
    }
    return 0;
}

bool KesProperty::toBool(bool* ok) const
{
    bool good = false;
    const qint64 v = toInteger(&good);
    setOk(ok, good);
    return good && v != 0;
}

double KesProperty::toDouble(bool* ok) const
{
    const ByteReader r(m_raw.constData(), m_raw.size());
    if (m_type == PropVt::VT_R8 || m_type == PropVt::VT_DATE) {
        quint64 bits = 0;
        if (setOk(ok, r.u64(0, bits))) {
            double v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
        return 0;
    }
    if (m_type == PropVt::VT_R4) {
        quint32 bits = 0;
        if (setOk(ok, r.u32(0, bits))) {
            float v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
        return 0;
    }
    // Integer types convert by value. Types toInteger does not take, such as VT_CY and
    // VT_FILETIME, fail here as well.
    bool good = false;
    const qint64 v = toInteger(&good);
    setOk(ok, good);
    return good ? double(v) : 0;
}

quint64 KesProperty::toFileTime(bool* ok) const
{
    quint64 v = 0;
    const ByteReader r(m_raw.constData(), m_raw.size());
    // The type is tested first, so a property of another type leaves v at 0.
    setOk(ok, m_type == PropVt::VT_FILETIME && r.u64(0, v));
    return v;
}

QByteArray KesProperty::toString8(bool* ok) const
{
    const ByteReader r(m_raw.constData(), m_raw.size());
    quint32 count = 0;
    if ((m_type != PropVt::VT_LPSTR && m_type != PropVt::VT_BSTR) || !r.u32(0, count) || !r.has(4, count)) {
        setOk(ok, false);
        return QByteArray();
    }
    setOk(ok, true);
    // Removes every trailing NUL, so it does not matter whether the stored count included one or
    // several.
    return withoutTrailingNuls(QByteArray(r.at(4), count));
}

QByteArray KesProperty::toBlob(bool* ok) const
{
    const ByteReader r(m_raw.constData(), m_raw.size());
    quint32 count = 0;
    if ((m_type != PropVt::VT_BLOB && m_type != PropVt::VT_NESTED_SET && m_type != PropVt::VT_CF)
        || !r.u32(0, count) || !r.has(4, count)) {
        setOk(ok, false);
        return QByteArray();
    }
    setOk(ok, true);
    return QByteArray(r.at(4), count);
}

QList<quint32> KesProperty::toUInt32Vector(bool* ok) const
{
    QList<quint32> values;
    const ByteReader r(m_raw.constData(), m_raw.size());
    quint32 count = 0;
    // The count is checked against the bytes present before it is used to reserve memory. Signed
    // vectors are accepted too, their elements reinterpreted: -1 reads as 4294967295.
    if ((m_type != (PropVt::VT_VECTOR | PropVt::VT_UI4) && m_type != (PropVt::VT_VECTOR | PropVt::VT_I4))
        || !r.u32(0, count) || !r.has(4, qint64(count) * 4)) {
        setOk(ok, false);
        return values;
    }
    values.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        quint32 v = 0;
        r.u32(4 + qint64(i) * 4, v);
        values.append(v);
    }
    setOk(ok, true);
    return values;
}

QList<QByteArray> KesProperty::toString8Vector(bool* ok) const
{
    QList<QByteArray> strings;
    const ByteReader r(m_raw.constData(), m_raw.size());
    quint32 count = 0;
    // Each string needs at least its 4-byte length, so this bounds the count before the loop; the
    // strings themselves are checked one at a time.
    if ((m_type != (PropVt::VT_VECTOR | PropVt::VT_LPSTR) && m_type != (PropVt::VT_VECTOR | PropVt::VT_BSTR))
        || !r.u32(0, count) || !r.has(4, qint64(count) * 4)) {
        setOk(ok, false);
        return strings;
    }
    qint64 p = 4;
    for (quint32 i = 0; i < count; ++i) {
        quint32 len = 0;
        if (!r.u32(p, len) || !r.has(p + 4, len)) {
            setOk(ok, false);
            // A damaged string discards those already read, so callers never get a partial list.
            return {};
        }
        strings.append(withoutTrailingNuls(QByteArray(r.at(p + 4), len)));
        p += 4 + qint64(len);
    }
    setOk(ok, true);
    return strings;
}
