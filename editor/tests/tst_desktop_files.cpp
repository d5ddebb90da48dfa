// What the installation gives the desktop: both programs' entries with
// their icons, and the project and animation file types with theirs, read
// back as a file manager reads them.
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>

namespace {
struct Program {
    const char* name;     // the program, its .desktop file and its icon
    const char* mimeType; // the type of its documents
    const char* suffix;
};
// The names lead to the installed files: "korvex" to korvex.desktop and korvex.svg, and its type
// to application-x-pivra-project.svg.
const Program kPrograms[] = {{"korvex", "application/x-pivra-project", "plv"},
                             {"animator", "application/x-pivra-animation", "pva"}};

// Returns the program's output with its errors mixed in, so a failed check can print both. The
// code is -1 after a crash, a timeout of two minutes or a program that could not be started.
QString run(const QString& program, const QStringList& args, int* code)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        *code = -1;
        return QStringLiteral("did not finish");
    }
    *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

// A file that cannot be opened reads as empty, so the searches in its text fail instead of the
// test stopping here.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}

TEST(DesktopFiles, ProgramsAndTheirFileTypesInstallWithIcons)
{
    const QString prefix = TestEnv::scratchDir() + "/install";
    // Files left by an earlier run would otherwise pass for installed ones.
    QDir(prefix).removeRecursively();
    int code = 0;
    const QString out = run(qEnvironmentVariable("MORVANE_CMAKE", "cmake"),
                            {"--install", TestEnv::binaryDir(), "--prefix", prefix}, &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    const QString share = prefix + "/share";
    // This writes the globs2 and icons files read next, so it has to run after the install and
    // before them.
    const QString mime = run("update-mime-database", {share + "/mime"}, &code);
    ASSERT_EQ(code, 0) << mime.toStdString();
    const QString globs = readAll(share + "/mime/globs2");
    const QString icons = readAll(share + "/mime/icons");

    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        const QString name = QString::fromLatin1(p.name), type = QString::fromLatin1(p.mimeType);
        QSettings entry(share + "/applications/" + name + ".desktop", QSettings::IniFormat);
        entry.beginGroup("Desktop Entry");
        EXPECT_EQ(entry.value("Icon").toString(), name);
        // Split at the semicolons so that the whole type has to match, not a part of a longer one.
        EXPECT_TRUE(entry.value("MimeType").toString().split(';').contains(type)) << "opens its own files";
        EXPECT_TRUE(QFile::exists(share + "/icons/hicolor/scalable/apps/" + name + ".svg"));

        // A globs2 line reads weight:type:pattern, such as "50:application/x-pivra-project:*.plv";
        // the leading colon skips the weight and ties the match to the start of the type.
        EXPECT_TRUE(globs.contains(":" + type + ":*." + p.suffix)) << globs.toStdString();
        const QString iconName = QString(type).replace('/', '-');
        EXPECT_TRUE(icons.contains(type + ":" + iconName)) << icons.toStdString();
        EXPECT_TRUE(QFile::exists(share + "/icons/hicolor/scalable/mimetypes/" + iconName + ".svg"));

        // The pictures are what their folder says, read by ImageMagick.
        for (const QString& png : {share + "/icons/hicolor/48x48/apps/" + name + ".png",
                                   share + "/icons/hicolor/48x48/mimetypes/" + iconName + ".png",
                                   share + "/icons/hicolor/256x256/apps/" + name + ".png",
                                   share + "/icons/hicolor/256x256/mimetypes/" + iconName + ".png"}) {
            const QString size = png.contains("/48x48/") ? "48x48" : "256x256";
            // The format has no line break, so the output must equal the size exactly; a warning
            // from identify would fail the check too.
            EXPECT_EQ(run("identify", {"-format", "%wx%h", png}, &code), size) << png.toStdString();
        }
    }

    // A file manager reading the installed types sees a project or an animation with its icon.
    qputenv("XDG_DATA_DIRS", share.toUtf8());
    // Created after XDG_DATA_DIRS is set, so that its lookups find the types installed under the
    // prefix.
    QMimeDatabase db;
    for (const Program& p : kPrograms) {
        // Matching by extension needs the name only; no Site.plv or Site.pva has to exist.
        const QMimeType found = db.mimeTypeForFile(QString("Site.") + p.suffix, QMimeDatabase::MatchExtension);
        EXPECT_EQ(found.name(), QString::fromLatin1(p.mimeType));
        EXPECT_EQ(found.iconName(), QString::fromLatin1(p.mimeType).replace('/', '-'));
    }
}
