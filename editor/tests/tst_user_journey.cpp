// The editor started exactly as its program starts it, driven as a user
// drives it: commands and mouse events on the real main frame and page
// views; only modal dialogs are answered and messages recorded.
#include "editor/CDlgFamilyName.h"
#include "editor/CDlgNewProject.h"
#include "editor/CEditorApp.h"
#include "editor/CMDIPage.h"
#include "editor/CMainFrame.h"
#include "editor/CPageTool.h"
#include "editor/CPshFileSummary.h"
#include "editor/CViewPage.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "editor/EditorProgram.h"
#include "editor/ObjectPaletteSource.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/storage/KesSummaryInfo.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/CProjItem.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <memory>

namespace {
const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

void drag(CViewPage* view, QPoint from, QPoint to)
{
    QWidget* vp = view->viewport();
    mouse(vp, QEvent::MouseButtonPress, from);
    mouse(vp, QEvent::MouseMove, (from + to) / 2);
    mouse(vp, QEvent::MouseMove, to);
    mouse(vp, QEvent::MouseButtonRelease, to);
}

struct ObjectState {
    QString name;
    QString family;
    PageRect rect;
    QString clsid;
};

class UserJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegistryStore::instance().deleteKey(kProfile);
        RegistryStore::instance().writeInteger(kProfile + "\\Application", "Show splash screen", 0);
        RegistryStore::instance().writeInteger(kProfile + "\\Settings", "Show Startup Dialog", 0);
        folder = TestEnv::scratchDir() + "/journey";
        EditorModal::setRunner([this](QDialog& d) { return answer(d); });
    }
    void TearDown() override
    {
        program.reset();
        EditorModal::setRunner({});
    }

    // What the user types into each dialog; anything else is cancelled.
    int answer(QDialog& d)
    {
        asked << d.windowTitle();
        if (auto* dlg = dynamic_cast<CDlgNewProject*>(&d)) {
            dlg->nameEdit()->setText("Journey");
            dlg->folderEdit()->setText(folder);
            dlg->accept();
        } else if (auto* sheet = dynamic_cast<CPshFileSummary*>(&d)) {
            sheet->m_summary.titleEdit()->setText("Spring fair");
            sheet->m_summary.authorEdit()->setText("R. Ilve");
            sheet->m_summary.commentsEdit()->setPlainText("two lines\nof comment");
            sheet->accept();
        } else if (auto* family = dynamic_cast<CDlgFamilyName*>(&d)) {
            family->combo()->setEditText("Buttons");
            family->accept();
        } else {
            d.reject();
        }
        return d.result();
    }

    void start(const QStringList& args)
    {
        program = std::make_unique<EditorProgram>(args);
        // After the program's own message service, which this replaces.
        messages = std::make_unique<RecordingMessageService>();
        ASSERT_TRUE(program->Start());
        frame = program->app().mainFrame();
        frame->resize(1100, 800);
        QCoreApplication::processEvents();
    }
    void quit()
    {
        frame->router()->execute(ID_APP_EXIT);
        program->Finish();
        program.reset();
        messages.reset();
        frame = nullptr;
    }
    CommandRouter& router() { return *frame->router(); }
    CMDIPage* activePageWindow() const { return dynamic_cast<CMDIPage*>(frame->mdiArea()->activeSubWindow()); }
    int paletteCommand(const QString& name) const
    {
        ObjectPaletteSource* classes = frame->paletteClasses();
        for (int i = 0; classes && i < classes->classCount(); ++i)
            if (classes->classAt(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return ID_PALETTE_FIRST + i;
        ADD_FAILURE() << "no palette class " << name.toStdString();
        return 0;
    }
    static QList<ObjectState> objectsOf(CDocPage* doc)
    {
        QList<ObjectState> out;
        for (CDrawObj* obj : doc->objects())
            if (obj != doc->pageObject())
                out << ObjectState{obj->GetName(), obj->m_strFamilyName, obj->m_rect, obj->GetClassIdText()};
        return out;
    }

    QString folder;
    QStringList asked;
    std::unique_ptr<EditorProgram> program;
    std::unique_ptr<RecordingMessageService> messages;
    CMainFrame* frame = nullptr;
};

bool operator==(const ObjectState& a, const ObjectState& b)
{
    return a.name == b.name && a.family == b.family && a.rect == b.rect && a.clsid == b.clsid;
}
void PrintTo(const ObjectState& s, std::ostream* os)
{
    *os << s.name.toStdString() << " [" << s.family.toStdString() << "] " << s.rect.left << "," << s.rect.top << " "
        << s.rect.width() << "x" << s.rect.height();
}

TEST_F(UserJourney, NewProjectPagesObjectsSummaryAndFamilySurviveSaveAndReopen)
{
    start({});
    ASSERT_EQ(CDocProject::GetCurrent(), nullptr);

    // File/New through the New Project dialog opens the start page.
    ASSERT_TRUE(router().query(ID_FILE_NEW).enabled());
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
    const QString pageName = page->pageItem()->GetName();
    ASSERT_TRUE(router().execute(ID_PROJECT_NEW_BACKGROUND));
    ASSERT_NE(activePageWindow(), pageWindow);
    const QString backgroundName = activePageWindow()->pageView()->GetDocPage()->pageItem()->GetName();
    EXPECT_EQ(project->pagesFolder()->GetPageCount(), 2);
    EXPECT_EQ(project->backgroundsFolder()->GetPageCount(), 1);

    // Three objects from the palette on the new page.
    frame->mdiArea()->setActiveSubWindow(pageWindow);
    pageWindow->showMaximized();
    QCoreApplication::processEvents();
    CViewPage* view = pageWindow->pageView();
    const struct {
        const char* kind;
        QPoint from, to;
    } placed[] = {{"PushBtn", {20, 20}, {120, 60}}, {"Text", {20, 100}, {140, 130}}, {"Graphic", {200, 20}, {300, 120}}};
    for (const auto& p : placed) {
        ASSERT_TRUE(router().execute(paletteCommand(p.kind)));
        drag(view, view->LogicalToClient(p.from), view->LogicalToClient(p.to));
    }
    QList<ObjectState> made = objectsOf(page);
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(made[0].rect, (PageRect{20, 20, 120, 60}));

    // Move the first, size the third; Undo takes the size back, Redo again.
    CDrawObj* button = page->FindObject(made[0].name);
    CDrawObj* picture = page->FindObject(made[2].name);
    drag(view, view->LogicalToClient({50, 40}), view->LogicalToClient({50, 40}) + QPoint(40, 30));
    EXPECT_EQ(button->m_rect, (PageRect{60, 50, 160, 90}));
    const QPoint handle = view->LogicalRectToClient(picture->m_rect).bottomRight() + QPoint(4, 4);
    // Clicking the object first makes its handles live.
    mouse(view->viewport(), QEvent::MouseButtonPress, view->LogicalToClient({250, 70}));
    mouse(view->viewport(), QEvent::MouseButtonRelease, view->LogicalToClient({250, 70}));
    drag(view, handle, handle + QPoint(40, 20));
    EXPECT_EQ(picture->m_rect, (PageRect{200, 20, 340, 140}));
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
    mouse(view->viewport(), QEvent::MouseButtonPress, view->LogicalToClient({100, 70}));
    mouse(view->viewport(), QEvent::MouseButtonRelease, view->LogicalToClient({100, 70}));
    mouse(view->viewport(), QEvent::MouseButtonPress, view->LogicalToClient({60, 110}), Qt::ShiftModifier);
    mouse(view->viewport(), QEvent::MouseButtonRelease, view->LogicalToClient({60, 110}), Qt::ShiftModifier);
    ASSERT_EQ(page->selection().size(), 2);
    ASSERT_TRUE(router().execute(ID_EDIT_FAMILY_NAME));
    EXPECT_EQ(button->m_strFamilyName, "Buttons");
    EXPECT_EQ(page->FindObject(made[1].name)->m_strFamilyName, "Buttons");
    made = objectsOf(page);

    ASSERT_TRUE(router().execute(ID_FILE_SAVE_ALL)); // File/Save
    EXPECT_FALSE(project->IsModified());
    EXPECT_TRUE(messages->shown.isEmpty()) << messages->texts().join(" | ").toStdString();
    EXPECT_TRUE(asked.contains("Project Summary"));
    quit();

    // Reopened from the command line: pages, objects and summary are back.
    start({path});
    project = CDocProject::GetCurrent();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetPathName(), path);
    EXPECT_EQ(project->pagesFolder()->GetPageCount(), 2);
    ASSERT_EQ(project->backgroundsFolder()->GetPageCount(), 1);
    EXPECT_EQ(project->backgroundsFolder()->GetPage(0)->GetName(), backgroundName);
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
    EXPECT_EQ(summary->GetNumPages(), 3);
    EXPECT_TRUE(messages->shown.isEmpty()) << messages->texts().join(" | ").toStdString();
}

} // namespace
