// The Object Editor as a user's hands meet it in the running program: cells
// opened by clicks, dialogs chosen from them, the helper's button, the tabs
// right after start-up, Undo under the editor's object, the event list and
// the Notes page. Each test looks at what reached the object.
#include "HandsFixture.h"

#include "objecteditor/CDlgActionParams.h"
#include "objecteditor/CDlgConditionBuilder.h"
#include "objecteditor/CPfrEdit.h"
#include "objecteditor/CPpgEditNotes.h"
#include "objecteditor/CPpgEditObjToDo.h"
#include "objecteditor/CPpgEditPropList.h"
#include "objecteditor/CPpgEditVariableList.h"
#include "objecteditor/CPshEdit.h"
#include "editor/CDlgPrompt.h"
#include "editor/CViewObjectTree.h"
#include "editor/CWndDialogToolBar.h"
#include "platform/KesString.h"
#include "project/CDrawPage.h"
#include "project/CProjItemPage.h"
#include "project/CToDoList.h"
#include "project/CVariableList.h"

#include <QColorDialog>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

class ObjectEditorHands : public ObjectEditorHandsTest
{
protected:
    // The To Do List's Value cell of a row.
    QPoint valueCell(int row) const { return todo()->list()->cellRect(row, CPpgEditObjToDo::ColValue).center(); }
    // The branch the To Do List shows, as the object keeps it.
    const CToDoList* shownActions(CDrawObj* obj) const
    {
        return obj->GetActionList(todo()->currentEvent(), todo()->currentCondition(), todo()->thenSelected());
    }
    // A new row through the toolbar, walked with Tab to its Value cell with `member` chosen.
    void newRowTo(const QString& member)
    {
        QToolButton* button = nullptr;
        for (QToolButton* b : todo()->actionBar()->findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->toolTip().contains("Object Item"))
                button = b;
        ASSERT_NE(button, nullptr);
        click(button);
        ASSERT_TRUE(todo()->list()->helperShown()) << "the new row's Object cell opens";
        key(Qt::Key_Tab);
        auto* box = qobject_cast<QComboBox*>(todo()->list()->shownHelperWindow());
        ASSERT_NE(box, nullptr) << "What to do is a list";
        const int index = box->findText(member);
        ASSERT_GE(index, 0) << member.toStdString();
        // The list's keyboard search picks the entry that starts with the typed letters.
        while (box->currentIndex() != index) {
            const int before = box->currentIndex();
            key(box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(box->currentIndex(), before);
        }
        key(Qt::Key_Tab);
    }

};

// A value chosen in a dialog opened from a To Do Value cell reaches the
// object's action list, whether the dialog opens at once (quick helpers on)
// or from the helper's "..." button (quick helpers off, or Edit Value).
TEST_F(ObjectEditorHands, DialogValuesReachToDoCells)
{
    setOption("Page", "Enable quick selectors", 0);
    setOption("Page", "Enable quick helpers", 1);
    int dialogs = 0;
    answer = [&](QDialog& d) {
        ++dialogs;
        if (auto* params = dynamic_cast<CDlgParamsBase*>(&d)) {
            const char* values[] = {"9", "20", "100", "40"};
            const int fields = dynamic_cast<CDlgMoveAndSizeParams*>(&d) ? 4 : 2;
            for (int i = 0; i < fields; ++i)
                params->field(i).edit->setText(values[i]);
            params->accept();
        } else if (auto* colour = dynamic_cast<QColorDialog*>(&d)) {
            colour->setCurrentColor(QColor(10, 20, 30));
            colour->accept();
        } else {
            --dialogs;
            d.reject();
        }
        return d.result();
    };
    start();
    CDrawObj* button = pageWithButton();
    ASSERT_NE(button, nullptr);
    clickTab(ObjectEditorWindow::ToDoList);
    ASSERT_EQ(sheet()->activePage(), todo());

    // Quick helpers on: the walk of a new row reaches Value, the dialog opens
    // at once, and what it gives is the row's value in the object.
    const struct {
        const char* member;
        const char* value;
    } chosen[] = {{"MoveAndSize()", "9,20,100,40"}, {"SlideTo()", "9,20,\"VerySlow\""}, {"BackColor", "10, 20, 30"}};
    int row = 0;
    for (const auto& c : chosen) {
        SCOPED_TRACE(c.member);
        newRowTo(c.member);
        EXPECT_EQ(dialogs, row + 1);
        const CToDoList* actions = shownActions(button);
        ASSERT_NE(actions, nullptr);
        ASSERT_EQ(actions->size(), row + 1);
        EXPECT_EQ(actions->at(row)->m_strMember, c.member);
        EXPECT_EQ(KesString(actions->at(row)->m_strValue).Unquote(), c.value);
        EXPECT_EQ(KesString(todo()->list()->GetItemText(row, CPpgEditObjToDo::ColValue)).Unquote(), c.value);
        ++row;
    }

    // Quick helpers off: a click on the cell opens the edit with its button;
    // a click on the button opens the dialog and its value is kept.
    setOption("Page", "Enable quick helpers", 0);
    program->app().options().m_bQuickHelpers = 0;
    newRowTo("MoveAndSize()");
    EXPECT_EQ(dialogs, row) << "no dialog opens by itself now";
    todo()->list()->clearSelection();
    click(todo()->list()->viewport(), valueCell(row));
    click(todo()->list()->viewport(), valueCell(row));
    ASSERT_TRUE(todo()->list()->helperShown());
    QToolButton* dots = todo()->list()->helperButton();
    ASSERT_TRUE(dots->isVisible());
    click(dots);
    EXPECT_EQ(dialogs, row + 1) << "the button opened its dialog";
    const CToDoList* actions = shownActions(button);
    ASSERT_EQ(actions->size(), row + 1);
    EXPECT_EQ(actions->at(row)->m_strMember, "MoveAndSize()");
    EXPECT_EQ(actions->at(row)->m_strValue, "9,20,100,40");
}

// Right after start-up the first page is the editor's page: its list follows
// its tab's rule (hidden with no project) and its Edit Value command works
// without a tab having been switched first.
TEST_F(ObjectEditorHands, FirstPageIsLiveFromStartUp)
{
    start();
    ASSERT_TRUE(editor()->window()->isVisible());
    CPpgEditPropList* properties = sheet()->propertiesPage();
    ASSERT_EQ(sheet()->activePage(), properties);
    EXPECT_FALSE(properties->list()->isVisible()) << "no project: the Properties tab is disabled";
    bool noSelectionShown = false;
    for (QLabel* label : properties->findChildren<QLabel*>())
        noSelectionShown |= label->isVisible() && label->text() == "No items selected";
    EXPECT_TRUE(noSelectionShown);

    CDrawObj* button = pageWithButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(properties->list()->isVisible());
    ASSERT_GT(properties->list()->GetItemCount(), 0);
    QWidget* viewport = properties->list()->viewport();
    const QPoint row = properties->list()->cellRect(0, 0).center();
    click(viewport, row);
    click(viewport, row, Qt::RightButton);
    ASSERT_NE(menuItem("Edit Value"), nullptr) << "the list's menu is up";
    EXPECT_TRUE(menuItem("Edit Value")->isEnabled());
    ASSERT_TRUE(clickMenuItem("Edit Value"));
    EXPECT_TRUE(properties->list()->helperShown()) << "Edit Value opened the value";
}

// Undo of a paste takes the pasted object away from under the Object Editor:
// the editor then shows no selection, and nothing of the object stays.
TEST_F(ObjectEditorHands, UndoOfAPasteLeavesNoSelection)
{
    start();
    CDrawObj* button = pageWithButton();
    ASSERT_NE(button, nullptr);
    CDocPage* doc = window->pageView()->GetDocPage();
    activate(frame);
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(doc->objects().size(), 3) << "the page, the button and its copy";
    CDrawObj* copy = doc->objects().last();
    settle();
    ASSERT_EQ(editor()->currentObject(), copy);
    EXPECT_EQ(editor()->window()->windowTitle(), copy->GetName());
    clickTab(ObjectEditorWindow::ToDoList);
    ASSERT_EQ(sheet()->activePage(), todo());

    activate(frame);
    key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(doc->objects().size(), 2);
    settle();
    EXPECT_EQ(editor()->currentObject(), nullptr);
    EXPECT_EQ(sheet()->noSelectionText(), "No items selected");
    EXPECT_EQ(editor()->window()->windowTitle(), "Object Editor");
    EXPECT_EQ(todo()->list()->GetItemCount(), 0);
    EXPECT_FALSE(todo()->list()->isVisible());
    EXPECT_EQ(todo()->eventList()->count(), 0);
}

// The To Do List's events are sorted, its Value column fills the list, and
// after New Topic on the Notes page the keys typed reach the new note.
TEST_F(ObjectEditorHands, EventListValueColumnAndNewTopic)
{
    start();
    CDrawObj* button = pageWithButton();
    ASSERT_NE(button, nullptr);
    clickTab(ObjectEditorWindow::ToDoList);
    QComboBox* events = todo()->eventList();
    ASSERT_GT(events->count(), 3);
    QStringList shown;
    for (int i = 0; i < events->count(); ++i)
        shown << events->itemText(i);
    QStringList sorted = shown;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(shown, sorted);

    KesListCtrl* list = todo()->list();
    const int rest = list->viewport()->width() - list->GetColumnWidth(0) - list->GetColumnWidth(1);
    EXPECT_GT(rest, 100);
    EXPECT_EQ(list->GetColumnWidth(2), rest) << "Value takes the rest of the list";
    EXPECT_EQ(list->header()->sectionViewportPosition(2) + list->GetColumnWidth(2), list->viewport()->width());

    answer = [](QDialog& d) {
        // The prompt is a window of its own: it takes the keyboard while it is up.
        d.show();
        QCoreApplication::processEvents();
        if (auto* prompt = dynamic_cast<CDlgPrompt*>(&d)) {
            prompt->edit()->setText("Ideas");
            prompt->accept();
        } else {
            d.reject();
        }
        d.hide();
        QCoreApplication::processEvents();
        return d.result();
    };
    clickTab(ObjectEditorWindow::Notes);
    CPpgEditNotes* notes = sheet()->notesPage();
    ASSERT_EQ(sheet()->activePage(), notes);
    click(notes, QPoint(notes->width() / 2, notes->height() / 2), Qt::RightButton);
    ASSERT_TRUE(clickMenuItem("New Topic"));
    settle();
    ASSERT_EQ(notes->topicBox()->currentText(), "Ideas");
    type("first thought");
    EXPECT_EQ(notes->noteEdit()->toPlainText(), "first thought");
    clickTab(ObjectEditorWindow::Properties);
    EXPECT_EQ(button->GetNotes(), QStringList{"Ideas~first thought"});
}

// A variable named like a constant (or whose name the expression reader
// takes for one first) could never be read as the variable: typed into the
// Variables page, it is refused with the name rule's message; a name that
// only looks alike is taken.
TEST_F(ObjectEditorHands, AVariableNamedLikeAConstantIsRefused)
{
    start();
    ASSERT_NE(pageWithButton(), nullptr);
    clickTab(ObjectEditorWindow::Variables);
    CPpgEditVariableList* vars = sheet()->variablesPage();
    ASSERT_EQ(sheet()->activePage(), vars);
    CDocProject* project = CDocProject::GetCurrent();
    const QString rule = "A variable name can only include the characters 'A'-'Z', 'a'-'z', '0'-'9', and '_', and the "
                         "first character must be in the range of 'A'-'Z' or 'a'-'z'.";
    const struct {
        const char* name;
        bool taken;
    } cases[] = {{"true", false}, {"FALSE", false}, {"trueCount", false}, {"Falsehood", false}, {"Truth", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        click(vars->list()->viewport(), QPoint(10, vars->list()->viewport()->height() - 5));
        key(Qt::Key_Insert);
        ASSERT_TRUE(vars->list()->helperShown());
        messages->shown.clear();
        type(c.name);
        key(Qt::Key_Tab);
        if (c.taken) {
            // The value and the comment complete the row.
            type("0");
            key(Qt::Key_Tab);
            key(Qt::Key_Tab);
            EXPECT_TRUE(messages->shown.isEmpty()) << messages->texts().join(" | ").toStdString();
        } else {
            EXPECT_EQ(messages->texts(), QStringList{rule});
        }
        settle();
        bool found = false;
        for (const CVariable* v : std::as_const(project->m_variables))
            found = found || v->m_strName == c.name;
        EXPECT_EQ(found, c.taken);
    }
}

}

namespace {

// An open page renamed from the Properties page: the page takes the name,
// its window shows it, and Undo in the page window gives the old one back.
TEST_F(ObjectEditorHands, OpenPageIsRenamedFromProperties)
{
    start();
    window = newProject();
    ASSERT_NE(window, nullptr);
    CViewPage* view = window->pageView();
    CDocPage* doc = view->GetDocPage();
    click(view->viewport(), view->LogicalToClient({200, 200}));
    settle();
    ASSERT_EQ(editor()->currentObject(), static_cast<CScriptObj*>(doc->pageObject())) << "the page itself is the Object Editor's object";
    const QString before = doc->pageItem()->GetName();
    ASSERT_TRUE(window->windowTitle().contains(before));

    CPpgEditPropList* properties = sheet()->propertiesPage();
    KesListCtrl* list = properties->list();
    const int row = list->FindItem("Name");
    ASSERT_GE(row, 0);
    activate(editor());
    click(list->viewport(), list->cellRect(row, 1).center());
    ASSERT_TRUE(list->helperShown());
    ASSERT_EQ(QApplication::focusWidget(), list->editHelper());
    type("Intro");
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(doc->pageItem()->GetName(), "Intro");
    EXPECT_EQ(list->GetItemText(row, 1), "Intro");
    EXPECT_TRUE(window->windowTitle().contains("Intro")) << window->windowTitle().toStdString();
    EXPECT_FALSE(window->windowTitle().contains(before));
    EXPECT_TRUE(CDocProject::GetCurrent()->IsModified());

    activate(frame);
    key(Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(doc->pageItem()->GetName(), before);
    EXPECT_TRUE(window->windowTitle().contains(before)) << window->windowTitle().toStdString();
}

}

namespace {

// The Property Selector from a To Do row's menu and from the quick
// selector: the edit opens over the Value cell, the pointer moved over
// another object (no button held) shows its name there, and a click takes
// it, after which the Value list holds that object's properties.
TEST_F(ObjectEditorHands, PropertySelectorPicksWithAMoveAndAClick)
{
    setOption("Page", "Enable quick selectors", 0);
    setOption("Page", "Enable quick helpers", 1);
    start();
    CDrawObj* button = pageWithButton();
    ASSERT_NE(button, nullptr);
    CDrawObj* other = draw(window, "PushBtn", {40, 140}, {160, 180});
    ASSERT_NE(other, nullptr);
    CViewPage* view = window->pageView();
    click(view->viewport(), view->LogicalToClient({100, 60}));
    settle();
    ASSERT_EQ(editor()->currentObject(), button);
    clickTab(ObjectEditorWindow::ToDoList);
    newRowTo("Visible");
    key(Qt::Key_Tab);
    KesListCtrl* list = todo()->list();
    ASSERT_EQ(list->GetItemCount(), 1);
    ASSERT_FALSE(list->helperShown());
    const QPoint overOther = inWindow(view->viewport(), view->LogicalToClient({100, 160}));
    QWindow* page = windowOf(view->viewport());

    const struct {
        const char* route;
        bool quickSelector;
    } routes[] = {{"right-click menu", false}, {"quick selector", true}};
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        list->SetItemText(0, CPpgEditObjToDo::ColValue, "True");
        activate(editor());
        if (r.quickSelector) {
            program->app().options().m_bQuickSelectors = 1;
            click(list->viewport(), valueCell(0));
            auto* speed = qobject_cast<QComboBox*>(list->shownHelperWindow());
            ASSERT_NE(speed, nullptr) << "the quick selector's list";
            const int choice = speed->findText("Property Selector...");
            ASSERT_GE(choice, 0);
            while (speed->currentIndex() != choice)
                key(speed->currentIndex() < choice ? Qt::Key_Down : Qt::Key_Up);
            key(Qt::Key_Return);
            program->app().options().m_bQuickSelectors = 0;
        } else {
            click(list->viewport(), valueCell(0), Qt::RightButton);
            ASSERT_TRUE(clickMenuItem("Property Selector"));
        }
        ASSERT_TRUE(todo()->actionBar()->dragging());
        ASSERT_TRUE(list->helperShown()) << "an edit opens over the Value cell";
        EXPECT_EQ(list->shownHelperWindow(), list->editHelper()->parentWidget());
        EXPECT_TRUE(list->shownHelperWindow()->geometry().intersects(list->cellRect(0, CPpgEditObjToDo::ColValue)));
        EXPECT_TRUE(list->editHelper()->text().isEmpty());

        QTest::mouseMove(page, overOther);
        QCoreApplication::processEvents();
        EXPECT_EQ(list->editHelper()->text(), other->GetName()) << "the name under the pointer";
        QTest::mouseClick(page, Qt::LeftButton, {}, overOther);
        QCoreApplication::processEvents();
        EXPECT_FALSE(todo()->actionBar()->dragging()) << "the click took it";
        auto* properties = qobject_cast<QComboBox*>(list->shownHelperWindow());
        ASSERT_NE(properties, nullptr) << "the picked object's properties";
        const int visible = properties->findText("Visible");
        ASSERT_GE(visible, 0);
        while (properties->currentIndex() != visible)
            key(properties->currentIndex() < visible ? Qt::Key_Down : Qt::Key_Up);
        key(Qt::Key_Return);
        EXPECT_EQ(list->GetItemText(0, CPpgEditObjToDo::ColValue), other->GetName() + ".Visible");
        const CToDoList* actions = shownActions(button);
        ASSERT_NE(actions, nullptr);
        ASSERT_EQ(actions->size(), 1);
        EXPECT_EQ(actions->at(0)->m_strValue, other->GetName() + ".Visible");
    }
}

}

namespace {

// The columns of a list fill it: the last one ends at the client area's right edge.
void expectFilled(KesListCtrl* list, int columns, const char* what)
{
    int used = 0;
    for (int i = 0; i + 1 < columns; ++i)
        used += list->GetColumnWidth(i);
    const int rest = list->viewport()->width() - used;
    EXPECT_GT(rest, 60) << what;
    EXPECT_EQ(list->GetColumnWidth(columns - 1), rest) << what;
}

// After a start that shows Tip of the Day (the default), the list pages'
// last columns fill their lists and the widths stored are those shown; the
// "No items selected" text covers its pane; and a long condition leaves the
// condition buttons on their line. All of them follow the Object Editor as
// it is made narrower.
TEST_F(ObjectEditorHands, ColumnsAndLabelsFitTheirPanesAfterAStartWithTipOfTheDay)
{
    setOption("Tip", "StartUp", 0);
    int tips = 0;
    answer = [&tips](QDialog& d) {
        if (d.windowTitle() == "Tip of the Day") {
            ++tips;
            QTimer::singleShot(0, &d, [&d] {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
                QTest::keyClick(d.windowHandle(), Qt::Key_Escape);
            });
            return d.exec();
        }
        if (auto* builder = dynamic_cast<CDlgConditionBuilder*>(&d)) {
            builder->conditionEdit()->setPlainText("x == 2 && x == 3 && x == 4 && x == 5 && x == 6 && x == 7 && x == 8 && x == 9");
            builder->accept();
            return builder->result();
        }
        d.reject();
        return d.result();
    };
    start();
    ASSERT_EQ(tips, 1);
    CPpgEditPropList* properties = sheet()->propertiesPage();
    QLabel* none = nullptr;
    for (QLabel* label : properties->findChildren<QLabel*>())
        if (label->text() == "No items selected")
            none = label;
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->geometry(), properties->rect()) << "the text covers its pane";

