// The editor started as its program starts it, saving a project onto a disk
// that has filled up: the save says so, and every file of the project is as
// the last good save left it.
#include "editor/CDlgNewProject.h"
#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "editor/EditorProgram.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "project/CDocProject.h"
#include "project/CProjItemWindow.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/SmallDisk.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QMap>

#include <memory>

namespace {

const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");

QMap<QString, QByteArray> contentsBelow(const QString& folder)
{
    QMap<QString, QByteArray> out;
    for (const QString& name : TestEnv::filesBelow(folder))
        if (name != ".filler")
            out.insert(name, TestEnv::readFile(folder + "/" + name));
    return out;
}

TEST(FullDisk, ProjectSaveSaysItFailedAndKeepsTheSavedProject)
{
    const QString folder = TestEnv::scratchDir() + "/full-disk";
    TestEnv::SmallDisk disk(folder, 16 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    RegistryStore::instance().deleteKey(kProfile);
    RegistryStore::instance().writeInteger(kProfile + "\\Application", "Show splash screen", 0);
    RegistryStore::instance().writeInteger(kProfile + "\\Settings", "Show Startup Dialog", 0);
    EditorModal::setRunner([&](QDialog& d) {
        if (auto* dlg = dynamic_cast<CDlgNewProject*>(&d)) {
            dlg->nameEdit()->setText("Fair");
            dlg->folderEdit()->setText(folder);
            dlg->accept();
        } else {
            d.reject();
        }
        return d.result();
    });
    auto program = std::make_unique<EditorProgram>(QStringList{});
    RecordingMessageService messages; // after the program's own service, which it replaces
    ASSERT_TRUE(program->Start());
    CommandRouter& router = *program->app().mainFrame()->router();

    ASSERT_TRUE(router.execute(ID_FILE_NEW));
    CDocProject* project = CDocProject::GetCurrent();
    ASSERT_NE(project, nullptr);
    ASSERT_TRUE(router.execute(ID_FILE_SAVE_ALL));
    ASSERT_FALSE(project->IsModified()) << messages.texts().join(" | ").toStdString();
    const QMap<QString, QByteArray> saved = contentsBelow(folder);
    ASSERT_TRUE(saved.contains("Fair.PLV")) << saved.keys().join(", ").toStdString();
    ASSERT_TRUE(saved.contains("Fair.html"));
    EXPECT_GT(saved.value("Fair.html").size(), 0);

    // The disk fills up at every point of the save in turn: with no room at
    // all, with room for the project file but not the published files, and
    // so on up to room for everything. Each file is then either as the last
    // good save left it or whole and new, and any file that could not be
    // replaced was reported.
    int failedSaves = 0;
    QMap<QString, QByteArray> last = saved;
    for (qint64 leave = 0; leave <= 256 * 1024; leave += 2048) {
        ASSERT_TRUE(router.execute(ID_PROJECT_NEW_PAGE));
        ASSERT_TRUE(project->IsModified());
        messages.shown.clear();
        ASSERT_TRUE(disk.fill(leave));
        router.execute(ID_FILE_SAVE_ALL);
        disk.release();
        const QString shown = messages.texts().join(" | ");
        const QMap<QString, QByteArray> now = contentsBelow(folder);
        const QString at = QStringLiteral("with %1 bytes left: %2").arg(leave).arg(shown);
        if (project->IsModified()) {
            ++failedSaves;
            EXPECT_TRUE(shown.contains("Failed to save document")) << at.toStdString();
            EXPECT_EQ(now, last) << at.toStdString() << ": every file is as the last good save left it";
            continue;
        }
        for (auto it = now.constBegin(); it != now.constEnd(); ++it) {
            if (last.value(it.key()) == it.value())
                continue;
            EXPECT_FALSE(it.value().isEmpty()) << it.key().toStdString() << " " << at.toStdString();
            if (it.key().endsWith(".html")) {
                EXPECT_TRUE(it.value().contains("<!-- Pivra End -->")) << at.toStdString() << " " << it.value().constData();
            }
        }
        if (now.value("Fair.VQS") == last.value("Fair.VQS")) {
            EXPECT_TRUE(shown.contains("could not be written")) << at.toStdString();
        } else if (shown.isEmpty()) {
            break; // room for everything
        }
        last = now;
    }
    EXPECT_GT(failedSaves, 0);
    const int pages = project->pagesFolder()->GetPageCount();

    // With room again the project saves, and opens again with every page.
    messages.shown.clear();
    router.execute(ID_FILE_SAVE_ALL);
    EXPECT_FALSE(project->IsModified()) << messages.texts().join(" | ").toStdString();
    router.execute(ID_APP_EXIT);
    program->Finish();
    program.reset();

    program = std::make_unique<EditorProgram>(QStringList{folder + "/Fair.PLV"});
    ASSERT_TRUE(program->Start());
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(CDocProject::GetCurrent()->pagesFolder()->GetPageCount(), pages);
    program->app().mainFrame()->router()->execute(ID_APP_EXIT);
    program->Finish();
    program.reset();
    EditorModal::setRunner({});
}

}
