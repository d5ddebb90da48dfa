/*
 * Runs the cabinet and zip builds on a scratch project and inspects what lands on disk: the
 * packages, their permissions, their contents and the log. The fixture gives each test its own
 * folder and writes the directive file that both builds read, and a test then adds lines, links or
 * a full disk before it builds. Contents are read back with external archive tools, and those
 * checks are left out where a tool is not installed. The refusal tests share one pattern: the
 * build returns 0, the reason names the offending line or file, and the outside file is in no
 * package.
 */
#include "publishing/CDdfGenerator.h"
#include "publishing/CPackageBuilder.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/SmallDisk.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using TestEnv::writeFile;
using TestEnv::readFile;



// Gives the standard output of a program. A start failure, a run of over 60 seconds or a non-zero
// exit code gives text beginning with "<failed" instead, which callers test for with startsWith.
QByteArray runBytes(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return "<failed: " + p.readAllStandardError() + ">";
    return p.readAllStandardOutput();
}

QString run(const QString& program, const QStringList& arguments)
{
    return QString::fromUtf8(runBytes(program, arguments));
}

// The permission bits alone, without the file type. A failed stat gives -1, which equals no mode,
// so a missing file fails the comparison instead of passing as mode 0.
int modeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

class PackageBuilder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder carries the test's name, so packages and logs of one test are not picked up
        // by another.
        dir = TestEnv::scratchDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir().mkpath(dir);
        project = dir + "/Tour.plv";
        ASSERT_TRUE(CPackageBuilder::GetClassDir(classes)) << "the build lays out share/morvane/classes";
    }

    // The directive file a save writes for a project with a timer and a
    // Java extension, from the installed template.
    void writeDirective(const QByteArray& extra = QByteArray())
    {
        // The directive comes from the generator's macros and classes applied to the installed
        // template. Clock.class is written as a real file beside the project because the builds
        // pack it from there. The extra text goes behind the template, so its settings come last
        // and its final line is the last of the file.
        CDdfGenerator gen;
        gen.SetMacro("OBJ_TIMER");
        ASSERT_TRUE(gen.AddJavaClass("Clock.class"));
        writeFile(dir + "/Clock.class", "clock class");
        QString distrib;
        ASSERT_TRUE(CPackageBuilder::GetDistribDir(distrib));
        const QByteArray text = gen.EmitDdf(readFile(distrib + "pivracab.ddt")) + extra;
        writeFile(CPackageBuilder::DirectivePath(project), text);
    }

    QString dir, project, classes;
};

} // namespace

