// The editor started exactly as its program starts it, driven as a user
// drives it: commands and mouse events on the real main frame and page
// views; only modal dialogs are answered and messages recorded.
#include "controls/BuiltinClassIds.h"
#include "editor/CAnimatorLink.h"
#include "editor/CDlgFamilyName.h"
#include "editor/CDlgNewProject.h"
#include "editor/CEditorApp.h"
#include "editor/CImportPageDialog.h"
#include "editor/CMDIPage.h"
#include "editor/CAppOptions.h"
#include "editor/CMainFrame.h"
#include "editor/CPageTool.h"
#include "editor/CPshFileSummary.h"
#include "editor/CViewPage.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "editor/EditorProgram.h"
#include "editor/ObjectPaletteSource.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/ProcessLauncher.h"
#include "platform/RegistryStore.h"
#include "platform/StringTable.h"
#include "platform/storage/KesSummaryInfo.h"
#include "platform/ui/CommandIds.h"
#include "publishing/CDistributionProfile.h"
#include "publishing/ui/CDlgDistributeStatus.h"
#include "platform/ui/CommandRouter.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/CPageTask.h"
#include "project/CProjItem.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"
#include "testsupport/XvfbServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QFile>
#include <QProcess>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");

// Builds the event as Qt would: a move names no button of its own but reports the left one as
// held, and a release reports none held any more. sendEvent delivers it at once, so the widget has
// reacted by the time this returns.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// Points are pixels of the viewport, so callers convert page coordinates with LogicalToClient
// first. A stop halfway gives the view a real movement before the end point: from (20,20) to
// (120,60) it passes (70,40).
void drag(CViewPage* view, QPoint from, QPoint to)
{
    QWidget* vp = view->viewport();
    mouse(vp, QEvent::MouseButtonPress, from);
    mouse(vp, QEvent::MouseMove, (from + to) / 2);
    mouse(vp, QEvent::MouseMove, to);
    mouse(vp, QEvent::MouseButtonRelease, to);
}

