/*
 * Checks the path and text helpers of KesString, the line list of KesStringArray and the file
 * operations of KesFile. The string tests compare results in memory, with tables of inputs where
 * many spellings matter. The file tests work in subfolders or files of the scratch directory, set
 * up their own content first, and then look at the disk as well as at the returned value, since a
 * failed operation must also leave existing files as they were.
 */
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/KesStringArray.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

// One path and the pieces expected from it. The folder keeps its closing separator and the
// separator style of the input, while the extension and the last folder come without dot or
// separator.
struct PathCase {
    const char* path;
    const char* folder;
    const char* name;
    const char* base;
    const char* ext;
    const char* lastDir;
};

class PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParts, SplitsBothSeparatorStyles)
{
    const PathCase& c = GetParam();
    const KesString p(c.path);
    EXPECT_EQ(p.GetPath(), QString::fromUtf8(c.folder));
    EXPECT_EQ(p.GetFileName(), QString::fromUtf8(c.name));
    EXPECT_EQ(p.GetFileBase(), QString::fromUtf8(c.base));
    EXPECT_EQ(p.GetExt(), QString::fromUtf8(c.ext));
    EXPECT_EQ(p.GetLastDir(), QString::fromUtf8(c.lastDir));
}

// The less obvious rows: in "/a.b/file" the dot belongs to the folder, so there is no extension;
// "archive.tar.gz" splits at its last dot only; "/top/sub/" ends in a separator, so its file name
// is empty and "sub" is the last folder.
INSTANTIATE_TEST_SUITE_P(Paths, PathParts, ::testing::Values(
    PathCase{"/home/u/proj/Demo.plv", "/home/u/proj/", "Demo.plv", "Demo", "plv", "proj"},
    PathCase{"C:\\Work\\Site\\page.html", "C:\\Work\\Site\\", "page.html", "page", "html", "Site"},
    PathCase{"images\\logo.gif", "images\\", "logo.gif", "logo", "gif", "images"},
    PathCase{"plain", "", "plain", "plain", "", ""},
    PathCase{"/a.b/file", "/a.b/", "file", "file", "", "a.b"},
    PathCase{"archive.tar.gz", "", "archive.tar.gz", "archive.tar", "gz", ""},
    PathCase{"/top/sub/", "/top/sub/", "", "", "", "sub"}));

TEST(KesString, JoinsAndReplacesExtensions)
{
    // AppendDir supplies both the separator between the parts and the closing one, so a file name
    // can follow directly.
    EXPECT_EQ(KesString("/p").AppendDir("sub"), QStringLiteral("/p/sub/"));
    EXPECT_EQ(KesString("/p/").AppendFile("f.txt"), QStringLiteral("/p/f.txt"));
    // An empty folder adds no separator; otherwise a relative name would turn into one at the root
    // of the disk.
    EXPECT_EQ(KesString("").AppendFile("f.txt"), QStringLiteral("f.txt"));
    EXPECT_EQ(KesString("/p/a.plv").ReplaceExt("vqs"), QStringLiteral("/p/a.vqs"));
    // The new extension may be given with or without its dot, and the result has a single dot
    // either way.
    EXPECT_EQ(KesString("/p/a.plv").ReplaceExt(".html"), QStringLiteral("/p/a.html"));
    // The dot in "p.d" must not be taken for the start of an extension, so the new one is appended
    // to the file name.
    EXPECT_EQ(KesString("/p.d/noext").ReplaceExt("x"), QStringLiteral("/p.d/noext.x"));
    EXPECT_EQ(KesString("My Anim-2.pva").GetJavaClassName(), QStringLiteral("My_Anim_2"));
    EXPECT_EQ(KesString("3d.pva").GetJavaClassName(), QStringLiteral("_3d"));
}

