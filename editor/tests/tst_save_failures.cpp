// Saves that fail, made real: Save As into a folder that does not exist,
// onto a read-only disk and onto a full one, a plain save onto a full disk
// and an export that cannot be written. Each says why in the system's words
// and leaves the project, its windows and its files as they were; the next
// Ctrl+S writes everything, and a reopen finds every object.
#include "HandsFixture.h"

#include "editor/CDlgSaveProjectAs.h"
#include "project/CDrawPage.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "testsupport/SmallDisk.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>
#include <QProcess>

#include <algorithm>
#include <map>

namespace {

// Page id to the sorted ids of its objects.
using Objects = std::map<quint32, QList<quint32>>;

QList<quint32> idsOf(const CDocPage* page)
{
    QList<quint32> ids;
    for (const CDrawObj* obj : page->objects())
        if (!dynamic_cast<const CDrawPage*>(obj)) // the page's own object, kept in the page's section
            ids << obj->GetId();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The pages and objects a project file holds, as an outside reader finds them.
Objects storedIn(const QString& path)
{
    const QString script = QStringLiteral(R"(
import json, sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
pages = {}
for e in ole.listdir(storages=True, streams=False):
    if e[0] == "Page Root" and len(e) == 2:
        pages.setdefault(e[1], [])
    if e[0] == "Page Root" and len(e) == 3:
        pages.setdefault(e[1], []).append(int(e[2]))
print(json.dumps(pages))
)");
    QProcess python;
    python.start(TestEnv::systemPython(), {"-c", script, path});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    Objects out;
    const QJsonObject pages = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        QList<quint32> ids;
        for (const QJsonValue& id : it.value().toArray())
            ids << quint32(id.toInt());
        std::sort(ids.begin(), ids.end());
        out[it.key().toUInt()] = ids;
    }
    return out;
}

class SaveFailures : public HandsTest
{
protected:
    void SetUp() override
    {
        HandsTest::SetUp();
        answer = [this](QDialog& d) {
            auto* dlg = dynamic_cast<CDlgSaveProjectAs*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->selectFile(saveAsPath);
            dlg->exportBox()->setChecked(exportChosen);
            dlg->copyFilesBox()->setChecked(false);
            return int(QDialog::Accepted);
        };
    }
    // A menu of the menu bar, opened with a click, and a click on its item.
    bool chooseMenu(const QString& menu, const QString& item)
    {
        activate(frame);
        QMenuBar* bar = frame->menuBar();
        for (QAction* a : bar->actions())
            if (a->text().remove(QLatin1Char('&')) == menu) {
                click(bar, bar->actionGeometry(a).center());
                return clickMenuItem(item);
            }
        return false;
    }
    void saveAs(const QString& path, bool asExport = false)
    {
        saveAsPath = path;
        exportChosen = asExport;
        messages->shown.clear();
        ASSERT_TRUE(chooseMenu("File", "Save As"));
        settle();
    }
    void ctrlS()
    {
        activate(frame);
        messages->shown.clear();
        key(Qt::Key_S, Qt::ControlModifier);
        settle();
    }
    // What the open page windows show.
    Objects shown() const
    {
        Objects out;
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (auto* page = dynamic_cast<CMDIPage*>(sub))
                out[page->pageView()->GetDocPage()->pageItem()->GetId()] = idsOf(page->pageView()->GetDocPage());
        return out;
    }
    // A new object on the page window of that name.
    void addObject(const QString& pageName, QPoint at)
    {
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (auto* page = dynamic_cast<CMDIPage*>(sub); page && page->pageView()->GetDocPage()->pageItem()->GetName() == pageName) {
                frame->mdiArea()->setActiveSubWindow(page);
                page->showMaximized();
                settle();
                ASSERT_NE(draw(page, "PushBtn", at, at + QPoint(80, 30)), nullptr);
                return;
            }
        ADD_FAILURE() << "no window of " << pageName.toStdString();
    }
    // The project as the editor finds it when it opens the file again.
    Objects reopened(const QString& path)
    {
        messages->fallbackAnswer = IDNO;
        program.reset();
        start({path});
        Objects out;
        CDocProject* project = CDocProject::GetCurrent();
        EXPECT_NE(project, nullptr) << path.toStdString() << " " << messages->texts().join(" | ").toStdString();
        for (int i = 0; project && i < project->pagesFolder()->GetPageCount(); ++i) {
            CProjItemPage* item = project->pagesFolder()->GetPage(i);
            EXPECT_TRUE(project->OpenPage(item->GetId(), true));
            if (CDocPage* doc = item->GetDocument())
                out[item->GetId()] = idsOf(doc);
        }
        return out;
    }

