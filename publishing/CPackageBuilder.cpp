/*
 * Packs the files named by a directive file into a cabinet or a ZIP and records the outcome in
 * "Distrib.log" in the directive file's folder. BuildCabinet leaves the parsing to
 * CabDirectiveReader, while BuildZip reads the lines itself and takes only those that begin with
 * one of three folder markers. m_unit must be set before either runs: it decides whether class
 * files come from the installed class library or from an animation's own "PivraAnimator" folder.
 * The path helpers look for existing files in any letter case, so a rebuild replaces a package
 * instead of adding a second one.
 */
#include "publishing/CPackageBuilder.h"

#include "platform/KesFile.h"
#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/RegistryStore.h"
#include "platform/packaging/CabDirectives.h"
#include "platform/packaging/PackageWriters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#ifndef MORVANE_SHARE_DIR
#define MORVANE_SHARE_DIR ""
#endif
#ifndef MORVANE_BUILD_DIR
#define MORVANE_BUILD_DIR ""
#endif

namespace {

const QString kApplicationKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Morvane\\Pivra\\Application");

// A value that is missing and one that is stored empty look the same to the callers, which then
// fall back to the installed layout.
QString registryValue(const QString& name)
{
    bool ok = false;
    const QString value = RegistryStore::instance().readString(kApplicationKey, name, &ok);
    return ok ? value : QString();
}

// A program in "/opt/x/bin" gives "/opt/x/share/morvane". The folder need not exist.
QString besideProgram() { return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/morvane")); }

// The layout installed with the programs: share/morvane beside the
// program's folder. Only a program run from the build tree falls back to the
// build's own share folder: an installed copy must not come to depend on a
// build tree that happens to be still there.
QString installedLayout()
{
    const QString beside = besideProgram();
    if (QFileInfo(beside).isDir())
        return beside;
    const QString build = QFileInfo(QString::fromUtf8(MORVANE_BUILD_DIR)).canonicalFilePath();
    const QString program = QDir::cleanPath(QCoreApplication::applicationDirPath());
    const QString built = QString::fromUtf8(MORVANE_SHARE_DIR);
    // The canonical path is empty when the build folder does not exist, which rules the fallback
    // out. The added "/" keeps a program in "/src/build2" from counting as one below "/src/build".
    if (!build.isEmpty() && program.startsWith(build + QLatin1Char('/')) && QFileInfo(built).isDir())
        return built;
    return QString();
}

// Which file a path names and when it was last written; empty when none.
// A package replaced by a new build always changes it, since the new one
// is renamed over the old.
QByteArray fileIdentity(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    // The text is device, inode and modification time down to the nanosecond. stat follows links,
    // so for a link it describes the target.
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':'
           + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(st.st_mtim.tv_nsec));
}

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

QString javaClassName(const QString& path) { return KesString(path).GetFileBase().GetJavaClassName(); }

// An existing "SITE.ZIP" is reused when "Site.zip" is asked for; on a file system that tells
// letter cases apart, two packages would otherwise lie side by side.
QString existingOrNew(const QString& folder, const QString& name)
{
    const QString found = KesFile::FindNoCase(folder, name);
    return found.isEmpty() ? QString(KesString(folder).AppendFile(name)) : found;
}

// A path named by a line of the directive file, below `root`; empty when
// the rest of the line would climb out of it.
QString below(const QString& root, const QString& rest)
{
    // With root "/p", "img\a.gif" gives "/p/img/a.gif" and "../a.gif" gives nothing. Empty parts
    // are skipped, so a leading slash cannot make the path absolute. A ":" is refused as well,
    // which covers drive letters.
    const QString relative = QString(rest).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.contains(QStringLiteral("..")) || parts.isEmpty() || relative.contains(QLatin1Char(':')))
        return QString();
    return QDir::cleanPath(root + QLatin1Char('/') + parts.join(QLatin1Char('/')));
}

// The name a zipped file is stored under, from its path with "/".
QString storedName(const QString& path, int mode)
{
    // The cut is made after the marker's leading slash: in mode 1 "/opt/classes/Pivra/ui/A.class"
    // is stored as "Pivra/ui/A.class". The last occurrence counts, and a path without the marker
    // is kept whole.
    auto from = [&](const QString& marker) {
        const qsizetype at = path.lastIndexOf(marker);
        return at < 0 ? path : path.mid(at + 1);
    };
    switch (mode) {
    case 1:
        return from(QStringLiteral("/Pivra/"));
    case 2:
        return KesString(path).GetFileName();
    case 3:
        return from(QStringLiteral("/PivraAnimator/"));
    default:
        return path;
    }
}

}