TEST_F(PackageBuilder, BuildsTheCabinetAndTheZipTheDistributionLooksFor)
{
    writeDirective();
    CPackageBuilder builder;
    QString error;
    // A fixed mask makes the expected mode certain: 0666 without the bits of 027 is 0640, whatever
    // mask the test was started under.
    const mode_t oldMask = ::umask(027);
    ASSERT_EQ(builder.BuildCabinet(CPackageBuilder::DirectivePath(project), &error), 1) << error.toStdString();
    ASSERT_EQ(builder.BuildZip(CPackageBuilder::DirectivePath(project), &error), 1) << error.toStdString();
    ::umask(oldMask);
    EXPECT_EQ(CPackageBuilder::CabinetPath(project), dir + "/Tour.CAB");
    EXPECT_EQ(CPackageBuilder::ZipPath(project), dir + "/Tour.zip");
    ASSERT_TRUE(QFile::exists(dir + "/Tour.CAB"));
    ASSERT_TRUE(QFile::exists(dir + "/Tour.zip"));
    // Both get what the umask leaves of 0666, as every written file does, so
    // a web server of another user of the group can serve them.
    EXPECT_EQ(modeOf(dir + "/Tour.CAB"), 0640);
    EXPECT_EQ(modeOf(dir + "/Tour.zip"), 0640);

    if (!QStandardPaths::findExecutable("cabextract").isEmpty()) {
        // The listing shows the folder each class is stored under: player classes keep
        // Pivra/player, while the project's own class sits at the top.
        const QString listing = run("cabextract", {"-l", dir + "/Tour.CAB"});
        for (const char* name : {"Pivra/player/PivraPlayer.class", "Pivra/player/PivraPlayer$Block.class",
                                 "Pivra/player/Timer.class", "Clock.class"})
            EXPECT_TRUE(listing.contains(name)) << name << "\n" << listing.toStdString();
        EXPECT_FALSE(run("cabextract", {"-t", dir + "/Tour.CAB"}).startsWith("<failed"));
    }
    if (!QStandardPaths::findExecutable("zipinfo").isEmpty()) {
        const QStringList names = run("zipinfo", {"-1", dir + "/Tour.zip"}).split('\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(names.contains("Pivra/player/PivraPlayer.class")) << names.join(' ').toStdString();
        EXPECT_TRUE(names.contains("Clock.class"));
        // Every class of the player's folder, whatever the project uses.
        QStringList player = QDir(classes + "Pivra/player").entryList({"*.class"}, QDir::Files);
        for (QString& name : player)
            name.prepend("Pivra/player/");
        for (const QString& name : player)
            EXPECT_TRUE(names.contains(name)) << name.toStdString();
        // The exact count rules out extra entries such as duplicates or folders: the player's
        // classes plus the one Clock.class.
        EXPECT_EQ(names.size(), player.size() + 1) << names.join(' ').toStdString();
        EXPECT_FALSE(run("unzip", {"-t", dir + "/Tour.zip"}).startsWith("<failed"));
        // Compared as raw bytes, because run() decodes UTF-8 and would change the bytes of a class
        // file.
        EXPECT_EQ(runBytes("unzip", {"-p", dir + "/Tour.zip", "Pivra/player/PivraPlayer.class"}),
                  readFile(classes + "Pivra/player/PivraPlayer.class"));
    }
    const QString log = QString::fromUtf8(readFile(dir + "/Distrib.log"));
    EXPECT_TRUE(log.contains("*** Cabinet File List ***\r\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("*** Cabinet File Statistics ***\r\n"));
    // The cabinet list can name the same class, so the search starts at the zip heading to show
    // that the zip's own list has it.
    const QString zipList = log.mid(log.indexOf("*** ZIP File List ***\r\n"));
    EXPECT_TRUE(zipList.contains("\"" + QDir::cleanPath(classes + "/Pivra/player/PivraPlayer.class") + "\"\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("\"" + dir + "/Clock.class\"\r\n"));
    EXPECT_TRUE(log.endsWith("\r\n\r\n\r\n")) << log.right(80).toStdString();
    // Each line feed in the log must follow a carriage return.
    EXPECT_FALSE(log.contains(QRegularExpression("[^\r]\n")));
}

TEST_F(PackageBuilder, ALineReachingOutsideItsFolderBuildsNothing)
{
    writeFile(dir + "/../secret.class", "outside");
    // The added lines put the file at the top of the package and name a source one folder above
    // the project. That file really exists, so the refusal is about its place and not about a
    // missing file.
    writeDirective(".Set DestinationDir=.\r\n%PROJECT_DIR%\\..\\secret.class\r\n");
    // A package from before is in the way, so the zip build starts with its target path already
    // taken.
    writeFile(dir + "/Tour.zip", "old");
    CPackageBuilder builder;
    QString error;
    EXPECT_EQ(builder.BuildCabinet(CPackageBuilder::DirectivePath(project), &error), 0);
    EXPECT_TRUE(error.startsWith("line ")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir + "/Tour.CAB"));
    EXPECT_EQ(builder.BuildZip(CPackageBuilder::DirectivePath(project), &error), 0);
    // The cabinet build reports the refusal through its error text and leaves no file, while the
    // zip build is checked through the line it writes to the log.
    EXPECT_TRUE(readFile(dir + "/Distrib.log").contains("refused: %PROJECT_DIR%\\..\\secret.class"));
    if (!QStandardPaths::findExecutable("zipinfo").isEmpty()) {
        const QString names = run("zipinfo", {"-1", dir + "/Tour.zip"});
        EXPECT_FALSE(names.contains("secret")) << names.toStdString();
    }
}

TEST_F(PackageBuilder, PackagesAreFoundWhateverTheirLetterCase)
{
    // Both names differ from the default Tour.CAB and Tour.zip. The path functions must return the
    // spelling found on disk, and the deletion must remove those same files, which the empty
    // listing proves.
    writeFile(dir + "/tour.cab", "x");
    writeFile(dir + "/TOUR.ZIP", "x");
    EXPECT_EQ(CPackageBuilder::CabinetPath(project), dir + "/tour.cab");
    EXPECT_EQ(CPackageBuilder::ZipPath(project), dir + "/TOUR.ZIP");
    CPackageBuilder::DeletePackages(project);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList());
}

// The cabinet goes where its directive file says, but never outside the
// project: a template that points elsewhere is refused with its line.
TEST_F(PackageBuilder, ACabinetFolderOutsideTheProjectIsRefusedByItsLine)
{
    // The outside folder's path begins with the whole project path, as in "x" and "x-outside", so
    // a check that merely compares leading characters would take it for a folder inside.
    const QString outside = dir + "-outside";
    QDir().mkpath(outside);
    ASSERT_TRUE(QFile::link(outside, dir + "/linked"));
    // Four ways out: a relative climb, an absolute path, a link that lies inside the project but
    // leads away, and a climb behind the project macro.
    for (const QString& folder : {QStringLiteral("..\\%1").arg(QFileInfo(outside).fileName()), outside, QStringLiteral("linked"),
                                  QStringLiteral("%PROJECT_DIR%\\..")}) {
        writeDirective(".Set DiskDirectoryTemplate=" + folder.toUtf8() + "\r\n");
        const int line = readFile(CPackageBuilder::DirectivePath(project)).count('\n');
        CPackageBuilder builder;
        QString error;
        EXPECT_EQ(builder.BuildCabinet(CPackageBuilder::DirectivePath(project), &error), 0) << folder.toStdString();
        EXPECT_TRUE(error.startsWith(QStringLiteral("line %1: the cabinet folder").arg(line))) << error.toStdString();
        EXPECT_TRUE(QDir(outside).entryList(QDir::Files).isEmpty()) << folder.toStdString();
        EXPECT_TRUE(QDir(dir + "/..").entryList({"*.CAB"}, QDir::Files).isEmpty()) << folder.toStdString();
    }
    // Below the project is where it may go.
    writeDirective(".Set DiskDirectoryTemplate=%PROJECT_DIR%\\cab\r\n");
    QDir().mkpath(dir + "/cab");
    CPackageBuilder builder;
    QString error;
    EXPECT_EQ(builder.BuildCabinet(CPackageBuilder::DirectivePath(project), &error), 1) << error.toStdString();
    EXPECT_TRUE(QFile::exists(dir + "/cab/Tour.CAB"));
}

// A file of the project that is a link to a file outside it is not packed:
// both builds refuse it by name and the outside file is in neither package.
TEST_F(PackageBuilder, ALinkLeadingOutOfTheProjectIsNotPacked)
{
    writeDirective();
    const QString secret = dir + "-secret.txt";
    writeFile(secret, "outside secret");
    // The regular file that writeDirective made has to go first, since QFile::link does not
    // replace an existing file.
    QFile::remove(dir + "/Clock.class");
    ASSERT_TRUE(QFile::link(secret, dir + "/Clock.class"));
    CPackageBuilder builder;
    QString error;
    EXPECT_EQ(builder.BuildCabinet(CPackageBuilder::DirectivePath(project), &error), 0);
    EXPECT_TRUE(error.contains(dir + "/Clock.class\" is a link that leads out of its folder")) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir + "/Tour.CAB"));
    // A result of 0 does not mean that there is no zip: the refused file is left out, and the
    // listing below still finds the player's class in the package.
    EXPECT_EQ(builder.BuildZip(CPackageBuilder::DirectivePath(project), &error), 0);
    EXPECT_TRUE(readFile(dir + "/Distrib.log").contains("refused: " + dir.toUtf8() + "/Clock.class (a link that leads out of its folder)"))
        << readFile(dir + "/Distrib.log").constData();
    if (!QStandardPaths::findExecutable("unzip").isEmpty()) {
        const QString names = run("zipinfo", {"-1", dir + "/Tour.zip"});
        EXPECT_FALSE(names.contains("Clock.class")) << names.toStdString();
        EXPECT_TRUE(names.contains("Pivra/player/PivraPlayer.class")) << names.toStdString();
    }
}

