/*
 * Tests the FTP code in two layers: first the path and listing functions on fixed input, then
 * CurlFtpClient against a real server on the loopback interface. The server fixture gives each
 * test its own server folder and local folder, so results can be checked directly on disk and not
 * just through the client's answers. The session test runs once in active and once in passive
 * mode. Tests that need the server are skipped where it cannot run.
 */
#include "platform/net/CurlFtpClient.h"
#include "platform/net/tests/LoopbackFtpServer.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty, so comparing with a non-empty payload also proves
// that the file exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Gives each entry as one line, such as "dir a" or "file 12 x.txt". Sorting makes the comparison
// independent of the server's order.
QStringList describe(const QList<FtpEntry>& entries)
{
    QStringList out;
    for (const FtpEntry& e : entries)
        out.append((e.isFolder ? QStringLiteral("dir ") : QStringLiteral("file %1 ").arg(e.size)) + e.name);
    out.sort();
    return out;
}

} // namespace

TEST(FtpPaths, ResolveAgainstTheCurrentFolder)
{
    struct Case {
        const char* current;
        const char* path;
        const char* expected;
    };
    // "/a/b" with "../c/./d" drops "b", adds "c", passes over "." and adds "d", giving "/a/c/d".
    // Going up further than the root stays at "/", and a path that starts with "/" ignores the
    // current folder.
    const Case cases[] = {
        {"/", "", "/"},
        {"/", "a/b/", "/a/b"},
        {"/a", "b\\c", "/a/b/c"},
        {"/a/b", "/x", "/x"},
        {"/a/b", "../c/./d", "/a/c/d"},
        {"/a", "../../..", "/"},
        {"/", "//a//b", "/a/b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveFtpPath(QString::fromUtf8(c.current), QString::fromUtf8(c.path)), QString::fromUtf8(c.expected))
            << c.current << " + " << c.path;
}

TEST(FtpListing, KeepsOnlyNamesThatStayInTheFolder)
{
    // The name starts after the blank that ends the facts, so "a;b c.txt" keeps its semicolon and
    // its blank. The folder's own entry, its parent, the link and the line without facts yield
    // nothing, and neither do names with a separator.
    const QByteArray machine = "type=cdir;modify=20260101000000; .\r\n"
                               "type=pdir; ..\r\n"
                               "type=dir;size=4096; sub folder\r\n"
                               "modify=1;type=file;size=12; a;b c.txt\r\n"
                               "type=file;size=1; ../escape\r\n"
                               "type=file;size=1; /etc/passwd\r\n"
                               "type=file;size=1; a\\b\r\n"
                               "type=OS.unix=slink:/x; link\r\n"
                               "garbage\r\n";
    EXPECT_EQ(describe(ParseFtpListing(machine, true)),
              QStringList({QStringLiteral("dir sub folder"), QStringLiteral("file 12 a;b c.txt")}));

    // Mixes the Unix and the Windows layout in one reply, so the format has to be recognised line
    // by line. The link is cut before " -> " and counts as a file of size 4, and the "total" line
    // gives no entry.
    const QByteArray plain = "total 3\n"
                             "drwxr-xr-x 2 ftp ftp 4096 Dec 21 10:46 web site\n"
                             "-rw-r--r-- 1 ftp ftp 1234 Dec 21  2025 page.html\n"
                             "lrwxrwxrwx 1 ftp ftp    4 Dec 21 10:46 latest -> page.html\n"
                             "-rw-r--r-- 1 ftp ftp    1 Dec 21 10:46 ..\n"
                             "-rw-r--r-- 1 ftp ftp    1 Dec 21 10:46 x/../../y\n"
                             "12-21-26  10:46AM       <DIR>          Old Stuff\n"
                             "12-21-26  10:46AM                  77 readme.txt\n";
    EXPECT_EQ(describe(ParseFtpListing(plain, false)),
              QStringList({QStringLiteral("dir Old Stuff"), QStringLiteral("dir web site"),
                           QStringLiteral("file 1234 page.html"), QStringLiteral("file 4 latest"),
                           QStringLiteral("file 77 readme.txt")}));

    // Besides separators, line breaks are refused: an FTP command ends at a line break, so
    // "a\nDELE x" would carry a second command.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a\rb", "a\nDELE x"})
        EXPECT_FALSE(IsPlainEntryName(QString::fromUtf8(bad))) << bad;
    // Only the exact name ".." is barred, not each name that begins with two dots.
    EXPECT_TRUE(IsPlainEntryName(QStringLiteral("..hidden but plain")));
}

namespace {

// Starts a server for each test and holds the two folders it works with. GoogleTest builds a new
// fixture object per test, so the server ends with its test.
class FtpAgainstServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp() keeps the test's body from running, so the bodies can rely on a
        // started server.
        const QString why = LoopbackFtpServer::unavailableReason();
        if (!why.isEmpty())
            GTEST_SKIP() << "Skipping FTP tests: " << why.toStdString();
        // Static, because the fixture object is new for each test. The first use below increments
        // it and the second reuses the value, so the two folders share a number.
        static int n = 0;
        m_root = TestEnv::scratchDir() + QStringLiteral("/ftp-root-%1").arg(++n);
        m_local = TestEnv::scratchDir() + QStringLiteral("/ftp-local-%1").arg(n);
        ASSERT_TRUE(QDir().mkpath(m_root) && QDir().mkpath(m_local));
        // Started with the default user and password, which logOn() below repeats; the two have to
        // agree.
        ASSERT_TRUE(m_server.start(m_root));
    }

    FtpLogOn logOn(const QString& password = QStringLiteral("secret")) const
    {
        FtpLogOn l;
        l.host = QStringLiteral("127.0.0.1");
        l.port = m_server.port();
        l.user = QStringLiteral("user");
        l.password = password;
        l.replyTimeoutMs = 10000;
        return l;
    }

    LoopbackFtpServer m_server;
    QString m_root;
    QString m_local;
};

// The parameter is the transfer mode: true for passive, false for active.
class FtpSession : public FtpAgainstServer, public ::testing::WithParamInterface<bool>
{
};

} // namespace