// Tells where the class library belongs, whether or not it is there. Use GetClassDir when the
// folder has to exist.
QString CPackageBuilder::ExpectedClassDir()
{
    const QString stored = registryValue(QStringLiteral("Morvane Classes"));
    if (!stored.isEmpty())
        return stored;
    const QString install = installedLayout();
    return KesString(install.isEmpty() ? besideProgram() : install).AppendDir(QStringLiteral("classes"));
}

QString CPackageBuilder::InstallationDir()
{
    const QString stored = registryValue(QStringLiteral("Installation Directory"));
    // A stored folder that no longer exists is passed over in favour of the installed layout. The
    // result is empty when neither is found, which GetDistribDir turns into false.
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return installedLayout();
}

bool CPackageBuilder::GetDistribDir(QString& out)
{
    const QString install = InstallationDir();
    if (install.isEmpty())
        return false;
    // Only the installation folder has been checked; "distrib" itself may be missing.
    out = KesString(install).AppendDir(QStringLiteral("distrib"));
    return true;
}

bool CPackageBuilder::GetClassDir(QString& out)
{
    QString folder = registryValue(QStringLiteral("Morvane Classes"));
    // A registry entry that points to a missing folder is replaced by the installed layout's
    // "classes", and that is checked in turn. `out` is set only on success; BuildCabinet relies on
    // this and reads an empty text as no class library.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        const QString install = installedLayout();
        folder = install.isEmpty() ? QString() : KesString(install).AppendDir(QStringLiteral("classes"));
    }
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    out = folder;
    return true;
}

QString CPackageBuilder::ZipPath(const QString& projectPath)
{
    // Only the folder and the base name of the path matter, which is why BuildZip can pass its
    // directive file here.
    return existingOrNew(folderOf(projectPath), javaClassName(projectPath) + QStringLiteral(".zip"));
}

QString CPackageBuilder::CabinetPath(const QString& projectPath)
{
    return existingOrNew(folderOf(projectPath), javaClassName(projectPath) + QStringLiteral(".CAB"));
}

QString CPackageBuilder::DirectivePath(const QString& projectPath)
{
    // Unlike the packages, the directive file keeps the plain base name and is not turned into a
    // Java class name.
    return existingOrNew(folderOf(projectPath), KesString(projectPath).GetFileBase() + QStringLiteral(".DDF"));
}

void CPackageBuilder::DeletePackages(const QString& projectPath)
{
    // The results are not checked, so a package that does not exist is no error.
    QFile::remove(ZipPath(projectPath));
    QFile::remove(CabinetPath(projectPath));
}

bool CPackageBuilder::AppendLog(const QString& folder, const QStringList& lines)
{
    const QString name = existingOrNew(folder, QStringLiteral("Distrib.log"));
    // Appending through a link would change a file outside the folder.
    if (KesFile::LinkLeavesFolder(name, folder))
        return false;
    QFile log(name);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // The lines are joined first and written in one call, so a single size comparison covers them
    // all. An empty list still creates the log when there is none.
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + "\r\n";
    // The write is buffered: a full disk shows only when it is flushed.
    return log.write(text) == text.size() && log.flush();
}

