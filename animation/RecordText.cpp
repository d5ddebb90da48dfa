/*
 * Walks a record text with one cursor and one failure flag. Each read returns at once when the
 * flag is down and lowers it when its own field is missing, so a chain of reads can be judged at
 * the end.
 */
#include "animation/RecordText.h"

#include "platform/TextNumbers.h"

#include <algorithm>
#include <climits>

namespace RecordText {

namespace {

// Parses an integer at `pos`; false (pos unchanged) without digits.
bool parseInt(const QString& text, int& pos, int& out)
{
    qint64 value = 0;
    if (!TextNumbers::ParseLeadingInteger(text, pos, value))
        return false;
    // Clamped while still 64-bit, since a plain cast would wrap: 3000000000 gives 2147483647.
    out = int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
    return true;
}

}

int LeadingInt(const QString& text)
{
    int pos = 0;
    int value = 0;
    return parseInt(text, pos, value) ? value : 0;
}

void Scanner::SkipBlanks()
{
    while (m_pos < m_text.size() && m_text[m_pos].isSpace())
        ++m_pos;
}

bool Scanner::Word(QString& out)
{
    if (!m_ok)
        return false;
    SkipBlanks();
    const int start = m_pos;
    while (m_pos < m_text.size() && !m_text[m_pos].isSpace())
        ++m_pos;
    if (m_pos == start)
        return m_ok = false;
    out = m_text.mid(start, m_pos - start);
    return true;
}

bool Scanner::Int(int& out)
{
    if (!m_ok)
        return false;
    return m_ok = parseInt(m_text, m_pos, out);
}

bool Scanner::Char(QChar& out)
{
    if (!m_ok)
        return false;
    SkipBlanks();
    if (m_pos >= m_text.size())
        return m_ok = false;
    out = m_text[m_pos++];
    return true;
}

bool Scanner::Expect(QChar c)
{
    if (!m_ok)
        return false;
    SkipBlanks();
    // A mismatch leaves the character unread, though the blanks before it are gone.
    if (m_pos >= m_text.size() || m_text[m_pos] != c)
        return m_ok = false;
    ++m_pos;
    return true;
}

bool Scanner::Pair(int& x, int& y)
{
    int a = 0;
    int b = 0;
    // The comma must touch the first number: "3, 4" is read, "3 ,4" fails. x and y are set
    // together, so a failed pair leaves both as they were.
    if (Int(a) && m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(',')) {
        ++m_pos;
        if (Int(b)) {
            x = a;
            y = b;
            return true;
        }
    }
    return m_ok = false;
}

}
