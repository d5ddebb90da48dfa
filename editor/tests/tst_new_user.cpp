// What a new user of the editor meets first, driven through the running
// program: saving a project that has no file yet, Save As, recent files and
// files that cannot be opened.
#include "EditorFixture.h"

#include "editor/CDlgNewProject.h"
#include "editor/CDlgSaveProjectAs.h"
#include "controls/BuiltinControl.h"
#include "controls/ControlKinds.h"
#include "editor/CProjectControls.h"
#include "editor/CPshOptions.h"
#include "editor/CWndObjectPalette.h"
#include "platform/ui/ButtonArt.h"
#include "editor/CPshProject.h"
#include "editor/CMDIPage.h"
#include "editor/CMDIProject.h"
#include "editor/CPageTool.h"
#include "editor/CViewPage.h"
#include "editor/EditorIds.h"
#include "platform/ProcessLauncher.h"
#include "platform/ui/CommandIds.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "project/CTemplateProject.h"
#include "testsupport/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>

#include <sys/stat.h>

namespace {

void mouse(QWidget* w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class NewUser : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = TestEnv::scratchDir() + "/" + info->test_suite_name() + "." + info->name();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        CPageTool::s_nCurrentKind = CPageTool::KindSelect;
    }
    // The modal dialogs of these journeys, answered as a user would: New
    // Project with the test's folder and `projectName`, Save As with
    // `saveAsPath` (cancelled when it is empty).
    void answerDialogs()
    {
        EditorModal::setRunner([this](QDialog& d) {
            if (auto* dlg = dynamic_cast<CDlgNewProject*>(&d)) {
                dlg->folderEdit()->setText(folder);
                dlg->nameEdit()->setText(projectName);
                dlg->folderEdit()->setText(folder);
                dlg->accept();
                return dlg->result();
            }
            auto* dlg = dynamic_cast<CDlgSaveProjectAs*>(&d);
            if (!dlg)
                return int(QDialog::Rejected);
            ++saveAsShown;
            if (saveAsPath.isEmpty())
                return int(QDialog::Rejected);
            dlg->selectFile(saveAsPath);
            return int(QDialog::Accepted);
        });
    }
    void answerSaveAs(const QString& path)
    {
        saveAsPath = path;
        answerDialogs();
    }
    // File/New as the user makes it: the New Project dialog names the
    // project and its folder; nothing is written until the first save.
    void newProject(const QString& name = QStringLiteral("Fresh"))
    {
        projectName = name;
        answerDialogs();
        ASSERT_TRUE(router().execute(ID_FILE_NEW));
        ASSERT_NE(CDocProject::GetCurrent(), nullptr);
        projectPath = CDocProject::GetCurrent()->GetPathName();
        ASSERT_EQ(QFileInfo(projectPath).completeBaseName(), name);
        ASSERT_EQ(QFileInfo(projectPath).path(), folder);
        ASSERT_FALSE(QFile::exists(projectPath));
    }
    // A project that was never given a file (the project template's own new document).
    void untitledProject()
    {
        ASSERT_NE(m_app->projectTemplate()->OpenDocumentFile(QString()), nullptr);
        ASSERT_NE(CDocProject::GetCurrent(), nullptr);
        ASSERT_TRUE(CDocProject::GetCurrent()->GetPathName().isEmpty());
    }
    // Opens the project's first page in its window, as a double click does.
    CMDIPage* openFirstPage()
    {
        CDocProject* project = CDocProject::GetCurrent();
        const quint32 id = project->pagesFolder()->GetPage(0)->GetId();
        EXPECT_TRUE(project->OpenPage(id, false));
        return activePage();
    }
    CMDIPage* activePage() { return dynamic_cast<CMDIPage*>(frame().mdiArea()->activeSubWindow()); }
    // Draws a push button with the palette's creation tool.
    void drawButton(CViewPage* view, QPoint from)
    {
        ASSERT_TRUE(router().execute(ID_PALETTE_FIRST));
        const QPoint to = from + QPoint(80, 30);
        QWidget* vp = view->viewport();
        mouse(vp, QEvent::MouseButtonPress, view->LogicalToClient(from));
        mouse(vp, QEvent::MouseMove, view->LogicalToClient(to));
        mouse(vp, QEvent::MouseButtonRelease, view->LogicalToClient(to));
    }
    // Ctrl+S, as the File menu binds it.
    void pressSave()
    {
        ASSERT_TRUE(router().query(ID_FILE_SAVE_ALL).enabled());
        ASSERT_TRUE(router().execute(ID_FILE_SAVE_ALL));
    }
    int objectCount(CMDIPage* window) { return int(window->pageView()->GetDocPage()->objects().size()); }
    void SaveAndCloseUntitledThenRun(RecordingProcessLauncher& launcher)
    {
        messages.fallbackAnswer = IDNO;
        ASSERT_TRUE(m_app->SaveAndCloseAll());
        messages.fallbackAnswer = 0;
        untitledProject();
        CDocProject::GetCurrent()->SetModifiedFlag(false);
        messages.shown.clear();
        messages.answers = {IDYES};
        answerSaveAs(folder + "/Untitled.plv");
        router().execute(ID_PROJECT_RUN);
        EXPECT_EQ(saveAsShown, 1);
        EXPECT_TRUE(QFile::exists(folder + "/Untitled.plv"));
        EXPECT_EQ(launcher.started.size(), 2) << messages.texts().join("|").toStdString();
    }

