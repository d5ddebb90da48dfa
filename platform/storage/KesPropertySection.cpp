/*
 * Holds one property section as a list of typed values plus a list of names by id, and converts
 * the whole to and from bytes. Text is encoded when a string is stored but decoded when it is
 * fetched, both times with the code page property in force at that moment; set the code page
 * before adding strings. Names stay as text until serialize encodes them, so they follow a later
 * change of code page. parse fills temporary lists and replaces the contents only when everything
 * has been read.
 */
#include "platform/storage/KesPropertySection.h"

#include "platform/storage/PropertyCodec.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

using namespace PropertyCodec;

namespace {
constexpr quint16 kUtf16CodePage = 1200;
}

// The pointer leads into the property list, so use it before the next change to the section:
// adding or removing a property can move the elements.
const KesProperty* KesPropertySection::Get(quint32 id) const
{
    for (const KesProperty& p : m_properties) {
        if (p.GetID() == id)
            return &p;
    }
    return nullptr;
}

bool KesPropertySection::Set(const KesProperty& property)
{
    // This id belongs to the name dictionary, which serialize writes from m_names; a property
    // under it would put the same id in the table twice.
    if (property.GetID() == kDictionaryId)
        return false;
    for (KesProperty& p : m_properties) {
        if (p.GetID() == property.GetID()) {
            // Replacing in place keeps the property's position, and with it the order in which
            // serialize writes the values.
            p = property;
            return true;
        }
    }
    m_properties.append(property);
    return true;
}

bool KesPropertySection::Remove(quint32 id)
{
    for (int i = 0; i < m_properties.size(); ++i) {
        if (m_properties[i].GetID() == id) {
            m_properties.removeAt(i);
            return true;
        }
    }
    return false;
}

// Drops the code page property along with the rest, so text falls back to the default until a code
// page is set again.
void KesPropertySection::RemoveAll()
{
    m_properties.clear();
    m_names.clear();
}

void KesPropertySection::SetName(quint32 id, const QString& name)
{
    for (auto& entry : m_names) {
        if (entry.first == id) {
            entry.second = name;
            return;
        }
    }
    m_names.append({id, name});
}

QString KesPropertySection::GetName(quint32 id) const
{
    for (const auto& entry : m_names) {
        if (entry.first == id)
            return entry.second;
    }
    return QString();
}

// Names and properties are separate lists: removing one leaves the other, and a name may exist for
// an id that has no property.
bool KesPropertySection::RemoveName(quint32 id)
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names[i].first == id) {
            m_names.removeAt(i);
            return true;
        }
    }
    return false;
}

