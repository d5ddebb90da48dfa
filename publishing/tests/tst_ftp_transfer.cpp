/*
 * Exercises CFtpTransfer in two settings: against an in-memory client that FtpClient's factory
 * hands out, and against a loopback server that works on real folders under the scratch directory.
 * The fake tests check which host, user, folder and file names reach the server; the loopback
 * tests check transferred bytes and how failures are reported. In both, RecordingMessageService
 * captures what the user would see and supplies the answers to questions, so answers must be set
 * before the call that asks.
 */
#include "platform/MessageService.h"
#include "platform/net/FtpClient.h"
#include "platform/net/tests/LoopbackFtpServer.h"
#include "publishing/CFtpTransfer.h"
#include "publishing/FtpLoginPrompt.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// A server in memory: folders that exist, what was logged on with and done.
struct FakeServer {
    // Absolute paths. The root is there from the start, so changing to "/" succeeds in a test that
    // adds no folders.
    QSet<QString> folders = {QStringLiteral("/")};
    QList<FtpLogOn> logOns;
    QStringList made;
    QStringList stored;
};

// Connection state such as the current folder lives here and starts afresh with a new client. What
// the server keeps lives in FakeServer, so folders made over one connection are still there for
// the next.
class FakeFtpClient : public FtpClient
{
public:
    explicit FakeFtpClient(FakeServer& s) : m_server(s) {}
    bool connect(const FtpLogOn& l) override
    {
        // Any user and password are accepted; tests read this record to see what was really sent.
        m_server.logOns.append(l);
        m_connected = true;
        return true;
    }
    bool isConnected() const override { return m_connected; }
    void close() override { m_connected = false; }
    QString currentFolder() const override { return m_current; }
    bool changeFolder(const QString& path) override
    {
        const QString target = ResolveFtpPath(m_current, path);
        if (!m_server.folders.contains(target))
            return refuse();
        m_current = target;
        return true;
    }
    bool makeFolder(const QString& path) override
    {
        // The parent folder is not required to exist, so the order of creation shows only in the
        // made list.
        const QString target = ResolveFtpPath(m_current, path);
        if (m_server.folders.contains(target))
            return refuse();
        m_server.folders.insert(target);
        m_server.made.append(target);
        return true;
    }
    bool removeFile(const QString&) override { return true; }
    bool removeFolder(const QString&) override { return true; }
    bool renameFile(const QString& from, const QString& to) override
    {
        // The entry is replaced in place, so the stored list shows a file under its final name
        // even if it was uploaded under another one first.
        const qsizetype at = m_server.stored.indexOf(ResolveFtpPath(m_current, from));
        if (at < 0)
            return false;
        m_server.stored[at] = ResolveFtpPath(m_current, to);
        return true;
    }
    bool putFile(const QString&, const QString& remotePath) override
    {
        // Only the resolved name is kept: the local file is not read and the target folder is not
        // looked up.
        m_server.stored.append(ResolveFtpPath(m_current, remotePath));
        return true;
    }
    // Fetching and listing fail here, so GetFile and FileExists are tested against the loopback
    // server instead.
    bool getFile(const QString&, const QString&) override { return false; }
    bool list(const QString&, QList<FtpEntry>&) override { return false; }
    QString lastReply() const override { return m_reply; }
    // A later success does not clear the reply, so the code tells something only straight after a
    // call that returned false.
    int lastReplyCode() const override { return m_reply.isEmpty() ? 0 : 550; }
    QString lastError() const override { return m_reply; }

private:
    bool refuse()
    {
        m_reply = QStringLiteral("550 No such file or directory.");
        return false;
    }
    FakeServer& m_server;
    bool m_connected = false;
    QString m_current = QStringLiteral("/");
    QString m_reply;
};

// Answers the log-on prompt for as long as the object lives. The destructor uninstalls whatever
// prompt is set, so two of these must not overlap.
class ScriptedLogin : public FtpLoginPrompt
{
public:
    ScriptedLogin() { install(this); }
    ~ScriptedLogin() override { install(nullptr); }
    bool ask(QString& user, QString& password) override
    {
        // Recorded before the outcome is decided, so cancelled prompts count too. A cancel leaves
        // both arguments as the caller passed them.
        askedFor.append(user);
        if (!ok)
            return false;
        user = newUser;
        password = newPassword;
        return true;
    }
    bool ok = false;
    QString newUser, newPassword;
    QStringList askedFor;
};

class WithFakeServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clients share the fixture's m_server by reference, so a CFtpTransfer must not outlive
        // the fixture; the tests keep theirs as locals.
        FtpClient::setFactory([this] { return std::make_unique<FakeFtpClient>(m_server); });
    }
    // The factory captured this, so it must be gone before the fixture is destroyed.
    void TearDown() override { FtpClient::setFactory({}); }
    FakeServer m_server;
    RecordingMessageService m_messages;
};

// One row of the address table. Accepted rows fill host, port and folder and expect no message;
// refused rows leave host empty and are judged by message alone.
struct AddressCase {
    const char* label;
    QString address;
    QString directory;
    QString host; // empty: refused before any log-on
    int port;
    QString folder; // where Connect leaves the connection
    QString message;
};

class ConnectAddress : public WithFakeServer, public ::testing::WithParamInterface<AddressCase>
{
};

} // namespace

TEST_P(ConnectAddress, ServerPortAndFolderComeFromAddressAndDirectory)
{
    const AddressCase& c = GetParam();
    // Connect is called below with 0 as its last argument, which offers no folder creation, so the
    // folders the table leads to must already exist.
    m_server.folders += {QStringLiteral("/pub"), QStringLiteral("/pub/web"), QStringLiteral("/web"),
                         QStringLiteral("/a"), QStringLiteral("/a/b")};
    CFtpTransfer ftp;
    const int result = ftp.Connect(c.address, QStringLiteral("me"), QStringLiteral("pw"), c.directory, 0);
    // A refused address gives one message and no log-on. Returning here keeps the checks below
    // from indexing an empty list.
    if (c.host.isEmpty()) {
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(m_server.logOns.isEmpty());
        EXPECT_EQ(m_messages.texts(), QStringList({c.message}));
        return;
    }
    ASSERT_EQ(result, 1) << m_messages.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(m_server.logOns.size(), 1);
    EXPECT_EQ(m_server.logOns[0].host, c.host);
    EXPECT_EQ(m_server.logOns[0].port, c.port);
    EXPECT_EQ(m_server.logOns[0].connectTimeoutMs, 2000);
    EXPECT_EQ(ftp.Connection()->currentFolder(), c.folder);
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectAddress,
    ::testing::Values(
        AddressCase{"bare_host_is_ftp", "ftp.example.org", "web", "ftp.example.org", 21, "/web", {}},
        AddressCase{"path_and_directory_join", "ftp://files.example.org:2121/pub", "web", "files.example.org", 2121,
                    "/pub/web", {}},
        AddressCase{"backslashes_become_slashes", "ftp://h/", "a\\b", "h", 21, "/a/b", {}},
        AddressCase{"empty_directory_is_the_root", "ftp://h", "", "h", 21, "/", {}},
        AddressCase{"http_is_refused_naming_the_server", "http://www.example.org/site", "web", {}, 0, {},
                    "Invalid Url: www.example.org"},
        AddressCase{"no_server", "ftp://", "web", {}, 0, {}, "Invalid Url: "},
        AddressCase{"unreadable_port", "h:port", "", {}, 0, {}, "Invalid Url: ftp://h:port"}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return std::string(info.param.label); });

// An empty password brings up the prompt. Typed values replace both user and password; after a
// cancel, Yes to the question ends with 0 and no log-on, while No goes on with the original user
// and an empty password.
TEST_F(WithFakeServer, MissingPasswordIsAskedFor)
{
    struct Case {
        bool loginOk;
        int cancelAnswer; // answer to "cancel the distribution?" after a cancelled log-on
        int result;
        QString user, password;
    };
    const Case cases[] = {
        {true, 0, 1, QStringLiteral("typed"), QStringLiteral("typed-pw")},
        {false, IDYES, 0, {}, {}},
        {false, IDNO, 1, QStringLiteral("me"), QString()},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so the records of the case before must go or the counts
        // below would include them.
        m_server.logOns.clear();
        m_messages.shown.clear();
        ScriptedLogin login;
        login.ok = c.loginOk;
        login.newUser = QStringLiteral("typed");
        login.newPassword = QStringLiteral("typed-pw");
        // Zero marks the case that expects no question; IDYES and IDNO are both nonzero.
        if (c.cancelAnswer)
            m_messages.answers = {c.cancelAnswer};
        CFtpTransfer ftp;
        EXPECT_EQ(ftp.Connect(QStringLiteral("h"), QStringLiteral("me"), QString(), QString(), 0), c.result);
        EXPECT_EQ(login.askedFor, QStringList({QStringLiteral("me")}));
        EXPECT_EQ(m_messages.shown.size(), c.loginOk ? 0 : 1);
        if (c.result == 0) {
            EXPECT_TRUE(m_server.logOns.isEmpty());
            continue;
        }
        ASSERT_EQ(m_server.logOns.size(), 1);
        EXPECT_EQ(m_server.logOns[0].user, c.user);
        EXPECT_EQ(m_server.logOns[0].password, c.password);
    }
}

