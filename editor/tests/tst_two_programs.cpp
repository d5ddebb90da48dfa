// Both installed programs, started as a user starts them, share one settings
// store and one distribution settings file. Neither may lose what the other
// wrote, whether they run one after the other or at the same time.
#include "platform/RegistryStore.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace {

const QString kKorvex = "HKEY_CURRENT_USER\\Software\\Morvane\\Korvex";
const QString kAnimator = "HKEY_CURRENT_USER\\Software\\Morvane\\Animator";

class TwoPrograms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = TestEnv::scratchDir() + "/two-" + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        TestEnv::makeProgramHome(m_home);
        m_store = m_home + "/config/morvane/registry.json";
        m_previous = RegistryStore::instance().location();
        RegistryStore::instance().setLocation(m_store);

        // What a user of each program left in the store.
        RegistryStore& s = RegistryStore::instance();
        s.writeString(kAnimator + "\\Recent File List", "File1", m_home + "/Show.pva");
        s.writeString(kAnimator + "\\Settings", "Open Folder", m_home);
        s.writeBinary(kAnimator + "\\Toolbars", "State", QByteArray("\x01\x02\x03", 3));
        s.writeString(kAnimator + "\\Application", "Compiler", "/usr/bin/javac");
        s.writeString(kKorvex + "\\Settings", "Preview Page", "1");
        s.writeString(kKorvex + "\\Recent File List", "File1", m_home + "/Shop.plv");
        // Neither program puts up a window that waits for an answer.
        s.writeInteger(kKorvex + "\\Application", "Show splash screen", 0);
        s.writeInteger(kKorvex + "\\Settings", "Show Startup Dialog", 0);
        s.writeInteger(kKorvex + "\\Tip", "StartUp", 1);
        s.writeInteger(kAnimator + "\\Application", "Show Splash Screen", 0);
        s.writeInteger(kAnimator + "\\Application", "Show Startup Dialog", 0);
    }
    void TearDown() override { RegistryStore::instance().setLocation(m_previous); }

    std::unique_ptr<QProcess> start(const QString& program, const QStringList& args = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = TestEnv::programEnvironment(m_home);
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(m_home);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(TestEnv::binaryDir() + "/" + program, args);
        EXPECT_TRUE(p->waitForStarted(10000)) << program.toStdString();
        return p;
    }
    // A program is up once its main window can be reached.
    void waitUntilUp(int endpoints)
    {
        QElapsedTimer t;
        t.start();
        while (QDir(m_home + "/runtime/morvane").entryList({"endpoint-*"}, QDir::System).size() < endpoints
               && t.elapsed() < 20000)
            QThread::msleep(50);
        QThread::msleep(300);
    }
    // The session ends the program; it still writes its settings on the way out.
    void endAndWait(QProcess& p)
    {
        ::kill(pid_t(p.processId()), SIGTERM);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    }
    void expectNothingLost()
    {
        RegistryStore& s = RegistryStore::instance();
        EXPECT_EQ(s.readString(kAnimator + "\\Recent File List", "File1"), m_home + "/Show.pva");
        EXPECT_EQ(s.readString(kAnimator + "\\Settings", "Open Folder"), m_home);
        EXPECT_EQ(s.readBinary(kAnimator + "\\Toolbars", "State"), QByteArray("\x01\x02\x03", 3));
        EXPECT_EQ(s.readString(kAnimator + "\\Application", "Compiler"), "/usr/bin/javac");
        EXPECT_EQ(s.readString(kKorvex + "\\Settings", "Preview Page"), "1");
        EXPECT_EQ(s.readString(kKorvex + "\\Recent File List", "File1"), m_home + "/Shop.plv");
        // What each wrote at its own exit.
        EXPECT_TRUE(s.value(kKorvex + "\\Toolbars", "Bar State").has_value());
        EXPECT_TRUE(s.value(kKorvex + "\\Project", "FPS").has_value());
        EXPECT_TRUE(s.value(kAnimator + "\\Toolbars", "Bar State").has_value());
    }

    QString m_home, m_store, m_previous;
};

}

TEST_F(TwoPrograms, OneAfterTheOtherNeitherLosesTheOthersSettings)
{
    for (const QString program : {"editor/korvex", "animator/animator", "editor/korvex"}) {
        auto p = start(program);
        waitUntilUp(1);
        endAndWait(*p);
    }
    expectNothingLost();
}

TEST_F(TwoPrograms, AtTheSameTimeNeitherLosesTheOthersSettings)
{
    auto editor = start("editor/korvex");
    auto animator = start("animator/animator");
    waitUntilUp(2);
    endAndWait(*editor);
    endAndWait(*animator);
    expectNothingLost();
    EXPECT_FALSE(QFile::exists(m_home + "/Distrib.dsd")) << "never in the folder a program started in";
}

TEST_F(TwoPrograms, TipOfTheDayMovesOnFromStartToStart)
{
    RegistryStore& s = RegistryStore::instance();
    s.writeInteger(kKorvex + "\\Tip", "StartUp", 0); // shown at start
    QList<quint32> positions;
    for (int run = 0; run < 2; ++run) {
        auto p = start("editor/korvex");
        waitUntilUp(1);
        endAndWait(*p); // the tip's window is open and goes with the program
        positions << s.readInteger(kKorvex + "\\Tip", "FilePos");
    }
    EXPECT_GT(positions.at(0), 0u);
    EXPECT_GT(positions.at(1), positions.at(0)) << "the next start shows the next tip";
}