int CPackageBuilder::BuildCabinet(const QString& directivePath, QString* error)
{
    const QString folder = folderOf(directivePath);
    const bool animation = m_unit == Unit::Animation;
    QString classDir;
    // A missing class library is no error in itself: kesDir stays empty and is left out of the
    // roots below. BuildZip is stricter and stops.
    if (!animation)
        GetClassDir(classDir);
    const QString kesDir = animation          ? QDir::cleanPath(folder + QStringLiteral("/PivraAnimator"))
                           : classDir.isEmpty() ? QString()
                                                : QDir::cleanPath(classDir + QStringLiteral("/Pivra"));
    QFile file(directivePath);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(directivePath, file.errorString());
        return 0;
    }
    const QString text = QString::fromUtf8(file.readAll());
    // An animation's build defines only its class folder (relative, as the
    // cabinet is built in the animation's folder) and its class name.
    const QMap<QString, QString> defines =
        animation ? QMap<QString, QString>{{QStringLiteral("KES_DIR"), QStringLiteral("PivraAnimator/")},
                                           {QStringLiteral("PROJECT"), javaClassName(directivePath)}}
                  : QMap<QString, QString>{{QStringLiteral("ANIMATOR_DIR"), folder},
                                           {QStringLiteral("PROJECT_DIR"), folder},
                                           {QStringLiteral("KES_DIR"), kesDir},
                                           {QStringLiteral("PROJECT"), javaClassName(directivePath)}};
    // A project passes its own folder and, when found, the class library's; an animation passes
    // only "PivraAnimator".
    QStringList roots;
    if (!animation)
        roots << folder;
    if (!kesDir.isEmpty())
        roots << kesDir;
    CabDirectives directives;
    QString why;
    bool ok = CabDirectiveReader::Read(text, defines, roots, directives, &why, folder);
    QList<PackedFile> files;
    QStringList listing;
    if (ok) {
        for (const CabFileEntry& entry : directives.files) {
            if (!QFileInfo(entry.source).isFile()) {
                ok = false;
                why = QStringLiteral("line %1: %2 does not exist").arg(entry.line).arg(entry.source);
                break;
            }
            files.append(PackedFile{entry.source, entry.storedName});
            listing << QStringLiteral("\"%1\" %2").arg(entry.storedName).arg(QFileInfo(entry.source).size());
        }
    }
    QString cabinet;
    if (ok) {
        // Only the file name of the directive's cabinet name is used; a folder written in front of
        // it has no effect. The folder comes from the disk directory alone.
        const QString name = directives.cabinetName.isEmpty() ? javaClassName(directivePath) + QStringLiteral(".CAB")
                                                              : KesString(directives.cabinetName).GetFileName();
        // A relative disk folder is taken from the folder the cabinet is built in.
        QString disk = directives.diskDirectory.isEmpty() ? folder : QString(directives.diskDirectory).replace(QLatin1Char('\\'), QLatin1Char('/'));
        // In folder "/p" a disk directory "out\disk1" becomes "/p/out/disk1"; an absolute one is
        // used as it stands.
        if (QFileInfo(disk).isRelative())
            disk = QDir::cleanPath(folder + QLatin1Char('/') + disk);
        cabinet = existingOrNew(disk, name);
        if (KesFile::LinkLeavesFolder(cabinet, folder)) {
            ok = false;
            why = QStringLiteral("%1 is a link that leads out of the folder").arg(cabinet);
        } else {
            ok = PackageWriters::WriteCabinet(cabinet, files, directives.compress, &why);
        }
    }
    QStringList log;
    // compare returns zero for equal texts, so each flag is true when the name is given and is not
    // "nul" in any letter case.
    const bool wantList = !directives.infFileName.isEmpty() && directives.infFileName.compare(QLatin1String("nul"), Qt::CaseInsensitive);
    const bool wantReport = !directives.rptFileName.isEmpty() && directives.rptFileName.compare(QLatin1String("nul"), Qt::CaseInsensitive);
    if (ok && wantList)
        log << QStringLiteral("*** Cabinet File List ***") << listing << QString() << QString();
    // A failed build is logged even when the directives ask for no report, so its reason can be
    // found later. The file list above is written only after a success.
    if (wantReport || !ok) {
        log << QStringLiteral("*** Cabinet File Statistics ***");
        log << directives.warnings;
        if (ok)
            log << QStringLiteral("%1 files in %2 (%3 bytes)")
                       .arg(files.size())
                       .arg(KesString(cabinet).GetFileName())
                       .arg(QFileInfo(cabinet).size());
        else
            log << QStringLiteral("Cabinet not built: %1").arg(why);
        log << QString() << QString();
    }
    // The result is not used: a log that cannot be written does not fail the cabinet, whereas
    // BuildZip returns 0 in that case.
    AppendLog(folder, log);
    if (!ok && error)
        *error = why;
    return ok ? 1 : 0;
}

