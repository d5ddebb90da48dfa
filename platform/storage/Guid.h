#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// A 16-byte globally unique identifier: class ids of storages and COM
// classes, format ids of property-set sections. The text form is the braced,
// upper-case registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; the byte
// form is the little-endian layout stored in files (Data1, Data2, Data3 in
// little-endian order, then the eight bytes of Data4 as they are).
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};

    constexpr Guid() = default;
    constexpr Guid(uint32_t d1, uint16_t d2, uint16_t d3, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3,
                   uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7)
        : data1(d1), data2(d2), data3(d3), data4{b0, b1, b2, b3, b4, b5, b6, b7}
    {
    }

    bool isNull() const;

    // Accepts the text with or without braces, in either case; `ok` tells
    // whether it parsed (a failed parse gives the null Guid).
    static Guid fromString(const QString& text, bool* ok = nullptr);
    QString toString() const;

    // 16 bytes in stored (little-endian) order. fromBytes needs at least 16
    // bytes at `bytes`; the QByteArray form gives the null Guid for fewer.
    QByteArray toBytes() const;
    static Guid fromBytes(const char* bytes);
    static Guid fromBytes(const QByteArray& bytes);

    // A new random (version 4) identifier.
    static Guid create();

    friend bool operator==(const Guid& a, const Guid& b)
    {
        return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 && a.data4 == b.data4;
    }
    friend bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }
    friend bool operator<(const Guid& a, const Guid& b);
};

size_t qHash(const Guid& guid, size_t seed = 0) noexcept;
