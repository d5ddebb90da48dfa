#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// Variant type numbers of serialized property values.
namespace PropVt {
constexpr quint32 VT_EMPTY = 0;
constexpr quint32 VT_NULL = 1;
constexpr quint32 VT_I2 = 2;
constexpr quint32 VT_I4 = 3;
constexpr quint32 VT_R4 = 4;
constexpr quint32 VT_R8 = 5;
constexpr quint32 VT_CY = 6;
constexpr quint32 VT_DATE = 7;
constexpr quint32 VT_BSTR = 8;
constexpr quint32 VT_ERROR = 10;
constexpr quint32 VT_BOOL = 11;
constexpr quint32 VT_I1 = 16;
constexpr quint32 VT_UI1 = 17;
constexpr quint32 VT_UI2 = 18;
constexpr quint32 VT_UI4 = 19;
constexpr quint32 VT_I8 = 20;
constexpr quint32 VT_UI8 = 21;
constexpr quint32 VT_INT = 22;
constexpr quint32 VT_UINT = 23;
constexpr quint32 VT_LPSTR = 30;
constexpr quint32 VT_LPWSTR = 31;
constexpr quint32 VT_FILETIME = 64;
constexpr quint32 VT_BLOB = 65;
constexpr quint32 VT_CF = 71;
constexpr quint32 VT_CLSID = 72;
// Not a standard type: a whole serialized property set kept as a counted
// byte block (stored like VT_BLOB). Controls of older project files keep
// their fonts this way.
constexpr quint32 VT_NESTED_SET = 75;
constexpr quint32 VT_VECTOR = 0x1000;
} // namespace PropVt

// One property of a section: its id, its type and its raw value, the value
// bytes exactly as serialized after the type word, without the padding to
// four bytes. For VT_LPSTR that is a 32-bit length (characters plus the NUL),
// the characters and the NUL; for VT_BLOB and VT_NESTED_SET a 32-bit byte
// count and the bytes; for a vector a 32-bit element count and the elements
// packed one after the other. Values of types this code does not know are
// kept as they were read, so that they survive a rewrite.
class KesProperty {
public:
    KesProperty() = default;
    KesProperty(quint32 id, quint32 type, const QByteArray& rawValue) : m_id(id), m_type(type), m_raw(rawValue) {}

    quint32 GetID() const { return m_id; }
    quint32 GetType() const { return m_type; }
    const QByteArray& GetRawValue() const { return m_raw; }
    void Set(quint32 type, const QByteArray& rawValue)
    {
        m_type = type;
        m_raw = rawValue;
    }

    // Makers of raw values. Strings are bytes already in the section's code page.
    static KesProperty fromInt16(quint32 id, qint32 value); // VT_I2, low 16 bits
    static KesProperty fromInt32(quint32 id, qint32 value); // VT_I4
    static KesProperty fromUInt32(quint32 id, quint32 value); // VT_UI4
    static KesProperty fromBool(quint32 id, bool value); // VT_BOOL, stored as 0 or 0xFFFF
    static KesProperty fromDouble(quint32 id, double value); // VT_R8
    static KesProperty fromFileTime(quint32 id, quint64 value); // VT_FILETIME, 100 ns units
    static KesProperty fromString8(quint32 id, const QByteArray& chars); // VT_LPSTR
    static KesProperty fromBlob(quint32 id, const QByteArray& bytes, quint32 type = PropVt::VT_BLOB);
    static KesProperty fromUInt32Vector(quint32 id, const QList<quint32>& values);
    static KesProperty fromString8Vector(quint32 id, const QList<QByteArray>& strings);

    // Readers of raw values; `ok` is false when the type or the bytes do not fit.
    // Any integer type (and VT_BOOL, VT_ERROR) reads as an integer; VT_I2 and VT_I1 sign-extend.
    qint64 toInteger(bool* ok = nullptr) const;
    // Any non-zero stored value is true.
    bool toBool(bool* ok = nullptr) const;
    double toDouble(bool* ok = nullptr) const;
    quint64 toFileTime(bool* ok = nullptr) const;
    // The characters of a VT_LPSTR or VT_BSTR value without the terminating NUL(s).
    QByteArray toString8(bool* ok = nullptr) const;
    // The bytes of a VT_BLOB, VT_NESTED_SET or VT_CF value, without the count.
    QByteArray toBlob(bool* ok = nullptr) const;
    QList<quint32> toUInt32Vector(bool* ok = nullptr) const;
    QList<QByteArray> toString8Vector(bool* ok = nullptr) const;

private:
    quint32 m_id = 0;
    quint32 m_type = PropVt::VT_EMPTY;
    QByteArray m_raw;
};
