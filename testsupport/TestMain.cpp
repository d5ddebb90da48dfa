#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Every test program runs headless with its own configuration folder, so no
// test reads or writes the real user's settings.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    qputenv("MORVANE_TEST_SCRATCH", scratch.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (scratch.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (scratch.path() + QStringLiteral("/runtime")).toUtf8());
    qputenv("XDG_DATA_HOME", (scratch.path() + QStringLiteral("/data")).toUtf8());
    QDir().mkpath(scratch.path() + QStringLiteral("/config"));
    QDir().mkpath(scratch.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(scratch.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    // A modal window nobody answers would block the test run for ever: close
    // it and fail the test that left it open. A modal that works by itself (a
    // status dialog running a distribution inside it) can stay up for long on
    // a loaded machine, but it never lets the event loop wait for input; one
    // waiting for an answer does. So only a window seen at two checks in a
    // row, with the event loop idle in between, counts.
    QTimer modalWatch;
    QPointer<QWidget> seen;
    bool idle = false;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&idle] { idle = true; });
    QObject::connect(&modalWatch, &QTimer::timeout, [&seen, &idle] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool waited = idle;
        idle = false;
        if (!modal || modal != seen || !waited) {
            seen = modal;
            return;
        }
        seen = nullptr;
        ADD_FAILURE() << "a modal window was left open: \"" << modal->windowTitle().toStdString() << "\"";
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    modalWatch.start(5000);
    return RUN_ALL_TESTS();
}