    QString folder;
    QString projectName;
    QString projectPath; // what File/New named

    QString saveAsPath;
    int saveAsShown = 0;
};

}

TEST_F(NewUser, SaveOfAProjectWithoutAFileAsksForOneAndWritesIt)
{
    start();
    untitledProject();
    answerSaveAs(QString());
    pressSave();
    EXPECT_EQ(saveAsShown, 1) << "cancelled: nothing written";
    EXPECT_TRUE(CDocProject::GetCurrent()->GetPathName().isEmpty());
    EXPECT_TRUE(CDocProject::GetCurrent()->IsModified());

    answerSaveAs(folder + "/First");
    pressSave();
    EXPECT_EQ(saveAsShown, 2);
    ASSERT_TRUE(QFile::exists(folder + "/First.plv"));
    EXPECT_EQ(CDocProject::GetCurrent()->GetPathName(), folder + "/First.plv");
    EXPECT_FALSE(CDocProject::GetCurrent()->IsModified());
    EXPECT_TRUE(QFile::exists(folder + "/First.html")) << "a save publishes";
}

// Yes at the question on closing saves through Save As; a cancelled Save As
// cancels the close, and the project stays as it was.
TEST_F(NewUser, ClosingWithYesSavesANewProjectOrStaysOpenWhenSaveAsIsCancelled)
{
    startShown();
    untitledProject();
    answerSaveAs(QString());
    messages.answers = {IDYES};
    EXPECT_FALSE(frame().close());
    EXPECT_TRUE(frame().isVisible());
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_TRUE(CDocProject::GetCurrent()->IsModified());

    answerSaveAs(folder + "/Kept.plv");
    messages.answers = {IDYES};
    EXPECT_TRUE(frame().close());
    EXPECT_TRUE(QFile::exists(folder + "/Kept.plv"));
    EXPECT_EQ(CDocProject::GetCurrent(), nullptr);
    m_app->ExitInstance();
}

