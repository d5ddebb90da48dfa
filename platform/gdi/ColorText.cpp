/*
 * Turns colours into decimal text and back; reading has no way to report an error, so out-of-range
 * numbers are clamped instead.
 */
#include "platform/gdi/ColorText.h"

#include "platform/TextNumbers.h"

#include <algorithm>
#include <climits>

namespace {

qint64 leadingNumber(QStringView text) { return TextNumbers::LeadingInteger(text); }

int component(QStringView text)
{
    return int(std::clamp<qint64>(leadingNumber(text), 0, 255));
}

}

COLORREF ColorFromText(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const int first = text.indexOf(QLatin1Char(','));
    // Clamping to the int range first keeps the bit pattern of negative numbers: "-1" becomes
    // 0xFFFFFFFF, while anything above INT_MAX becomes 0x7FFFFFFF.
    if (first < 0)
        return COLORREF(quint32(qint32(std::clamp<qint64>(leadingNumber(text), INT_MIN, INT_MAX))));
    const QStringView view(text);
    const int red = component(view.left(first));
    int green = 0;
    int blue = 0;
    const int second = text.indexOf(QLatin1Char(','), first + 1);
    if (second >= 0) {
        // The length leaves out both commas: in "1,22,3" they stand at 1 and 4, giving 4 - 1 - 1 =
        // 2 characters.
        green = component(view.mid(first + 1, second - first - 1));
        blue = component(view.mid(second + 1));
    }
    return RGB(red, green, blue);
}

QString ColorToText(COLORREF colour)
{
    return QStringLiteral("%1, %2, %3").arg(GetRValue(colour)).arg(GetGValue(colour)).arg(GetBValue(colour));
}

QString ColorToRecordText(COLORREF colour)
{
    return QStringLiteral("%1,%2,%3").arg(GetRValue(colour)).arg(GetGValue(colour)).arg(GetBValue(colour));
}
