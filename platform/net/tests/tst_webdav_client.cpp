#include "platform/net/WebDavClient.h"
#include "platform/net/tests/LoopbackWebDavServer.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>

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
