#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QtEndian>

#include <cstring>

// A 16-byte class or format identifier. Text form is the braced upper-case
// registry form; the byte form is the little-endian layout of stored files.
struct Guid {
    quint32 Data1 = 0;
    quint16 Data2 = 0;
    quint16 Data3 = 0;
    quint8 Data4[8] = {0, 0, 0, 0, 0, 0, 0, 0};

    bool isNull() const { return *this == Guid(); }

    // Accepts "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with or without braces,
    // in either case; anything else gives the null identifier and ok false.
    static Guid fromString(const QString& text, bool* ok = nullptr)
    {
        QString t = text.trimmed();
        if (t.startsWith(QLatin1Char('{')) && t.endsWith(QLatin1Char('}')))
            t = t.mid(1, t.size() - 2);
        Guid g;
        bool good = t.size() == 36 && t[8] == QLatin1Char('-') && t[13] == QLatin1Char('-')
            && t[18] == QLatin1Char('-') && t[23] == QLatin1Char('-');
        if (good) {
            const QString hex = QString(t).remove(QLatin1Char('-'));
            for (QChar c : hex)
                if (!isxdigit(c.toLatin1()))
                    good = false;
            if (good) {
                const QByteArray b = QByteArray::fromHex(hex.toLatin1());
                g.Data1 = qFromBigEndian<quint32>(b.constData());
                g.Data2 = qFromBigEndian<quint16>(b.constData() + 4);
                g.Data3 = qFromBigEndian<quint16>(b.constData() + 6);
                std::memcpy(g.Data4, b.constData() + 8, 8);
            }
        }
        if (ok)
            *ok = good;
        return good ? g : Guid();
    }

    QString toString() const
    {
        QByteArray d4(reinterpret_cast<const char*>(Data4), 8);
        const QString tail = QString::fromLatin1(d4.toHex().toUpper());
        return QStringLiteral("{%1-%2-%3-%4-%5}")
            .arg(Data1, 8, 16, QLatin1Char('0'))
            .arg(Data2, 4, 16, QLatin1Char('0'))
            .arg(Data3, 4, 16, QLatin1Char('0'))
            .toUpper()
            .arg(tail.left(4), tail.mid(4));
    }

    QByteArray toBytes() const
    {
        QByteArray b(16, '\0');
        qToLittleEndian<quint32>(Data1, b.data());
        qToLittleEndian<quint16>(Data2, b.data() + 4);
        qToLittleEndian<quint16>(Data3, b.data() + 6);
        std::memcpy(b.data() + 8, Data4, 8);
        return b;
    }

    // Fewer than 16 bytes give the null identifier.
    static Guid fromBytes(const QByteArray& bytes)
    {
        Guid g;
        if (bytes.size() < 16)
            return g;
        g.Data1 = qFromLittleEndian<quint32>(bytes.constData());
        g.Data2 = qFromLittleEndian<quint16>(bytes.constData() + 4);
        g.Data3 = qFromLittleEndian<quint16>(bytes.constData() + 6);
        std::memcpy(g.Data4, bytes.constData() + 8, 8);
        return g;
    }

    friend bool operator==(const Guid& a, const Guid& b)
    {
        return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3
            && std::memcmp(a.Data4, b.Data4, 8) == 0;
    }
    friend bool operator!=(const Guid& a, const Guid& b) { return !(a == b); }
    friend bool operator<(const Guid& a, const Guid& b) { return a.toBytes() < b.toBytes(); }
};

inline size_t qHash(const Guid& g, size_t seed = 0) noexcept
{
    return qHashBits(&g, sizeof(Guid), seed);
}
