/*
 * Parses decimal integers inside a text, moving a position past what was read so that calls can
 * follow one another.
 */
#include "platform/TextNumbers.h"

namespace TextNumbers {

bool ParseLeadingInteger(QStringView text, int& pos, qint64& value)
{
    int i = pos;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const int digitsStart = i;
    qint64 v = 0;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        // Growth stops at 2^40, so v stays below about 1.1e13 and cannot overflow; further digits
        // are still skipped, leaving pos after the whole number.
        if (v < (qint64(1) << 40))
            v = v * 10 + (text[i].unicode() - '0');
        ++i;
    }
    if (i == digitsStart)
        return false;
    value = negative ? -v : v;
    pos = i;
    return true;
}

qint64 LeadingInteger(QStringView text)
{
    int pos = 0;
    qint64 value = 0;
    return ParseLeadingInteger(text, pos, value) ? value : 0;
}

}