TEST_F(WithFakeServer, MissingFolderIsOfferedOnlyWhenAsked)
{
    m_server.folders.insert(QStringLiteral("/a"));
    CFtpTransfer browse;
    // With 0 as the last argument the server's reply is shown as it stands and no question is
    // asked.
    EXPECT_EQ(browse.Connect(QStringLiteral("h"), QStringLiteral("me"), QStringLiteral("pw"), QStringLiteral("a/b/c"), 0), 0);
    EXPECT_EQ(m_messages.texts(), QStringList({QStringLiteral("550 No such file or directory.")}));

    m_messages.shown.clear();
    m_messages.answers = {IDNO};
    CFtpTransfer declined;
    // With 1 the question takes the place of the server's reply, and No leaves the server
    // unchanged.
    EXPECT_EQ(declined.Connect(QStringLiteral("h"), QStringLiteral("me"), QStringLiteral("pw"), QStringLiteral("a/b/c"), 1), 0);
    EXPECT_EQ(m_messages.texts(), QStringList({QStringLiteral("Directory \"a/b/c\" does not exist, do you want to create it?")}));
    EXPECT_TRUE(m_server.made.isEmpty());

    m_messages.answers = {IDYES};
    CFtpTransfer run;
    EXPECT_EQ(run.Connect(QStringLiteral("h"), QStringLiteral("me"), QStringLiteral("pw"), QStringLiteral("a/b/c"), 1), 1);
    // "/a" already exists, so just the two missing levels are made, the parent first.
    EXPECT_EQ(m_server.made, QStringList({QStringLiteral("/a/b"), QStringLiteral("/a/b/c")}));
    EXPECT_EQ(run.Connection()->currentFolder(), QStringLiteral("/a/b/c"));

    // Creating from elsewhere leaves the current folder where it was.
    EXPECT_EQ(run.CreateDirectoryPath(QStringLiteral(" /x/y ")), 1);
    EXPECT_EQ(run.Connection()->currentFolder(), QStringLiteral("/a/b/c"));
    // The path was passed with a blank at either end; finding "/x/y" shows that they were trimmed.
    EXPECT_TRUE(m_server.folders.contains(QStringLiteral("/x/y")));

    // Destinations that climb out of the chosen folder are refused.
    EXPECT_EQ(run.PutFile(QStringLiteral("/tmp/f"), QStringLiteral("../../../etc/f"), 1), 0);
    EXPECT_EQ(run.PutFile(QStringLiteral("/tmp/f"), QStringLiteral("sub\\f.txt"), 1), 1);
    // From "/a/b/c" the first destination resolves to "/etc/f" and must leave no trace. The second
    // has its backslash turned into a slash, so exactly one entry remains.
    EXPECT_EQ(m_server.stored, QStringList({QStringLiteral("/a/b/c/sub/f.txt")}));
    EXPECT_EQ(run.Connection()->currentFolder(), QStringLiteral("/a/b/c"));
}

namespace {

// The server's "/" is m_root on disk, so tests can check an upload by reading the file directly.
class TransferAgainstServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString why = LoopbackFtpServer::unavailableReason();
        // A skip in SetUp also keeps the test body from running, so the tests need no check of
        // their own.
        if (!why.isEmpty())
            GTEST_SKIP() << "Skipping FTP tests: " << why.toStdString();
        m_root = TestEnv::scratchDir() + QStringLiteral("/transfer-root");
        m_local = TestEnv::scratchDir() + QStringLiteral("/transfer-local");
        // Folders left by an earlier run would make "site/web" exist already, and the question the
        // upload test counts on would not be asked.
        QDir(m_root).removeRecursively();
        QDir(m_local).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_root + QStringLiteral("/site")) && QDir().mkpath(m_local));
        ASSERT_TRUE(m_server.start(m_root));
        m_address = QStringLiteral("ftp://127.0.0.1:%1").arg(m_server.port());
    }

    LoopbackFtpServer m_server;
    RecordingMessageService m_messages;
    QString m_root, m_local, m_address;
};