// A zip that runs out of room is not logged as built: the log says why in
// place of the list, and once there is room again the next build is whole.
TEST_F(PackageBuilder, AZipOnAFullDiskIsLoggedAsNotBuilt)
{
    // The small disk holds 1048576 bytes and has to be in place before the project files are
    // written, so that they and the packages share its limited room. Where it cannot be mounted
    // the test is skipped.
    TestEnv::SmallDisk disk(dir, 1 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    writeDirective();
    // A class of the project's own that needs more room than is left; a
    // line of the log still fits once the failed build has given its room back.
    writeFile(dir + "/Clock.class", QByteArray(64 * 1024, 'c'));
    const QString player = QDir::cleanPath(classes + "/Pivra/player/PivraPlayer.class");
    // Filled only after the directive and the class are written, as they need room themselves.
    ASSERT_TRUE(disk.fill(8192));
    CPackageBuilder builder;
    QString error;
    EXPECT_EQ(builder.BuildZip(CPackageBuilder::DirectivePath(project), &error), 0);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir + "/Tour.zip"));
    QString log = QString::fromUtf8(readFile(dir + "/Distrib.log"));
    // The log repeats the very text handed back in error, directly under the zip heading where the
    // list would stand.
    EXPECT_TRUE(log.contains("*** ZIP File List ***\r\nZIP file not built: " + error + "\r\n")) << log.toStdString();
    EXPECT_FALSE(log.contains(player)) << log.toStdString();

    disk.release();
    // With the old log gone, the check for "not built" below speaks of the second build alone.
    QFile::remove(dir + "/Distrib.log");
    ASSERT_EQ(builder.BuildZip(CPackageBuilder::DirectivePath(project), &error), 1) << error.toStdString();
    log = QString::fromUtf8(readFile(dir + "/Distrib.log"));
    EXPECT_TRUE(log.contains("\"" + player + "\"\r\n")) << log.toStdString();
    EXPECT_FALSE(log.contains("not built")) << log.toStdString();
    if (!QStandardPaths::findExecutable("unzip").isEmpty()) {
        EXPECT_FALSE(run("unzip", {"-t", dir + "/Tour.zip"}).startsWith("<failed"));
    }
}
