/*
 * Picks the client that callers get and holds the rules for remote paths and folder listings.
 * ParseFtpListing cuts a reply into lines, gives each to the parser for its format and keeps only
 * entries whose names pass IsPlainEntryName. The installed factory is shared by the whole process.
 */
#include "platform/net/FtpClient.h"

#include "platform/net/CurlFtpClient.h"

#include <QStringList>

namespace {
// Built on first use, so a factory can be installed even while other static objects are being
// constructed.
FtpClient::Factory& factory()
{
    static FtpClient::Factory f;
    return f;
}
}

std::unique_ptr<FtpClient> FtpClient::create()
{
    if (factory())
        return factory()();
    return std::make_unique<CurlFtpClient>();
}

void FtpClient::setFactory(Factory f) { factory() = std::move(f); }

bool IsPlainEntryName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A backslash counts as a separator because ResolveFtpPath turns it into "/".
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

// From "/pub/a", the path "..\b/./c" is joined to "/pub/a/../b/./c" and folds to "/pub/b/c". An
// empty path gives the current folder.
QString ResolveFtpPath(const QString& current, const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString joined = p.startsWith(QLatin1Char('/')) ? p : current + QLatin1Char('/') + p;
    QStringList parts;
    for (const QString& part : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

namespace {

// Splits at the first blank, so "type=file;size=3; a b" gives the name "a b". Types other than dir
// and file, such as cdir for the folder itself, are rejected, as is a line without a type.
bool parseMachineLine(const QString& line, FtpEntry& e)
{
    const int space = line.indexOf(QLatin1Char(' '));
    if (space < 0)
        return false;
    e.name = line.mid(space + 1);
    QString type;
    for (const QString& fact : line.left(space).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = fact.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = fact.left(eq).toLower();
        const QString value = fact.mid(eq + 1);
        if (key == QLatin1String("type"))
            type = value.toLower();
        else if (key == QLatin1String("size"))
            e.size = value.toLongLong();
    }
    if (type == QLatin1String("dir")) {
        e.isFolder = true;
        return true;
    }
    return type == QLatin1String("file");
}

// "drwxr-xr-x 2 owner group 4096 Dec 21 10:46 name" or
// "12-21-26  10:46AM       <DIR>          name".
bool parseListLine(const QString& line, FtpEntry& e)
{
    // Splits off `count` blank-separated fields and leaves the rest as the name,
    // which may itself hold blanks.
    auto fields = [&line](int count, QStringList& out, QString& rest) {
        int pos = 0;
        out.clear();
        for (int i = 0; i < count; ++i) {
            while (pos < line.size() && line.at(pos).isSpace())
                ++pos;
            const int start = pos;
            while (pos < line.size() && !line.at(pos).isSpace())
                ++pos;
            if (pos == start)
                return false;
            out.append(line.mid(start, pos - start));
        }
        if (pos >= line.size())
            return false;
        // Skips just one blank, so further blanks at the start of a name are kept.
        rest = line.mid(pos + 1);
        return true;
    };
    QStringList f;
    QString rest;
    const QChar kind = line.isEmpty() ? QChar() : line.at(0);
    // In the Unix example above, field 4 is the size, 4096, and the eight fields end with 10:46. A
    // "total 12" line matches neither format and is dropped.
    if ((kind == QLatin1Char('d') || kind == QLatin1Char('-') || kind == QLatin1Char('l')) && fields(8, f, rest)) {
        e.isFolder = kind == QLatin1Char('d');
        e.size = e.isFolder ? -1 : f.at(4).toLongLong();
        e.name = rest;
        // A link is listed as a file under its own name: "cur -> v2" becomes "cur".
        if (kind == QLatin1Char('l')) {
            const int arrow = e.name.indexOf(QLatin1String(" -> "));
            if (arrow >= 0)
                e.name.truncate(arrow);
        }
        return true;
    }
    // The third DOS field is either "<DIR>" or the size. Padding before the name varies, hence the
    // trimming.
    if (kind.isDigit() && fields(3, f, rest)) {
        e.isFolder = f.at(2).compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0;
        e.size = e.isFolder ? -1 : f.at(2).toLongLong();
        e.name = rest.trimmed();
        return true;
    }
    return false;
}

}

// Lines that cannot be parsed are left out without failing the listing.
QList<FtpEntry> ParseFtpListing(const QByteArray& body, bool machineListing)
{
    QList<FtpEntry> out;
    for (QByteArray raw : body.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty())
            continue;
        const QString line = QString::fromUtf8(raw);
        FtpEntry e;
        const bool ok = machineListing ? parseMachineLine(line, e) : parseListLine(line, e);
        if (ok && IsPlainEntryName(e.name))
            out.append(e);
    }
    return out;
}
