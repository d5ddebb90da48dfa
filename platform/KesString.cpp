/*
 * Takes paths apart and joins them as plain text, finds whole tokens outside double quotes, and
 * turns a file's base name into a Java class name. The path getters rest on lastSeparator, which
 * accepts both slashes, and build on one another: base and extension come from the file name, and
 * the class name comes from the base. The path helpers do not ask the file system, so links are
 * not followed and a missing file makes no difference. They return new strings, while
 * ReplaceUnquotedString changes the object itself and shares its search with IsTokenFound.
 */
#include "platform/KesString.h"

#include "platform/StringTable.h"

#include <QSet>
#include <QStringList>

namespace {

// The -1 for "no separator" is part of the contract: GetFileName starts at -1 + 1 = 0 and so
// returns the whole string.
int lastSeparator(const QString& s)
{
    for (int i = s.size() - 1; i >= 0; --i)
        if (KesString::IsSeparator(s[i]))
            return i;
    return -1;
}

// Letters and digits beyond ASCII count too, so a token next to an accented letter is part of a
// longer name.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Positions of whole-token matches of `token` that lie outside double quotes.
QList<int> tokenPositions(const QString& text, const QString& token, Qt::CaseSensitivity cs)
{
    QList<int> found;
    // An empty token would match at every position, and token[0] below needs at least one
    // character.
    if (token.isEmpty())
        return found;
    bool inQuotes = false;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('"')) {
            // Every double quote toggles the state. A backslash before it does not escape it, and
            // an unclosed quote hides the rest of the text.
            inQuotes = !inQuotes;
            continue;
        }
        if (inQuotes)
            continue;
        if (QStringView(text).mid(i, token.size()).compare(token, cs) != 0)
            continue;
        // A boundary matters only where a name character of the token would touch another one.
        // Searching "ab" in "ab cab ab" finds 0 and 7; the match at 4 is refused because "c"
        // stands before it. A token that starts or ends with punctuation needs no boundary on that
        // side.
        const bool startOk = i == 0 || !isNameChar(text[i - 1]) || !isNameChar(token[0]);
        const int end = i + token.size();
        const bool endOk = end >= text.size() || !isNameChar(text[end]) || !isNameChar(token.back());
        if (startOk && endOk) {
            found.append(i);
            // With the loop's ++i the search goes on at `end`, so matches never overlap, which
            // ReplaceUnquotedString relies on.
            i = end - 1;
        }
    }
    return found;
}

}

KesString KesString::FromId(int stringId) { return KesString(StringTable::text(stringId)); }

KesString KesString::GetPath() const
{
    const int sep = lastSeparator(*this);
    return sep < 0 ? KesString() : KesString(left(sep + 1));
}

KesString KesString::GetFileName() const { return KesString(mid(lastSeparator(*this) + 1)); }

KesString KesString::GetFileBase() const
{
    const KesString name = GetFileName();
    // The last dot decides: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty base.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : KesString(name.left(dot));
}

KesString KesString::GetExt() const
{
    const KesString name = GetFileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? KesString() : KesString(name.mid(dot + 1));
}

KesString KesString::ReplaceExt(const QString& ext) const
{
    const int sep = lastSeparator(*this);
    const int dot = lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder: in "a.b/c" the dot is at 1 and the
    // separator at 3, so the whole path is the stem and the extension is appended to it.
    const QString stem = (dot > sep) ? left(dot) : QString(*this);
    if (ext.isEmpty())
        return KesString(stem);
    return KesString(stem + (ext.startsWith(QLatin1Char('.')) ? ext : QLatin1Char('.') + ext));
}

KesString KesString::MakePathString() const
{
    // Adding a separator to an empty path would turn "no folder" into the root folder.
    if (isEmpty() || IsSeparator(back()))
        return *this;
    return KesString(*this + QLatin1Char('/'));
}

KesString KesString::AppendDir(const QString& dir) const
{
    QString d = dir;
    // Leading separators of `dir` go, so that "a" and "/b" join as "a/b/". When this path is empty
    // they stay, and an absolute `dir` remains absolute.
    while (!d.isEmpty() && IsSeparator(d[0]) && !isEmpty())
        d.remove(0, 1);
    return KesString(MakePathString() + d).MakePathString();
}

KesString KesString::AppendFile(const QString& file) const
{
    QString f = file;
    while (!f.isEmpty() && IsSeparator(f[0]) && !isEmpty())
        f.remove(0, 1);
    return KesString(MakePathString() + f);
}

KesString KesString::GetLastDir() const
{
    // The file name is cut off first, then all separators at the end, so "a/b//c.txt" goes through
    // "a/b//" and "a/b" to "b". A path without a folder part gives an empty name.
    QString folder = GetPath();
    while (!folder.isEmpty() && IsSeparator(folder.back()))
        folder.chop(1);
    return KesString(folder).GetFileName();
}