// Sends the full sequence of a desktop double click: the first press and release arrive as a plain
// click, and the double-click event takes the place of the second press.
void doubleClick(CViewPage* view, QPoint at)
{
    QWidget* vp = view->viewport();
    mouse(vp, QEvent::MouseButtonPress, at);
    mouse(vp, QEvent::MouseButtonRelease, at);
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(at), QPointF(vp->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
    mouse(vp, QEvent::MouseButtonRelease, at);
}

// Runs the event loop until `done` holds or the time is up, so notices from other processes can
// reach the editor meanwhile. A condition that already holds returns without handling events, and
// the last check is made after the deadline, so a success in the final round still counts.
template <typename Done>
bool pumpUntil(Done done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// An object without the property and one whose file is not set both give an empty string.
QString fileNameOf(CDrawObj* obj)
{
    CPropInfo info;
    return obj->GetPropertyInfoByName("Filename", info) ? info.m_strValue : QString();
}

// An X server of the test's own, for the animator it has the editor start.
class XServer
{
public:
    // With -displayfd 1 the server picks a free display number itself and writes it to its
    // standard output when it accepts clients. Reading that line therefore also waits until it is
    // ready: "99" becomes ":99". If the server does not start or stays silent, m_display remains
    // empty.
    XServer()
    {
        m_server.setProgram("Xvfb");
        m_server.setArguments({"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
        m_server.start();
        if (m_server.waitForStarted(5000) && m_server.waitForReadyRead(10000))
            m_display = ":" + QString::fromLatin1(m_server.readLine().trimmed());
    }
    // Waits for the end after the kill, so that the QProcess member is not destroyed while its
    // process still runs.
    ~XServer()
    {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    // A lone ":" means that an empty line was read. It is reported as an empty string too, so
    // callers have one check for failure.
    QString display() const { return m_display.size() > 1 ? m_display : QString(); }
    // Runs xdotool on this display; its output.
    QString xdotool(const QStringList& args) const
    {
        // The display goes into the environment of this one child, leaving the test's own
        // untouched. The call blocks for up to 20 seconds and reports no failure of its own:
        // callers see it as empty output. Several lines of output stay several lines, as only the
        // ends are trimmed.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        p.waitForFinished(20000);
        return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
    }

private:
    QProcess m_server;
    QString m_display;
};

// Programs the editor starts see this display instead of the tests' offscreen screen.
class ChildDisplay
{
public:
    // Saves both variables before the body overwrites them. The running application chose its
    // platform when it was created, so the change reaches processes started while this object
    // lives and not the test's own windows.
    explicit ChildDisplay(const QString& display)
        : m_display(qgetenv("DISPLAY")), m_platform(qgetenv("QT_QPA_PLATFORM"))
    {
        qputenv("DISPLAY", display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    ~ChildDisplay()
    {
        qputenv("DISPLAY", m_display);
        qputenv("QT_QPA_PLATFORM", m_platform);
    }

private:
    QByteArray m_display;
    QByteArray m_platform;
};

// Plain values copied from an object, so a list of them can be compared after its document is gone
// and the project has been loaded again. The object's id is not part of it.
struct ObjectState {
    QString name;
    QString family;
    PageRect rect;
    QString clsid;
};

// Holds one run of the editor at a time between start() and quit(), and a test may start it again
// to see what was kept. The members `newName`, `folder`, `importFrom` and `importPages` are what
// answer() types, so a test sets them before the command that raises the dialog.
class UserJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier test left in the profile, then turns off the two windows that
        // would come up at the start. Tests add their own settings after this and before start().
        RegistryStore::instance().deleteKey(kProfile);
        RegistryStore::instance().writeInteger(kProfile + "\\Application", "Show splash screen", 0);
        RegistryStore::instance().writeInteger(kProfile + "\\Settings", "Show Startup Dialog", 0);
        // The test's name keeps the project folders of different tests apart.
        folder = TestEnv::scratchDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        EditorModal::setRunner([this](QDialog& d) { return answer(d); });
    }
    void TearDown() override
    {
        // The program goes first, so a dialog raised while it closes still finds answer() instead
        // of waiting for a user.
        program.reset();
        EditorModal::setRunner({});
    }

    // What the user types into each dialog; anything else is cancelled.
    int answer(QDialog& d)
    {
        // The title is noted before the kind of dialog is known, so a dialog that is merely
        // cancelled below shows up in `asked` as well.
        asked << d.windowTitle();
        if (auto* dlg = dynamic_cast<CDlgNewProject*>(&d)) {
            dlg->nameEdit()->setText(newName);
            dlg->folderEdit()->setText(folder);
            dlg->accept();
        } else if (auto* sheet = dynamic_cast<CPshFileSummary*>(&d)) {
            sheet->m_summary.titleEdit()->setText("Spring fair");
            sheet->m_summary.authorEdit()->setText("R. Ilve");
            sheet->m_summary.commentsEdit()->setPlainText("two lines\nof comment");
            sheet->accept();
        } else if (auto* import = dynamic_cast<CImportPageDialog*>(&d)) {
            import->fileChooser()->selectFile(importFrom);
            // Lets the chooser act on the selection. OnSelChange is then called directly, so the
            // page list is filled before it is counted, whether or not the chooser's own notice
            // has come.
            QCoreApplication::processEvents();
            import->OnSelChange(importFrom);
            EXPECT_EQ(import->pageList()->count(), importPages);
            if (import->importButton())
                import->importButton()->click();
            else
                import->accept();
        } else if (auto* family = dynamic_cast<CDlgFamilyName*>(&d)) {
            family->combo()->setEditText("Buttons");
            family->accept();
        } else if (dynamic_cast<CDlgDistributeStatus*>(&d)) {
            // The distribution's status window runs by itself.
            return d.exec();
        } else {
            // An unexpected dialog is cancelled rather than run, so it cannot hang the test; its
            // title in `asked` tells what came up.
            d.reject();
        }
        // No event loop of the dialog ran here, so the result is what accept() or reject() has
        // just set.
        return d.result();
    }

    void start(const QStringList& args)
    {
        // The recorder is in place before Start(), so messages shown during the start or while a
        // project from `args` is opened are caught as well.
        program = std::make_unique<EditorProgram>(args);
        // After the program's own message service, which this replaces.
        messages = std::make_unique<RecordingMessageService>();
        // A failed assertion leaves just this helper, not the test that called it, and `frame`
        // stays null then. startWithNewProject asks HasFatalFailure() for that reason.
        ASSERT_TRUE(program->Start());
        frame = program->app().mainFrame();
        // A fixed size gives the page views enough room for the points that the tests press and
        // drag at.
        frame->resize(1100, 800);
        QCoreApplication::processEvents();
    }
    // Undoes start() in reverse order: the program is destroyed while the recorder still exists.
    // Pointers to projects, pages, views and objects are dead afterwards, so tests carry names,
    // ids and ObjectState copies over a restart.
    void quit()
    {
        frame->router()->execute(ID_APP_EXIT);
        program->Finish();
        program.reset();
        messages.reset();
        frame = nullptr;
    }
    CommandRouter& router() { return *frame->router(); }
    // Null when no sub-window is active or when the active one is not a page, such as the
    // project's window.
    CMDIPage* activePageWindow() const { return dynamic_cast<CMDIPage*>(frame->mdiArea()->activeSubWindow()); }
    // The program started, a project made by File/New, its first page's
    // window maximised: that page's view, or null.
    CViewPage* startWithNewProject()
    {
        start({});
        // The File/New dialog is answered by answer() with `newName` and `folder`, so a test that
        // wants other values must set them before calling this.
        if (HasFatalFailure() || !router().execute(ID_FILE_NEW))
            return nullptr;
        CMDIPage* window = activePageWindow();
        if (!window)
            return nullptr;
        window->showMaximized();
        QCoreApplication::processEvents();
        return window->pageView();
    }
    // A palette command is the first palette id plus the position of the class, so the class at
    // index 2 has ID_PALETTE_FIRST + 2. The position is looked up by name, ignoring case, so tests
    // do not depend on the order of the palette. An unknown name is recorded as a failure and
    // gives 0.
    int paletteCommand(const QString& name) const
    {
        ObjectPaletteSource* classes = frame->paletteClasses();
        for (int i = 0; classes && i < classes->classCount(); ++i)
            if (classes->classAt(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return ID_PALETTE_FIRST + i;
        ADD_FAILURE() << "no palette class " << name.toStdString();
        return 0;
    }
    // Leaves out the object that stands for the page itself, which is in the document's list too.
    // The others keep the list's order, and the tests rely on that being the order of placing:
    // made[0] is the object placed first.
    static QList<ObjectState> objectsOf(CDocPage* doc)
    {
        QList<ObjectState> out;
        for (CDrawObj* obj : doc->objects())
            if (obj != doc->pageObject())
                out << ObjectState{obj->GetName(), obj->m_strFamilyName, obj->m_rect, obj->GetClassIdText()};
        return out;
    }

    QString folder;
    QString newName = "Journey";
    QString importFrom;
    int importPages = 0;
    QStringList asked;
    std::unique_ptr<EditorProgram> program;
    std::unique_ptr<RecordingMessageService> messages;
    // Belongs to the program; quit() sets it to null because it would dangle.
    CMainFrame* frame = nullptr;
};

// All four values must agree. Comparing two lists therefore checks names, families, places and
// classes as well as the order of the objects.
bool operator==(const ObjectState& a, const ObjectState& b)
{
    return a.name == b.name && a.family == b.family && a.rect == b.rect && a.clsid == b.clsid;
}
// Lets GoogleTest print a readable object when a comparison fails. The class id is not printed, so
// two objects that look alike in the output differ in that.
void PrintTo(const ObjectState& s, std::ostream* os)
{
    *os << s.name.toStdString() << " [" << s.family.toStdString() << "] " << s.rect.left << "," << s.rect.top << " "
        << s.rect.width() << "x" << s.rect.height();
}

// One long session through the editor's main commands, followed by a restart that must find the
// same project again. The later steps build on the exact rectangles left by the earlier ones.
TEST_F(UserJourney, NewProjectPagesObjectsSummaryAndFamilySurviveSaveAndReopen)
{
    start({});
    ASSERT_EQ(CDocProject::GetCurrent(), nullptr);

    // File/New through the New Project dialog opens the start page.
    ASSERT_TRUE(router().query(ID_FILE_NEW).enabled());
    // Asked before File/New, and again after it, to show that the command follows the state of the
    // project and is not simply always on.
    EXPECT_FALSE(router().query(ID_PROJECT_NEW_PAGE).enabled()) << "no project yet";
    ASSERT_TRUE(router().execute(ID_FILE_NEW));
    CDocProject* project = CDocProject::GetCurrent();
    ASSERT_NE(project, nullptr);
    const QString path = QDir(folder).filePath("Journey.PLV");
    EXPECT_EQ(project->GetPathName(), path);
    ASSERT_NE(activePageWindow(), nullptr) << "the start page opens for editing";

    // New Page and New Background add items and open them.
    ASSERT_TRUE(router().query(ID_PROJECT_NEW_PAGE).enabled());
    ASSERT_TRUE(router().execute(ID_PROJECT_NEW_PAGE));
    CMDIPage* pageWindow = activePageWindow();
    ASSERT_NE(pageWindow, nullptr);
    CDocPage* page = pageWindow->pageView()->GetDocPage();
    // Kept as a string because the document is gone after quit(), while the name is needed to find
    // the page again.
    const QString pageName = page->pageItem()->GetName();
    ASSERT_TRUE(router().execute(ID_PROJECT_NEW_BACKGROUND));
    ASSERT_NE(activePageWindow(), pageWindow);
    const QString backgroundName = activePageWindow()->pageView()->GetDocPage()->pageItem()->GetName();
    // The start page made by File/New and the new page make two; the background is counted in its
    // own folder.
    EXPECT_EQ(project->pagesFolder()->GetPageCount(), 2);
    EXPECT_EQ(project->backgroundsFolder()->GetPageCount(), 1);

    // Three objects from the palette on the new page.
    frame->mdiArea()->setActiveSubWindow(pageWindow);
    // New Background put its own window in front, and palette commands go to the active page, so
    // the page's window has to be active again before objects are placed.
    pageWindow->showMaximized();
    QCoreApplication::processEvents();
    CViewPage* view = pageWindow->pageView();
    // The corners are in page coordinates and are turned into viewport pixels just before each
    // drag, so scrolling or a margin around the page does not matter.
    const struct {
        const char* kind;
        QPoint from, to;
    } placed[] = {{"PushBtn", {20, 20}, {120, 60}}, {"Text", {20, 100}, {140, 130}}, {"Graphic", {200, 20}, {300, 120}}};
    for (const auto& p : placed) {
        ASSERT_TRUE(router().execute(paletteCommand(p.kind)));
        drag(view, view->LogicalToClient(p.from), view->LogicalToClient(p.to));
    }
    QList<ObjectState> made = objectsOf(page);
    // A count of three shows that each drag made one object. The next check wants the corners
    // exactly where the mouse was, without snapping.
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made[0].rect, (PageRect{20, 20, 120, 60}));

    // Move the first, size the third; Undo takes the size back, Redo again.
    CDrawObj* button = page->FindObject(made[0].name);
    CDrawObj* picture = page->FindObject(made[2].name);
    // (50,40) lies inside the button, so this moves it instead of drawing a selection frame. The
    // drag is 40 by 30 pixels, and a page unit is one pixel here: 20,20 to 120,60 becomes 60,50 to
    // 160,90.
    drag(view, view->LogicalToClient({50, 40}), view->LogicalToClient({50, 40}) + QPoint(40, 30));
    EXPECT_EQ(button->m_rect, (PageRect{60, 50, 160, 90}));
    // Four pixels outside the lower right corner is within the sizing handle but off the object's
    // body; a press on the body would move it instead.
    const QPoint handle = view->LogicalRectToClient(picture->m_rect).bottomRight() + QPoint(4, 4);
    // Clicking the object first makes its handles live.
    mouse(view->viewport(), QEvent::MouseButtonPress, view->LogicalToClient({250, 70}));
    mouse(view->viewport(), QEvent::MouseButtonRelease, view->LogicalToClient({250, 70}));
    drag(view, handle, handle + QPoint(40, 20));
    // The size grows by the 40 by 20 of the drag, from the corner (300,120) to (340,140). Where
    // exactly the handle was gripped adds nothing.
    EXPECT_EQ(picture->m_rect, (PageRect{200, 20, 340, 140}));
    // The drag sent two mouse moves, but a single Undo must bring back the old size, so a whole
    // sizing counts as one step.
    ASSERT_TRUE(router().execute(ID_EDIT_UNDO));
    EXPECT_EQ(picture->m_rect, (PageRect{200, 20, 300, 120}));
    ASSERT_TRUE(router().execute(ID_EDIT_REDO));
    EXPECT_EQ(picture->m_rect, (PageRect{200, 20, 340, 140}));

    // File/Summary from the project's window, then back on the page a
    // family name for the button and the text, selected together.
    ASSERT_TRUE(router().execute(ID_VIEW_PROJECT));
    ASSERT_TRUE(router().execute(ID_FILE_SUMMARY));
    EXPECT_EQ(project->summaryInfo()->GetTitle(), "Spring fair");
    frame->mdiArea()->setActiveSubWindow(pageWindow);
    // (100,70) is inside the button at its new place. A plain click replaces the selection, so the
    // picture used for sizing drops out, and the Shift click on the text at (60,110) adds the
    // second object.
    mouse(view->viewport(), QEvent::MouseButtonPress, view->LogicalToClient({100, 70}));
    mouse(view->viewport(), QEvent::MouseButtonRelease, view->LogicalToClient({100, 70}));
    mouse(view->viewport(), QEvent::MouseButtonPress, view->LogicalToClient({60, 110}), Qt::ShiftModifier);
    mouse(view->viewport(), QEvent::MouseButtonRelease, view->LogicalToClient({60, 110}), Qt::ShiftModifier);
    ASSERT_EQ(page->selection().size(), 2);
    ASSERT_TRUE(router().execute(ID_EDIT_FAMILY_NAME));
    EXPECT_EQ(button->m_strFamilyName, "Buttons");
    EXPECT_EQ(page->FindObject(made[1].name)->m_strFamilyName, "Buttons");
    // Taken again after the move, the sizing and the family name, since the first copy shows none
    // of them. This is the list the reopened page is compared with.
    made = objectsOf(page);

    // After the save the project must no longer count as modified; otherwise leaving the program
    // would have a reason to ask about unsaved changes.
    ASSERT_TRUE(router().execute(ID_FILE_SAVE_ALL)); // File/Save
    EXPECT_FALSE(project->IsModified());
    EXPECT_TRUE(messages->shown.isEmpty()) << messages->texts().join(" | ").toStdString();
    EXPECT_TRUE(asked.contains("Project Summary"));
    quit();

    // Reopened from the command line: pages, objects and summary are back.
    start({path});
    // The earlier pointer belonged to the first program, so the project is fetched again.
    project = CDocProject::GetCurrent();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetPathName(), path);
    EXPECT_EQ(project->pagesFolder()->GetPageCount(), 2);
    ASSERT_EQ(project->backgroundsFolder()->GetPageCount(), 1);
    EXPECT_EQ(project->backgroundsFolder()->GetPage(0)->GetName(), backgroundName);
    // Index 0 is the start page; the page made with New Page comes second. Its name is checked
    // before its id is used.
    CProjItemPage* item = project->pagesFolder()->GetPage(1);
    ASSERT_EQ(item->GetName(), pageName);
    ASSERT_TRUE(project->OpenPage(item->GetId(), false));
    CDocPage* reopened = project->GetPageDoc(item->GetId());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(objectsOf(reopened), made);
    KesSummaryInfo* summary = project->summaryInfo();
    EXPECT_EQ(summary->GetTitle(), "Spring fair");
    EXPECT_EQ(summary->GetAuthor(), "R. Ilve");
    EXPECT_EQ(summary->GetComments(), "two lines\nof comment");
    // Backgrounds count as pages in the summary: two pages and one background make 3.
    EXPECT_EQ(summary->GetNumPages(), 3);
    EXPECT_TRUE(messages->shown.isEmpty()) << messages->texts().join(" | ").toStdString();
}

// Double-clicking an animation object starts the real animator; saving there
// names the animation in the editor, gives the object the stage's size and
// has the compile helper build it.
TEST_F(UserJourney, DoubleClickedAnimationIsEditedInTheAnimator)
{
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "Xvfb and xdotool are needed to drive the animator";
    if (!QFile::exists(TestEnv::binaryDir() + "/animator/animator"))
        GTEST_SKIP() << "the animator program is not built";
    XServer x;
    // Xvfb is installed at this point, so a display that does not come up is a failure and no
    // reason to skip.
    ASSERT_FALSE(x.display().isEmpty());
    // The compile helper is the real one beside the editor, building with javac.
    const QString javac = QStandardPaths::findExecutable("javac");
    if (javac.isEmpty())
        GTEST_SKIP() << "javac is needed to build the animation";
    RegistryStore::instance().writeString(kProfile + "\\Application", "Installation Directory",
                                          QDir(TestEnv::binaryDir() + "/editor").absolutePath());
    RegistryStore::instance().writeString("HKEY_CURRENT_USER\\Software\\Morvane\\Animator\\Application", "Compiler Path", javac);
    // Placing the object should not start the animator yet; the double click does.
    RegistryStore::instance().writeInteger(kProfile + "\\Page", "Launch Animator", 0);

    CViewPage* view = startWithNewProject();
    ASSERT_NE(view, nullptr);
    CDocPage* page = view->GetDocPage();
    ASSERT_TRUE(router().execute(paletteCommand("Animator")));
    drag(view, view->LogicalToClient({40, 40}), view->LogicalToClient({240, 190}));
    ASSERT_EQ(objectsOf(page).size(), 1);
    CDrawObj* anim = page->FindObject(objectsOf(page).first().name);
    ASSERT_TRUE(anim->IsAnimationObject());
    // Remembered before the animator runs. The drag covers 200 by 150 units, and this is the
    // rectangle the object must have again after the save.
    const PageRect placed = anim->m_rect;
    EXPECT_TRUE(fileNameOf(anim).isEmpty());

    {
        // The animator takes over the environment at the moment it is started, so the other
        // display is set for the double click alone and put back at the end of the block.
        ChildDisplay display(x.display());
        doubleClick(view, view->LogicalToClient({100, 100}));
    }
    // The animator's report arrives through the editor's event loop, which is why the test pumps
    // events here instead of sleeping.
    ASSERT_TRUE(pumpUntil([&] { return frame->animatorLink()->records().size() == 1; }, 20000))
        << "the animator reports itself open";
    // While it runs, the object is made smaller on the page.
    PageRect smaller = placed;
    // 200 by 150 becomes 150 by 120. Without this change the size check after the save would pass
    // even if the save had left the object alone.
    smaller.right -= 50;
    smaller.bottom -= 30;
    page->SetObjectRect(anim, smaller);

    // With --sync the search waits until the window is visible. It may list several ids, one a
    // line, and the first one is used.
    const QString animatorWindow = x.xdotool({"search", "--sync", "--onlyvisible", "--name", "Pivra Animator"});
    ASSERT_FALSE(animatorWindow.isEmpty());
    // The key goes to whichever window has the focus, so the test waits for the focus change
    // before it sends Ctrl+S.
    x.xdotool({"windowfocus", "--sync", animatorWindow.section('\n', 0, 0)});
    x.xdotool({"key", "ctrl+s"});

    // Nobody typed a file name: a linked save names the animation after its object and puts it
    // beside the project.
    const QString expected = QDir(folder).filePath(anim->GetName() + ".pva");
    ASSERT_TRUE(pumpUntil([&] { return !fileNameOf(anim).isEmpty(); }, 20000)) << "the save notice arrives";
    EXPECT_EQ(fileNameOf(anim), expected);
    EXPECT_TRUE(QFile::exists(expected)) << "the animator wrote the animation";
    EXPECT_EQ(anim->m_rect, placed) << "the object takes the stage's size again";
    EXPECT_TRUE(page->IsModified());
    // The link's record disappears when the animator ends, so an empty list shows that the linked
    // save closed it.
    ASSERT_TRUE(pumpUntil([&] { return frame->animatorLink()->records().empty(); }, 20000)) << "a linked save closes it";
    EXPECT_TRUE(messages->shown.isEmpty()) << messages->texts().join(" | ").toStdString();
    const QString built = QDir(folder).filePath("PivraAnimator/" + KesString(anim->GetName()).GetJavaClassName() + ".class");
    // Compiling runs in a separate process after the save and can be slow, hence two minutes here
    // against 20 seconds for the notices. The class takes the Java form of the object's name.
    EXPECT_TRUE(pumpUntil([&] { return QFile::exists(built); }, 120000)) << "the helper built " << built.toStdString();
}

// A project moved to another folder and opened from the command line: its
// animation keeps its own file name beside the project, other content files
// keep their sub-folder.
TEST_F(UserJourney, MovedProjectPointsAnimationsBesideIt)
{
    RegistryStore::instance().writeInteger(kProfile + "\\Page", "Launch Animator", 0);
    CViewPage* view = startWithNewProject();
    ASSERT_NE(view, nullptr);
    CDocPage* page = view->GetDocPage();
    ASSERT_TRUE(router().execute(paletteCommand("Animator")));
    drag(view, view->LogicalToClient({40, 40}), view->LogicalToClient({240, 190}));
    ASSERT_TRUE(router().execute(paletteCommand("Graphic")));
    drag(view, view->LogicalToClient({300, 40}), view->LogicalToClient({400, 140}));
    const QList<ObjectState> made = objectsOf(page);
    ASSERT_EQ(made.size(), 2);
    // The file name is set through the page's task list, as an edit would set it. Neither this
    // file nor the picture below exists on disk: the test is about the stored paths.
    page->taskList().AddTask(new CPageTaskSetProperty(nullptr, page->FindObject(made[0].name)->GetId(), "FileName",
                                                      folder + "/anim/walk.ani", QString()),
                             true);
    page->taskList().AddTask(new CPageTaskSetProperty(nullptr, page->FindObject(made[1].name)->GetId(), "FileName",
                                                      folder + "/graphics/sun.gif", QString()),
                             true);
    ASSERT_TRUE(router().execute(ID_FILE_SAVE_ALL));
    const QString path = QDir(folder).filePath("Journey.PLV");
    quit();

    const QString moved = TestEnv::scratchDir() + "/moved";
    QDir().mkpath(moved);
    // Nothing but the project file is copied, so the new paths can come only from the folder the
    // project is opened in, not from files found there.
    ASSERT_TRUE(QFile::copy(path, moved + "/Journey.PLV"));
    start({moved + "/Journey.PLV"});
    CDocProject* project = CDocProject::GetCurrent();
    ASSERT_NE(project, nullptr);
    CProjItemPage* item = project->pagesFolder()->GetPage(0);
    ASSERT_TRUE(project->OpenPage(item->GetId(), false));
    CDocPage* reopened = project->GetPageDoc(item->GetId());
    ASSERT_NE(reopened, nullptr);
    // The animation loses its sub-folder "anim", while the picture keeps "graphics" under the new
    // folder.
    EXPECT_EQ(fileNameOf(reopened->FindObject(made[0].name)), moved + "/walk.ani");
    EXPECT_EQ(fileNameOf(reopened->FindObject(made[1].name)), moved + "/graphics/sun.gif");
}

// Import Page between two real projects: the page arrives under a name of
// its own with fresh object ids, and the files it names come along.
TEST_F(UserJourney, ImportedPageGetsItsOwnNameFreshIdsAndItsFiles)
{
    RegistryStore::instance().writeInteger(kProfile + "\\Page", "Launch Animator", 0);
    // The installation directory leads the editor to the compile helper, whose start is counted
    // after the import.
    RegistryStore::instance().writeString(kProfile + "\\Application", "Installation Directory",
                                          QDir(TestEnv::binaryDir() + "/editor").absolutePath());
    start({});
    // The source project: its start page holds a picture whose file is in its folder.
    newName = "Source";
    ASSERT_TRUE(router().execute(ID_FILE_NEW));
    const QString source = QDir(folder).filePath("Source.PLV");
    QDir().mkpath(folder + "/graphics");
    QFile sun(folder + "/graphics/sun.gif");
    ASSERT_TRUE(sun.open(QIODevice::WriteOnly));
    sun.write("GIF89a sun");
    sun.close();
    CMDIPage* window = activePageWindow();
    ASSERT_NE(window, nullptr);
    window->showMaximized();
    QCoreApplication::processEvents();
    CViewPage* view = window->pageView();
    CDocPage* page = view->GetDocPage();
    const QString sourcePageName = page->pageItem()->GetName();
    // The source's objects get ids the new target will not reach by itself.
    for (int i = 0; i < 50; ++i)
        CDocProject::GetCurrent()->TakeNextId();
    ASSERT_TRUE(router().execute(paletteCommand("Graphic")));
    drag(view, view->LogicalToClient({300, 40}), view->LogicalToClient({400, 140}));
    ASSERT_TRUE(router().execute(paletteCommand("PushBtn")));
    drag(view, view->LogicalToClient({20, 20}), view->LogicalToClient({120, 60}));
    ASSERT_TRUE(router().execute(paletteCommand("Animator")));
    drag(view, view->LogicalToClient({20, 200}), view->LogicalToClient({220, 350}));
    // The order of placing fixes the indexes used below: 0 is the picture, 1 the button and 2 the
    // animation.
    const QList<ObjectState> made = objectsOf(page);
    ASSERT_EQ(made.size(), 3);
    TestEnv::writeFile(folder + "/walk.pva", "QOX 1.1");
    page->taskList().AddTask(new CPageTaskSetProperty(nullptr, page->FindObject(made[2].name)->GetId(), "FileName",
                                                      folder + "/walk.pva", QString()),
                             true);
    // Collected with the same filter as objectsOf, so the positions match those of `made`, and
    // sourceIds[0] is the picture.
    QList<quint32> sourceIds;
    for (CDrawObj* obj : page->objects())
        if (obj != page->pageObject())
            sourceIds << obj->GetId();
    page->taskList().AddTask(new CPageTaskSetProperty(nullptr, sourceIds[0], "FileName", folder + "/graphics/sun.gif", QString()),
                             true);
    // The button's click gives a sound object its file: that file comes along
    // into the sound's own folder.
    TestEnv::writeFile(folder + "/sounds/ding.au", "ding");
    CDrawObj* button = page->FindObject(made[1].name);
    button->AddEvent("Click");
    // The path carries quotation marks of its own, because an action's value is given as an
    // expression and a text in it has to be quoted.
    button->AddDefaultAction("Click", "Bell", "FileName", "\"" + folder + "/sounds/ding.au\"", QString::fromLatin1(BuiltinClassIds::Audio));
    // The event and its action were put on the object directly and not through the task list, so
    // the page is marked as changed by hand for the save that follows.
    page->SetModifiedFlag(true);
    ASSERT_TRUE(router().execute(ID_FILE_SAVE_ALL));
    // Pages and backgrounds together, because the import dialog lists both. answer() compares its
    // list with this number.
    const int sourcePages = CDocProject::GetCurrent()->pagesFolder()->GetPageCount()
                            + CDocProject::GetCurrent()->backgroundsFolder()->GetPageCount();

    // The target, in a folder of its own; its start page has the same name.
    const QString sourceFolder = folder;
    // From here on File/New makes its project in this folder. The commands then close the source
    // project, so what is still needed of it is held in copies: `made`, `sourceIds` and the page's
    // name.
    folder = TestEnv::scratchDir() + "/ImportTarget";
    newName = "Target";
    ASSERT_TRUE(router().execute(ID_FILE_NEW));
    CDocProject* target = CDocProject::GetCurrent();
    ASSERT_TRUE(router().query(ID_PROJECT_IMPORT_PAGE).enabled());
    // Both values are read by answer() while the command below is running, so they must be set
    // before it.
    importFrom = source;
    importPages = sourcePages;
    const int helpers = program->app().compileHelperCount();
    // Peeking does not use up the id, so the import numbers its items as it would without this
    // line. The value appears in the failure text alone.
    const quint32 firstFree = target->PeekNextId();
    ASSERT_TRUE(router().execute(ID_PROJECT_IMPORT_PAGE));
    ASSERT_TRUE(asked.contains("Import Pivra Page"));
    EXPECT_EQ(program->app().compileHelperCount(), helpers + 1) << "the imported animation is built in the background";
    EXPECT_TRUE(QFile::exists(folder + "/walk.pva"));
    ASSERT_EQ(target->pagesFolder()->GetPageCount(), 2);
    CProjItemPage* imported = target->pagesFolder()->GetPage(1);
    // The imported page may not share its name with the target's start page, but it must still
    // begin with the source's name.
    EXPECT_NE(imported->GetName(), sourcePageName) << "the start page already has that name";
    EXPECT_TRUE(imported->GetName().startsWith(sourcePageName));
    const QString importedName = imported->GetName();
    const quint32 importedId = imported->GetId();
    ASSERT_TRUE(router().execute(ID_FILE_SAVE_ALL));
    const QString targetPath = QDir(folder).filePath("Target.PLV");
    EXPECT_TRUE(messages->shown.isEmpty()) << messages->texts().join(" | ").toStdString();
    quit();

    // Read back by an outside reader.
    const QString script = QStringLiteral(R"(
import json, sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
page = sys.argv[2]
objects = sorted(int(e[2]) for e in ole.listdir(storages=True, streams=False)
                 if len(e) == 3 and e[0] == "Page Root" and e[1] == page)
name = ole.getproperties("Page Root/%s/Contents" % page)[3].decode()
print(json.dumps({"objects": objects, "name": name}))
)");
    QProcess python;
    python.start(TestEnv::systemPython(), {"-c", script, targetPath, QString::number(importedId)});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(o["name"].toString(), importedName);
    const QJsonArray ids = o["objects"].toArray();
    // The picture, the button and the animation have a storage each; the object for the page
    // itself has none.
    ASSERT_EQ(ids.size(), 3);
    // Fresh ids of this project, after the page's own.
    for (const QJsonValue& id : ids) {
        // Two checks are needed: ids taken over unchanged from the source are high enough to pass
        // the second one, because 50 numbers were skipped there, so the first one catches them.
        // The second shows that the page took its id before its objects got theirs.
        EXPECT_FALSE(sourceIds.contains(quint32(id.toInt()))) << "renumbered: " << id.toInt();
        EXPECT_GT(quint32(id.toInt()), importedId) << "renumbered from " << firstFree;
    }
    QFile sound(folder + "/audio/ding.au");
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly)) << "the action's sound went to the sound objects' folder";
    EXPECT_EQ(sound.readAll(), QByteArray("ding"));
    QFile copied(folder + "/graphics/sun.gif");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly)) << "the picture was copied into the target's folder";
    EXPECT_EQ(copied.readAll(), QByteArray("GIF89a sun"));

    // Reopened, the page shows its objects with the picture pointing into the target.
    start({targetPath});
    target = CDocProject::GetCurrent();
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->OpenPage(importedId, false));
    CDocPage* reopened = target->GetPageDoc(importedId);
    ASSERT_NE(reopened, nullptr);
    const QList<ObjectState> back = objectsOf(reopened);
    ASSERT_EQ(back.size(), 3);
    EXPECT_EQ(back[0].name, made[0].name);
    EXPECT_EQ(back[1].rect, made[1].rect);
    // The source's path ended in the same sub-folder and file name, so the leading folder is what
    // shows that the path was turned to the target.
    EXPECT_EQ(fileNameOf(reopened->FindObject(made[0].name)), folder + "/graphics/sun.gif");
    Q_UNUSED(sourceFolder)
}

