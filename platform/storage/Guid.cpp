/*
 * Converts a 16-byte identifier between three shapes: fields in memory, braced text and the stored
 * byte layout. Text lists each field from its most significant digit, while the stored form puts
 * the low byte of the first three fields first, so the two parsers assemble the same fields in
 * opposite order. Text or byte arrays that cannot be read give the null identifier. Ordering
 * compares fields, and hashing goes through the stored bytes.
 */
#include "platform/storage/Guid.h"

#include <QHashFunctions>
#include <QUuid>

#include <tuple>

bool Guid::isNull() const
{
    return *this == Guid();
}

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

Guid Guid::fromString(const QString& text, bool* ok)
{
    if (ok)
        *ok = false;
    QString t = text.trimmed();
    // Braces count only as a pair around exactly 36 characters, so a single stray brace fails the
    // length test below.
    if (t.size() == 38 && t.front() == u'{' && t.back() == u'}')
        t = t.mid(1, 36);
    if (t.size() != 36)
        return Guid();
    // Positions of the dashes in "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX".
    uint8_t bytes[16];
    int n = 0;
    for (int i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (t[i] != u'-')
                return Guid();
            ++i;
            continue;
        }
        // The groups have 8, 4, 4, 4 and 12 digits, all even, so a pair never straddles a dash and
        // i + 1 stays at or below 35.
        const int hi = hexValue(t[i]);
        const int lo = hexValue(t[i + 1]);
        if (hi < 0 || lo < 0)
            return Guid();
        bytes[n++] = uint8_t(hi << 4 | lo);
        i += 2;
    }
    Guid g;
    g.data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    g.data2 = uint16_t(bytes[4] << 8 | bytes[5]);
    g.data3 = uint16_t(bytes[6] << 8 | bytes[7]);
    for (int i = 0; i < 8; ++i)
        g.data4[i] = bytes[8 + i];
    if (ok)
        *ok = true;
    return g;
}

QString Guid::toString() const
{
    // Written digit by digit: every stored object and control names its
    // class, so this runs for each of them on every save.
    static const char hex[] = "0123456789ABCDEF";
    QChar out[38];
    int n = 0;
    // Emits the highest digit first and keeps leading zeros: put(0x1F, 4) shifts by 12, 8, 4 and 0
    // and writes 001F.
    auto put = [&](quint64 value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            out[n++] = QLatin1Char(hex[(value >> shift) & 0xF]);
    };
    out[n++] = QLatin1Char('{');
    put(data1, 8);
    out[n++] = QLatin1Char('-');
    put(data2, 4);
    out[n++] = QLatin1Char('-');
    put(data3, 4);
    out[n++] = QLatin1Char('-');
    put(data4[0], 2);
    put(data4[1], 2);
    out[n++] = QLatin1Char('-');
    for (int i = 2; i < 8; ++i)
        put(data4[i], 2);
    out[n++] = QLatin1Char('}');
    return QString(out, n);
}

QByteArray Guid::toBytes() const
{
    QByteArray b(16, '\0');
    // Low byte first, so a data1 of 0x12345678 is stored as 78 56 34 12. The shifts make this
    // independent of the host's byte order.
    for (int i = 0; i < 4; ++i)
        b[i] = char(data1 >> (8 * i));
    b[4] = char(data2);
    b[5] = char(data2 >> 8);
    b[6] = char(data3);
    b[7] = char(data3 >> 8);
    for (int i = 0; i < 8; ++i)
        b[8 + i] = char(data4[i]);
    return b;
}

Guid Guid::fromBytes(const char* bytes)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes);
    Guid g;
    g.data1 = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    g.data2 = uint16_t(p[4] | p[5] << 8);
    g.data3 = uint16_t(p[6] | p[7] << 8);
    for (int i = 0; i < 8; ++i)
        g.data4[i] = p[8 + i];
    return g;
}

Guid Guid::fromBytes(const QByteArray& bytes)
{
    return bytes.size() < 16 ? Guid() : fromBytes(bytes.constData());
}

Guid Guid::create()
{
    const QUuid u = QUuid::createUuid();
    return Guid(u.data1, u.data2, u.data3, u.data4[0], u.data4[1], u.data4[2], u.data4[3], u.data4[4],
                u.data4[5], u.data4[6], u.data4[7]);
}

// Compares the fields as numbers, which differs from comparing stored bytes: data1 0x100 sorts
// after 0xFF although its first stored byte is 00.
bool operator<(const Guid& a, const Guid& b)
{
    return std::tie(a.data1, a.data2, a.data3, a.data4) < std::tie(b.data1, b.data2, b.data3, b.data4);
}

size_t qHash(const Guid& guid, size_t seed) noexcept
{
    return qHashBits(guid.toBytes().constData(), 16, seed);
}