// A short write counts as failure. The file is closed on return, so the bytes are on disk before a
// transfer reads them.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// An unreadable file gives the same result as an empty one, so compare only with content that is
// not empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(TransferAgainstServer, UploadsIntoNewFoldersAndFetchesBack)
{
    // SetUp creates only "site", so connecting to "site/web" asks once whether to create it.
    m_messages.answers = {IDYES};
    CFtpTransfer ftp;
    ASSERT_EQ(ftp.Connect(m_address, QStringLiteral("user"), QStringLiteral("secret"), QStringLiteral("site/web"), 1), 1)
        << m_messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ftp.Connection()->currentFolder(), QStringLiteral("/site/web"));

    const QString local = m_local + QStringLiteral("/page.html");
    ASSERT_TRUE(writeAll(local, "first\r\n"));
    ASSERT_EQ(ftp.PutFile(local, QStringLiteral("/site/web/Pivra/deep/page.html"), 1), 1);
    ASSERT_TRUE(writeAll(local, "second\r\n"));
    // The second upload must replace the first, not append to it. Comparing the bytes with "\r\n"
    // included also shows that line ends are not converted.
    ASSERT_EQ(ftp.PutFile(local, QStringLiteral("/site/web/Pivra/deep/page.html"), 1), 1);
    EXPECT_EQ(readAll(m_root + QStringLiteral("/site/web/Pivra/deep/page.html")), QByteArray("second\r\n"));
    EXPECT_EQ(ftp.Connection()->currentFolder(), QStringLiteral("/site/web"));
    EXPECT_TRUE(ftp.FileExists(QStringLiteral("Pivra/deep/page.html")));
    EXPECT_FALSE(ftp.FileExists(QStringLiteral("Pivra/deep/other.html")));
    // The folder exists, but it does not count as a file.
    EXPECT_FALSE(ftp.FileExists(QStringLiteral("Pivra/deep")));

    const QString fetched = m_local + QStringLiteral("/Filelist.lst");
    EXPECT_EQ(ftp.GetFile(QStringLiteral("Pivra/deep/page.html"), fetched), 1);
    EXPECT_EQ(readAll(fetched), QByteArray("second\r\n"));
    // A failed fetch returns 0 without a message and, as checked next, without moving the current
    // folder.
    EXPECT_EQ(ftp.GetFile(QStringLiteral("Pivra/missing/page.html"), m_local + QStringLiteral("/x")), 0);
    EXPECT_EQ(ftp.Connection()->currentFolder(), QStringLiteral("/site/web"));
    EXPECT_EQ(m_messages.shown.size(), 1); // only the offer to create the folder
    ftp.Close();
    EXPECT_FALSE(ftp.IsConnected());
}

TEST_F(TransferAgainstServer, FailuresAreReportedToTheUser)
{
    CFtpTransfer refused;
    EXPECT_EQ(refused.Connect(m_address, QStringLiteral("user"), QStringLiteral("Wrong-Secret"), QString(), 1), 0);
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].text.contains(QStringLiteral("refused the log-on")))
        << m_messages.shown[0].text.toStdString();
    // The password must not show up in text meant for the user.
    EXPECT_FALSE(m_messages.shown[0].text.contains(QStringLiteral("Wrong-Secret")));
    EXPECT_FALSE(refused.IsConnected());

    m_messages.shown.clear();
    CFtpTransfer browse;
    EXPECT_EQ(browse.Connect(m_address, QStringLiteral("user"), QStringLiteral("secret"), QStringLiteral("nowhere"), 0), 0);
    ASSERT_EQ(m_messages.shown.size(), 1);
    // Only the code is compared, because the wording after it is the server's own.
    EXPECT_TRUE(m_messages.shown[0].text.startsWith(QStringLiteral("550"))) << m_messages.shown[0].text.toStdString();

    m_messages.shown.clear();
    CFtpTransfer lost;
    ASSERT_EQ(lost.Connect(m_address, QStringLiteral("user"), QStringLiteral("secret"), QStringLiteral("site"), 0), 1);
    // The server goes away after a successful log-on, so the loss first shows in PutFile.
    m_server.kill();
    const QString local = m_local + QStringLiteral("/f.txt");
    ASSERT_TRUE(writeAll(local, "x"));
    EXPECT_EQ(lost.PutFile(local, QStringLiteral("f.txt"), 0), 0);
    // A lost connection is the caller's to report, once for its whole run; the
    // reason is in the user's terms, the library's words kept apart for a log.
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(lost.IsConnected());
    EXPECT_FALSE(lost.Stopped());
    EXPECT_TRUE(lost.LastError().contains(QStringLiteral("was lost"))) << lost.LastError().toStdString();
    EXPECT_FALSE(lost.LastErrorDetail().isEmpty());
    EXPECT_FALSE(lost.LastError().contains(QStringLiteral("libcurl")));
    EXPECT_EQ(lost.PutFile(local, QStringLiteral("g.txt"), 0), 0) << "a lost server is not asked again";
}
