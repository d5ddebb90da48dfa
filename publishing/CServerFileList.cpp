/*
 * Decides, from the entries kept of an earlier distribution, whether a file must be copied again.
 * ParseLine splits an entry at its bars and serves both ParseEntry and ShouldCopy; MakeEntry and
 * TimeText write the form it reads. ShouldCopy looks for an old entry with the same source or file
 * name, compares the times and, when that settles nothing, asks the user. The answer stays in
 * m_answer between calls.
 */
#include "publishing/CServerFileList.h"

#include "platform/KesString.h"
#include "platform/StringTable.h"
#include "publishing/PublishingStrings.h"
#include "publishing/TextScan.h"
#include "publishing/YesToAll.h"

#include <QDateTime>

#include <ctime>

namespace {

bool isComment(const QString& line) { return line.trimmed().startsWith(QLatin1Char(';')); }

// The entry's time as a calendar time; false when it is not six numbers.
bool scanTime(const QString& text, std::time_t& out)
{
    int v[6];
    if (TextScan::Ints(text, v, 6) != 6)
        return false;
    std::tm t = {};
    // struct tm counts months from 0 and years from 1900: "12 21 2026 10 46 5" gives tm_mon 11 and
    // tm_year 126. The negative tm_isdst lets mktime work out daylight saving itself.
    t.tm_mon = v[0] - 1;
    t.tm_mday = v[1];
    t.tm_year = v[2] - 1900;
    t.tm_hour = v[3];
    t.tm_min = v[4];
    t.tm_sec = v[5];
    t.tm_isdst = -1;
    out = std::mktime(&t);
    return true;
}

} // namespace

bool CServerFileList::ParseLine(const QString& text, QString* source, QString* destination, QString* flag,
                                QString* time)
{
    const QString line = text.trimmed();
    static constexpr int limits[4] = {kMaxFlag, kMaxPath, kMaxPath, kMaxTime};
    QString fields[4];
    int pos = 0;
    // Each turn after the first starts at the bar that ended the field before. In
    // "A|x.gif|img/x.gif|12 21 2026 10 46 5" the flag ends at 1, so the source runs from 2 to the
    // bar at 7.
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (pos >= line.size() || line.at(pos) != QLatin1Char('|'))
                return false;
            ++pos;
        }
        const int bar = line.indexOf(QLatin1Char('|'), pos);
        const int end = bar < 0 ? int(line.size()) : bar;
        if (end == pos || end - pos > limits[i])
            return false;
        fields[i] = line.mid(pos, end - pos);
        pos = end;
    }
    if (flag)
        *flag = fields[0];
    if (source)
        *source = fields[1];
    if (destination)
        *destination = fields[2];
    if (time)
        *time = fields[3];
    return true;
}

bool CServerFileList::ParseEntry(int index, QString* source, QString* destination, QString* flag,
                                 QString* time) const
{
    if (index < 0 || index >= size())
        return false;
    return ParseLine(at(index), source, destination, flag, time);
}

QString CServerFileList::MakeEntry(const QString& flag, const QString& source, const QString& destination,
                                   const QString& time)
{
    return flag + QLatin1Char('|') + source + QLatin1Char('|') + destination + QLatin1Char('|') + time;
}

QString CServerFileList::TimeText(const QDateTime& localTime)
{
    const QDateTime t = localTime.toLocalTime();
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(t.date().month())
        .arg(t.date().day())
        .arg(t.date().year())
        .arg(t.time().hour())
        .arg(t.time().minute())
        .arg(t.time().second());
}

int CServerFileList::ShouldCopy(const QString& newEntry)
{
    if (isComment(newEntry))
        return 1;
    QString newSource, newTime;
    ParseLine(newEntry, &newSource, nullptr, nullptr, &newTime);
    newSource = newSource.trimmed();
    const QString newName = KesString(newSource).GetFileName();

    // Points at oldSource, which is declared outside the loop so that it is still there
    // afterwards; the break on a match keeps later lines from overwriting it.
    const QString* matchSource = nullptr;
    QString oldSource, oldTime;
    bool sameFolder = false;
    for (const QString& line : *this) {
        if (isComment(line))
            continue;
        // An entry that does not read as four fields cannot stand for a file.
        if (!ParseLine(line, &oldSource, nullptr, nullptr, &oldTime))
            continue;
        oldSource = oldSource.trimmed();
        if (oldSource.compare(newSource, Qt::CaseInsensitive) == 0) {
            sameFolder = true;
            matchSource = &oldSource;
            break;
        }
        if (KesString(oldSource).GetFileName().compare(newName, Qt::CaseInsensitive) == 0) {
            matchSource = &oldSource;
            break;
        }
    }
    if (!matchSource)
        return 1;

    std::time_t oldT = 0, newT = 0;
    // Only the same source with two readable, equal times skips the copy here; a match by name
    // alone goes on to the answer below, whatever its time.
    if (sameFolder && scanTime(oldTime, oldT) && scanTime(newTime, newT) && oldT == newT)
        return 0;

    if (!YesToAll::IsSticky(m_answer)) {
        PublishingStrings::load();
        const QString message = KesString(*matchSource).GetFileName()
            + StringTable::text(sameFolder ? PublishingStrings::IDS_FILE_MODIFIED
                                           : PublishingStrings::IDS_NEW_SOURCE_DIRECTORY);
        m_answer = YesToAllPrompt::current()->ask(StringTable::text(PublishingStrings::IDS_COPY_FILE_CAPTION), message);
    }
    // The caller gets the low two bits; m_answer keeps the whole value, which IsSticky tests at
    // the next call.
    return m_answer & 3;
}
