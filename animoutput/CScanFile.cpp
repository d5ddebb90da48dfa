/*
 * Expands template lines in one pass, using a small ordered list of name/value pairs both to
 * decide which sections stay and to fill in marked names. Names must be set before the expansion
 * runs, since a section naming an unset one is an error. The result is gathered apart from the
 * caller's list and handed over only once the whole template has proved well formed.
 */
#include "animoutput/CScanFile.h"

namespace {
const QString kMark = QStringLiteral("$$");
const QString kCrLf = QStringLiteral("\r\n");
}

void CScanFile::UpdateMap(const QString& name, const QString& value)
{
    for (auto& entry : m_map)
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    m_map.append({name, value});
}

// The pointer refers into the map, so it must not be kept across a later UpdateMap or
// SetupReplacementMap.
const QString* CScanFile::Find(const QString& name) const
{
    for (const auto& entry : m_map)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

QString CScanFile::Replace(const QString& line) const
{
    // One pass from left to right: replaced values are never scanned again,
    // so a value holding "$$" cannot expand itself.
    QString out;
    int pos = 0;
    while (pos < line.size()) {
        const int open = line.indexOf(kMark, pos);
        if (open < 0)
            break;
        const int close = line.indexOf(kMark, open + 2);
        if (close < 0)
            break;
        const QString name = line.mid(open + 2, close - open - 2);
        if (const QString* value = Find(name)) {
            out += line.mid(pos, open - pos);
            out += *value;
            pos = close + 2;
        } else {
            // Not a mapped name: keep the first mark and look again after it.
            out += line.mid(pos, open + 2 - pos);
            // Only the opening mark is passed, so the closing one can open the next name: with
            // just B mapped to 1, "$$A$$B$$" gives "$$A1".
            pos = open + 2;
        }
    }
    out += line.mid(pos);
    return out;
}

bool CScanFile::UpdateArrayFromMap(QStringList& out)
{
    m_error.clear();
    QStringList result;
    // Open sections, and how many of them (from the outside) are kept.
    QList<int> openedAt;
    // Never exceeds the number of open sections; a line is kept exactly when the two are equal.
    int keptDepth = 0;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString line = m_lines[i];
        QString directive = line;
        while (directive.endsWith(QLatin1Char(' ')) || directive.endsWith(QLatin1Char('\t')))
            directive.chop(1);
        // "#IF" must start the line and be followed by a space or nothing; something like "#IFX"
        // is ordinary text.
        if (directive.startsWith(QLatin1String("#IF")) && (directive.size() == 3 || directive[3] == QLatin1Char(' '))) {
            const QString arg = directive.mid(3).trimmed();
            // Five characters is two marks around a one-letter name; the minimum also stops "$$$"
            // from passing with overlapping marks.
            if (arg.size() < 5 || !arg.startsWith(kMark) || !arg.endsWith(kMark) || arg.mid(2, arg.size() - 4).contains(kMark)) {
                m_error = QStringLiteral("line %1: \"#IF\" needs one name in \"$$\" marks").arg(i + 1);
                return false;
            }
            const QString name = arg.mid(2, arg.size() - 4);
            const QString* value = Find(name);
            // This applies inside dropped sections too, so a bad name is reported whatever the
            // flags are.
            if (!value) {
                m_error = QStringLiteral("line %1: \"#IF\" names \"%2\", which has no value").arg(i + 1).arg(name);
                return false;
            }
            const bool outerKept = keptDepth == openedAt.size();
            openedAt.append(i + 1);
            // With a FALSE section around a TRUE one, the depth stays 0 while two are open, so the
            // inner text is dropped as well.
            if (outerKept && *value == QLatin1String("TRUE"))
                ++keptDepth;
            continue;
        }
        if (directive == QLatin1String("#ENDIF")) {
            if (openedAt.isEmpty()) {
                m_error = QStringLiteral("line %1: \"#ENDIF\" without \"#IF\"").arg(i + 1);
                return false;
            }
            // Only a kept section was counted, so closing a dropped one leaves the depth alone.
            if (keptDepth == openedAt.size())
                --keptDepth;
            openedAt.removeLast();
            continue;
        }
        if (keptDepth != openedAt.size())
            continue;
        result.append(Replace(line) + kCrLf);
    }
    if (!openedAt.isEmpty()) {
        m_error = QStringLiteral("line %1: \"#IF\" is never closed by \"#ENDIF\"").arg(openedAt.last());
        return false;
    }
    out += result;
    return true;
}

QStringList CScanFile::SplitLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // An empty text therefore gives no lines, while "a" followed by two line ends gives "a" and
    // one empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
