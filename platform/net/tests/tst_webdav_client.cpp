#include "platform/net/WebDavClient.h"
#include "platform/net/tests/LoopbackWebDavServer.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using TestEnv::writeFile;
using TestEnv::readFile;



class WebDav : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString why = LoopbackWebDavServer::unavailableReason();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        root = TestEnv::scratchDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir().mkpath(root + "/web");
        ASSERT_TRUE(server.start(root, user, password));
    }
    QString root;
    QString user, password;
    LoopbackWebDavServer server;
};

class WebDavWithLogOn : public WebDav
{
protected:
    void SetUp() override
    {
        user = "anna";
        password = "s3cret";
        WebDav::SetUp();
    }
};

} // namespace

TEST_F(WebDav, StoresListsFetchesAndMovesFiles)
{
    WebDavClient dav;
    ASSERT_TRUE(dav.open({server.address() + "/web", {}, {}})) << dav.lastError().toStdString();
    writeFile(root + "/local.txt", "first");
    ASSERT_TRUE(dav.makeFolder("pages"));
    ASSERT_TRUE(dav.put(root + "/local.txt", "pages/a b%c.txt")) << dav.lastError().toStdString();
    EXPECT_EQ(readFile(root + "/web/pages/a b%c.txt"), "first");
    writeFile(root + "/local.txt", "second");
    ASSERT_TRUE(dav.put(root + "/local.txt", "pages\\a b%c.txt"));
    EXPECT_EQ(readFile(root + "/web/pages/a b%c.txt"), "second");
    EXPECT_EQ(QDir(root + "/web/pages").entryList(QDir::Files | QDir::Hidden), QStringList{"a b%c.txt"})
        << "no temporary upload is left";

    QStringList folders, files;
    ASSERT_TRUE(dav.list("", folders, files));
    EXPECT_EQ(folders, QStringList{"pages"});
    ASSERT_TRUE(dav.list("pages", folders, files));
    EXPECT_EQ(files, QStringList{"a b%c.txt"});

    EXPECT_TRUE(dav.exists("pages/a b%c.txt"));
    EXPECT_FALSE(dav.exists("pages/none.txt"));
    ASSERT_TRUE(dav.get("pages/a b%c.txt", root + "/fetched.txt"));
    EXPECT_EQ(readFile(root + "/fetched.txt"), "second");
    EXPECT_FALSE(dav.get("pages/none.txt", root + "/none.txt"));
    EXPECT_FALSE(QFile::exists(root + "/none.txt"));
    ASSERT_TRUE(dav.move("pages/a b%c.txt", "pages/moved.txt"));
    EXPECT_EQ(readFile(root + "/web/pages/moved.txt"), "second");
}

TEST_F(WebDav, PathsNeverLeaveTheWeb)
{
    WebDavClient dav;
    ASSERT_TRUE(dav.open({server.address() + "/web", {}, {}}));
    writeFile(root + "/local.txt", "x");
    for (const char* path : {"../outside.txt", "a/../../outside.txt", "a\\..\\..\\outside.txt", "bad\nname"})
        EXPECT_FALSE(dav.put(root + "/local.txt", QString::fromUtf8(path))) << path;
    EXPECT_FALSE(QFile::exists(root + "/outside.txt"));
    QByteArray encoded;
    EXPECT_TRUE(WebDavClient::EncodePath("a b/ü#?.txt", encoded));
    EXPECT_EQ(encoded, "/a%20b/%C3%BC%23%3F.txt");
}

TEST_F(WebDavWithLogOn, RefusesAWrongPasswordAndNeverShowsIt)
{
    WebDavClient dav;
    EXPECT_FALSE(dav.open({server.address() + "/web", "anna", "wrong"}));
    EXPECT_FALSE(dav.lastError().contains("wrong"));
    ASSERT_TRUE(dav.open({server.address() + "/web", "anna", "s3cret"})) << dav.lastError().toStdString();
    EXPECT_EQ(WebDavClient::DisplayAddress("http://anna:s3cret@host:81/web"), "http://host:81/web");
}

// Names with control characters are dropped from listings, as the FTP
// listing drops them, so that no caller's line-feed separated list can be
// split or cut by a name the server gives.
TEST_F(WebDav, ListingsDropNamesWithControlCharacters)
{
    for (const char* folder : {"evil\nimages", "tab\tbed", "images"})
        QDir().mkpath(root + "/web/" + QString::fromUtf8(folder));
    writeFile(root + "/web/bell\a.txt", "x");
    writeFile(root + "/web/plain.txt", "x");
    WebDavClient dav;
    ASSERT_TRUE(dav.open({server.address() + "/web", {}, {}}));
    QStringList folders, files;
    ASSERT_TRUE(dav.list("", folders, files)) << dav.lastError().toStdString();
    folders.sort();
    EXPECT_EQ(folders, QStringList{"images"});
    EXPECT_EQ(files, QStringList{"plain.txt"});
}

// A server may name what no disk holds, such as "%00"; a small server of the
// test's own gives such a listing.
TEST(WebDavListing, ANulInANameDropsTheName)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is missing";
    const char* script = R"py(
import http.server, sys
BODY = ('<?xml version="1.0"?><D:multistatus xmlns:D="DAV:">'
        + ''.join('<D:response><D:href>/web/%s</D:href><D:propstat><D:prop><D:resourcetype>'
                  '<D:collection/></D:resourcetype></D:prop></D:propstat></D:response>' % n
                  for n in ['', 'nul%00images/', 'images/', 'cr%0Dx/'])
        + '</D:multistatus>').encode()
class H(http.server.BaseHTTPRequestHandler):
    def do_PROPFIND(self):
        self.rfile.read(int(self.headers.get('Content-Length') or 0))
        self.send_response(207)
        self.send_header('Content-Type', 'application/xml')
        self.send_header('Content-Length', str(len(BODY)))
        self.end_headers()
        self.wfile.write(BODY)
    def log_message(self, *a):
        pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
)py";
    QProcess fake;
    fake.start(python, {"-c", QString::fromUtf8(script)});
    ASSERT_TRUE(fake.waitForStarted(5000));
    ASSERT_TRUE(fake.waitForReadyRead(10000));
    const int port = fake.readLine().trimmed().toInt();
    WebDavClient dav;
    ASSERT_TRUE(dav.open({QStringLiteral("http://127.0.0.1:%1/web").arg(port), {}, {}})) << dav.lastError().toStdString();
    QStringList folders, files;
    ASSERT_TRUE(dav.list("", folders, files)) << dav.lastError().toStdString();
    EXPECT_EQ(folders, QStringList{"images"});
    fake.kill();
    fake.waitForFinished(5000);
}
