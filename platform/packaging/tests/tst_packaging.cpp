/*
 * Exercises the reading of cabinet directive text and the writing of packages from the caller's
 * side. The directive tests hand text, variable definitions and allowed roots to the reader, then
 * compare stored names, settings and warnings, or how a refusal's message begins. The package
 * tests write small files to disk, build a cabinet or a zip from them and read the result back
 * with command-line tools; the two read-back tests skip themselves where a tool is not installed.
 * Both halves take their paths from Folders, which separates tests by name.
 */
#include "platform/packaging/CabDirectives.h"
#include "platform/packaging/PackageWriters.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

using TestEnv::writeFile;
using TestEnv::readFile;

// A project folder and a class library of their own for every test.
struct Folders {
    // The running test's name keeps tests that share the scratch folder apart; a table row's name
    // ends in its index, such as /0, which adds one more folder level. The object has to be built
    // while a test runs, and base must stay declared first because the next two members are
    // initialised from it.
    QString base = TestEnv::scratchDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QString project = base + "/proj";
    QString classes = base + "/classes/Pivra";
    QMap<QString, QString> defines() const
    {
        // PROJECT_DIR and ANIMATOR_DIR deliberately hold the same folder, and both it and KES_DIR
        // are among the roots() passed along with them.
        return {{"PROJECT_DIR", project}, {"ANIMATOR_DIR", project}, {"KES_DIR", classes}, {"PROJECT", "Tour"}};
    }
    QStringList roots() const { return {project, classes}; }
};



// Runs an outside tool; its standard output, or "<failed: ...>".
QString run(const QString& program, const QStringList& arguments, const QString& folder = QString())
{
    QProcess p;
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, arguments);
    // A tool that cannot start, runs past 60 seconds or exits nonzero gives the marker text, so
    // callers look for the "<failed" prefix instead of a separate status.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return "<failed: " + QString::fromUtf8(p.readAllStandardError()) + ">";
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

struct DirectiveCase {
    const char* text;
    const char* error;     // empty: accepted
    // Refused rows leave this out, which makes it null; the test reads it on the accepted branch
    // alone.
    const char* firstName; // stored name of the first file, when accepted
};

class DirectiveLines : public ::testing::TestWithParam<DirectiveCase>
{
};

TEST_P(DirectiveLines, AreReadOrRefusedNamingTheirLine)
{
    Folders f;
    CabDirectives out;
    QString error;
    // No source file is written beforehand, so the accepted rows also show that a plain file line
    // can be read without its file existing.
    const bool ok = CabDirectiveReader::Read(QString::fromUtf8(GetParam().text), f.defines(), f.roots(), out, &error);
    if (QByteArray(GetParam().error).isEmpty()) {
        EXPECT_TRUE(ok) << error.toStdString();
        // An assertion rather than an expectation, because first() on the next line needs an
        // element.
        ASSERT_FALSE(out.files.isEmpty());
        EXPECT_EQ(out.files.first().storedName, QString::fromUtf8(GetParam().firstName));
    } else {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(GetParam().error))) << error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DirectiveLines,
    ::testing::Values(
        DirectiveCase{".OPTION EXPLICIT\r\n.Set DestinationDir=Pivra\\player\r\n%KES_DIR%\\player\\A.class\r\n", "",
                      "Pivra\\player\\A.class"},
        DirectiveCase{"; comment\n.Set DestinationDir=.\n\"%project_dir%\\Ext.class\" ; trailing comment\n", "",
                      "Ext.class"},
        DirectiveCase{".Define SUB=player\n.Set DestinationDir=Pivra\\%sub%\n%KES_DIR%\\%Sub%\\B.class\n", "",
                      "Pivra\\player\\B.class"},
        DirectiveCase{".Set CabinetNameTemplate=%CAB_NAME%\n%KES_DIR%\\A.class\n", "line 1: undefined variable"},
        DirectiveCase{".Set Cabinet=on\n.Set Frobnicate=1\n", "line 2: unknown variable"},
        DirectiveCase{"\n\n.Include other.ddf\n", "line 3: unknown directive"},
        DirectiveCase{".Set CompressionType=LZX\n", "line 1: unknown compression type"},
        DirectiveCase{".Set MaxDiskSize=1440000\n", "line 1: only MaxDiskSize=0"},
        DirectiveCase{"%PROJECT_DIR%\\..\\..\\etc\\passwd\n", "line 1: "},
        DirectiveCase{"/etc/passwd\n", "line 1: "},
        DirectiveCase{".Set DestinationDir=..\\up\n", "line 1: destination"},
        DirectiveCase{".Set DestinationDir=\\root\n", "line 1: destination"},
        DirectiveCase{".Set Cabinet\n", "line 1: expected NAME=value"},
        DirectiveCase{"%PROJECT_DIR%\\c:stream\n", "line 1: \"c:stream\" is not a file name"},

        DirectiveCase{"%PROJECT_DIR%\\a\x01b\n", "line 1: "}));