TEST_P(FtpSession, FoldersTransfersListingsAndReplies)
{
    CurlFtpClient ftp;
    FtpLogOn l = logOn();
    l.passive = GetParam();
    ASSERT_TRUE(ftp.connect(l)) << ftp.lastError().toStdString();
    EXPECT_TRUE(ftp.isConnected());
    EXPECT_EQ(ftp.currentFolder(), QStringLiteral("/"));

    ASSERT_TRUE(ftp.makeFolder(QStringLiteral("a"))) << ftp.lastError().toStdString();
    ASSERT_TRUE(ftp.makeFolder(QStringLiteral("a/b c")));
    // 257 is FTP's reply for a created folder.
    EXPECT_EQ(ftp.lastReplyCode(), 257);
    EXPECT_FALSE(ftp.makeFolder(QStringLiteral("a")));
    EXPECT_TRUE(QFileInfo(m_root + QStringLiteral("/a/b c")).isDir());

    // Relative paths from here on start at "/a".
    ASSERT_TRUE(ftp.changeFolder(QStringLiteral("a")));
    EXPECT_EQ(ftp.currentFolder(), QStringLiteral("/a"));
    // A refused change must leave the current folder as it was, since the later relative paths
    // depend on it.
    EXPECT_FALSE(ftp.changeFolder(QStringLiteral("missing")));
    EXPECT_EQ(ftp.currentFolder(), QStringLiteral("/a"));
    EXPECT_EQ(ftp.lastReplyCode(), 550);
    EXPECT_TRUE(ftp.lastReply().startsWith(QStringLiteral("550"))) << ftp.lastReply().toStdString();
    EXPECT_FALSE(ftp.lastError().isEmpty());

    // Bytes that a text-mode transfer would change.
    const QByteArray payload = QByteArray("line\r\nnext\nlast\r", 16) + QByteArray(1, '\0') + QByteArray(70000, '\x9b');
    // The payload's first part is given with its length, 16, and a NUL and 70000 bytes of 0x9b
    // follow, 70017 bytes in all.
    const QString upload = m_local + QStringLiteral("/upload.bin");
    ASSERT_TRUE(writeAll(upload, payload));
    // The blank, "#" and "%" have a meaning of their own in a URL. Reading the file from the
    // server's folder shows that the name arrived unchanged.
    ASSERT_TRUE(ftp.putFile(upload, QStringLiteral("b c/up #1%.bin"))) << ftp.lastError().toStdString();
    EXPECT_EQ(readAll(m_root + QStringLiteral("/a/b c/up #1%.bin")), payload);

    QList<FtpEntry> entries;
    ASSERT_TRUE(ftp.list(QStringLiteral("b c"), entries)) << ftp.lastError().toStdString();
    EXPECT_EQ(describe(entries), QStringList({QStringLiteral("file %1 up #1%.bin").arg(payload.size())}));
    // The same list is passed again and must hold the new folder's entries alone, not the earlier
    // ones as well.
    ASSERT_TRUE(ftp.list(QStringLiteral("/"), entries));
    EXPECT_EQ(describe(entries), QStringList({QStringLiteral("dir a")}));

    const QString download = m_local + QStringLiteral("/download.bin");
    ASSERT_TRUE(ftp.getFile(QStringLiteral("/a/b c/up #1%.bin"), download)) << ftp.lastError().toStdString();
    EXPECT_EQ(readAll(download), payload);
    // An existing local file is never replaced.
    ASSERT_TRUE(writeAll(download, "mine"));
    EXPECT_FALSE(ftp.getFile(QStringLiteral("b c/up #1%.bin"), download));
    EXPECT_EQ(readAll(download), QByteArray("mine"));
    // A failed fetch leaves no file behind.
    EXPECT_FALSE(ftp.getFile(QStringLiteral("nothing.bin"), m_local + QStringLiteral("/nothing.bin")));
    EXPECT_FALSE(QFile::exists(m_local + QStringLiteral("/nothing.bin")));

    // A line break would smuggle a second command to the server.
    EXPECT_FALSE(ftp.makeFolder(QStringLiteral("x\r\nDELE b c/up #1%.bin")));
    EXPECT_TRUE(ftp.lastError().contains(QStringLiteral("control characters")));
    // The file named in the second command is still on disk, so that command was not carried out.
    EXPECT_TRUE(QFile::exists(m_root + QStringLiteral("/a/b c/up #1%.bin")));

    ASSERT_TRUE(ftp.removeFile(QStringLiteral("b c/up #1%.bin")));
    // The second removal fails because the file is already gone, which shows that the client
    // passes on the server's refusal.
    EXPECT_FALSE(ftp.removeFile(QStringLiteral("b c/up #1%.bin")));
    ASSERT_TRUE(ftp.list(QStringLiteral("b c"), entries));
    EXPECT_TRUE(entries.isEmpty());
    // The folder was emptied above, and the absolute path works although the current folder is
    // "/a".
    ASSERT_TRUE(ftp.removeFolder(QStringLiteral("/a/b c")));
    EXPECT_FALSE(QFileInfo::exists(m_root + QStringLiteral("/a/b c")));
    EXPECT_TRUE(ftp.isConnected());
    ftp.close();
    EXPECT_FALSE(ftp.isConnected());
    // After close() an operation has to fail and must not connect again by itself.
    EXPECT_FALSE(ftp.makeFolder(QStringLiteral("later")));
}