// Every animation name gives a usable class of its own: names that already
// are one stay, words of the language and the player's own type names are
// moved aside, and characters beyond ASCII are spelt out so that names
// differing only there stay apart. Given again, a class name stays.
TEST(KesString, JavaClassNamesAreValidAndDistinct)
{
    // Java is case-sensitive, so "Class" stays while "class" is moved aside. A lone underscore has
    // been a keyword since Java 9 and gains a second one, and ".pva" has an empty base and ends up
    // the same. Characters beyond ASCII become _u and four hex digits: ü is U+00FC, so "Tür" gives
    // "T_u00fcr".
    const QList<std::pair<QString, QString>> cases = {
        {"Bounce.pva", "Bounce"}, {"My Anim-2.pva", "My_Anim_2"}, {"3d.pva", "_3d"}, {"_x.pva", "_x"},
        {"class.pva", "_class"}, {"int", "_int"}, {"new", "_new"}, {"true", "_true"}, {"null", "_null"},
        {"_", "__"}, {".pva", "__"}, {"Class", "Class"}, {"record", "_record"}, {"QOXDef", "_QOXDef"},
        {"Color", "_Color"}, {"Applet", "_Applet"}, {"URL", "_URL"},
        {QString::fromUtf8("Tür.pva"), "T_u00fcr"}, {QString::fromUtf8("Tör.pva"), "T_u00f6r"},
        {QString::fromUtf8("Ärger"), "_u00c4rger"}, {QString::fromUtf8("日本"), "_u65e5_u672c"}};
    QSet<QString> made;
    for (const auto& [name, className] : cases) {
        const QString got = KesString(name).GetJavaClassName();
        EXPECT_EQ(got, className) << name.toStdString();
        // Converting a result again must not add another underscore: "_class" stays "_class".
        EXPECT_EQ(KesString(got).GetJavaClassName(), got) << name.toStdString();
        made.insert(got);
    }
    // The set drops duplicates, so 21 cases leave 20 names. A new row that clashes with an earlier
    // one fails here even if its own expected name is right.
    EXPECT_EQ(made.size(), cases.size() - 1) << "only \"_\" and \".pva\" share a name";
}

TEST(KesString, ComparesPathsAcrossSpellings)
{
    EXPECT_TRUE(KesString::PathsEqual("/a/b/", "/a//b"));
    EXPECT_TRUE(KesString::PathsEqual("a\\b\\c.txt", "a/b/./c.txt"));
    // Case counts unless the caller asks otherwise, as the next line does.
    EXPECT_FALSE(KesString::PathsEqual("/a/B", "/a/b"));
    EXPECT_TRUE(KesString::PathsEqual("/a/B", "/a/b", Qt::CaseInsensitive));
}