TEST(CabDirectives, SettingsAndDuplicatesAreKept)
{
    Folders f;
    CabDirectives out;
    QString error;
    const QString text = ".OPTION EXPLICIT\n"
                         ".Set CabinetNameTemplate=%PROJECT%.CAB\n"
                         ".Set DiskDirectoryTemplate=%PROJECT_DIR%\n"
                         ".Set Compress=off\n"
                         ".Set InfFileName=Setup.inf\n"
                         ".Set RptFileName=Setup.rpt\n"
                         ".Set DestinationDir=x\n"
                         "%PROJECT_DIR%\\a.txt\n"
                         "%PROJECT_DIR%\\sub\\A.TXT\n";
    ASSERT_TRUE(CabDirectiveReader::Read(text, f.defines(), f.roots(), out, &error)) << error.toStdString();
    EXPECT_EQ(out.cabinetName, "Tour.CAB");
    EXPECT_EQ(out.diskDirectory, f.project);
    EXPECT_FALSE(out.compress);
    EXPECT_EQ(out.infFileName, "Setup.inf");
    EXPECT_EQ(out.rptFileName, "Setup.rpt");
    ASSERT_EQ(out.files.size(), 1);
    // The directive's backslash has become "/" in the source path, while stored names keep theirs.
    EXPECT_EQ(out.files[0].source, f.project + "/a.txt");
    ASSERT_EQ(out.warnings.size(), 1);
    EXPECT_TRUE(out.warnings[0].startsWith("line 9: ")) << out.warnings[0].toStdString();
}

TEST(CabDirectives, APatternPacksEveryMatchingFileAndNoneIsNoError)
{
    Folders f;
    for (const char* name : {"A.class", "AObj.class", "AObj$Filter.class", "AObj$Other.class", "notes.txt"})
        writeFile(f.classes + "/" + name, "x");
    CabDirectives out;
    QString error;
    ASSERT_TRUE(CabDirectiveReader::Read(".Set DestinationDir=P\n%KES_DIR%\\AObj$*.class\n%KES_DIR%\\B*.class\n",
                                         f.defines(), f.roots(), out, &error))
        << error.toStdString();
    QStringList stored;
    for (const CabFileEntry& e : out.files)
        stored << e.storedName;
    // Order counts in this comparison. AObj.class has no $ and stays out, and the B*.class line
    // matches nothing without failing the read.
    EXPECT_EQ(stored, (QStringList{"P\\AObj$Filter.class", "P\\AObj$Other.class"}));
}

TEST(CabDirectives, DefinedValuesAreDataNotDirectives)
{
    Folders f;
    QMap<QString, QString> defines = f.defines();
    // Were values substituted before the text is split into lines, this one would smuggle in a
    // second directive. The line break and what follows it must instead end up inside the cabinet
    // name.
    defines["PROJECT"] = "x\n.Set Cabinet=off";
    CabDirectives out;
    QString error;
    ASSERT_TRUE(CabDirectiveReader::Read(".Set CabinetNameTemplate=%PROJECT%\n%KES_DIR%\\a\n", defines, f.roots(), out,
                                         &error))
        << error.toStdString();
    EXPECT_EQ(out.cabinetName, "x\n.Set Cabinet=off");
}

// Gives each package test the same three source files, two in a nested folder and one at the top,
// with stored names written with "\" for both package kinds.
class Packages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A long run of one byte gives the compressor something to shrink, and its known content
        // makes the extracted copy easy to compare.
        writeFile(f.classes + "/player/PivraPlayer.class", QByteArray(5000, 'p'));
        writeFile(f.classes + "/player/Timer.class", "timer bytes");
        writeFile(f.project + "/Ext.class", "extension");
        files = {{f.classes + "/player/PivraPlayer.class", "Pivra\\player\\PivraPlayer.class"},
                 {f.classes + "/player/Timer.class", "Pivra\\player\\Timer.class"},
                 {f.project + "/Ext.class", "Ext.class"}};
    }
    Folders f;
    QList<PackedFile> files;
};