// A new object follows the options: an animation opens in the animator
// ("Launch Animator", inverted by Ctrl), anything else shows its default
// property in the Object Editor ("Show Default Property").
TEST_F(UserJourney, PlacingAnObjectOpensTheAnimatorOrTheObjectEditorAsTheOptionsSay)
{
    CViewPage* view = startWithNewProject();
    ASSERT_NE(view, nullptr);
    ObjectEditorWindow* editor = frame->GetObjectEditor();
    ASSERT_NE(editor, nullptr) << "the program installs the Object Editor";
    // Notes the programs the editor starts, so each case can tell from its list whether the
    // animator was asked for.
    RecordingProcessLauncher launcher;
    bool ctrl = false;
    // The frame asks this function for the state of Ctrl, and it reads a local variable. The frame
    // outlives the test body, so the function is replaced at the end, before that variable is
    // gone.
    frame->ctrlKeyDown = [&ctrl] { return ctrl; };
    struct Case {
        const char* kind;
        bool launch, showProperty, ctrlHeld;
        bool animatorStarts, editorShown;
    };
    // In the third row launching is off, but Ctrl inverts it, so the animator starts and the
    // editor stays hidden. In the second the animator stays away and the default property is
    // shown. The two button rows have launching on without effect: only the property option
    // decides there.
    const Case cases[] = {
        {"Animator", true, true, false, true, false},
        {"Animator", false, true, false, false, true},
        {"Animator", false, false, true, true, false},
        {"PushBtn", true, true, false, false, true},
        {"PushBtn", true, false, false, false, false},
    };
    // A reference to the running program's own options, so each case takes effect without a
    // restart.
    CAppOptions& options = program->app().options();
    int at = 0;
    for (const Case& c : cases) {
        options.m_bLaunchAnimator = c.launch;
        options.m_bShowDefaultProperty = c.showProperty;
        // Hiding the window and emptying the list remove what the previous case left, so each
        // result comes from its own drag.
        editor->window()->hide();
        launcher.started.clear();
        ASSERT_TRUE(router().execute(paletteCommand(c.kind)));
        ctrl = c.ctrlHeld;
        // Each object is 35 wide and starts 45 further right: the first spans 20 to 55, the fifth
        // 200 to 235. They do not touch, so no press lands on an object placed earlier and moves
        // it instead.
        drag(view, view->LogicalToClient({20 + 45 * at, 300}), view->LogicalToClient({55 + 45 * at, 330}));
        ctrl = false;
        ++at;
        const std::string what = std::string(c.kind) + (c.launch ? " launch" : "") + (c.showProperty ? " property" : "")
                                 + (c.ctrlHeld ? " ctrl" : "");
        const bool animator = !launcher.started.isEmpty() && launcher.started.first().program.contains("animator");
        EXPECT_EQ(animator, c.animatorStarts) << what;
        EXPECT_EQ(editor->window()->isVisible(), c.editorShown) << what;
        if (c.editorShown) {
            // Being visible is not enough: the window must also have turned to its properties,
            // where the default property is.
            EXPECT_EQ(editor->activePage(), ObjectEditorWindow::Properties) << what;
        }
    }
    frame->ctrlKeyDown = [] { return false; };
}