TEST_F(NewUser, RunOfANeverSavedProjectAsksToSaveFirst)
{
    start();
    RecordingProcessLauncher launcher;
    m_app->options().m_bPromptOnSave = 1;
    m_app->options().m_bUseAppletViewer = 1;
    m_app->profile().WriteProfileString("Application", "AppletViewer Path", "/opt/viewer/appletviewer");
    // Made by File/New and never saved: a name, no file yet.
    newProject("Run");
    CDocProject::GetCurrent()->SetModifiedFlag(false); // nothing changed either
    messages.answers = {IDYES};
    router().execute(ID_PROJECT_RUN);
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_TRUE(messages.shown.first().text.startsWith("Save changes")) << messages.texts().join("|").toStdString();
    EXPECT_TRUE(QFile::exists(projectPath));
    EXPECT_TRUE(QFile::exists(folder + "/Run.html")) << "the page Run shows";
    EXPECT_EQ(launcher.started.size(), 1) << messages.texts().join("|").toStdString();

    // Without a file at all the question is the same, and Yes asks for the file.
    SaveAndCloseUntitledThenRun(launcher);
}

TEST_F(NewUser, SaveAsKeepsThePageBeingEditedInFront)
{
    startShown();
    newProject();
    CDocProject* project = CDocProject::GetCurrent();
    project->pagesFolder()->AddNewPage("Second");
    const quint32 second = project->pagesFolder()->GetPage(1)->GetId();
    openFirstPage();
    ASSERT_TRUE(project->OpenPage(second, false));
    CMDIPage* window = activePage();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->pageView()->GetDocPage()->pageItem()->GetId(), second);
    for (int i = 0; i < 3; ++i)
        drawButton(window->pageView(), QPoint(20, 20 + 50 * i));
    const int objects = objectCount(window);
    ASSERT_EQ(objects, 4) << "the page's own object and three buttons";

    answerSaveAs(folder + "/Named.plv");
    ASSERT_TRUE(router().execute(ID_FILE_SAVE_AS));
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(CDocProject::GetCurrent()->GetPathName(), folder + "/Named.plv");
    CMDIPage* after = activePage();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->pageView()->GetDocPage()->pageItem()->GetName(), "Second");
    EXPECT_EQ(objectCount(after), objects);
    EXPECT_FALSE(after->windowTitle().isEmpty());
}

TEST_F(NewUser, RecentFilesAreOnTheFileMenuAndKeptAtExit)
{
    const QString a = folder + "/A.plv", b = folder + "/B.plv";
    for (const QString& path : {a, b}) {
        CDocProject doc;
        doc.OnNewDocument();
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    RegistryStore::instance().writeString(kProfile + "\\Recent File List", "File1", a);
    RegistryStore::instance().writeString(kProfile + "\\Recent File List", "File2", b);
    startShown();
    QMenu* file = frame().menuBar()->actions().first()->menu();
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QStringList texts;
    for (QAction* action : file->actions())
        if (action->isVisible())
            texts << action->text();
    EXPECT_TRUE(texts.contains("&1 " + a)) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.contains("&2 " + b)) << texts.join("|").toStdString();

    quit();
    EXPECT_EQ(RegistryStore::instance().readString(kProfile + "\\Recent File List", "File1"), a);
    EXPECT_EQ(RegistryStore::instance().readString(kProfile + "\\Recent File List", "File2"), b);
}

// A file named on the command line that is no project is reported with its
// name and the reason; the editor stays open without a project.
TEST_F(NewUser, ACommandLineFileThatCannotBeOpenedIsNamedAndTheEditorStays)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray random(4096, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) & 0xff);
    QByteArray truncated;
    {
        CDocProject doc;
        doc.OnNewDocument();
        ASSERT_TRUE(doc.OnSaveDocument(folder + "/Whole.plv"));
        QFile whole(folder + "/Whole.plv");
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        truncated = whole.readAll().left(1000);
    }
    for (const Case& c : {Case{"Empty.plv", QByteArray()}, Case{"Random.plv", random}, Case{"Cut.plv", truncated}}) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/" + c.name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        messages.shown.clear();
        m_app = std::make_unique<CEditorApp>();
        m_app->setArguments({path});
        m_app->dialogs().startup = [](int&, int&) { return false; };
        m_app->dialogs().tipOfTheDay = [] {};
        EXPECT_TRUE(m_app->InitInstance()) << "the editor stays open";
        EXPECT_EQ(CDocProject::GetCurrent(), nullptr);
        ASSERT_EQ(messages.shown.size(), 1);
        const QString text = messages.shown.first().text;
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
        EXPECT_GT(text.size(), QString("Failed to open document.\n\n" + path + ": ").size()) << "with a reason";
        m_app->ExitInstance();
        m_app.reset();
    }
}

