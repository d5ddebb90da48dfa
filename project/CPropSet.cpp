/*
 * Keeps a record of the project file as a property set built around the section of one format id,
 * and moves it between memory and a named stream. Typed getters and setters reach the values
 * through m_section, which points into the sections held by the base class. Whatever rebuilds,
 * copies or replaces those sections therefore has to set m_section again before the next access.
 */
#include "project/CPropSet.h"

#include "platform/storage/Storage.h"

#include <QGuiApplication>
#include <QScreen>

const QString CPropSet::kContentsStream = QStringLiteral("Contents");

CPropSet::CPropSet(const Guid& formatId)
{
    InitSection(formatId);
}

CPropSet::~CPropSet() = default;

// The base is copied first, so GetSection finds the section inside this object. Copying the
// pointer from other would tie the copy to the other set's section.
CPropSet::CPropSet(const CPropSet& other)
    : KesPropertySet(other), m_formatId(other.m_formatId), m_section(GetSection(m_formatId))
{
}

CPropSet& CPropSet::operator=(const CPropSet& other)
{
    KesPropertySet::operator=(other);
    m_formatId = other.m_formatId;
    m_section = GetSection(m_formatId);
    return *this;
}

void CPropSet::InitSection(const Guid& formatId)
{
    m_formatId = formatId;
    RemoveAll();
    SetFormatVersion(0);
    SetOSVersion(kDefaultOSVersion);
    SetClassID(formatId);
    // The new section has to be in place before the base names, Version and Name are written,
    // because those setters go through m_section.
    m_section = AddSection(formatId);
    m_section->SetSectionName(kContentsStream);
    // The project file's 8-bit strings are UTF-8.
    m_section->SetCodePage(KesPropertySection::kUtf8CodePage);
    SetBaseNames();
    SetVersion(0x10000);
    SetName(QString());
}

void CPropSet::SetBaseNames()
{
    m_section->SetName(PID_VERSION, QStringLiteral("Version"));
    m_section->SetName(PID_NAME, QStringLiteral("Name"));
    m_section->SetName(PID_STYLE, QStringLiteral("Style"));
}

void CPropSet::SetName(const QString& name)
{
    SetString(PID_NAME, name.isNull() ? QStringLiteral("") : name);
}

QString CPropSet::GetName() const
{
    return GetString(PID_NAME);
}

void CPropSet::SetDWordPair(quint32 pid, const quint32* pair)
{
    if (pair)
        SetDWordPair(pid, pair[0], pair[1]);
    else
        SetDWordPair(pid, 0, 0);
}

void CPropSet::SetDWordPair(quint32 pid, quint32 first, quint32 second)
{
    m_section->SetUInt32Vector(pid, {first, second});
}

bool CPropSet::GetDWordVector(quint32 pid, QList<quint32>& values) const
{
    return m_section->GetUInt32Vector(pid, values);
}

void CPropSet::SetDWordVector(quint32 pid, const QList<quint32>& values)
{
    m_section->SetUInt32Vector(pid, values);
}

bool CPropSet::GetStringVector(quint32 pid, QStringList& texts) const
{
    return m_section->GetStringVector(pid, texts);
}

void CPropSet::SetStringVector(quint32 pid, const QStringList& texts)
{
    m_section->SetStringVector(pid, texts);
}

bool CPropSet::GetBlob(quint32 pid, const char** data, quint32* size) const
{
    // Both outputs are cleared first, so a false return leaves null and 0. Either pointer may be
    // null when the caller does not want that value.
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
    const KesProperty* p = m_section->Get(pid);
    if (!p || p->GetType() != PropVt::VT_BLOB)
        return false;
    bool ok = false;
    const QByteArray bytes = p->toBlob(&ok);
    // A blob without bytes gives false, just like an absent one.
    if (!ok || bytes.isEmpty())
        return false;
    // The raw value is a 32-bit count followed by the bytes.
    if (data)
        *data = p->GetRawValue().constData() + 4;
    if (size)
        *size = quint32(bytes.size());
    return true;
}

bool CPropSet::GetBlob(quint32 pid, QByteArray& bytes) const
{
    const char* data = nullptr;
    quint32 size = 0;
    if (!GetBlob(pid, &data, &size)) {
        bytes.clear();
        return false;
    }
    // The bytes are copied here, so the array stays valid after the property changes or the set is
    // gone.
    bytes = QByteArray(data, qsizetype(size));
    return true;
}

bool CPropSet::SetBlob(quint32 pid, const char* bytes, quint32 size)
{
    // A null pointer or a zero size stores a blob without bytes, which GetBlob then reports as
    // false.
    return m_section->Set(KesProperty::fromBlob(pid, size && bytes ? QByteArray(bytes, qsizetype(size)) : QByteArray()));
}

bool CPropSet::ReadFromStorage(Storage* storage, const QString& streamName)
{
    if (!storage)
        return false;
    StreamPtr stream = storage->openStream(streamName);
    if (!stream)
        return false;
    if (!ReadFromStream(*stream))
        return false;
    // Reading has replaced the sections, so the old pointer no longer counts and the section is
    // looked up again by format id.
    m_section = GetSection(m_formatId);
    if (m_section)
        return true;
    // Whatever the stream held is not this record: keep an empty section so
    // that the getters give their fallbacks and the setters still work.
    RemoveAll();
    // No Version is written to this section, so GetVersion gives 0 here and not the 0x10000 set by
    // InitSection.
    m_section = AddSection(m_formatId);
    m_section->SetSectionName(kContentsStream);
    return false;
}

bool CPropSet::WriteToStorage(Storage* storage, const QString& streamName) const
{
    if (!storage)
        return false;
    StreamPtr stream = storage->createStream(streamName);
    return stream && WriteToStream(*stream);
}

quint32 CPropSet::GetUInt(quint32 pid, quint32 fallback) const
{
    const auto v = m_section->GetInteger(pid);
    // The cast keeps the low 32 bits: a stored -1 comes back as 4294967295, while GetInt gives -1.
    return v ? quint32(*v) : fallback;
}

void CPropSet::SetUInt(quint32 pid, quint32 value)
{
    m_section->SetUInt32(pid, value);
}

qint32 CPropSet::GetInt(quint32 pid, qint32 fallback) const
{
    const auto v = m_section->GetInteger(pid);
    return v ? qint32(*v) : fallback;
}

void CPropSet::SetInt(quint32 pid, qint32 value)
{
    m_section->SetInt32(pid, value);
}

QString CPropSet::GetString(quint32 pid) const
{
    return m_section->GetString(pid);
}

void CPropSet::SetString(quint32 pid, const QString& text)
{
    m_section->SetString(pid, text);
}

void CPropSet::SetPropertyName(quint32 pid, const QString& name)
{
    m_section->SetName(pid, name);
}

QSize CPropSet::screenSize()
{
    // A screen can be asked for only under a QGuiApplication. With no application, a plain
    // QCoreApplication or no screen, the size is 1024 by 768.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* s = QGuiApplication::primaryScreen())
            return s->size();
    }
    return QSize(1024, 768);
}