    QString saveAsPath;
    bool exportChosen = false;
};

TEST_F(SaveFailures, AFailedSaveKeepsTheProjectWholeAndSaysWhy)
{
    const QString home = folder + "/home";
    TestEnv::SmallDisk readOnly(folder + "/readonly", 1 << 20);
    TestEnv::SmallDisk full(folder + "/full", 4 << 20);
    if (!readOnly.mounted() || !full.mounted())
        GTEST_SKIP() << readOnly.why().toStdString() << full.why().toStdString();
    ASSERT_TRUE(readOnly.setReadOnly(true));
    projectFolder = home;
    start();
    CMDIPage* first = newProject("Keep");
    ASSERT_NE(first, nullptr);
    CDocProject* project = CDocProject::GetCurrent();
    const QString path = project->GetPathName();
    const QString startPage = first->pageView()->GetDocPage()->pageItem()->GetName();
    addObject(startPage, {20, 20});
    addObject(startPage, {20, 80});
    ASSERT_TRUE(chooseMenu("Project", "New Page"));
    settle();
    ASSERT_NE(activePageWindow(), first);
    const QString secondPage = activePageWindow()->pageView()->GetDocPage()->pageItem()->GetName();
    addObject(secondPage, {40, 40});
    ctrlS();
    ASSERT_FALSE(project->IsModified()) << messages->texts().join(" | ").toStdString();
    ASSERT_TRUE(QFileInfo(path).isFile());
    ASSERT_EQ(storedIn(path), shown()) << "the first save wrote every object";
    // The second page is closed: its objects are only in the project's file now.
    Objects closed = shown();
    CMDIPage* second = activePageWindow();
    ASSERT_NE(second, first);
    click(second->pageView()->viewport(), QPoint(5, 5));
    key(Qt::Key_F4, Qt::ControlModifier);
    settle();
    ASSERT_EQ(CDocProject::GetCurrent(), project);
    ASSERT_EQ(shown().size(), 1u) << "the start page stays open";
    closed.erase(first->pageView()->GetDocPage()->pageItem()->GetId());
    // Every object of the project: the open windows' and the closed page's.
    const auto everything = [&] {
        Objects all = shown();
        all.insert(closed.begin(), closed.end());
        return all;
    };
    addObject(startPage, {20, 140});
    ctrlS();
    ASSERT_EQ(storedIn(path), everything());

    const struct {
        const char* label;
        QString target;
        bool asExport;
        qint64 leave; // bytes left on the full disk, -1: not filled
        const char* reason;
    } cases[] = {
        {"a folder that does not exist", folder + "/missing/sub/Keep.PLV", false, -1, "No such file or directory"},
        {"a read-only disk", readOnly.path() + "/Keep.PLV", false, -1, "Read-only file system"},
        {"a full disk", full.path() + "/Keep.PLV", false, 0, "No space left on device"},
        {"a disk with a few KB left", full.path() + "/Keep.PLV", false, 6 * 1024, "No space left on device"},
        {"an export onto a read-only disk", readOnly.path() + "/Keep.vux", true, -1, "Read-only file system"},
        {"an export onto a full disk", full.path() + "/Keep.vux", true, 0, "No space left on device"},
    };
    int added = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Objects before = shown();
        const QByteArray fileBefore = TestEnv::readFile(path);
        const QList<QMdiSubWindow*> windowsBefore = frame->mdiArea()->subWindowList();
        const QStringList filesBefore = TestEnv::filesBelow(folder);
        if (c.leave >= 0) {
            ASSERT_TRUE(full.fill(c.leave));
        }
        saveAs(c.target, c.asExport);
        full.release();
        const QString said = messages->texts().join(" | ");
        EXPECT_TRUE(said.contains(c.reason)) << said.toStdString();
        EXPECT_EQ(TestEnv::filesBelow(folder), filesBefore) << "no file was made or left anywhere";
        EXPECT_EQ(CDocProject::GetCurrent(), project);
        EXPECT_EQ(project->GetPathName(), path);
        EXPECT_FALSE(project->IsModified()) << "the file still holds what the project holds";
        EXPECT_EQ(frame->mdiArea()->subWindowList(), windowsBefore);
        EXPECT_EQ(shown(), before) << "the page windows show what they showed";
        EXPECT_EQ(TestEnv::readFile(path), fileBefore);

        // What the user does next: goes on and saves.
        addObject(startPage, {200, 20 + 40 * added++});
        ctrlS();
        EXPECT_TRUE(messages->shown.isEmpty()) << messages->texts().join(" | ").toStdString();
        EXPECT_FALSE(project->IsModified());
        EXPECT_EQ(storedIn(path), everything()) << "the next save wrote every object";
    }

    // A plain save that fails on a full disk keeps the project as well.
    saveAs(full.path() + "/Keep.PLV");
    ASSERT_TRUE(messages->shown.isEmpty()) << messages->texts().join(" | ").toStdString();
    const QString moved = full.path() + "/Keep.PLV";
    ASSERT_EQ(CDocProject::GetCurrent()->GetPathName(), moved);
    project = CDocProject::GetCurrent();
    for (qint64 leave : {qint64(0), qint64(6 * 1024)}) {
        SCOPED_TRACE(leave);
        const QByteArray fileBefore = TestEnv::readFile(moved);
        addObject(startPage, {320, 20 + 40 * added++});
        const Objects before = shown();
        ASSERT_TRUE(full.fill(leave));
        ctrlS();
        full.release();
        const QString said = messages->texts().join(" | ");
        EXPECT_TRUE(said.contains("No space left on device")) << said.toStdString();
        EXPECT_TRUE(project->IsModified());
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(TestEnv::readFile(moved), fileBefore);
        ctrlS();
        EXPECT_TRUE(messages->shown.isEmpty()) << messages->texts().join(" | ").toStdString();
        EXPECT_FALSE(project->IsModified());
        EXPECT_EQ(storedIn(moved), everything());
    }

    // Both files open again with every object.
    const Objects inMoved = everything();
    EXPECT_EQ(reopened(moved), inMoved);
    const Objects inFirst = storedIn(path);
    EXPECT_EQ(reopened(path), inFirst);
}

}