// A stored procedure chosen from Project/Publishing Procedures copies the
// saved project's published files to its folder and opens the project again.
TEST_F(UserJourney, StoredProcedurePublishesTheProjectToItsFolder)
{
    start({});
    ASSERT_TRUE(router().execute(ID_FILE_NEW));
    ASSERT_TRUE(router().execute(ID_FILE_SAVE_ALL));
    const QString path = CDocProject::GetCurrent()->GetPathName();
    const QString destination = TestEnv::scratchDir() + "/published";
    // Removes the results of earlier runs, so files found here afterwards were written by this
    // procedure.
    QDir(destination).removeRecursively();
    QDir().mkpath(destination);
    // With the list emptied, the procedure added below is the first one, the one that
    // ID_PUBLISHING_PROCEDURE_FIRST runs.
    program->app().procedures().RemoveAll();
    auto* procedure = new CDistributionProfile;
    procedure->m_name = "To the folder";
    procedure->m_destinationKind = 1;
    procedure->m_destination = destination;
    // All packaging is turned off, which leaves the project's own published files to be copied.
    procedure->m_allClassesUncompressed = 0;
    procedure->m_signedLibraryCabinet = 0;
    procedure->m_cabinetOfUsedClasses = 0;
    procedure->m_zipOfUsedClasses = 0;
    program->app().procedures().AddTail(procedure);

    // The answer must be waiting before the command runs, because the question is asked and
    // answered within execute().
    messages->answers = {IDYES};
    ASSERT_TRUE(router().query(ID_PUBLISHING_PROCEDURE_FIRST).enabled());
    ASSERT_TRUE(router().execute(ID_PUBLISHING_PROCEDURE_FIRST));
    // value(0) gives an empty text when no message was shown, so a missing question fails this
    // check instead of reading past the list.
    EXPECT_EQ(messages->texts().value(0), "Do you want to distribute using procedure \"To the folder\"?");
    EXPECT_TRUE(QFile::exists(destination + "/Journey.VQS")) << messages->texts().join(" | ").toStdString();
    EXPECT_TRUE(QFile::exists(destination + "/Journey.html"));
    // The procedure opens the project again, so the current one is fetched anew instead of keeping
    // a pointer from before.
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(CDocProject::GetCurrent()->GetPathName(), path) << "opened again";
    program->app().procedures().RemoveAll();
}