    CDrawObj* button = pageWithButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(properties->list()->isVisible());
    expectFilled(properties->list(), 2, "Properties: Value");
    Profile& profile = program->app().profile();
    EXPECT_EQ(profile.GetProfileInt("Application", "PrpInsp Value Width", -1), properties->list()->GetColumnWidth(1));

    clickTab(ObjectEditorWindow::Variables);
    ASSERT_EQ(sheet()->activePage(), sheet()->variablesPage());
    expectFilled(sheet()->variablesPage()->list(), 3, "Variables: Comment");

    clickTab(ObjectEditorWindow::ToDoList);
    QToolButton* newCondition = nullptr;
    for (QToolButton* b : todo()->actionBar()->findChildren<QToolButton*>())
        if (b->defaultAction() && b->defaultAction()->toolTip() == "New Condition")
            newCondition = b;
    ASSERT_NE(newCondition, nullptr);
    click(newCondition);
    settle();
    ASSERT_EQ(todo()->conditionList()->count(), 2) << todo()->conditionList()->currentText().toStdString();
    ASSERT_TRUE(todo()->conditionLine()->isVisible());

    // Narrower, as the user drags the Object Editor's edge.
    for (int width : {500, 450, 400}) {
        SCOPED_TRACE(width);
        editor()->window()->resize(width, editor()->window()->height());
        settle();
        CWndDialogToolBar* bar = todo()->conditionBar();
        for (QAction* a : bar->actions()) {
            QWidget* shown = bar->widgetForAction(a);
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isVisible()) << a->toolTip().toStdString() << " is behind \">>\"";
            const QRect inLine(shown->mapTo(todo()->conditionLine(), QPoint(0, 0)), shown->size());
            EXPECT_TRUE(todo()->conditionLine()->rect().contains(inLine)) << a->toolTip().toStdString();
        }
        clickTab(ObjectEditorWindow::Properties);
        expectFilled(properties->list(), 2, "Properties: Value");
        clickTab(ObjectEditorWindow::ToDoList);
    }
}

}