const KesProperty* KesPropertySection::FindByName(const QString& name) const
{
    for (const KesProperty& p : m_properties) {
        const QString stored = GetName(p.GetID());
        // A null name means the id has none, so such a property is not matched even when an empty
        // name is searched for.
        if (!stored.isNull() && stored.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

quint16 KesPropertySection::GetCodePage() const
{
    bool ok = false;
    const KesProperty* p = Get(kCodePageId);
    // For 65001 the 16-bit reading is -535, and the cast brings back 65001. A missing property, or
    // one that is not an integer, selects UTF-8.
    const qint64 v = p ? p->toInteger(&ok) : 0;
    // Stored as VT_I2, whose signed reading of 65001 is negative: keep the unsigned 16 bits.
    return ok ? quint16(v) : kUtf8CodePage;
}

void KesPropertySection::SetCodePage(quint16 codePage)
{
    // Changes only this property. String values already stored keep the bytes of the previous code
    // page and would be decoded with the new one.
    Set(KesProperty::fromInt16(kCodePageId, codePage));
}

QByteArray KesPropertySection::encodeText(const QString& text) const
{
    const quint16 cp = GetCodePage();
    if (cp == kUtf8CodePage)
        return text.toUtf8();
    // No terminator is included in any branch; callers add it along with the length.
    if (cp == kUtf16CodePage)
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // Code pages other than the two above are handled as Latin-1, here and in decodeText alike, so
    // both directions agree.
    return text.toLatin1();
}

QString KesPropertySection::decodeText(const QByteArray& bytes) const
{
    const quint16 cp = GetCodePage();
    if (cp == kUtf8CodePage)
        return QString::fromUtf8(bytes);
    if (cp == kUtf16CodePage) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        QString s = d(bytes);
        while (s.endsWith(QChar(0)))
            s.chop(1);
        return s;
    }
    return QString::fromLatin1(bytes);
}

void KesPropertySection::SetString(quint32 id, const QString& text)
{
    Set(KesProperty::fromString8(id, encodeText(text)));
}

void KesPropertySection::SetStringVector(quint32 id, const QStringList& texts)
{
    QList<QByteArray> strings;
    strings.reserve(texts.size());
    for (const QString& t : texts)
        strings.append(encodeText(t));
    Set(KesProperty::fromString8Vector(id, strings));
}

std::optional<qint64> KesPropertySection::GetInteger(quint32 id) const
{
    const KesProperty* p = Get(id);
    bool ok = false;
    const qint64 v = p ? p->toInteger(&ok) : 0;
    if (!ok)
        return std::nullopt;
    return v;
}

QString KesPropertySection::GetString(quint32 id) const
{
    const KesProperty* p = Get(id);
    bool ok = false;
    const QByteArray chars = p ? p->toString8(&ok) : QByteArray();
    if (!ok)
        return QString();
    QString s = decodeText(chars);
    // A null result is kept for a missing or unreadable property, so a stored empty string must
    // come back empty but not null.
    if (s.isNull())
        s = QStringLiteral("");
    return s;
}

bool KesPropertySection::GetStringVector(quint32 id, QStringList& texts) const
{
    const KesProperty* p = Get(id);
    bool ok = false;
    const QList<QByteArray> strings = p ? p->toString8Vector(&ok) : QList<QByteArray>();
    if (!ok)
        return false;
    // The caller's list is cleared only once the read has succeeded; on failure it keeps its
    // contents.
    texts.clear();
    for (const QByteArray& s : strings)
        texts.append(decodeText(s));
    return true;
}

bool KesPropertySection::GetUInt32Vector(quint32 id, QList<quint32>& values) const
{
    const KesProperty* p = Get(id);
    bool ok = false;
    QList<quint32> v = p ? p->toUInt32Vector(&ok) : QList<quint32>();
    if (!ok)
        return false;
    values = v;
    return true;
}

bool KesPropertySection::GetBlob(quint32 id, QByteArray& bytes) const
{
    const KesProperty* p = Get(id);
    bool ok = false;
    QByteArray b = p ? p->toBlob(&ok) : QByteArray();
    if (!ok)
        return false;
    bytes = b;
    return true;
}

QByteArray KesPropertySection::serialize() const
{
    const bool withDictionary = !m_names.isEmpty();
    const int count = int(m_properties.size()) + (withDictionary ? 1 : 0);
    QByteArray values;
    QList<QPair<quint32, quint32>> table;
    // Offsets count from the start of the section: 8 bytes of header, then 8 per table entry. With
    // two properties values start at 24; if the first is a VT_I2, it takes 4 + 2 bytes plus 2 of
    // padding, so the second starts at 32.
    const qint64 valuesStart = 8 + qint64(count) * 8;

    if (withDictionary) {
        table.append({kDictionaryId, quint32(valuesStart + values.size())});
        const bool wide = GetCodePage() == kUtf16CodePage;
        // Unlike the other entries the dictionary has no type word; its offset points straight at
        // the number of names.
        putU32(values, quint32(m_names.size()));
        for (const auto& entry : m_names) {
            putU32(values, entry.first);
            const QByteArray name = encodeText(entry.second);
            if (wide) {
                // In UTF-16 the length counts 16-bit units and each name is padded: "ab" has
                // length 3, takes 6 bytes and gets 2 more. In other code pages the length is in
                // bytes and the names are packed, with padding only after the last one.
                putU32(values, quint32(entry.second.size() + 1));
                values.append(name);
                values.append(2, '\0');
                pad4(values);
            } else {
                putU32(values, quint32(name.size() + 1));
                values.append(name);
                values.append('\0');
            }
        }
        pad4(values);
    }
    for (const KesProperty& p : m_properties) {
        table.append({p.GetID(), quint32(valuesStart + values.size())});
        putU32(values, p.GetType());
        values.append(p.GetRawValue());
        pad4(values);
    }

    QByteArray out;
    out.reserve(valuesStart + values.size());
    // The stored size covers the header and the table too, matching what parse checks against the
    // available bytes.
    putU32(out, quint32(valuesStart + values.size()));
    putU32(out, quint32(count));
    for (const auto& entry : table) {
        putU32(out, entry.first);
        putU32(out, entry.second);
    }
    out.append(values);
    return out;
}

namespace {

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

bool KesPropertySection::parse(const char* data, qint64 available, QString* error)
{
    const ByteReader whole(data, available);
    quint32 sectionSize = 0;
    quint32 count = 0;
    if (!whole.u32(0, sectionSize) || !whole.u32(4, count))
        return fail(error, QStringLiteral("section header is truncated"));
    // The stream may go on after this section, so from here on reads are limited to the claimed
    // size instead of `available`.
    if (sectionSize < 8 || sectionSize > available)
        return fail(error, QStringLiteral("section size %1 does not fit in the stream").arg(sectionSize));
    const ByteReader r(data, sectionSize);
    // Checked before memory is reserved, and it also guarantees that the table reads below are in
    // range. A section of 48 bytes can hold at most (48 - 8) / 8 = 5 entries.
    if (qint64(count) > (qint64(sectionSize) - 8) / 8)
        return fail(error, QStringLiteral("section claims %1 properties, more than its size holds").arg(count));

    struct Entry {
        quint32 id;
        quint32 offset;
    };
    QList<Entry> entries;
    entries.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        Entry e{};
        r.u32(8 + qint64(i) * 8, e.id);
        r.u32(12 + qint64(i) * 8, e.offset);
        // A value may not overlap the header or the table, and at least its first four bytes must
        // exist: the type word, or the dictionary's count.
        if (e.offset < 8 + qint64(count) * 8 || !r.has(e.offset, 4))
            return fail(error, QStringLiteral("property %1 has an offset outside its section").arg(e.id));
        entries.append(e);
    }
    // Values of unknown types end where the next value starts.
    QList<quint32> offsets;
    offsets.reserve(entries.size());
    for (const Entry& e : entries)
        offsets.append(e.offset);
    // Values need not be stored in table order, so the next value is looked up by offset rather
    // than by table position.
    std::sort(offsets.begin(), offsets.end());
    const auto extentOf = [&](quint32 offset) -> qint64 {
        // Takes the first offset strictly greater, so entries sharing an offset get the same
        // extent. With offsets 24 and 40 in a section of 56 bytes, both extents are 16.
        const auto next = std::upper_bound(offsets.cbegin(), offsets.cend(), offset);
        return (next == offsets.cend() ? qint64(sectionSize) : qint64(*next)) - offset;
    };

    QList<KesProperty> properties;
    QList<QPair<quint32, QString>> names;
    const Entry* dictionary = nullptr;
    QSet<quint32> seen;
    for (const Entry& e : entries) {
        if (seen.contains(e.id))
            continue; // the first of duplicated ids wins
        seen.insert(e.id);
        if (e.id == kDictionaryId) {
            // Only noted for now, since the code page that its names depend on may come later in
            // the table.
            dictionary = &e;
            continue;
        }
        quint32 type = 0;
        r.u32(e.offset, type);
        qint64 size = rawValueSize(r, e.offset + 4, type);
        if (size < 0) {
            if (isKnownType(type))
                return fail(error, QStringLiteral("property %1 has a value that runs past its section").arg(e.id));
            // A type this code does not know: keep its bytes up to the next value.
            size = qMax<qint64>(extentOf(e.offset) - 4, 0);
        }
        properties.append(KesProperty(e.id, type, QByteArray(r.at(e.offset + 4), size)));
    }

    if (dictionary) {
        // The code page governs how names are read; take it from what was parsed.
        KesPropertySection probe;
        probe.m_properties = properties;
        const bool wide = probe.GetCodePage() == kUtf16CodePage;
        quint32 n = 0;
        qint64 p = dictionary->offset;
        r.u32(p, n);
        p += 4;
        // Every name takes at least 8 bytes for its id and length, which bounds the loop before it
        // starts.
        if (qint64(n) > (qint64(sectionSize) - p) / 8)
            return fail(error, QStringLiteral("dictionary claims %1 names, more than its section holds").arg(n));
        for (quint32 i = 0; i < n; ++i) {
            quint32 id = 0;
            quint32 length = 0;
            if (!r.u32(p, id) || !r.u32(p + 4, length))
                return fail(error, QStringLiteral("dictionary is truncated"));
            p += 8;
            const qint64 bytes = wide ? qint64(length) * 2 : qint64(length);
            if (!r.has(p, bytes))
                return fail(error, QStringLiteral("dictionary name of property %1 runs past its section").arg(id));
            QByteArray chars(r.at(p), bytes);
            p += bytes;
            // Mirrors the padding written by serialize; narrow names follow each other directly.
            if (wide)
                p = (p + 3) & ~qint64(3);
            if (wide) {
                // Whole units are removed, because a single zero byte can be half of a character:
                // 41 00 00 00 is "A" and a NUL, and must end as 41 00.
                while (chars.size() >= 2 && chars.endsWith(QByteArray(2, '\0')))
                    chars.chop(2);
            } else {
                while (!chars.isEmpty() && chars.back() == '\0')
                    chars.chop(1);
            }
            names.append({id, probe.decodeText(chars)});
        }
    }

    // Reached only when nothing failed, so a rejected section leaves the previous properties and
    // names as they were.
    m_properties = properties;
    m_names = names;
    return true;
}