// Collects the files from the directive lines, drops repeated stored names, writes the package and
// logs what happened. Refused entries do not stop the work, so a return of 0 can go with a ZIP
// that was written from the remaining files.
int CPackageBuilder::BuildZip(const QString& directivePath, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return 0;
    };
    QFile file(directivePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(directivePath, file.errorString()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QString folder = folderOf(directivePath);
    const bool animation = m_unit == Unit::Animation;
    QString classDir;
    // A project needs the class library here even when none of its lines names it, since without
    // it there is no root for "%KES_DIR%".
    if (!animation && !GetClassDir(classDir))
        return fail(QStringLiteral("the Java class library folder is not installed"));
    // An animation zips only its own classes, stored below "PivraAnimator/".
    const QString kesDir = animation ? QDir::cleanPath(folder + QStringLiteral("/PivraAnimator"))
                                     : QDir::cleanPath(classDir + QStringLiteral("/Pivra"));
    const QString zip = ZipPath(directivePath);

    QList<PackedFile> files;
    QStringList log{QStringLiteral("*** ZIP File List ***")};
    QStringList refused;
    for (QString line : lines) {
        line = line.trimmed();
        struct Prefix {
            const char* text;
            int skip; // characters dropped: the prefix and, for folders, the separator after it
            int mode;
        };
        // "%PROJECT_DIR%" has 13 characters and skips 14, so "%PROJECT_DIR%\a.gif" leaves "a.gif".
        // "%KES_DIR%" skips just its own 9; the separator left in front is dropped by below(). A
        // line with none of these beginnings adds nothing.
        static const Prefix prefixes[] = {{"%KES_DIR%", 9, 1}, {"%PROJECT_DIR%", 14, 2}, {"%ANIMATOR_DIR%", 15, 3}};
        for (const Prefix& p : prefixes) {
            if (!line.startsWith(QLatin1String(p.text), Qt::CaseInsensitive))
                continue;
            // An animation passes over lines for the project folders without reporting them as
            // refused.
            if (animation && p.mode != 1)
                break;
            QString rest = KesString(line.mid(p.skip)).Unquote();
            if (animation)
                rest.replace(QLatin1String("%PROJECT%"), javaClassName(directivePath), Qt::CaseInsensitive);
            // Only "%KES_DIR%" lines resolve below the class folder; both other markers mean the
            // directive file's folder. The link check further down has to use the same root.
            const QString source = below(p.mode == 1 ? kesDir : folder, rest);
            if (source.isEmpty()) {
                refused << line;
                break;
            }
            QStringList sources{source};
            if (KesString(source).GetFileName().contains(QLatin1Char('*'))) {
                // A pattern packs every matching file of its folder, as the cabinet does.
                const QString dir = KesString(source).GetPath();
                sources.clear();
                // Sorting by name gives the package a steady order. A pattern that matches nothing
                // adds no file and is not reported.
                for (const QString& name : QDir(dir).entryList({KesString(source).GetFileName()}, QDir::Files, QDir::Name))
                    sources << QDir::cleanPath(dir + QLatin1Char('/') + name);
            }
            for (const QString& s : sources) {
                // Each file is checked by itself, so one refused link does not keep the other
                // matches of a pattern out.
                if (KesFile::LinkLeavesFolder(s, p.mode == 1 ? kesDir : folder)) {
                    refused << QStringLiteral("%1 (a link that leads out of its folder)").arg(s);
                    continue;
                }
                log << QLatin1Char('"') + s + QLatin1Char('"');
                // An animation's lines carry mode 1 for their root but are stored by mode 3:
                // "/a/PivraAnimator/Clock.class" becomes "PivraAnimator/Clock.class". Whether the
                // file exists is not checked here.
                files.append(PackedFile{s, storedName(s, animation ? 3 : p.mode)});
            }
            break;
        }
    }
    // A stored name taken twice is kept once and reported.
    QStringList seen;
    QList<PackedFile> unique;
    for (const PackedFile& f : files) {
        // Mode 2 keeps only the file name, so "a/logo.gif" and "b/LOGO.GIF" clash: the first is
        // packed and the second is reported, which also makes the build return 0.
        if (seen.contains(f.storedName, Qt::CaseInsensitive)) {
            refused << QStringLiteral("%1 (stored as %2 already)").arg(f.source, f.storedName);
            continue;
        }
        seen << f.storedName;
        unique << f;
    }
    QStringList failed;
    QString why;
    const bool leadsOut = KesFile::LinkLeavesFolder(zip, folder);
    if (leadsOut)
        why = KesFile::LinkRefusal(zip, folder);
    // The identity has to be taken right before the write. If it is unchanged afterwards, the old
    // package is still in place; if it is empty, there is none. `written` is not asked, so a call
    // that reports failure after replacing the file keeps its listing in the log.
    const QByteArray before = fileIdentity(zip);
    const bool written = !leadsOut && PackageWriters::WriteZip(zip, unique, true, &failed, &why);
    const QByteArray after = fileIdentity(zip);
    if (after.isEmpty() || after == before) {
        // Nothing was written under the package's name (a full disk, a
        // failed rename, a link leading out): the log says so instead of
        // listing what it would hold.
        log = QStringList{log.first(), QStringLiteral("ZIP file not built: %1").arg(why)};
    }
    for (const QString& f : failed)
        log << QStringLiteral("not added: \"%1\"").arg(f);
    for (const QString& r : refused)
        log << QStringLiteral("refused: %1").arg(r);
    log << QString() << QString();
    // Without its log entry the build counts as failed, even when the ZIP itself is complete.
    if (!AppendLog(folder, log))
        return fail(QStringLiteral("cannot open the distribution log in %1").arg(folder));
    // The writer's own reason goes before the list of refused entries, which is used only when
    // `why` is empty.
    if (!written || !refused.isEmpty())
        return fail(why.isEmpty() ? QStringLiteral("refused: %1").arg(refused.join(QStringLiteral(", "))) : why);
    return 1;
}
