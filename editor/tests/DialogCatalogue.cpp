/*
 * Opens the editor's dialogs one after another in a running editor built for the purpose.
 * ForEachDialog writes the profile, starts the program, lets prepare() create a project with a
 * button and a text, and passes the chosen entries to WalkDialogs together with the visitor. An
 * entry is a name with closures that bring its dialog up through menus, tool buttons and clicks.
 * These closures share one Editor object, so program, frame and drawn objects must exist before a
 * closure runs, and the object must outlive them. Names() builds the same list without starting
 * anything.
 */
#include "editor/tests/DialogCatalogue.h"

#include "editor/CDlgNewProject.h"
#include "editor/CEditorApp.h"
#include "editor/CMDIPage.h"
#include "editor/CMDIProject.h"
#include "editor/CMainFrame.h"
#include "editor/CViewPage.h"
#include "editor/CWndDialogToolBar.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "editor/EditorProgram.h"
#include "editor/ObjectPaletteSource.h"
#include "objecteditor/CDlgConditionBuilder.h"
#include "objecteditor/CPfrEdit.h"
#include "objecteditor/CPpgEditObjToDo.h"
#include "objecteditor/CPpgEditPropList.h"
#include "objecteditor/CPshEdit.h"
#include "objecteditor/ObjectEditorIds.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/KesListCtrl.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "testsupport/TestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QTest>

#include <memory>

namespace {

const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");

using Step = std::function<void(QWidget*)>;

// The running editor the entries act on.
struct Editor {
    // Declared before messages, so plain member destruction would drop the recorder first;
    // ForEachDialog resets the program explicitly to get the opposite order.
    std::unique_ptr<EditorProgram> program;
    std::unique_ptr<RecordingMessageService> messages;
    // Borrowed pointers, set once the program runs: the frame comes from the application, the two
    // objects from the start page's document. They are not to be used after the project closes or
    // the program is reset.
    CMainFrame* frame = nullptr;
    CDrawObj* button = nullptr;
    CDrawObj* label = nullptr;