// A project folder may be shared: new files get the permissions the umask
// gives, a replaced file keeps its own.
TEST_F(NewUser, SavedFilesGetTheUsualPermissions)
{
    const mode_t before = ::umask(022);
    start();
    newProject("Shared");
    pressSave();
    for (const QString& file : {projectPath, folder + "/Shared.ddf", folder + "/Shared.html", folder + "/Shared.VQS"}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(QFileInfo(file).permissions() & 0x7777, QFile::Permissions(0x6644)) << "rw-r--r--";
    }
    QFile::setPermissions(projectPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    CDocProject::GetCurrent()->SetModifiedFlag(true);
    pressSave();
    EXPECT_EQ(QFileInfo(projectPath).permissions() & 0x7777, QFile::Permissions(0x6640)) << "rw-r-----";
    ::umask(before);
}

// From start to exit: File/New names a project, a page gets buttons, Ctrl+S
// writes it, more work, and Yes at the question on closing saves it and
// closes the program; the next start finds it all.
TEST_F(NewUser, JourneyFromStartToExitSavesThroughSaveAndAtExit)
{
    startShown();
    newProject("Journey");
    CMDIPage* window = openFirstPage();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), window->pageView()->GetDocPage()->pageItem()->GetName());
    drawButton(window->pageView(), QPoint(20, 20));
    pressSave();
    const QString path = projectPath;
    ASSERT_TRUE(QFile::exists(path));

    drawButton(window->pageView(), QPoint(20, 80));
    messages.answers = {IDYES, IDYES}; // the page, then the project
    EXPECT_TRUE(frame().close());
    EXPECT_EQ(saveAsShown, 0) << "the project has its file";
    m_app->ExitInstance();
    m_app.reset();

    start();
    ASSERT_TRUE(m_app->OpenDocumentFile(path));
    CMDIPage* again = openFirstPage();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(objectCount(again), 3) << "the page's own object and both buttons";
}

// The start-up dialog's first choice runs the wizard; one that cannot load
// says so, naming the library and why.
TEST_F(NewUser, AWizardThatCannotRunSaysWhy)
{
    m_app = std::make_unique<CEditorApp>();
    m_app->profile().WriteProfileString("Application", "Wizard Path", folder + "/missing-wizard.so");
    m_app->dialogs().startup = [](int& choice, int& always) {
        choice = 0; // the wizard, the dialog's default
        always = 1;
        return true;
    };
    m_app->dialogs().tipOfTheDay = [] {};
    ASSERT_TRUE(m_app->InitInstance());
    ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join("|").toStdString();
    EXPECT_TRUE(messages.shown.first().text.startsWith("The Pivra Wizard cannot run: " + folder + "/missing-wizard.so ("))
        << messages.shown.first().text.toStdString();
}

// Labels with a mnemonic need a buddy; without one the "&" shows as it is.
TEST_F(NewUser, DialogLabelsShowNoStrayAmpersand)
{
    start();
    auto stray = [](const QWidget& root) {
        QStringList out;
        for (const QLabel* label : root.findChildren<QLabel*>())
            if (!label->buddy() && !label->text().contains('<') && label->text().contains(QRegularExpression("&[^&]")))
                out << label->text();
        return out.join("|").toStdString();
    };
    CPshOptions options(&frame());
    CPshProject settings(&frame());
    CDlgNewProject newProject(&frame());
    EXPECT_EQ(stray(options), "");
    EXPECT_EQ(stray(settings), "");
    EXPECT_EQ(stray(newProject), "");
}