TEST_F(Packages, CabinetReadsBackWithOutsideTools)
{
    if (QStandardPaths::findExecutable("cabextract").isEmpty() || QStandardPaths::findExecutable("gcab").isEmpty())
        GTEST_SKIP() << "cabextract and gcab are installed by scripts/setup.sh";
    const QString cab = f.project + "/Tour.CAB";
    QString error;
    ASSERT_TRUE(PackageWriters::WriteCabinet(cab, files, true, &error)) << error.toStdString();
    EXPECT_FALSE(run("cabextract", {"-t", cab}).startsWith("<failed"));
    const QString listing = run("gcab", {"-l", "-v", cab});
    // Either separator is accepted, so the check does not depend on how the listing tool prints
    // folder names.
    EXPECT_TRUE(listing.contains("Pivra\\player\\PivraPlayer.class") || listing.contains("Pivra/player/PivraPlayer.class"))
        << listing.toStdString();
    // The folder entry follows the 36-byte header; its compression type is
    // its fourth field: 1 for MSZIP.
    const QByteArray bytes = readFile(cab);
    // Guards the indexing below. The field is stored low byte first, so bytes 01 00 read as 1 | 0
    // << 8 = 1.
    ASSERT_GT(bytes.size(), 44);
    EXPECT_EQ(quint8(bytes[42]) | quint8(bytes[43]) << 8, 1);
    const QString out = TestEnv::scratchDir() + "/cabout";
    QDir().mkpath(out);
    run("cabextract", {"-q", "-d", out, cab});
    EXPECT_EQ(readFile(out + "/Pivra/player/PivraPlayer.class"), QByteArray(5000, 'p'));
    EXPECT_EQ(readFile(out + "/Ext.class"), "extension");
}

TEST_F(Packages, ZipIsStoredUnderSlashNamesAndReadsBack)
{
    if (QStandardPaths::findExecutable("unzip").isEmpty() || QStandardPaths::findExecutable("zipinfo").isEmpty())
        GTEST_SKIP() << "unzip is installed by scripts/setup.sh";
    const QString zip = f.project + "/Tour.zip";
    QString error;
    // Passing null for the failed list is allowed when the caller does not need the names.
    ASSERT_TRUE(PackageWriters::WriteZip(zip, files, true, nullptr, &error)) << error.toStdString();
    EXPECT_FALSE(run("unzip", {"-t", zip}).startsWith("<failed"));
    const QString info = run("zipinfo", {"-v", zip});
    EXPECT_TRUE(info.contains("Pivra/player/PivraPlayer.class")) << info.toStdString();
    // The run of spaces is part of the tool's own output layout and must match exactly.
    EXPECT_TRUE(info.contains("compression method:                             none (stored)")) << info.toStdString();
    // The names went in with "\", so its absence from the listing shows they were converted.
    EXPECT_FALSE(info.contains("\\"));
    EXPECT_EQ(run("unzip", {"-p", zip, "Pivra/player/Timer.class"}), "timer bytes");
}

TEST_F(Packages, AFailedBuildLeavesTheOldPackageAndNoTemporaryFile)
{
    const QString zip = f.project + "/Tour.zip";
    writeFile(zip, "old package");
    QList<PackedFile> broken = files;
    // Placed second, so one good file comes before the missing one and two come after it.
    broken.insert(1, {f.project + "/missing.class", "missing.class"});
    QString error;
    QStringList failed;
    EXPECT_FALSE(PackageWriters::WriteZip(zip, broken, false, &failed, &error));
    EXPECT_EQ(readFile(zip), "old package");
    EXPECT_EQ(failed, QStringList{f.project + "/missing.class"});
    EXPECT_FALSE(PackageWriters::WriteCabinet(f.project + "/Tour.CAB", broken, true, &error));
    EXPECT_TRUE(error.contains("missing.class"));
    EXPECT_FALSE(QFile::exists(f.project + "/Tour.CAB"));
    // A visible leftover temporary file, or a partial cabinet, would show up here as an extra
    // name. Ext.class comes from SetUp and Tour.zip is the old package.
    const QStringList left = QDir(f.project).entryList(QDir::Files);
    EXPECT_EQ(left, (QStringList{"Ext.class", "Tour.zip"}));

    // Going on past the missing file keeps the others and still says it failed.
    failed.clear();
    // The result is still false, yet the archive does replace the old one this time: four files
    // were asked for, one is missing, and three entries are expected.
    EXPECT_FALSE(PackageWriters::WriteZip(zip, broken, true, &failed, &error));
    EXPECT_EQ(failed.size(), 1);
    if (!QStandardPaths::findExecutable("zipinfo").isEmpty()) {
        EXPECT_EQ(run("zipinfo", {"-1", zip}).split('\n', Qt::SkipEmptyParts).size(), 3);
    }
}
