#include <gtest/gtest.h>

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
    // it and fail the test that left it open. Only one seen at two checks in
    // a row counts, so a window that is up for a moment (a progress dialog
    // running by itself) is never closed by chance.
    QTimer modalWatch;
    QPointer<QWidget> seen;
    QObject::connect(&modalWatch, &QTimer::timeout, [&seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal != seen) {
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