    // Searches the child windows by type and gives the first page window, or null when none is
    // open. prepare() checks for null; the steps rely on that check and use the result directly.
    CMDIPage* pageWindow() const
    {
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (auto* p = dynamic_cast<CMDIPage*>(sub))
                return p;
        return nullptr;
    }
    CMDIProject* projectWindow() const
    {
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (auto* p = dynamic_cast<CMDIProject*>(sub))
                return p;
        return nullptr;
    }
    CPfrEdit* objectEditor() const { return dynamic_cast<CPfrEdit*>(frame->GetObjectEditor()); }
    // Converted at each call instead of being stored, because the page window is maximised while
    // prepare() draws and tiled afterwards, which changes where a logical point lies in the view.
    QPoint onPage(QPoint logical) const { return pageWindow()->pageView()->LogicalToClient(logical); }
    QPoint buttonCentre() const
    {
        // Midpoint in logical units, then converted: a rectangle from (40, 40) to (160, 80) gives
        // (100, 60).
        return onPage(QPoint((button->m_rect.left + button->m_rect.right) / 2, (button->m_rect.top + button->m_rect.bottom) / 2));
    }
    // The Window menu's entry of a window brings it to the front.
    void activate(QMdiSubWindow* window) const
    {
        // The menu entry is found by the window's current title, so the window must exist and be
        // listed there under that title.
        UserInput::ChooseMenuItem(frame, QStringLiteral("Window"), window->windowTitle());
    }
    void activateProject() const { activate(projectWindow()); }
    // A click on the page's button in its window, which selects the button.
    void selectButton() const
    {
        // The page must be in front before its viewport is clicked. The point (280, 220) used next
        // lies outside both the button, drawn over 40 to 160 by 40 to 80, and the text, drawn over
        // 40 to 200 by 120 to 150.
        activate(pageWindow());
        // First away from both, so the button ends up alone in the selection.
        UserInput::Click(pageWindow()->pageView()->viewport(), onPage(QPoint(280, 220)));
        UserInput::Click(pageWindow()->pageView()->viewport(), buttonCentre());
    }
    // A menu command with the page list active.
    Step projectCommand(int id) const
    {
        // Captures this, not a copy, so the step sees the frame and objects as they are when it
        // runs, and the Editor must still be at the same address then.
        return [this, id](QWidget*) {
            activateProject();
            UserInput::ChooseMenuCommand(frame, id);
        };
    }
    // A menu command with both objects of the page selected.
    Step bothCommand(int id) const
    {
        return [this, id](QWidget*) {
            selectButton();
            const QPoint other = onPage(QPoint((label->m_rect.left + label->m_rect.right) / 2, (label->m_rect.top + label->m_rect.bottom) / 2));
            // Shift extends the selection that selectButton() left with the button alone; a plain
            // click would select the text instead.
            QTest::mouseClick(pageWindow()->pageView()->viewport(), Qt::LeftButton, Qt::ShiftModifier, other);
            UserInput::ChooseMenuCommand(frame, id);
        };
    }
    // A menu command with the page's button selected.
    Step pageCommand(int id) const
    {
        return [this, id](QWidget*) {
            selectButton();
            UserInput::ChooseMenuCommand(frame, id);
        };
    }
    // A button of the To Do List page for the page's button.
    Step toDoButton(int id, bool conditionBar) const
    {
        return [this, id, conditionBar](QWidget*) {
            selectButton();
            UserInput::ChooseMenuCommand(frame, ID_EDIT_TODO_LIST);
            // Gives the Object Editor time to show the To Do List before its page and tool bars
            // are looked up.
            UserInput::Pump(50);
            CPpgEditObjToDo* page = objectEditor()->sheet()->toDoPage();
            if (conditionBar)
                UserInput::ClickToolButton(page->conditionBar(), id);
            else
                UserInput::ClickToolButton(page->actionBar(), id);
        };
    }
    // A click on a property's value in the Object Editor for the page's button;
    // quick helpers open the property's dialog at once.
    Step propertyValue(const QString& property) const
    {
        return [this, property](QWidget*) {
            selectButton();
            UserInput::ChooseMenuCommand(frame, ID_EDIT_PROPERTIES);
            UserInput::Pump(50);
            auto* list = reinterpret_cast<KesListCtrl*>(objectEditor()->sheet()->propertiesPage()->list());
            // A property missing from the list gives a negative row, and the step ends without
            // opening a dialog.
            const int row = list->FindItem(property);
            if (row < 0)
                return;
            // The row has to be scrolled into view first, since cellRect() is used as a click
            // position in the viewport. Column 1 holds the value.
            list->scrollToItem(list->topLevelItem(row));
            UserInput::Click(list->viewport(), list->cellRect(row, 1).center());
        };
    }
    static Step pressButton(const QString& text)
    {
        return [text](QWidget* dialog) { UserInput::ClickButton(dialog, text); };
    }