// A page that loads its player from a published package finds every class
// the player needs there: the zip of a zip-only procedure as the page's
// archive, the cabinet of a cabinet-only one unpacked beside the page, with
// no class library on the class path. The player reads the page's data file.
TEST_F(UserJourney, APublishedPackageHoldsTheWholePlayer)
{
    const QString jar = TestEnv::binaryDir() + "/tools/appletviewer/appletviewer.jar";
    for (const char* tool : {"java", "cabextract"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
    if (!QFile::exists(jar))
        GTEST_SKIP() << "the applet viewer was not built (no JDK at configure time)";
    XvfbServer display;
    QString why;
    ASSERT_TRUE(display.start(&why)) << why.toStdString();

    CViewPage* view = startWithNewProject();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(router().execute(paletteCommand("PushBtn")));
    drag(view, view->LogicalToClient({40, 40}), view->LogicalToClient({140, 70}));
    // Copied before the first procedure runs, since the page's document does not survive the
    // reopening of the project.
    const QString page = view->GetDocPage()->pageItem()->GetName();
    ASSERT_TRUE(router().execute(ID_FILE_SAVE_ALL));
    const QString path = CDocProject::GetCurrent()->GetPathName();

    struct Package {
        const char* label;
        bool zip;
    };
    for (const Package& p : {Package{"zip", true}, Package{"cabinet", false}}) {
        // Adds the package's label to failures in this round, which otherwise look the same for
        // both kinds.
        SCOPED_TRACE(p.label);
        const QString destination = TestEnv::scratchDir() + "/package-" + p.label;
        QDir(destination).removeRecursively();
        QDir().mkpath(destination);
        program->app().procedures().RemoveAll();
        auto* procedure = new CDistributionProfile;
        procedure->m_name = p.label;
        procedure->m_destinationKind = 1;
        procedure->m_destination = destination;
        procedure->m_allClassesUncompressed = 0;
        procedure->m_signedLibraryCabinet = 0;
        // Exactly one of the two packages is made in each round, so the zip cannot make up for a
        // class that the cabinet lacks, or the other way round.
        procedure->m_cabinetOfUsedClasses = p.zip ? 0 : 1;
        procedure->m_zipOfUsedClasses = p.zip ? 1 : 0;
        program->app().procedures().AddTail(procedure);
        // Cleared in each round, so the single message expected below is this round's question and
        // nothing else was reported.
        messages->shown.clear();
        messages->answers = {IDYES};
        ASSERT_TRUE(router().execute(ID_PUBLISHING_PROCEDURE_FIRST));
        ASSERT_EQ(CDocProject::GetCurrent()->GetPathName(), path) << "opened again";
        EXPECT_EQ(messages->texts().size(), 1) << messages->texts().join(" | ").toStdString();
        ASSERT_TRUE(QFile::exists(destination + "/Journey.html"));
        // If the library were here as loose classes, the viewer would find them and the test would
        // say nothing about the package.
        EXPECT_FALSE(QFile::exists(destination + "/Pivra")) << "the class library stays behind";
        if (!p.zip) {
            // The cabinet's contents go beside the page, where the viewer loads them as ordinary
            // class files; the zip needs no such step.
            QProcess unpack;
            unpack.setProcessChannelMode(QProcess::MergedChannels);
            unpack.start("cabextract", {"-q", "-d", destination, destination + "/Journey.CAB"});
            ASSERT_TRUE(unpack.waitForFinished(30000));
            ASSERT_EQ(unpack.exitCode(), 0) << unpack.readAll().toStdString();
        }

        // The viewer on the published page, with nothing but the page's folder to load from.
        const QString record = destination + "/calls.txt";
        // The script makes the viewer quit by itself after a short wait, so waitForFinished sees a
        // normal end.
        TestEnv::writeFile(destination + "/script.txt", "wait 300\nquit\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child gets the viewer's jar as its only class path, with none inherited from the
        // environment. A class the package lacks can then not be found elsewhere by chance.
        env.remove("CLASSPATH");
        env.insert("DISPLAY", display.display());
        env.insert("MORVANE_VIEWER_RECORD", record);
        env.insert("MORVANE_VIEWER_SCRIPT", destination + "/script.txt");
        QProcess viewer;
        viewer.setProcessEnvironment(env);
        // The page is named without a folder below, so the viewer has to run in the folder that
        // holds it.
        viewer.setWorkingDirectory(destination);
        viewer.setProcessChannelMode(QProcess::MergedChannels);
        viewer.start("java", {"-cp", jar, "viewer.AppletViewer", "Journey.html"});
        ASSERT_TRUE(viewer.waitForFinished(60000));
        const QString calls = QString::fromUtf8(TestEnv::readFile(record, ""));
        // The player reports the page's name and its one object, the button, which it can know
        // only after reading the page's data file.
        EXPECT_TRUE(calls.contains(" status Pivra page " + page + ": 1 objects\n"))
            << calls.toStdString() << viewer.readAll().toStdString();
        // An empty record would pass this check, so it means something only together with the
        // status line expected above.
        EXPECT_FALSE(calls.contains(" failed ")) << calls.toStdString();
    }
    program->app().procedures().RemoveAll();
}

// Answers the wizard library's own window (it is not one of the editor's
// dialogs) once it is up.
void answerWizard(const QString& name, const QString& folder, QSize size = QSize())
{
    // Has to be called before the command: execute() does not return while the wizard is open, so
    // the answer comes from a timer that fires inside the wizard's event loop. It looks every 20
    // ms and leaves other windows alone.
    auto* timer = new QTimer;
    // Everything is captured by value, because this function has returned long before the timer
    // first fires.
    QObject::connect(timer, &QTimer::timeout, [timer, name, folder, size] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != "PivraWizard")
            return;
        modal->findChild<QLineEdit*>("name")->setText(name);
        modal->findChild<QLineEdit*>("folder")->setText(folder);
        // The default QSize() is invalid, so a call without a size leaves the wizard's own width
        // and height as they are.
        if (size.isValid()) {
            for (auto [box, value] : {std::pair{"width", size.width()}, std::pair{"height", size.height()}}) {
                auto* spin = modal->findChild<QSpinBox*>(box);
                // The old number is selected first, so the typed digits replace it: 480 is entered
                // as three key presses instead of being added to what was there.
                spin->selectAll();
                QTest::keyClicks(spin, QString::number(value));
            }
        }
        static_cast<QDialog*>(modal)->accept();
        timer->stop();
        // Deleted later because the timer is still in the middle of its own timeout signal here.
        timer->deleteLater();
    });
    timer->start(20);
}

// File/Pivra Wizard runs the wizard library named in the settings; the project
// it names is made like a typed one, and never over an existing one unasked.
TEST_F(UserJourney, PivraWizardLibraryMakesTheProjectItNames)
{
    const QString library = QDir(TestEnv::binaryDir()).absoluteFilePath("tools/wizard/libpivrawizard.so");
    if (!QFile::exists(library))
        GTEST_SKIP() << "the wizard library is not built";
    RegistryStore::instance().writeString(kProfile + "\\Application", "Wizard Path", library);
    const QString base = TestEnv::scratchDir() + "/wizard";
    QDir().mkpath(base);
    start({});

    // A name that climbs out of its folder is refused like a typed one.
    answerWizard("../Up", base);
    // The command counts as carried out even when the name is refused; that no project was made
    // shows in the current project, not in the return value.
    ASSERT_TRUE(router().execute(ID_FILE_PIVRA_WIZARD));
    EXPECT_EQ(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(messages->texts(), QStringList{"This is not a valid project name."});

    // An existing project is kept when the user says No.
    QFile old(base + "/Old.PLV");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older project");
    old.close();
    // Drops the message of the refused name, so the next comparison sees the question about
    // overwriting alone.
    messages->shown.clear();
    messages->answers = {IDNO};
    answerWizard("Old", base);
    ASSERT_TRUE(router().execute(ID_FILE_PIVRA_WIZARD));
    EXPECT_EQ(messages->texts(), QStringList{"A project file with this name already exists. Overwrite file?"});
    EXPECT_EQ(CDocProject::GetCurrent(), nullptr);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("an older project"));

    // Without its library the command makes nothing and says why.
    RegistryStore::instance().writeString(kProfile + "\\Application", "Wizard Path", base + "/missing.so");
    messages->shown.clear();
    // No answer is prepared, since without its library no wizard window opens.
    EXPECT_TRUE(router().execute(ID_FILE_PIVRA_WIZARD));
    ASSERT_EQ(messages->shown.size(), 1);
    EXPECT_TRUE(messages->shown.first().text.contains(base + "/missing.so")) << messages->shown.first().text.toStdString();
    EXPECT_EQ(CDocProject::GetCurrent(), nullptr);
    // The settings are changed while the program runs, so this also relies on the path being read
    // at each use of the command and not once at the start.
    RegistryStore::instance().writeString(kProfile + "\\Application", "Wizard Path", library);

    // With no project open the wizard's project is made and named as it
    // said, with the applet size its page chose.
    messages->shown.clear();
    answerWizard("Fair", base + "/Fair", QSize(480, 360));
    ASSERT_TRUE(router().execute(ID_FILE_PIVRA_WIZARD));
    CDocProject* project = CDocProject::GetCurrent();
    EXPECT_TRUE(messages->shown.isEmpty()) << messages->texts().join(" | ").toStdString();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetPathName(), base + "/Fair/Fair.PLV");
    // The folder remembered for File/New is the parent of the project's own: for
    // base/Fair/Fair.PLV it is base.
    EXPECT_EQ(RegistryStore::instance().readString(kProfile + "\\Base Directory", "File New"), base);
    ASSERT_TRUE(router().execute(ID_FILE_SAVE_ALL));
    QFile page(base + "/Fair/Fair.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The size chosen in the wizard has to reach the page written by the save, not just the open
    // project.
    EXPECT_TRUE(page.readAll().contains("width=480 height=360"));
    EXPECT_TRUE(QFile::exists(base + "/Fair/Pivra/player/PivraPlayer.class")) << "the player its page names";

    // The next New Project offers that size.
    QSize offered;
    // Replaces answer() to read the size that New Project starts with. The dialog is then
    // cancelled, so no further project is made.
    EditorModal::setRunner([&offered](QDialog& d) {
        if (auto* dlg = dynamic_cast<CDlgNewProject*>(&d))
            offered = QSize(int(dlg->m_nWidth), int(dlg->m_nHeight));
        d.reject();
        return d.result();
    });
    ASSERT_TRUE(router().execute(ID_FILE_NEW));
    EXPECT_EQ(offered, QSize(480, 360));
}

// Characters a project name cannot hold are refused in the wizard's name
// field as they are typed, as New Project refuses them, so the wizard stays
// with what the user entered and Finish makes the project.
TEST_F(UserJourney, PivraWizardRefusesCharactersOfNoNameWhileTyping)
{
    const QString library = QDir(TestEnv::binaryDir()).absoluteFilePath("tools/wizard/libpivrawizard.so");
    if (!QFile::exists(library))
        GTEST_SKIP() << "the wizard library is not built";
    RegistryStore::instance().writeString(kProfile + "\\Application", "Wizard Path", library);
    const QString base = TestEnv::scratchDir() + "/wizard-typed";
    QDir(base).removeRecursively();
    QDir().mkpath(base);
    start({});

    QString nameAfterTyping;
    bool openAfterTyping = false;
    auto* timer = new QTimer;
    // The locals can be captured by reference because execute() below stays in the wizard's loop
    // until this has run, and the test body with it.
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        QWidget* modal = QApplication::activeModalWidget();
        // Real clicks and keys need a window that is on the screen, so being the active modal
        // window is not enough here.
        if (!modal || modal->objectName() != "PivraWizard" || !QTest::qWaitForWindowExposed(modal))
            return;
        // Stopped before the typing begins, so a further timeout cannot start the same steps
        // again.
        timer->stop();
        timer->deleteLater();
        auto* folderEdit = modal->findChild<QLineEdit*>("folder");
        QTest::mouseClick(folderEdit, Qt::LeftButton);
        // Ctrl+A selects the suggested folder, so the typed path replaces it instead of being
        // added to it.
        QTest::keyClick(folderEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(folderEdit, base);
        auto* name = modal->findChild<QLineEdit*>("name");
        QTest::mouseClick(name, Qt::LeftButton);
        // The quotation mark falls between "Fair" and "Day", the others come after. Each is
        // dropped alone, and the "s" typed next must still arrive, which gives "FairDays".
        QTest::keyClicks(name, "Fair\"Day:*?<>|/\\");
        QTest::keyClicks(name, "s");
        nameAfterTyping = name->text();
        openAfterTyping = modal->isVisible();
        // Sent to the window, so it goes the way of a real Return key and finishes the wizard
        // without a direct call of accept().
        QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
    });
    timer->start(20);
    ASSERT_TRUE(router().execute(ID_FILE_PIVRA_WIZARD));
    EXPECT_EQ(nameAfterTyping, "FairDays");
    EXPECT_TRUE(openAfterTyping);
    EXPECT_TRUE(messages->shown.isEmpty()) << messages->texts().join(" | ").toStdString();
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(CDocProject::GetCurrent()->GetPathName(), base + "/FairDays.PLV");
}

