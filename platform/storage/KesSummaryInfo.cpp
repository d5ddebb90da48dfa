/*
 * Keeps document details as typed properties in one section of a property set and converts them to
 * and from texts, dates and durations. The constructor adds that section and a read is accepted
 * only if it has one, so the other methods use the section pointer without a null test. Times come
 * from the replaceable clock; the edit-time mark lives only in memory, while the total is stored
 * in the section.
 */
#include "platform/storage/KesSummaryInfo.h"

#include "platform/storage/Storage.h"

const Guid KesSummaryInfo::kFormatId(0xF29F85E0, 0x4FF9, 0x1068, 0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9);
const QString KesSummaryInfo::kStreamName = QStringLiteral("\005SummaryInformation");

namespace {
// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr qint64 kEpochDifference = 116444736000000000LL;
constexpr qint64 kTicksPerSecond = 10000000LL;
} // namespace

KesSummaryInfo::KesSummaryInfo() : m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    KesPropertySection* s = m_set.AddSection(kFormatId);
    s->SetCodePage(KesPropertySection::kUtf8CodePage);
}

QString KesSummaryInfo::text(quint32 id) const
{
    const QString s = m_set.GetSection(kFormatId)->GetString(id);
    return s.isNull() ? QString(QStringLiteral("")) : s;
}

void KesSummaryInfo::SetRevNum(quint32 revision)
{
    setText(PID_REVNUMBER, QString::number(revision));
}

void KesSummaryInfo::IncrRevNum()
{
    bool ok = false;
    // Text that is not a number, or no text, restarts at 1; a 7 with spaces around it becomes 8.
    const quint32 current = GetRevNum().trimmed().toUInt(&ok);
    SetRevNum(ok ? current + 1 : 1);
}

qint32 KesSummaryInfo::GetNumPages() const
{
    return qint32(m_set.GetSection(kFormatId)->GetInteger(PID_PAGECOUNT).value_or(0));
}

QString KesSummaryInfo::GetSecurity() const
{
    return QString::number(m_set.GetSection(kFormatId)->GetInteger(PID_SECURITY).value_or(0));
}

void KesSummaryInfo::StartEditTimeCount()
{
    m_editStart = now();
}

void KesSummaryInfo::AddCountToEditTime()
{
    if (!m_editStart.isValid())
        return;
    // A clock that was set back adds nothing instead of reducing the total.
    const qint64 seconds = qMax<qint64>(0, m_editStart.secsTo(now()));
    // The total is a duration in 100-nanosecond ticks, so no epoch offset is added: 90 seconds are
    // stored as 900000000.
    const quint64 total = quint64(GetEditTimeSeconds() + seconds) * quint64(kTicksPerSecond);
    m_set.GetSection(kFormatId)->Set(KesProperty::fromFileTime(PID_EDITTIME, total));
    // Moving the mark keeps the next call from counting the same span again: marked at 10:00,
    // calls at 10:05 and 10:07 add 300 and 120 seconds.
    m_editStart = now();
}

qint64 KesSummaryInfo::GetEditTimeSeconds() const
{
    const KesProperty* p = m_set.GetSection(kFormatId)->Get(PID_EDITTIME);
    bool ok = false;
    const quint64 ticks = p ? p->toFileTime(&ok) : 0;
    return ok ? qint64(ticks / quint64(kTicksPerSecond)) : 0;
}

QString KesSummaryInfo::GetEditTime() const
{
    const qint64 s = GetEditTimeSeconds();
    // Hours are not wrapped into days: 3725 seconds give 1:02:05, 360000 give 100:00:00.
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

quint64 KesSummaryInfo::toFileTime(const QDateTime& utc)
{
    return quint64(utc.toMSecsSinceEpoch() * 10000 + kEpochDifference);
}

QDateTime KesSummaryInfo::fromFileTime(quint64 fileTime)
{
    // The subtraction is signed, so times before 1970 give negative milliseconds; ticks below a
    // millisecond are dropped.
    const qint64 ms = (qint64(fileTime) - kEpochDifference) / 10000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

void KesSummaryInfo::setDate(quint32 id, const QDateTime& when)
{
    m_set.GetSection(kFormatId)->Set(KesProperty::fromFileTime(id, toFileTime(when)));
}

QDateTime KesSummaryInfo::date(quint32 id) const
{
    const KesProperty* p = m_set.GetSection(kFormatId)->Get(id);
    bool ok = false;
    const quint64 ticks = p ? p->toFileTime(&ok) : 0;
    // A stored zero counts as not recorded, rather than as a date in 1601.
    if (!ok || ticks == 0)
        return QDateTime();
    return fromFileTime(ticks);
}

QString KesSummaryInfo::dateText(quint32 id) const
{
    const QDateTime d = date(id);
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd hh:mm")) : QString(QStringLiteral(""));
}

bool KesSummaryInfo::ReadFromStorage(Storage& root, QString* error)
{
    StreamPtr stream = root.openStream(kStreamName);
    if (!stream) {
        if (error)
            *error = QStringLiteral("no summary information");
        return false;
    }
    KesPropertySet read;
    if (!read.ReadFromStream(*stream, error))
        return false;
    if (!read.GetSection(kFormatId)) {
        if (error)
            *error = QStringLiteral("the summary information has no summary section");
        return false;
    }
    m_set = read;
    return true;
}

bool KesSummaryInfo::WriteToStorage(Storage& root) const
{
    // createStream puts an empty stream in place of an old one, so a shorter set leaves no old
    // bytes behind it.
    StreamPtr stream = root.createStream(kStreamName);
    return stream && m_set.WriteToStream(*stream);
}