    // Builds closures without running them or touching frame, button or label, which is why
    // Names() can call this on an empty Editor. The list order is the order of the walk.
    QList<DialogEntry> entries() const
    {
        return {
            {"New Project", {projectCommand(ID_FILE_NEW)}},
            {"Open", {projectCommand(ID_FILE_OPEN)}},
            {"Save As", {projectCommand(ID_FILE_SAVE_AS)}},
            {"Summary", {projectCommand(ID_FILE_SUMMARY)}},
            {"Customize Toolbars", {projectCommand(ID_VIEW_CUSTOMIZE_TOOLBARS)}},
            {"Import Page", {projectCommand(ID_PROJECT_IMPORT_PAGE)}},
            {"Project Settings", {projectCommand(ID_PROJECT_SETTINGS)}},
            {"Publishing Wizard", {projectCommand(ID_PROJECT_PUBLISHING_WIZARD)}},
            {"Options", {projectCommand(ID_TOOLS_OPTIONS)}},
            {"FTP Server Maintenance", {projectCommand(ID_TOOLS_FTP_SERVERS)}},
            {"FrontPage Server Maintenance", {projectCommand(ID_TOOLS_FRONTPAGE_SERVERS)}},
            {"Tip of the Day", {projectCommand(ID_HELP_TIP_OF_THE_DAY)}},
            {"About", {projectCommand(ID_APP_ABOUT)}},
            {"Family Name", {bothCommand(ID_EDIT_FAMILY_NAME)}},
            {"Grid Settings", {pageCommand(ID_LAYOUT_GRID_SETTINGS)}},
            {"Colour", {propertyValue("BackColor")}},
            {"Font", {propertyValue("Font")}},
            {"Condition Builder", {toDoButton(ID_TODO_NEW_CONDITION, false)}},
            {"Condition Manager", {toDoButton(ID_CONDITION_MANAGER, true)}},
        };
    }
};

// Palette commands are numbered by class index, so the class at index 2 has ID_PALETTE_FIRST + 2.
// Names match regardless of case; 0 means no palette source or no such class.
int paletteCommand(CMainFrame* frame, const QString& name)
{
    ObjectPaletteSource* classes = frame->paletteClasses();
    for (int i = 0; classes && i < classes->classCount(); ++i)
        if (classes->classAt(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return ID_PALETTE_FIRST + i;
    return 0;
}

// A new project made through File/New, its start page open with a push button on it.
bool prepare(Editor& e, QString* problem)
{
    const QString folder = TestEnv::scratchDir() + QStringLiteral("/editor-dialogs");
    // Clears what an earlier run left, so the project is created in an empty folder.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // Has to be in place before File/New, whose modal dialog is answered by this function instead
    // of a user. A dialog of another type is rejected, so it cannot hold up the run.
    EditorModal::setRunner([folder](QDialog& d) {
        auto* dlg = dynamic_cast<CDlgNewProject*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->nameEdit()->setText(QStringLiteral("Catalogue"));
        dlg->folderEdit()->setText(folder);
        dlg->accept();
        return dlg->result();
    });
    UserInput::ChooseMenuCommand(e.frame, ID_FILE_NEW);
    // Removed again so that this answer does not also reply to dialogs opened later.
    EditorModal::setRunner({});
    CMDIPage* page = e.pageWindow();
    if (!CDocProject::GetCurrent() || !page) {
        *problem = QStringLiteral("File/New made no project with an open page");
        return false;
    }
    e.frame->mdiArea()->setActiveSubWindow(page);
    page->showMaximized();
    QCoreApplication::processEvents();
    CViewPage* view = page->pageView();
    CDocPage* doc = view->GetDocPage();
    // Draws one object with the mouse after choosing its class in the palette. Corners are given
    // in logical units and converted here; the result is null unless the page gained exactly one
    // object.
    const auto draw = [&](const QString& kind, QPoint from, QPoint to) -> CDrawObj* {
        e.frame->router()->execute(paletteCommand(e.frame, kind));
        const int before = int(doc->objects().size());
        from = view->LogicalToClient(from);
        to = view->LogicalToClient(to);
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        // Moves through the midpoint and then to the end, so the view gets a drag in steps and not
        // a jump from press to release.
        QTest::mouseMove(view->viewport(), (from + to) / 2);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        // With one object before, exactly two must exist now, and the last in the list is taken as
        // the new one.
        return int(doc->objects().size()) == before + 1 ? doc->objects().last() : nullptr;
    };
    e.button = draw(QStringLiteral("PushBtn"), QPoint(40, 40), QPoint(160, 80));
    e.label = draw(QStringLiteral("Text"), QPoint(40, 120), QPoint(200, 150));
    if (!e.button || !e.label) {
        *problem = QStringLiteral("no button and text could be drawn on the start page");
        return false;
    }
    // The button gets a condition of its own besides Do Always, through the Condition Builder.
    bool built = false;
    EditorModal::setRunner([&built](QDialog& d) {
        built = true;
        auto* builder = dynamic_cast<CDlgConditionBuilder*>(&d);
        if (!builder)
            return int(QDialog::Rejected);
        builder->conditionEdit()->setPlainText(QStringLiteral("x == 2"));
        builder->accept();
        return builder->result();
    });
    // The catalogue's own step is reused to open the builder; it ignores its widget argument, so
    // null will do.
    e.toDoButton(ID_TODO_NEW_CONDITION, false)(nullptr);
    UserInput::Pump(100);
    // The runner holds a reference to the local built, so it must be gone before this function
    // returns.
    EditorModal::setRunner({});
    // Do Always and the new x == 2 make two rows. With fewer, built tells whether the Condition
    // Builder never appeared or appeared without adding its condition, and the recorded messages
    // are added to the report.
    if (e.objectEditor()->sheet()->toDoPage()->conditionList()->count() < 2) {
        *problem = QStringLiteral("the button got no condition: %1%2").arg(built ? QString() : QStringLiteral("no Condition Builder; "), e.messages->texts().join(QStringLiteral(" | ")));
        return false;
    }
    // The project list shares the frame with the page, as after a tile.
    e.frame->mdiArea()->tileSubWindows();
    QCoreApplication::processEvents();
    return true;
}

}

namespace EditorDialogCatalogue {

QStringList Names()
{
    QStringList names{QStringLiteral("Start-up")};
    // Never started: its frame stays null, which is harmless because the steps are not run here.
    Editor none;
    for (const DialogEntry& entry : none.entries())
        names << entry.name;
    return names;
}

QStringList ForEachDialog(const DialogVisit& visit, const QStringList& only)
{
    const auto wanted = [&only](const QString& name) { return only.isEmpty() || only.contains(name); };
    // Settings left by earlier runs are dropped, then the needed ones are written before the
    // program is created, so its start-up finds them. The start-up dialog is switched on only when
    // it is wanted, as otherwise Start() runs outside the walk.
    RegistryStore::instance().deleteKey(kProfile);
    RegistryStore::instance().writeInteger(kProfile + "\\Application", "Show splash screen", 0);
    RegistryStore::instance().writeInteger(kProfile + "\\Settings", "Show Startup Dialog", wanted("Start-up") ? 1 : 0);
    RegistryStore::instance().writeInteger(kProfile + "\\Tip", "StartUp", 1);
    RegistryStore::instance().writeInteger(kProfile + "\\Page", "Show Default Property", 0);

    Editor e;
    e.program = std::make_unique<EditorProgram>(QStringList());
    // After the program's own message service, which this replaces.
    e.messages = std::make_unique<RecordingMessageService>();
    QStringList problems;
    bool started = false;
    // This dialog comes up inside Start(), before there is a frame for entries() to act on, so it
    // gets an entry of its own. The step stores Start()'s result in started for the check below.
    const DialogEntry startup{QStringLiteral("Start-up"), {[&](QWidget*) { started = e.program->Start(); }}};
    if (wanted(startup.name))
        problems << WalkDialogs({startup}, visit);
    else
        started = e.program->Start();
    // As in main(), a failed Start() is not followed by Finish().
    if (!started) {
        problems << QStringLiteral("the editor did not start");
        e.program.reset();
        return problems;
    }
    e.frame = e.program->app().mainFrame();
    e.frame->resize(1000, 720);
    QCoreApplication::processEvents();

    QString problem;
    // A failed preparation skips the walk but not the shutdown below, so the program is ended
    // either way.
    if (!prepare(e, &problem)) {
        problems << problem;
    } else {
        QList<DialogEntry> chosen;
        // Filtering the full list keeps catalogue order whatever the order of only. A name given
        // twice opens its dialog once, and an unknown name is passed over without a report.
        for (const DialogEntry& entry : e.entries())
            if (wanted(entry.name))
                chosen << entry;
        problems << WalkDialogs(chosen, visit);
    }

    // The project is not kept.
    e.messages->fallbackAnswer = IDNO;
    // Documents close first, while the recorder answers questions with No; then the frame closes,
    // and Finish() follows as it does after the event loop in main().
    e.program->app().SaveAndCloseAll();
    e.frame->close();
    e.program->Finish();
    e.program.reset();
    // Released after the program, so the recorder is still there for messages raised while the
    // program is torn down.
    e.messages.reset();
    return problems;
}

}
