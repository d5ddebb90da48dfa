/*
 * Exercises text lookup, message boxes, process launching and the event-serving wait through their
 * public calls. The recording message service and launcher take effect by being constructed as
 * locals: from then on the static entry points reach them without being handed them. Each test
 * puts in its own strings, answers or process specs and then reads back what came of them.
 */
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/ProcessLauncher.h"
#include "platform/StringTable.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

TEST(StringTable, LoadsEscapesAndFillsPlaceholders)
{
    const QString file = TestEnv::scratchDir() + "/strings.txt";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The doubled backslashes reach the file as escapes for load to decode. The first entry ends
    // in CRLF and "bad line" has no tab, yet loading must still succeed.
    f.write("# comment\n606\tThis is not a valid project name.\r\n"
            "607\tLine one\\nLine two with \\\\ and %1 and %2\n"
            "bad line\n");
    f.close();
    ASSERT_TRUE(StringTable::load(file));
    EXPECT_EQ(StringTable::text(606), QStringLiteral("This is not a valid project name."));
    // Both placeholders must be filled in one pass. Filling %1 first and then searching again
    // would also replace the %2 inside "A%2" and give "AB".
    EXPECT_EQ(StringTable::format(607, "A%2", "B"), QStringLiteral("Line one\nLine two with \\ and A%2 and B"));
    EXPECT_EQ(StringTable::format("100%", "x"), QStringLiteral("100%"));
    EXPECT_TRUE(StringTable::text(99999).isEmpty());
}

TEST(MessageService, RecordsMessagesAndAnswersFromQueue)
{
    StringTable::add(700, "Save changes to %1?");
    RecordingMessageService rec;
    // One answer serves only the first box. The second falls back to its default, button two of
    // Yes/No/Cancel, which is No; the third gets its first button, OK.
    rec.answers = {IDNO};
    EXPECT_EQ(Messages::box(700, MB_YESNOCANCEL, "Demo"), IDNO);
    EXPECT_EQ(Messages::box(700, MB_YESNOCANCEL | MB_DEFBUTTON2, "Other"), IDNO);
    EXPECT_EQ(Messages::boxText("plain", MB_OKCANCEL), IDOK);
    ASSERT_EQ(rec.shown.size(), 3);
    EXPECT_EQ(rec.texts(), QStringList({"Save changes to Demo?", "Save changes to Other?", "plain"}));
    EXPECT_EQ(rec.shown[0].style, unsigned(MB_YESNOCANCEL));
}

TEST(ProcessLauncher, PassesArgumentsFolderAndEnvironmentWithoutAShell)
{
    ProcessSpec spec;
    spec.program = "/bin/sh";
    // With -c, the shell takes the next argument as $0 and the one after it as $1. The text full
    // of shell characters must therefore be printed unchanged.
    spec.arguments = {"-c", "printf '%s|%s|%s' \"$1\" \"$PWD\" \"$MORVANE_X\"", "sh", "a b; rm -rf /tmp/x $(id)"};
    spec.workingDirectory = TestEnv::scratchDir();
    spec.environment.insert("MORVANE_X", "set");
    QString error;
    auto handle = ProcessLauncher::current()->start(spec, &error);
    ASSERT_TRUE(handle) << error.toStdString();
    ASSERT_TRUE(handle->waitForFinished(10000));
    EXPECT_TRUE(handle->exitedNormally());
    EXPECT_EQ(QString::fromUtf8(handle->readAllOutput()),
              "a b; rm -rf /tmp/x $(id)|" + TestEnv::scratchDir() + "|set");
}

TEST(ProcessLauncher, MissingProgramFailsWithReason)
{
    ProcessSpec spec;
    spec.program = "/nonexistent/program";
    QString error;
    EXPECT_EQ(ProcessLauncher::current()->start(spec, &error), nullptr);
    EXPECT_FALSE(error.isEmpty());

    // From here current() yields the fake, so the same missing program now "starts" and is only
    // noted down.
    RecordingProcessLauncher fake;
    spec.arguments = {"x"};
    EXPECT_NE(ProcessLauncher::current()->start(spec), nullptr);
    ASSERT_EQ(fake.started.size(), 1);
    EXPECT_EQ(fake.started[0].arguments, QStringList{"x"});
}

namespace {

double threadProcessorSeconds()
{
    // RUSAGE_THREAD counts the calling thread alone, so work on other threads cannot spoil the
    // measurement.
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}

TEST(MessagePump, WaitServesEventsAsTheyComeAndSleepsInBetween)
{
    MessagePump& pump = *MessagePump::current();
    QElapsedTimer clock;
    clock.start();
    qint64 servedAt = -1;
    QTimer::singleShot(60, [&] { servedAt = clock.elapsed(); });
    const double before = threadProcessorSeconds();
    pump.wait(400);
    const qint64 waited = clock.elapsed();
    // For a wait of 400 ms the limit below comes to 0.1 s.
    const double used = threadProcessorSeconds() - before;
    EXPECT_GE(servedAt, 55) << "the timer ran while waiting";
    EXPECT_LT(servedAt, 400);
    EXPECT_GE(waited, 400) << "the wait lasts until its end";
    // Sleeping costs next to nothing; a wait that kept polling would use
    // about the whole time, however busy the machine.
    EXPECT_LT(used, 0.25 * double(waited) / 1000) << used << " s of processor time in " << waited << " ms";

    clock.restart();
    QTimer::singleShot(50, [] { MessagePump::breakWait(); });
    pump.wait(5000);
    EXPECT_LT(clock.elapsed(), 2500) << "a break from an event ends the wait";
}
