#include "platform/packaging/CabDirectives.h"

#include "platform/KesSafeFile.h"
#include "platform/KesString.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Text up to a ";" that stands outside double quotes.
QString withoutComment(const QString& line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('"'))
            quoted = !quoted;
        else if (line[i] == QLatin1Char(';') && !quoted)
            return line.left(i);
    }
    return line;
}

QString unquoted(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2);
    return t;
}

bool splitAssignment(const QString& text, QString& name, QString& value)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    name = text.left(eq).trimmed();
    value = unquoted(text.mid(eq + 1));
    return !name.isEmpty();
}

bool onOff(const QString& value, bool& out)
{
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("on") || v == QLatin1String("yes") || v == QLatin1String("1")) {
        out = true;
        return true;
    }
    if (v == QLatin1String("off") || v == QLatin1String("no") || v == QLatin1String("0")) {
        out = false;
        return true;
    }
    return false;
}

// The folder parts of a stored name: no empty start, no ".." and no drive,
// so that an extracted file stays below the folder it is extracted to.
bool plainStoredPath(const QString& path, QStringList& parts)
{
    parts.clear();
    const QString p = QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (p.startsWith(QLatin1Char('\\')) || p.contains(QLatin1Char(':')))
        return false;
    for (const QString& part : p.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return false;
        for (QChar c : part)
            if (c.unicode() < 0x20)
                return false;
        parts << part;
    }
    return true;
}

QString cleanAbsolute(const QString& path, const QString& base = QString())
{
    const QString slashes = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!base.isEmpty() && QFileInfo(slashes).isRelative())
        return QDir::cleanPath(base + QLatin1Char('/') + slashes);
    return QDir::cleanPath(QFileInfo(slashes).absoluteFilePath());
}

bool below(const QString& file, const QStringList& roots)
{
    for (const QString& root : roots) {
        if (root.isEmpty())
            continue;
        const QString r = QDir::cleanPath(root);
        if (file.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/')))
            return true;
    }
    return false;
}

// The folder itself or below it, links in the way resolved.
bool insideFolder(const QString& path, const QString& folder)
{
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (path != f && !path.startsWith(f + QLatin1Char('/')))
        return false;
    return path == f || !KesFile::LinkLeavesFolder(path, folder);
}

// A packed file that is a link (or lies in a linked folder) leading out of
// every root would pack a file from outside.
bool leavesRoots(const QString& source, const QStringList& roots)
{
    for (const QString& root : roots)
        if (!root.isEmpty() && below(source, {root}) && !KesFile::LinkLeavesFolder(source, root))
            return false;
    return true;
}

}

namespace CabDirectiveReader {

bool Substitute(const QString& text, const QMap<QString, QString>& variables, QString& out, QString* missing)
{
    out.clear();
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), at);
        if (open < 0) {
            out += text.mid(at);
            break;
        }
        const qsizetype close = text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0) {
            out += text.mid(at);
            break;
        }
        out += text.mid(at, open - at);
        const QString name = text.mid(open + 1, close - open - 1);
        if (name.isEmpty()) { // "%%" is a percent sign
            out += QLatin1Char('%');
            at = close + 1;
            continue;
        }
        bool found = false;
        for (auto it = variables.constBegin(); it != variables.constEnd(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                out += it.value();
                found = true;
                break;
            }
        if (!found) {
            if (missing)
                *missing = name;
            return false;
        }
        at = close + 1;
    }
    return true;
}