INSTANTIATE_TEST_SUITE_P(Modes, FtpSession, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The returned text becomes part of the test's name, so a failure
                             // shows the mode in words.
                             return std::string(info.param ? "passive" : "active");
                         });

TEST_F(FtpAgainstServer, RefusedLogOnSaysSoWithoutThePassword)
{
    CurlFtpClient ftp;
    EXPECT_FALSE(ftp.connect(logOn(QStringLiteral("wrong-Pa55"))));
    EXPECT_FALSE(ftp.isConnected());
    EXPECT_TRUE(ftp.lastError().contains(QStringLiteral("refused the log-on"))) << ftp.lastError().toStdString();
    EXPECT_FALSE(ftp.lastError().contains(QStringLiteral("wrong-Pa55")));
    // 530 is FTP's reply for a log-on that was not accepted.
    EXPECT_EQ(ftp.lastReplyCode(), 530);
}

TEST_F(FtpAgainstServer, LostConnectionIsReportedAsLost)
{
    CurlFtpClient ftp;
    ASSERT_TRUE(ftp.connect(logOn()));
    // The client is not told; it can find out only when the next command fails.
    m_server.kill();
    const QString upload = m_local + QStringLiteral("/u.txt");
    ASSERT_TRUE(writeAll(upload, "x"));
    EXPECT_FALSE(ftp.putFile(upload, QStringLiteral("u.txt")));
    EXPECT_TRUE(ftp.lastError().contains(QStringLiteral("was lost"))) << ftp.lastError().toStdString();
    EXPECT_FALSE(ftp.isConnected());
    // The user reads what happened; the library's own words are for a log.
    EXPECT_FALSE(ftp.lastErrorDetail().isEmpty());
    EXPECT_FALSE(ftp.lastError().contains(QStringLiteral("libcurl")));
    EXPECT_FALSE(ftp.lastError().contains(QStringLiteral("errno")));
    // A lost server is not tried again until the next connect.
    QList<FtpEntry> entries;
    // The error must still speak of the lost connection, although this is a different operation
    // from the one that noticed it.
    EXPECT_FALSE(ftp.list(QStringLiteral("/"), entries));
    EXPECT_TRUE(ftp.lastError().contains(QStringLiteral("was lost")));
}

TEST(FtpClientWithoutServer, NothingListeningIsAClearError)
{
    // Nothing listens on port 1 of the loopback interface.
    const int port = 1;
    CurlFtpClient ftp;
    FtpLogOn l;
    l.host = QStringLiteral("127.0.0.1");
    l.port = port;
    l.user = QStringLiteral("user");
    l.password = QStringLiteral("secret");
    EXPECT_FALSE(ftp.connect(l));
    EXPECT_TRUE(ftp.lastError().startsWith(QStringLiteral("Could not connect"))) << ftp.lastError().toStdString();
    // A host containing a "/" must be refused too; here only the result is checked, not the
    // message.
    l.host = QStringLiteral("evil/host");
    EXPECT_FALSE(ftp.connect(l));
}
