/*
 * Runs a whole CAnimatorApp inside a test, with file access faked and messages recorded. SetUp
 * registers a factory for the file layer, and each fake it makes is handed to the caller while
 * m_io keeps a view of it. A test calls start(), or makeApp() and then InitInstance() itself,
 * before frame(), doc() or query(), which use the app unchecked. The pump helpers run the event
 * loop so that records and raise requests can reach an EditorStandIn.
 */
#pragma once

#include "animation/CAnimStage.h"
#include "animation/CAnimationFileIO.h"
#include "animation/CDocAnimator.h"
#include "animator/AnimatorIds.h"
#include "animator/AnimatorModal.h"
#include "animator/AnimatorProfile.h"
#include "animator/CAnimatorApp.h"
#include "animator/CMainFrame.h"
#include "platform/KesFile.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/ipc/KesAniApi.h"
#include "platform/ipc/ProgramEndpoint.h"
#include "platform/ui/CommandRouter.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

// Reads a file whose text is "animation" (giving the document its stage)
// and writes that text; anything else cannot be read.
class FakeFileIO : public CAnimationFileIO
{
public:
    // The path is noted before failWrites is looked at, so a refused save still shows up as an
    // attempt.
    bool WriteAnimation(CDocAnimator&, const QString& path) override
    {
        written << path;
        if (failWrites)
            return false;
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("animation") > 0;
    }
    bool ReadAnimation(CDocAnimator& document, const QString& path) override
    {
        read << path;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != "animation")
            return false;
        // Reached only after the text has matched, so a failed read leaves the document untouched.
        document.SetOpen(true);
        document.OnNewDocument();
        return true;
    }
    QStringList read;
    QStringList written;
    bool failWrites = false;
};

// The editor's end of the link as far as the animator sees it: an endpoint
// that keeps every record and raise request it receives.
struct EditorStandIn {
    EditorStandIn()
    {
        endpoint.open();
        endpoint.setRecordHandler([this](quint32 sender, const QByteArray& record) {
            senders << sender;
            records << record;
        });
        endpoint.setRaiseHandler([this] { ++raises; });
    }
    quint32 number() const { return endpoint.number(); }
    ProgramEndpoint endpoint;
    QList<quint32> senders;
    QList<QByteArray> records;
    int raises = 0;
};

// The condition is tested before any event runs and once more after the deadline, so a result that
// arrives in the last slice still counts.
template <typename Done>
inline bool pumpUntil(Done done, int ms = 3000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

inline void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

// An animator started from a command line with a fake file layer and an empty profile.
class AnimatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegistryStore::instance().deleteKey(QString::fromLatin1(AnimatorProfile::kBaseKey));
        CAnimatorApp::SetFileIOFactory([this] {
            auto io = std::make_unique<FakeFileIO>();
            // A plain pointer without ownership: null until the factory has run, and valid only as
            // long as the new owner keeps the object.
            m_io = io.get();
            return io;
        });
    }
    void TearDown() override
    {
        AnimatorModal::setRunner({});
        // The app goes while the factory is still registered; m_io is not to be used after this.
        m_app.reset();
        CAnimatorApp::SetFileIOFactory({});
    }
    CAnimatorApp& makeApp(const QStringList& args)
    {
        m_app = std::make_unique<CAnimatorApp>();
        m_app->setArguments(args);
        return *m_app;
    }
    CAnimatorApp& start(const QStringList& args = {})
    {
        makeApp(args);
        // EXPECT rather than ASSERT: a failed start is reported and the test carries on.
        EXPECT_TRUE(m_app->InitInstance());
        return *m_app;
    }
    // Any text other than the default makes a file that FakeFileIO refuses to read.
    QString animationFile(const QString& name, const QByteArray& text = "animation")
    {
        const QString path = TestEnv::scratchDir() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
    CMainFrame& frame() { return *m_app->mainFrame(); }
    CDocAnimator& doc() { return *m_app->document(); }
    CmdUI query(int id) { return frame().router()->query(id); }

    RecordingMessageService messages;
    std::unique_ptr<CAnimatorApp> m_app;
    FakeFileIO* m_io = nullptr;
};
