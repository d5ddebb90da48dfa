/*
 * Scans numbers and words out of a string at a position the caller holds. The single readers
 * advance a local copy of that position and write position and result only on success, so after a
 * failed read the caller can try again from the same place.
 */
#include "publishing/TextScan.h"

#include <limits>

namespace {
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QLatin1Char('\v') || c == QLatin1Char('\f');
}
void skipBlanks(const QString& text, int& pos)
{
    while (pos < text.size() && isBlank(text.at(pos)))
        ++pos;
}
}

bool TextScan::Int(const QString& text, int& pos, int& value)
{
    int p = pos;
    skipBlanks(text, p);
    bool negative = false;
    if (p < text.size() && (text.at(p) == QLatin1Char('-') || text.at(p) == QLatin1Char('+'))) {
        negative = text.at(p) == QLatin1Char('-');
        ++p;
    }
    const int digitsStart = p;
    qint64 magnitude = 0;
    while (p < text.size() && text.at(p) >= QLatin1Char('0') && text.at(p) <= QLatin1Char('9')) {
        magnitude = magnitude * 10 + (text.at(p).unicode() - '0');
        // One above the int maximum is let through here so that -2147483648 can be read; the sign
        // decides below. Stopping at once also keeps a long run of digits from overflowing the
        // 64-bit magnitude.
        if (magnitude > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
        ++p;
    }
    if (p == digitsStart)
        return false;
    const qint64 signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int>::max() || signedValue < std::numeric_limits<int>::min())
        return false;
    value = int(signedValue);
    pos = p;
    return true;
}

int TextScan::Ints(const QString& text, int* out, int count)
{
    int pos = 0;
    for (int i = 0; i < count; ++i)
        if (!Int(text, pos, out[i]))
            return i;
    return count;
}

bool TextScan::Word(const QString& text, int& pos, int maxLength, QString& word)
{
    int p = pos;
    skipBlanks(text, p);
    const int start = p;
    while (p < text.size() && !isBlank(text.at(p)))
        ++p;
    // A word that is too long is refused whole, not cut.
    if (p == start || p - start > maxLength)
        return false;
    word = text.mid(start, p - start);
    pos = p;
    return true;
}