KesString KesString::RemoveDirDots() const
{
    QString text = *this;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = text.startsWith(QLatin1Char('/'));
    const bool trailing = text.endsWith(QLatin1Char('/'));
    QStringList out;
    for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A ".." takes back the folder before it, but never another "..". With nothing to take
            // back it is kept in a relative path and dropped in an absolute one: "a/../../b" gives
            // "../b", and "/../b" gives "/b".
            if (!out.isEmpty() && out.last() != QLatin1String(".."))
                out.removeLast();
            else if (!absolute)
                out << part;
            continue;
        }
        out << part;
    }
    QString result = (absolute ? QStringLiteral("/") : QString()) + out.join(QLatin1Char('/'));
    if (trailing && !result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

// Unlike RemoveDirDots this keeps ".." parts, since dropping "x/.." can name another folder when x
// is a link.
KesString KesString::NormalizedPath() const
{
    QString s = *this;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = s.startsWith(QLatin1Char('/'));
    const bool trailing = s.endsWith(QLatin1Char('/'));
    QStringList parts;
    for (const QString& p : s.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (p != QLatin1String("."))
            parts.append(p);
    QString out = (absolute ? QStringLiteral("/") : QString()) + parts.join(QLatin1Char('/'));
    // Without the check for parts, "./" would become "/", the root, instead of an empty path.
    if (trailing && !parts.isEmpty())
        out += QLatin1Char('/');
    return KesString(out);
}

bool KesString::PathsEqual(const QString& a, const QString& b, Qt::CaseSensitivity cs)
{
    QString na = KesString(a).NormalizedPath();
    QString nb = KesString(b).NormalizedPath();
    // A trailing separator does not count, so "a//b/" equals "a\b". The size check keeps "/" from
    // shrinking to an empty string and matching an empty path.
    if (na.size() > 1 && na.endsWith(QLatin1Char('/')))
        na.chop(1);
    if (nb.size() > 1 && nb.endsWith(QLatin1Char('/')))
        nb.chop(1);
    return na.compare(nb, cs) == 0;
}

// Looks at the prefix alone, ignoring case and surrounding spaces; the rest of the address is not
// checked.
bool KesString::IsWWW() const
{
    const QString t = trimmed();
    for (const char* prefix : {"http://", "https://", "ftp://", "www.", "file://"})
        if (t.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {
// Names a generated class cannot take: the words of the Java language, the
// type names restricted since, and the names the player's source refers to
// (its constants class and the library types it imports or names), which a
// class of the same name in its package would hide or clash with.
bool isReservedClassName(const QString& name)
{
    // Built at the first call and kept for the life of the program. The lookup is case-sensitive,
    // so "class" is reserved and "Class" is not.
    static const QSet<QString> reserved = [] {
        QSet<QString> set;
        for (const char* word :
             {"abstract", "assert", "boolean", "break", "byte", "case", "catch", "char", "class", "const", "continue",
              "default", "do", "double", "else", "enum", "extends", "final", "finally", "float", "for", "goto", "if",
              "implements", "import", "instanceof", "int", "interface", "long", "native", "new", "package", "private",
              "protected", "public", "return", "short", "static", "strictfp", "super", "switch", "synchronized", "this",
              "throw", "throws", "transient", "try", "void", "volatile", "while", "true", "false", "null", "_",
              "var", "yield", "record", "sealed", "permits",
              "QOXDef", "Applet", "AudioClip", "AffineTransform", "MalformedURLException", "URL", "AlphaComposite",
              "BufferedImage", "Color", "Dimension", "Event", "Filter", "FilteredImageSource", "Font", "Graphics", "Graphics2D",
              "Image", "MediaTracker", "RGBImageFilter", "Shape", "Toolkit", "Integer", "InterruptedException",
              "Math", "NumberFormatException", "Runnable", "SecurityException", "String", "SuppressWarnings",
              "System", "Thread"})
            set.insert(QString::fromLatin1(word));
        return set;
    }();
    return reserved.contains(name);
}
}

KesString KesString::GetJavaClassName() const
{
    // ASCII only: the name also names files, zip and cabinet entries and
    // server paths. Other ASCII characters become "_" as they always have;
    // a character beyond ASCII is written out as its code, so that names
    // differing only there still make different classes.
    const QString base = GetFileBase();
    QString name;
    name.reserve(base.size());
    for (const QChar c : base) {
        // Four hex digits at least, padded with zeros: U+00E9 becomes "_u00e9". The loop runs over
        // UTF-16 units, so a character outside the basic plane is written as two codes.
        if (c.unicode() >= 128)
            name += QStringLiteral("_u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            name += isNameChar(c) ? c : QLatin1Char('_');
    }
    // A leading "_" keeps an identifier of its own (it never starts a
    // reserved name), so what this gives stays the same when given again.
    if (name.isEmpty() || name[0].isDigit())
        name.prepend(QLatin1Char('_'));
    // Must come after the characters are replaced, because the finished name is what can clash:
    // "class" becomes "_class", and "-" first becomes "_", which is reserved, and then "__".
    if (isReservedClassName(name))
        name.prepend(QLatin1Char('_'));
    return KesString(name);
}

KesString KesString::Unquote() const
{
    const QString t = trimmed();
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    // Spaces inside the quotes stay.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return KesString(t.mid(1, t.size() - 2));
    return KesString(t);
}

int KesString::ReplaceUnquotedString(const QString& from, const QString& to, Qt::CaseSensitivity cs)
{
    const QList<int> positions = tokenPositions(*this, from, cs);
    // Runs from the last match to the first, so the positions still to come stay valid when `to`
    // has another length. Replacing x by "long" in "x+x" changes position 2 first, then 0. Text
    // just inserted is not searched again.
    for (int k = positions.size() - 1; k >= 0; --k)
        replace(positions[k], from.size(), to);
    return int(positions.size());
}

bool KesString::IsTokenFound(const QString& token, Qt::CaseSensitivity cs) const
{
    return !tokenPositions(*this, token, cs).isEmpty();
}
