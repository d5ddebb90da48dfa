// The animator's compile wait window, as the compile driver shows it while a
// (slow, scripted) compiler runs.
#include "animator/AnimatorProfile.h"
#include "animoutput/CAnimationJava.h"
#include "animoutput/ui/CDlgCompileWait.h"
#include "platform/MessageService.h"
#include "platform/Profile.h"
#include "platform/RegistryStore.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {
// The driver creates the window through the factory, so the test has no pointer to it and searches
// the top-level widgets; null when none is open.
AnimOutputUi::CDlgCompileWait* openWaitWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<AnimOutputUi::CDlgCompileWait*>(w))
            return d;
    return nullptr;
}

// True only when every byte was taken; the file closes as f goes out of scope, before the script
// is run.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

// CompileJava does not return until the build is over, so the window is watched by a timer that
// fires while the driver pumps events, and the samples are checked afterwards.
TEST(CompileWait, MovesOnceASecondOverTheLastCompileTimeWhileTheCompilerRuns)
{
    RecordingMessageService messages;
    Profile profile(QString::fromLatin1(AnimatorProfile::kBaseKey));
    // Longer than the script's sleep, so the bar cannot fill up during this build.
    profile.WriteProfileInt("Application", "Compile Time", 5);
    const QString folder = TestEnv::scratchDir() + "/wait";
    QDir().mkpath(folder);
    const QString compiler = folder + "/slowc";
    // Sleeping 3.3 seconds leaves room for two or three one-second ticks without ending right on a
    // full second. The script then creates two class files in place of a real compiler's output.
    ASSERT_TRUE(writeFile(compiler, "#!/bin/sh\nsleep 3.3\nmkdir -p PivraAnimator\n"
                                    ": > PivraAnimator/Show.class\n: > PivraAnimator/ShowObj.class\n"));
    // Without the execute permission the script could not be started as a program.
    QFile::setPermissions(compiler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(writeFile(folder + "/Show.java", "x"));
    ASSERT_TRUE(writeFile(folder + "/QOXDef.java", "x"));

    QWidget mainWindow;
    mainWindow.resize(600, 400);
    mainWindow.show();
    QApplication::setActiveWindow(&mainWindow);
    // As the animator's start-up installs it.
    CAnimationJava::SetCompileWaitFactory(&AnimOutputUi::CDlgCompileWait::Create);

    struct Seen {
        bool visible;
        QString text;
        int maximum;
        int value;
    };
    // Holds copies of what the window showed, as the window itself no longer exists when they are
    // compared.
    QList<Seen> seen;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&seen] {
        if (auto* d = openWaitWindow())
            seen << Seen{d->isVisible(), d->text()->text(), d->progress()->maximum(), d->progress()->value()};
    });
    sampler.start(100);
    CAnimationJava::CompilerSettings settings;
    settings.compilerPath = compiler;
    EXPECT_TRUE(CAnimationJava::CompileJava(folder + "/Show.java", settings, &profile));
    sampler.stop();
    // The factory is static and would otherwise still be set for the tests that follow.
    CAnimationJava::SetCompileWaitFactory({});

    // An assertion that ends the test, because first and last must not be called on an empty list.
    ASSERT_FALSE(seen.isEmpty()) << "no wait window while the compiler ran";
    EXPECT_TRUE(seen.first().visible);
    EXPECT_EQ(seen.first().text, "Please wait while Pivra Animator compiles your Java files.");
    EXPECT_EQ(seen.first().maximum, 5) << "the range is the last compile's time";
    EXPECT_EQ(seen.first().value, 0);
    // One step a second (the ticks wait for the driver's pumping, every 200 ms).
    EXPECT_GE(seen.last().value, 2);
    EXPECT_LE(seen.last().value, 3);
    EXPECT_EQ(openWaitWindow(), nullptr) << "the window goes with the build";
    // The 5 stored at the start would break the upper bound and an absent value, -1, the lower
    // one, so passing shows that this build wrote its own time.
    const int stored = profile.GetProfileInt("Application", "Compile Time", -1);
    EXPECT_GE(stored, 3) << "the next build's range: this one's whole seconds";
    EXPECT_LE(stored, 4);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Ticks are made by calling OnTimer directly, so nothing has to wait: three of them against a
// range of 1 must leave the value at 1.
TEST(CompileWait, ABuildSlowerThanTheLastOneLeavesTheBarFull)
{
    Profile profile(QString::fromLatin1(AnimatorProfile::kBaseKey));
    profile.WriteProfileInt("Application", "Compile Time", 1);
    AnimOutputUi::CDlgCompileWait dlg;
    EXPECT_EQ(dlg.progress()->maximum(), 1);
    // The timer runs from construction on; the window has not been shown here.
    EXPECT_TRUE(dlg.timerRunning());
    for (int i = 0; i < 3; ++i)
        dlg.OnTimer();
    EXPECT_EQ(dlg.progress()->value(), 1);
}