// A project made with File/New can be run at once: its folder holds the
// player class its page names.
TEST_F(UserJourney, NewProjectFolderHoldsThePlayerItsPageNames)
{
    start({});
    frame->show();
    frame->activateWindow();
    // Key shortcuts work in the active window only, so Ctrl+N must wait until the frame is that
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
    CDocProject* project = CDocProject::GetCurrent();
    ASSERT_NE(project, nullptr) << asked.join(" | ").toStdString();
    ASSERT_EQ(project->GetPathName(), QDir(folder).filePath("Journey.PLV"));
    // Back in the main window once the page and the Object Editor are up.
    QTest::qWait(100);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier);

    QFile page(QDir(folder).filePath("Journey.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << "written by the save";
    const QString html = QString::fromUtf8(page.readAll());
    // The first group is the class name without its ending: code="a.b.C.class" gives "a.b.C",
    // which becomes the path a/b/C.class further down.
    const QRegularExpressionMatch code = QRegularExpression(R"re(<applet[^>]*\bcode="([^"]+)\.class")re").match(html);
    ASSERT_TRUE(code.hasMatch()) << html.toStdString();
    // Optional, unlike the code attribute: without a match captured(1) is empty, and the class is
    // looked for in the page's own folder.
    const QRegularExpressionMatch base = QRegularExpression(R"re(<applet[^>]*\bcodebase="([^"]*)")re").match(html);
    const QString classFile = QString(code.captured(1)).replace('.', '/') + ".class";
    const QString player = QDir(QDir(folder).filePath(base.captured(1))).filePath(classFile);
    QFile classes(player);
    ASSERT_TRUE(classes.open(QIODevice::ReadOnly)) << player.toStdString();
    // Java class files begin with these four bytes, so an empty or placeholder file would not
    // pass.
    EXPECT_EQ(classes.read(4), QByteArray("\xCA\xFE\xBA\xBE")) << "a compiled class";
}

// An opener standing in for the desktop's xdg-open, found first on PATH: it
// notes the address it was given and ends with `exitCode` (3: no program
// for it, as xdg-open says when there is no browser).
class FakeOpener
{
public:
    // Must exist before the link is chosen and live until its result is in. The folder carries the
    // exit code, so the notes of two openers do not mix.
    explicit FakeOpener(int exitCode) : m_path(qgetenv("PATH"))
    {
        m_folder = TestEnv::scratchDir() + QStringLiteral("/opener%1").arg(exitCode);
        QDir().mkpath(m_folder);
        QFile script(m_folder + "/xdg-open");
        // A fatal assertion cannot be used in a constructor, hence EXPECT.
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // printf '%s' adds no newline, so the noted address can be compared byte for byte.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1/opened'\nexit %2\n").arg(m_folder).arg(exitCode).toUtf8());
        script.close();
        // Without the right to execute it, the search along PATH would pass over this script.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Put in front of the old PATH, so this script is found before an installed xdg-open,
        // while other programs are still found.
        qputenv("PATH", (m_folder + ":").toUtf8() + m_path);
    }
    ~FakeOpener() { qputenv("PATH", m_path); }
    QByteArray opened() const { return TestEnv::readFile(m_folder + "/opened", QByteArray()); }

private:
    QByteArray m_path;
    QString m_folder;
};

// Compares the whole text with its "&" and does not look into submenus. Null when there is no such
// action.
QAction* actionNamed(QWidget* w, const QString& text)
{
    for (QAction* a : w->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Help > Pivra on the Web opens its page with the desktop's browser, and says
// so when no browser could be started.
TEST_F(UserJourney, WebLinksSayWhenNoBrowserCouldBeStarted)
{
    start({});
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // Through the menus: a click on Help, then the keys of Pivra on the
    // Web and of its first item, Free Stuff.
    auto choose = [this] {
        QMenuBar* bar = frame->menuBar();
        QAction* help = actionNamed(bar, "&Help");
        ASSERT_NE(help, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(help).center());
        QMenu* helpMenu = help->menu();
        ASSERT_TRUE(QTest::qWaitFor([helpMenu] { return helpMenu->isVisible(); }));
        QAction* web = actionNamed(helpMenu, "Pivra on the &Web");
        ASSERT_NE(web, nullptr);
        // W is the letter marked in "Pivra on the &Web", so the submenu opens from the keyboard.
        QTest::keyClick(helpMenu, Qt::Key_W);
        QMenu* webMenu = web->menu();
        ASSERT_TRUE(QTest::qWaitFor([webMenu] { return webMenu->isVisible(); }));
        // A submenu opened by key has its first item active, so Return chooses it without another
        // key.
        ASSERT_NE(webMenu->activeAction(), nullptr);
        ASSERT_EQ(webMenu->activeAction()->text(), "Free Stuff");
        QTest::keyClick(webMenu, Qt::Key_Return);
        // Gives the opener a moment to end and its result to be handled before the caller looks.
        QTest::qWait(50);
    };
    // Taken from the program's own string table, so the test compares with the text the menu
    // command uses.
    const QString address = StringTable::text(263);
    {
        FakeOpener opener(0);
        choose();
        EXPECT_EQ(opener.opened(), address.toUtf8());
        EXPECT_TRUE(messages->texts().isEmpty()) << messages->texts().join("|").toStdString();
    }
    {
        // The exit code is the one difference from the first round: the address is handed over
        // just the same, and the failure shows up only in the message.
        FakeOpener none(3);
        choose();
        EXPECT_EQ(none.opened(), address.toUtf8());
        EXPECT_EQ(messages->texts(), QStringList{"No web browser could be started to show " + address + "."});
    }
}

} // namespace