TEST_F(NewUser, WindowMenuListsTheOpenWindowsWithTheActiveOneChecked)
{
    startShown();
    newProject();
    CDocProject* project = CDocProject::GetCurrent();
    project->pagesFolder()->AddNewPage("Second");
    openFirstPage();
    ASSERT_TRUE(project->OpenPage(project->pagesFolder()->GetPage(1)->GetId(), false));
    QMenu* window = nullptr;
    for (QAction* a : frame().menuBar()->actions())
        if (a->menu() && a->text() == "&Window")
            window = a->menu();
    ASSERT_NE(window, nullptr);
    auto entries = [&] {
        emit window->aboutToShow();
        QStringList out;
        for (QAction* a : window->actions())
            if (a->isCheckable())
                out << (a->isChecked() ? "*" : "") + a->text();
        return out;
    };
    const QStringList listed = entries();
    ASSERT_EQ(listed.size(), 3) << listed.join("|").toStdString();
    EXPECT_EQ(listed.filter(QRegularExpression("^\\*")), QStringList{"*&3 Second"}) << listed.join("|").toStdString();

    // Choosing an entry brings its window forward.
    for (QAction* a : window->actions())
        if (a->text().endsWith(" " + project->pagesFolder()->GetPage(0)->GetName()))
            a->trigger();
    EXPECT_EQ(activePage()->pageView()->GetDocPage()->pageItem()->GetId(), project->pagesFolder()->GetPage(0)->GetId());
    EXPECT_TRUE(entries().filter(QRegularExpression("^\\*")).first().endsWith(project->pagesFolder()->GetPage(0)->GetName()));
}

// Every toolbar button shows a picture, and every palette button the
// picture of its control kind, never a lettered tile.
TEST_F(NewUser, EveryToolbarAndPaletteButtonHasAPicture)
{
    // The real default controls, as a first start registers them.
    CMainFrame::SetDefaultControlsFactory({});
    m_app = std::make_unique<CEditorApp>();
    CMainFrame::SetDefaultControlsFactory([] {
        auto controls = std::make_unique<CProjectControls>();
        controls->LoadDefaultControls();
        return controls;
    });
    m_app->dialogs().startup = [](int&, int&) { return false; };
    m_app->dialogs().tipOfTheDay = [] {};
    ASSERT_TRUE(m_app->InitInstance());
    QStringList missing;
    int buttons = 0;
    for (QToolBar* bar : frame().findChildren<QToolBar*>())
        for (QAction* a : bar->actions()) {
            const int id = a->data().toInt();
            if (a->isSeparator() || id == 0)
                continue;
            ++buttons;
            if (!ButtonArt::hasPicture(id) || a->icon().isNull())
                missing << QString("%1 %2").arg(id).arg(a->toolTip());
        }
    EXPECT_GT(buttons, 10);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();

    ASSERT_NE(frame().objectPalette(), nullptr);
    QList<QImage> faces;
    for (QAction* a : frame().objectPalette()->buttons()) {
        const int id = a->data().toInt();
        if (id == ID_TOOL_SELECT) {
            EXPECT_TRUE(ButtonArt::hasPicture(id));
            continue;
        }
        faces << a->icon().pixmap(16, 15).toImage();
    }
    ASSERT_EQ(faces.size(), ControlKinds::all().size()) << "one button per built-in kind";
    for (const ControlKind& kind : ControlKinds::all())
        EXPECT_FALSE(builtinPaletteImage(kind).isNull()) << kind.typeName.toStdString() << " has no picture";
    for (int i = 0; i < faces.size(); ++i)
        for (int j = i + 1; j < faces.size(); ++j)
            EXPECT_NE(faces[i], faces[j]) << "palette buttons " << i << " and " << j << " look alike";
}