TEST(KesString, RemovesDotFoldersInEitherSeparatorStyle)
{
    // Results use forward slashes whatever the input had. At the root a ".." has nowhere to go and
    // is dropped, but in a relative path it must stay: in "../a/../../b" the second ".." cancels
    // "a", the third remains, and the result is "../../b".
    const QList<std::pair<const char*, const char*>> cases = {
        {"\\a\\b\\..\\c\\", "/a/c/"}, {"/a/./b", "/a/b"}, {"/../a", "/a"},
        {"../a/../../b", "../../b"}, {".", ""}, {"./", "/"}, {"\\", "/"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(KesString(in).RemoveDirDots(), QString(out)) << in;
}

TEST(KesString, TokensOutsideQuotes)
{
    // Holds the name four ways: as a token before a dot, inside quotes, as the start of the longer
    // Button10, and as the last token. Only the first and last may be replaced, hence the count of
    // 2.
    KesString s(R"(Button1.Text = "Button1 label" + Button10.Text + Button1)");
    EXPECT_TRUE(s.IsTokenFound("Button1"));
    // The raw string keeps its inner quotes, so the whole text is a quoted literal and holds no
    // free token.
    EXPECT_FALSE(KesString(R"("Button1")").IsTokenFound("Button1"));
    EXPECT_EQ(s.ReplaceUnquotedString("Button1", "OK"), 2);
    EXPECT_EQ(s, QStringLiteral(R"(OK.Text = "Button1 label" + Button10.Text + OK)"));
    // The blanks around the quotes go as well as the quotes.
    EXPECT_EQ(KesString(R"(  "quoted"  )").Unquote(), QStringLiteral("quoted"));
    EXPECT_TRUE(KesString("www.example.org").IsWWW());
    EXPECT_TRUE(KesString("HTTP://x").IsWWW());
    // The prefix counts only at the start of the text, not in a file name further along.
    EXPECT_FALSE(KesString("/tmp/www.html").IsWWW());
}

TEST(KesStringArray, FindsAndRoundTripsLines)
{
    KesStringArray a{"One", "two", "Three"};
    EXPECT_EQ(a.InArray("two"), 1);
    // The result is an index, so 0 is a hit and -1 means not found. Case matters unless the second
    // argument is true.
    EXPECT_EQ(a.InArray("THREE"), -1);
    EXPECT_EQ(a.InArray("THREE", true), 2);

    const QString file = TestEnv::scratchDir() + "/lines.txt";
    ASSERT_TRUE(a.WriteLines(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // CRLF also follows the last line. Reading back must not turn that ending into a fourth, empty
    // entry.
    EXPECT_EQ(f.readAll(), QByteArray("One\r\ntwo\r\nThree\r\n"));
    KesStringArray back;
    ASSERT_TRUE(back.ReadLines(file));
    EXPECT_EQ(back, a);
}

TEST(KesFile, TemporaryNamesAreUniqueAndInTheirFolder)
{
    const QString dir = TestEnv::scratchDir() + "/tmpnames";
    ASSERT_TRUE(KesFile::CreateDir(dir));
    const QString a = KesFile::GetTempFileName(dir, "sav");
    const QString b = KesFile::GetTempFileName(dir, "sav");
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    // The name comes back with a file already behind it, so it is taken on disk before the caller
    // writes anything.
    EXPECT_TRUE(KesFile::IsFile(a));
    EXPECT_EQ(KesString(a).GetPath(), KesString(dir).MakePathString());
    // A missing folder is reported by an empty name, so callers have to test for that before using
    // the result.
    EXPECT_TRUE(KesFile::GetTempFileName(dir + "/missing").isEmpty());
}

TEST(KesFile, FailedCopyLeavesTargetAlone)
{
    const QString dir = TestEnv::scratchDir() + "/copy";
    ASSERT_TRUE(KesFile::CreateDir(dir));
    ASSERT_TRUE(KesFile::CreateTextFile(dir + "/src.txt", "new"));
    ASSERT_TRUE(KesFile::CreateTextFile(dir + "/dst.txt", "old"));

    // The progress callback returns false, which cancels the copy. The next two calls fail for a
    // missing source and for a target that exists while overwriting is off.
    EXPECT_FALSE(KesFile::CopyFile(dir + "/src.txt", dir + "/dst.txt", true, [](qint64, qint64) { return false; }));
    EXPECT_FALSE(KesFile::CopyFile(dir + "/nothing.txt", dir + "/dst.txt"));
    EXPECT_FALSE(KesFile::CopyFile(dir + "/src.txt", dir + "/dst.txt", false));
    QFile f(dir + "/dst.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    // The same QFile is opened again below, and opening fails on one that is still open.
    f.close();

    EXPECT_TRUE(KesFile::CopyFile(dir + "/src.txt", dir + "/dst.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("new"));
    // The two are src.txt and dst.txt; a temporary file left by the cancelled copy would raise the
    // count.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 2) << "no temporary file left behind";
}

TEST(KesFile, ListsCopiesAndFindsWithoutCase)
{
    const QString dir = TestEnv::scratchDir() + "/enum";
    ASSERT_TRUE(KesFile::CreateDir(dir));
    for (const char* n : {"b.gif", "A.GIF", "c.txt"})
        ASSERT_TRUE(KesFile::CreateTextFile(dir + "/" + n, n));
    // The pattern matches without case, and the names come back sorted with their spelling on
    // disk.
    EXPECT_EQ(KesFile::EnumDirToStringArray(dir, "*.gif"), QStringList({"A.GIF", "b.gif"}));
    // Returns the number of files copied. The "out" folder is not set up here, so the call has to
    // make it.
    EXPECT_EQ(KesFile::EnumDirCopyFiles(dir, dir + "/out", "*.txt"), 1);
    EXPECT_TRUE(KesFile::IsFile(dir + "/out/c.txt"));
    // The path returned carries the spelling on disk, not the one asked for, so it can be opened
    // on a case-sensitive file system.
    EXPECT_EQ(KesFile::FindNoCase(dir, "a.gif"), dir + "/A.GIF");
    EXPECT_TRUE(KesFile::FindNoCase(dir, "zzz").isEmpty());
}