bool Read(const QString& text, const QMap<QString, QString>& defines, const QStringList& roots, CabDirectives& out,
          QString* error, const QString& baseFolder)
{
    out = CabDirectives();
    QMap<QString, QString> variables = defines;
    QString destinationDir;
    QMap<QString, int> storedAt; // stored name folded -> line
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto fail = [&](int line, const QString& why) {
        if (error)
            *error = QStringLiteral("line %1: %2").arg(line).arg(why);
        return false;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString content = withoutComment(line).trimmed();
        if (content.isEmpty())
            continue;
        QString expanded;
        QString missing;
        if (content.startsWith(QLatin1Char('.'))) {
            const qsizetype space = content.indexOf(QLatin1Char(' '));
            const QString directive = (space < 0 ? content : content.left(space)).toLower();
            const QString rest = space < 0 ? QString() : content.mid(space + 1).trimmed();
            if (directive == QLatin1String(".option")) {
                if (rest.compare(QLatin1String("explicit"), Qt::CaseInsensitive) != 0)
                    return fail(lineNo, QStringLiteral("unknown option \"%1\"").arg(rest));
                continue;
            }
            QString name, value;
            if (directive != QLatin1String(".define") && directive != QLatin1String(".set"))
                return fail(lineNo, QStringLiteral("unknown directive \"%1\"").arg(content.left(space < 0 ? content.size() : space)));
            if (!splitAssignment(rest, name, value))
                return fail(lineNo, QStringLiteral("expected NAME=value"));
            if (!Substitute(value, variables, expanded, &missing))
                return fail(lineNo, QStringLiteral("undefined variable \"%1\"").arg(missing));
            if (directive == QLatin1String(".define")) {
                variables.insert(name, expanded);
                continue;
            }
            const QString key = name.toLower();
            bool flag = false;
            if (key == QLatin1String("cabinetnametemplate")) {
                out.cabinetName = QString(expanded).replace(QLatin1Char('*'), QLatin1Char('1'));
            } else if (key == QLatin1String("diskdirectorytemplate")) {
                // The cabinet is written where this says: never outside the folder it is built for.
                if (!baseFolder.isEmpty() && !insideFolder(cleanAbsolute(expanded, baseFolder), baseFolder))
                    return fail(lineNo, QStringLiteral("the cabinet folder \"%1\" is outside %2").arg(expanded, baseFolder));
                out.diskDirectory = expanded;
            } else if (key == QLatin1String("cabinet")) {
                if (!onOff(expanded, flag) || !flag)
                    return fail(lineNo, QStringLiteral("only Cabinet=on is supported"));
            } else if (key == QLatin1String("compress")) {
                if (!onOff(expanded, out.compress))
                    return fail(lineNo, QStringLiteral("Compress must be on or off"));
            } else if (key == QLatin1String("compressiontype")) {
                if (expanded.compare(QLatin1String("MSZIP"), Qt::CaseInsensitive) == 0)
                    out.compress = true;
                else if (expanded.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
                    out.compress = false;
                else
                    return fail(lineNo, QStringLiteral("unknown compression type \"%1\"").arg(expanded));
            } else if (key == QLatin1String("maxdisksize")) {
                if (expanded.trimmed() != QLatin1String("0"))
                    return fail(lineNo, QStringLiteral("only MaxDiskSize=0 (one cabinet) is supported"));
            } else if (key == QLatin1String("inffilename")) {
                out.infFileName = expanded;
            } else if (key == QLatin1String("rptfilename")) {
                out.rptFileName = expanded;
            } else if (key == QLatin1String("destinationdir")) {
                QStringList parts;
                if (!plainStoredPath(expanded, parts))
                    return fail(lineNo, QStringLiteral("destination \"%1\" leaves the cabinet").arg(expanded));
                destinationDir = parts.join(QLatin1Char('\\'));
            } else {
                return fail(lineNo, QStringLiteral("unknown variable \"%1\"").arg(name));
            }
            continue;
        }
        // A file line: one path, quoted or not.
        if (!Substitute(unquoted(content), variables, expanded, &missing))
            return fail(lineNo, QStringLiteral("undefined variable \"%1\"").arg(missing));
        if (expanded.split(QRegularExpression(QStringLiteral("[\\\\/]"))).contains(QStringLiteral("..")))
            return fail(lineNo, QStringLiteral("\"%1\" reaches outside its folder").arg(expanded));
        const QString pattern = cleanAbsolute(expanded, baseFolder);
        if (!below(pattern, roots))
            return fail(lineNo, QStringLiteral("\"%1\" is not below the project or class folders").arg(expanded));
        QStringList sources{pattern};
        if (KesString(pattern).GetFileName().contains(QLatin1Char('*'))) {
            const QString folder = KesString(pattern).GetPath();
            sources.clear();
            for (const QString& name :
                 QDir(folder).entryList({KesString(pattern).GetFileName()}, QDir::Files | QDir::Hidden, QDir::Name))
                sources << QDir::cleanPath(folder + QLatin1Char('/') + name);
        }
        for (const QString& source : sources) {
            const QString fileName = KesString(source).GetFileName();
            QStringList nameParts;
            if (fileName.isEmpty() || !plainStoredPath(fileName, nameParts) || nameParts.size() != 1)
                return fail(lineNo, QStringLiteral("\"%1\" is not a file name a cabinet can hold").arg(fileName));
            if (leavesRoots(source, roots))
                return fail(lineNo, QStringLiteral("\"%1\" is a link that leads out of its folder").arg(source));
            const QString stored = destinationDir.isEmpty() ? fileName : destinationDir + QLatin1Char('\\') + fileName;
            const QString folded = stored.toCaseFolded();
            if (storedAt.contains(folded)) {
                out.warnings << QStringLiteral("line %1: \"%2\" is already stored from line %3; left out")
                                    .arg(lineNo)
                                    .arg(stored)
                                    .arg(storedAt.value(folded));
                continue;
            }
            storedAt.insert(folded, lineNo);
            out.files.append(CabFileEntry{source, stored, lineNo});
        }
    }
    return true;
}

}
