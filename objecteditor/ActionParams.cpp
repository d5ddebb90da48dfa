/*
 * Reads and rewrites the text forms of dialog parameters with plain functions that keep no state,
 * so each result depends on the arguments alone. Reading is lenient: a missing or unreadable piece
 * becomes an empty string, "0" or index 0 instead of an error. Stepping a relative number takes
 * its quotes off, reads the leading digits in 64 bits, adds the step, clamps to the int range and
 * quotes the result again through SetRelative.
 */
#include "objecteditor/ActionParams.h"

#include "platform/KesString.h"

#include <limits>

namespace ActionParams {

HowToDisplay ParseHowToDisplay(const QString& value)
{
    HowToDisplay d;
    const int first = value.indexOf(QLatin1Char(','));
    // Without a comma even the type stays empty, so "SlideIn" alone reads as no effect.
    if (first < 0)
        return d;
    d.type = KesString(value.left(first)).Unquote();
    const QString rest = value.mid(first + 1);
    const int second = rest.indexOf(QLatin1Char(','));
    if (second >= 0) {
        d.direction = KesString(rest.left(second)).Unquote();
        d.speed = KesString(rest.mid(second + 1)).Unquote();
    }
    return d;
}

int FindPrefix(const QStringList& entries, const QString& part)
{
    if (part.isEmpty())
        return 0;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].startsWith(part, Qt::CaseInsensitive))
            return i;
    return 0;
}

QStringList ParseParts(const QString& value, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QStringLiteral("0");
    if (value.isEmpty())
        return parts;
    // The last part takes whatever follows the last separator it owns.
    QStringList pieces = value.split(QLatin1Char(','));
    // With count 2, "1,2,3,4" folds into "1" and "2,3,4". A count of at least 1 is required for a
    // non-empty value.
    while (pieces.size() > count) {
        pieces[count - 1] += QLatin1Char(',') + pieces.takeAt(count);
    }
    // An empty piece replaces the default: "5,,7" gives "5", "" and "7", not "0" in the middle.
    for (int i = 0; i < pieces.size(); ++i)
        parts[i] = pieces[i];
    return parts;
}

bool IsQuoted(const QString& part)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    return part.size() >= 2 && part.startsWith(QLatin1Char('"')) && part.endsWith(QLatin1Char('"'));
}

static QString stripQuotes(QString part)
{
    while (part.startsWith(QLatin1Char('"')))
        part.remove(0, 1);
    while (part.endsWith(QLatin1Char('"')))
        part.chop(1);
    return part;
}

QString SetRelative(const QString& part, bool relative)
{
    if (!relative)
        return stripQuotes(part);
    QString p = part;
    if (!p.startsWith(QLatin1Char('"')))
        p.prepend(QLatin1Char('"'));
    // An empty part holds just the quote added above, which must not pass for the closing one; the
    // result is a pair of quotes.
    if (p.size() < 2 || !p.endsWith(QLatin1Char('"')))
        p.append(QLatin1Char('"'));
    return p;
}

// Reads a leading decimal number as far as it goes, saturating.
static qint64 leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    qint64 n = 0;
    for (; i < t.size() && t[i].isDigit(); ++i) {
        n = n * 10 + t[i].digitValue();
        // Held at one past the int maximum, n cannot overflow 64 bits on the next digit, and
        // -2147483648 stays reachable.
        if (n > std::numeric_limits<int>::max())
            n = qint64(std::numeric_limits<int>::max()) + 1;
    }
    return negative ? -n : n;
}

static int saturate(qint64 v)
{
    return int(qBound(qint64(std::numeric_limits<int>::min()), v, qint64(std::numeric_limits<int>::max())));
}

QString StepRelative(const QString& part, int delta, bool notBelowZero)
{
    int n = saturate(leadingNumber(stripQuotes(part)) + delta);
    if (notBelowZero && n < 0)
        n = 0;
    return SetRelative(QString::number(n), true);
}

QString StepPlain(const QString& part, int delta, int minimum, int maximum)
{
    // Text without a leading number counts as 0. A value outside the range is pulled in: "5000"
    // stepped down with maximum 1000 gives "1000".
    const qint64 n = leadingNumber(part) + delta;
    return QString::number(qBound(qint64(minimum), n, qint64(maximum)));
}

QStringList ParseNames(const QString& value)
{
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

int AddNames(QStringList& names, const QString& text)
{
    int added = 0;
    // The list grows during the loop, so "Go;go" adds one name.
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!names.contains(part, Qt::CaseInsensitive)) {
            names << part;
            ++added;
        }
    return added;
}

QString JoinNames(const QStringList& names) { return names.join(QLatin1Char(';')); }

QString InsertReference(const QString& text, int start, int length, const QString& reference, int* cursor)
{
    start = qBound(0, start, int(text.size()));
    // Depends on start being clamped first: for "abc", start 1 and length 9, the length becomes 2.
    length = qBound(0, length, int(text.size()) - start);
    const QString inserted = QStringLiteral("<<") + reference + QStringLiteral(">>");
    if (cursor)
        *cursor = start + int(inserted.size());
    return text.left(start) + inserted + text.mid(start + length);
}

bool PasswordsMatch(const QString& first, const QString& second) { return first == second; }
}
