#include "platform/gdi/ColorText.h"

#include <algorithm>
#include <climits>

namespace {

// The decimal number at the start of the text, after leading blanks, with an
// optional sign; 0 without digits. Saturates instead of overflowing.
qint64 leadingNumber(QStringView text)
{
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
        if (value < (qint64(1) << 40))
            value = value * 10 + (text[i].unicode() - '0');
        ++i;
    }
    return negative ? -value : value;
}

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
    if (first < 0)
        return COLORREF(quint32(qint32(std::clamp<qint64>(leadingNumber(text), INT_MIN, INT_MAX))));
    const QStringView view(text);
    const int red = component(view.left(first));
    int green = 0;
    int blue = 0;
    const int second = text.indexOf(QLatin1Char(','), first + 1);
    if (second >= 0) {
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
