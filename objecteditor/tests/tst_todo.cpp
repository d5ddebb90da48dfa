/*
 * Drives the Object Editor's To Do List and Variables pages through commands, keys and cell
 * helpers, then compares three places that must agree: the rows on screen, the action lists stored
 * in the drawn objects, and the undo tasks of the page document. A typical test draws an object,
 * opens a page on it, fills a row cell by cell, and then undoes and redoes. Modal dialogs are
 * answered by runners set beforehand, message boxes are collected in a list, and the clipboard is
 * replaced, so nothing waits for a person. Runners and the clipboard are shared settings, so a
 * test has to put them back. One test also saves, reads the file with a separate program and
 * reopens it.
 */
#include "ObjectEditorFixture.h"

#include "platform/ui/CommandRouter.h"

#include "editor/CWndDialogToolBar.h"
#include "objecteditor/CDlgConditionBuilder.h"
#include "objecteditor/CDrawPseudo.h"
#include "objecteditor/CPpgEditObjToDo.h"
#include "objecteditor/CPpgEditVariableList.h"
#include "objecteditor/ObjectEditorIds.h"
#include "objecteditor/ToDoModel.h"
#include "platform/KesString.h"
#include "project/CDrawPage.h"
#include "project/CProjItemPage.h"
#include "project/CExprValidator.h"
#include "project/CToDoList.h"
#include "project/EventStrings.h"

#include <QComboBox>
#include <QToolBar>
#include <QToolButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Stands in for the desktop clipboard, which the tests never touch.
class FakeClipboard : public TextClipboard
{
public:
    bool hasText() const override { return !m_text.isEmpty(); }
    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    // Public so that a test can load what a paste will read and look at what a copy wrote.
    QString m_text;
};
}

// Fixture for the tests below. It opens the first page, keeps shortcuts to its view and document,
// and offers helpers that either act on the page as a user would or read the model behind it.
// Assertions inside the helpers end only the helper, not the calling test, so a test may run on
// after a failed step and report follow-up failures.
class ToDo : public ObjectEditorTest
{
protected:
    void SetUp() override
    {
        ObjectEditorTest::SetUp();
        // Installed before a page is opened, so no code under test can reach the desktop clipboard
        // in between.
        ToDoClipboard::SetClipboard(&clipboard);
        window = openFirstPage();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
        // window without checking it again.
        ASSERT_NE(window, nullptr);
        view = window->pageView();
        doc = view->GetDocPage();
    }
    void TearDown() override
    {
        // The registered pointer refers to a member of this fixture. Left in place, it would
        // dangle once the test object is destroyed.
        ToDoClipboard::SetClipboard(nullptr);
        ObjectEditorTest::TearDown();
    }
    CPpgEditObjToDo* page() const { return sheet()->toDoPage(); }
    CWndEditList* rows() const { return page()->list(); }
    QComboBox* dropList() const { return rows()->dropListHelper(); }
    // Opens the To Do List page on an object as a user does: select it, then the command.
    void openToDo(CDrawObj* obj)
    {
        selectOnPage(view, obj);
        ASSERT_TRUE(frame->router()->execute(ID_EDIT_TODO_LIST));
        ASSERT_EQ(editor->activePage(), ObjectEditorWindow::ToDoList);
    }
    // Chooses an entry of the open drop-down list and leaves the cell with Tab.
    void chooseAndTab(const QString& entry)
    {
        ASSERT_TRUE(rows()->helperShown());
        // findText matches the whole text and its case by default, so the entry must be spelled as
        // the list spells it. A missing entry gives -1, which the next check reports together with
        // the name looked for.
        const int index = dropList()->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        // Setting the index only changes the choice in the helper. It is the Tab that commits the
        // cell and moves on, normally from Object to What to do and from there to Value.
        dropList()->setCurrentIndex(index);
        key(dropList(), Qt::Key_Tab);
    }
    void typeAndTab(const QString& text)
    {
        ASSERT_TRUE(rows()->helperShown());
        // Replaces the whole text of the edit helper at once, so whatever the cell offered
        // beforehand does not mix with the new value.
        rows()->editHelper()->setText(text);
        key(rows()->editHelper(), Qt::Key_Tab);
    }
    // Reads the three columns as shown: object, what to do, value. Comparing this with
    // storedActions tells a display error from a model error.
    QStringList cells(int row) const
    {
        return {rows()->GetItemText(row, 0), rows()->GetItemText(row, 1), rows()->GetItemText(row, 2)};
    }
    // Reads the actions from the object itself, not from the rows, as "object.member=value". The
    // equals sign is written even when the value is empty, so a method without argument reads
    // "Application.NextPage()=". thenList picks the Then list, false the Else list.
    QStringList storedActions(CDrawObj* obj, const QString& event, const QString& condition, bool thenList) const
    {
        QStringList out;
        // An object without a list for this event and condition gives the same empty result as an
        // empty list, so the tests cannot tell these two apart here.
        if (CToDoList* list = obj->GetActionList(event, condition, thenList))
            for (const CToDoItem* item : *list)
                out << item->m_strObject + "." + item->m_strMember + "=" + item->m_strValue;
        return out;
    }
    // Puts the variable into the project directly, without opening the Variables page, for tests
    // where the variable is only a starting condition.
    void addVariable(const QString& name)
    {
        project->m_variables.AddVariable(name, "0", QString());
    }

    FakeClipboard clipboard;
    // These three point into the open project and die with it. A test that closes and reopens the
    // project must assign them again, as the saving test does.
    CMDIPage* window = nullptr;
    CViewPage* view = nullptr;
    CDocPage* doc = nullptr;
};

// Follows one new row through its three cells. The row exists on screen from the first key, but
// the model and the undo list must stay untouched until the value is committed. After that a
// single undo removes the whole row and a single redo brings it back.
TEST_F(ToDo, ARowIsBuiltCellByCellAndEachCommitIsOneUndoableTask)
{
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    ASSERT_NE(button, nullptr);
    openToDo(button);
    const QString event = page()->currentEvent();
    EXPECT_FALSE(event.isEmpty());
    EXPECT_FALSE(page()->conditionLine()->isVisible()) << "only Do Always";
    EXPECT_EQ(page()->currentCondition(), EventStrings::DoAlways());
    // Taken before the row is started, so the later checks can show both that the first two cells
    // add no task and that the value adds exactly one.
    const int tasks = doc->taskList().count();

    key(rows(), Qt::Key_Insert);
    ASSERT_EQ(rows()->GetItemCount(), 1);
    EXPECT_EQ(dropList()->currentText(), button->GetName()) << "the current object is offered first";
    chooseAndTab(button->GetName());
    // Page objects take their row image from their palette index plus 9. The lower numbers 1, 2
    // and 3 are expected elsewhere in these tests for the Application, families and variables.
    EXPECT_EQ(page()->rowImage(0), button->GetPaletteIndex() + 9);
    ASSERT_TRUE(rows()->helperShown());
    EXPECT_EQ(rows()->helperColumn(), 1);
    // Methods are listed with their parentheses, properties without. The parentheses are part of
    // the name, so a search for "MoveAndSize" alone would find nothing.
    EXPECT_GE(dropList()->findText("MoveAndSize()"), 0);
    EXPECT_LT(dropList()->findText("Name"), 0) << "only to-do targets are offered";
    chooseAndTab("Visible");
    ASSERT_TRUE(rows()->helperShown());
    EXPECT_EQ(rows()->helperColumn(), 2);
    EXPECT_EQ(doc->taskList().count(), tasks) << "nothing is committed before the value";
    ASSERT_EQ(rows()->currentHelperKind(), KesListCtrl::TwoChoice) << "the member's own helper";
    rows()->secondRadio()->setChecked(true);
    key(rows()->secondRadio(), Qt::Key_Tab);
    QString compiled, shown;
    // The expected texts are derived from the radio button's own caption, so the test does not
    // depend on what the two choices are called. It gives both the compiled form kept in the row
    // and the form shown in the cell.
    NormalizeToDoValue(rows()->secondRadio()->text(), false, compiled, shown);
    EXPECT_FALSE(rows()->helperShown()) << "Tab in Value ends the edit";
    EXPECT_FALSE(page()->m_bNewRow);
    EXPECT_EQ(cells(0), QStringList({button->GetName(), "Visible", shown}));
    EXPECT_EQ(rows()->rowData(0)->m_strCompiled, compiled);
    EXPECT_EQ(doc->taskList().count(), tasks + 1);
    EXPECT_EQ(doc->taskList().GetUndoName(), StringTable::text(IDS_UNDO_INSERT_ITEM));
    EXPECT_EQ(storedActions(button, event, EventStrings::DoAlways(), true), QStringList({button->GetName() + ".Visible=" + shown}));

    undo();
    EXPECT_EQ(rows()->GetItemCount(), 0) << "the rows follow the model";
    EXPECT_TRUE(storedActions(button, event, EventStrings::DoAlways(), true).isEmpty());
    redo();
    ASSERT_EQ(rows()->GetItemCount(), 1);
    EXPECT_EQ(cells(0), QStringList({button->GetName(), "Visible", shown}));
}

namespace {
// Every string value of the saved file's property sets, with the stream each came from.
QList<QPair<QString, QJsonValue>> savedValues(const QString& path)
{
    // The saved file is read by a separate Python script rather than by the program's own loader,
    // so an error made alike in writing and reading cannot cancel itself out.
    QProcess py;
    py.start(TestEnv::systemPython(), {TestEnv::sourceDir() + "/project/tests/ole_layout.py", path});
    // Waits up to 60000 ms, one minute, and treats a timeout like a failing exit code. ADD_FAILURE
    // is used because the fatal ASSERT macros cannot stand in a function that returns a value. The
    // empty result then makes the caller's checks fail too.
    if (!py.waitForFinished(60000) || py.exitCode() != 0) {
        ADD_FAILURE() << "the outside reader failed: " << py.readAllStandardError().toStdString();
        return {};
    }
    QList<QPair<QString, QJsonValue>> out;
    // The script's answer is nested as sets, stream, props, property id, value. A missing level
    // turns into an empty object, so malformed output yields an empty list and no crash.
    const QJsonObject sets = QJsonDocument::fromJson(py.readAllStandardOutput()).object()["sets"].toObject();
    for (const QString& stream : sets.keys()) {
        const QJsonObject props = sets[stream].toObject()["props"].toObject();
        for (const QString& pid : props.keys())
            out.append({stream, props[pid].toObject()["value"]});
    }
    return out;
}
QStringList flatten(const QJsonValue& v)
{
    // Collects the strings at any depth, in order. toArray gives an empty array for anything that
    // is not one, which ends the recursion: ["a", ["b", 3]] becomes a, b, and the number is
    // dropped.
    QStringList out;
    if (v.isString())
        out << v.toString();
    for (const QJsonValue& e : v.toArray())
        out << flatten(e);
    return out;
}
}

// Takes one set of data through its whole life: a variable, an action under Do Always, and a
// condition with a Then and an Else action. The same content is checked in the rows, in the tree,
// in the saved file, in the script written beside it, and again after reopening. Later steps build
// on earlier ones, so their order matters.
TEST_F(ToDo, ConditionsBranchesAndAVariableRowSurviveSavingAndShowInTheTree)
{
    const QString folder = TestEnv::scratchDir() + "/todo";
    QDir().mkpath(folder);
    const QString path = folder + "/Actions.plv";
    // Gives the project a path at the start, so that SaveAndCloseAll further down writes to the
    // very file savedValues reads.
    ASSERT_TRUE(project->OnSaveDocument(path));
    project->SetPathName(path, false);

    // A global variable, typed into the Variables page.
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    ASSERT_NE(button, nullptr);
    selectOnPage(view, button);
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_VARIABLE_LIST));
    CPpgEditVariableList* vars = sheet()->variablesPage();
    ASSERT_EQ(editor->activePage(), ObjectEditorWindow::Variables);
    key(vars->list(), Qt::Key_Insert);
    ASSERT_TRUE(vars->list()->helperShown());
    // The three cells of a variable row are name, value and comment, filled in that order. Tab in
    // the last one ends the edit, which is why no helper may be open afterwards.
    type(vars->list()->editHelper(), "Score");
    key(vars->list()->editHelper(), Qt::Key_Tab);
    type(vars->list()->editHelper(), "0");
    key(vars->list()->editHelper(), Qt::Key_Tab);
    type(vars->list()->editHelper(), "points");
    key(vars->list()->editHelper(), Qt::Key_Tab);
    EXPECT_FALSE(vars->list()->helperShown());
    ASSERT_EQ(project->m_variables.size(), 1);
    EXPECT_EQ(project->m_variables.first()->m_strName, "Score");
    EXPECT_EQ(project->m_variables.first()->m_strComment, "points");

    openToDo(button);
    const QString event = page()->currentEvent();
    // Then of Do Always: hide the button.
    ASSERT_TRUE(frame->router()->execute(ID_TODO_NEW_ITEM));
    chooseAndTab(button->GetName());
    chooseAndTab("Visible");
    key(rows()->secondRadio(), Qt::Key_Tab);
    // Reads the value back from the row rather than assuming which choice Tab stored. The tree
    // check below builds its expected text from it.
    const QString hidden = rows()->GetItemText(0, 2);

    // A condition from the Builder, with a Then and an Else action.
    answerWith<CDlgConditionBuilder>([](CDlgConditionBuilder& b) {
        b.firstParam()->setText("Score");
        // Index 1 of the operator list is "==". With the parameters Score and 3 the button puts
        // "Score == 3" into the empty condition text.
        b.operatorList()->setCurrentIndex(1);
        b.secondParam()->setText("3");
        b.andButton()->click();
        return true;
    });
    ASSERT_TRUE(frame->router()->execute(ID_TODO_NEW_CONDITION));
    // Takes the prepared answer away again, so a dialog opened later by mistake is not answered
    // with this condition.
    EditorModal::setRunner({});
    const QString condition = "Score == 3";
    EXPECT_EQ(page()->currentCondition(), condition);
    EXPECT_TRUE(page()->conditionLine()->isVisible());
    EXPECT_TRUE(page()->thenSelected());
    EXPECT_TRUE(doc->IsModified() || project->IsModified());
    ASSERT_TRUE(frame->router()->execute(ID_TODO_NEW_ITEM));
    chooseAndTab("Application");
    chooseAndTab("TriggerEvent()");
    typeAndTab("Won");
    // The argument was typed as a bare Won and is kept as "Won" in quotes, since this method takes
    // a text and not an expression. The variable row further down keeps Score + 1 as it is.
    EXPECT_EQ(cells(0), QStringList({"Application", "TriggerEvent()", "\"Won\""}));
    EXPECT_EQ(page()->rowImage(0), 1);

    page()->branchList()->setCurrentIndex(1);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex.
    // Without this line the box would show Else while the page still worked on Then.
    emit page()->branchList()->activated(1);
    EXPECT_EQ(rows()->GetItemCount(), 0);
    key(rows(), Qt::Key_Insert, Qt::ShiftModifier);
    ASSERT_EQ(rows()->GetItemCount(), 1);
    chooseAndTab("Score");
    EXPECT_EQ(rows()->GetItemText(0, 1), StringTable::text(IDS_ASSIGN));
    EXPECT_EQ(rows()->helperColumn(), 2) << "a variable row goes straight to its value";
    typeAndTab("Score + 1");
    EXPECT_EQ(page()->rowImage(0), 3);
    EXPECT_EQ(storedActions(button, event, condition, false), QStringList({"Score.Assign=Score + 1"}));

    undo();
    EXPECT_EQ(rows()->GetItemCount(), 0);
    redo();
    ASSERT_EQ(rows()->GetItemCount(), 1);
    EXPECT_EQ(cells(0), QStringList({"Score", "Assign", "Score + 1"}));

    // The tree shows the event with its three branches.
    CViewObjectTree* tree = window->treeView();
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* objectItem = tree->FindObjectItem(button);
    ASSERT_NE(objectItem, nullptr);
    ASSERT_EQ(objectItem->childCount(), 1);
    QTreeWidgetItem* eventItem = objectItem->child(0);
    EXPECT_EQ(eventItem->text(0), event);
    QStringList branches;
    // Writes each branch as its caption, a colon and the text of its first action. It relies on
    // every branch having an action, which the steps above have seen to.
    for (int i = 0; i < eventItem->childCount(); ++i)
        branches << eventItem->child(i)->text(0) + ":" + eventItem->child(i)->child(0)->text(0);
    // The tree words actions differently from the stored form: a method shows its value inside the
    // parentheses, and a variable drops the member name. So "Score.Assign=Score + 1" in the list
    // reads "Score=Score + 1" here.
    EXPECT_EQ(branches, QStringList({"Do Always:" + button->GetName() + ".Visible=" + hidden,
                                     "If \"Score == 3\" Then:Application.TriggerEvent(\"Won\")", "Else:Score=Score + 1"}));

    // Saved, closed and read from outside.
    const quint32 id = button->GetId();
    EXPECT_EQ(project->m_variables.size(), 1);
    EXPECT_TRUE(project->IsModified());
    ASSERT_TRUE(app->SaveAndCloseAll());
    // Objects given to deleteLater are normally destroyed when control returns to the event loop,
    // which a test does not do by itself. This destroys them now, before the project is opened
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList toDo;
    QStringList variables;
    QStringList all;
    for (const auto& [stream, value] : savedValues(path)) {
        const QStringList texts = flatten(value);
        all << stream + ":" + texts.join(",");
        // The slashes on both sides keep one id from matching inside a longer one: "/5/" is not
        // found in "/15/". The condition line picks out the to-do data among the object's other
        // string values.
        if (stream.contains(QStringLiteral("/%1/").arg(id)) && texts.contains("1;1;T;" + condition))
            toDo = texts;
        if (stream == "Project/Contents")
            variables << texts;
    }
    // Whole lines are compared, not parts, so a change in the order of the fields, the quoting or
    // the Then and Else marks of the saved form shows up here.
    EXPECT_TRUE(toDo.contains("T;F;T;-8;Application.TriggerEvent()=\"Won\"")) << toDo.join(" | ").toStdString();
    EXPECT_TRUE(toDo.contains("T;T;F;-9;Score.Assign=Score + 1")) << toDo.join(" | ").toStdString();
    EXPECT_TRUE(variables.contains("Score|0|points")) << all.join("\n").toStdString();
    // Saving also writes a script with the same base name, here Actions.VQS. Only fragments are
    // looked for, so its layout may change without breaking the test.
    QFile data(KesString(path).ReplaceExt("VQS"));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QString applet = QString::fromUtf8(data.readAll());
    EXPECT_TRUE(applet.contains("Application.TriggerEvent(")) << applet.toStdString();
    EXPECT_TRUE(applet.contains("Score=")) << applet.toStdString();
    EXPECT_TRUE(applet.contains("Event " + event)) << applet.toStdString();

    // Reopened: the page and the tree show it all again.
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    // The earlier project is closed, so every pointer into it has to be fetched anew before the
    // page helpers can be used again.
    project = CDocProject::GetCurrent();
    window = openFirstPage();
    ASSERT_NE(window, nullptr);
    view = window->pageView();
    doc = view->GetDocPage();
    CDrawObj* back = doc->objects().FindObjectById(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(storedActions(back, event, condition, true), QStringList({"Application.TriggerEvent()=\"Won\""}));
    EXPECT_EQ(storedActions(back, event, condition, false), QStringList({"Score.Assign=Score + 1"}));
    tree = window->treeView();
    objectItem = tree->FindObjectItem(back);
    ASSERT_NE(objectItem, nullptr);
    ASSERT_EQ(objectItem->childCount(), 1);
    ASSERT_EQ(objectItem->child(0)->childCount(), 3);
    // Selecting the Else action opens the To Do List page there.
    QTreeWidgetItem* action = objectItem->child(0)->child(2)->child(0);
    tree->setCurrentItem(action);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->activePage(), ObjectEditorWindow::ToDoList);
    EXPECT_EQ(editor->currentObject(), back);
    EXPECT_EQ(page()->currentCondition(), condition);
    EXPECT_FALSE(page()->thenSelected());
    ASSERT_EQ(rows()->GetItemCount(), 1);
    EXPECT_TRUE(rows()->topLevelItem(0)->isSelected());
    EXPECT_EQ(cells(0), QStringList({"Score", "Assign", "Score + 1"}));
}

// Checks which target a typed name leads to, regardless of case, when the page has a background
// with a family of its own. It then checks what the Application and a family offer in the What to
// do column.
TEST_F(ToDo, TargetsResolveApplicationFamiliesBackgroundThenPageObjects)
{
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    ASSERT_NE(button, nullptr);
    doc->AddFamilyName("Team");
    CProjItemPage* background = project->AddNewBackground();
    ASSERT_NE(background, nullptr);
    CDrawPage* pageObject = doc->pageObject();
    // Giving the page a background by property is what makes GetBackgroundDoc return a document.
    // Crew is then added there only, so finding it proves that the lookup reaches the background.
    ASSERT_TRUE(ObjectPropertySetter::standard().SetObjectProperty(nullptr, doc, pageObject->GetId(), "BackgroundPage",
                                                                   background->GetName()));
    CDocPage* back = doc->GetBackgroundDoc();
    ASSERT_NE(back, nullptr);
    back->AddFamilyName("Crew");
    openToDo(button);

    // The name typed, what it resolves to, the Object list's entry for it and the row's image.
    struct Case {
        QString name;
        CDrawObj* expected;
        QString entry;
        int image;
    };
    const QList<Case> cases = {
        {"application", page()->applicationTarget(), "Application", 1},
        {"TEAM", page()->FindTargetObject("Team"), "Team", 2},
        {"Crew", page()->FindTargetObject("Crew"), "Crew", 2},
        {back->pageObject()->GetName(), back->pageObject(), back->pageObject()->GetName(), back->pageObject()->GetPaletteIndex() + 9},
        {button->GetName().toLower(), button, button->GetName(), button->GetPaletteIndex() + 9},
        {"Nobody", nullptr, QString(), 0},
    };
    // The expected Team and Crew targets come from the same lookup that is being tested. Without
    // these checks a lookup that finds nothing would compare null with null and pass.
    ASSERT_NE(cases[1].expected, nullptr);
    ASSERT_NE(cases[2].expected, nullptr);
    EXPECT_NE(cases[1].expected, cases[2].expected) << "the page's families and the background's are two targets";
    for (const Case& c : cases) {
        EXPECT_EQ(page()->FindTargetObject(c.name), c.expected) << c.name.toStdString();
        // "Nobody" has no entry to choose, so only the failed lookup is checked for it.
        if (c.entry.isEmpty())
            continue;
        const int r = page()->InsertRow(false, true);
        chooseAndTab(c.entry);
        EXPECT_EQ(page()->rowImage(r), c.image) << c.name.toStdString();
        // Choosing the object has already opened the helper of the next cell. It is closed here,
        // so the next case starts its row with no edit pending.
        rows()->HideCurrentHelper(false);
    }
    // Only meaningful when the two page objects have different names. With equal names the lookup
    // would rightly find the background's object and not null.
    if (pageObject->GetName() != back->pageObject()->GetName()) {
        EXPECT_EQ(page()->FindTargetObject(pageObject->GetName()), nullptr) << "the page's own object gives way to its background";
    }

    // The Application's methods, with their argument kinds.
    CPropInfo info;
    EXPECT_TRUE(page()->applicationTarget()->GetMethodInfoByName("gotopage()", info));
    EXPECT_EQ(info.m_helperKind, 6);
    EXPECT_TRUE(info.m_valueNames.contains(doc->pageItem()->GetName()));
    EXPECT_FALSE(info.m_valueNames.contains(background->GetName())) << "backgrounds are no destination";
    // The method is known only with its parentheses. The failed lookup must also reset info, which
    // still holds the data of GoToPage() from the call before, so -1 shows that no old helper kind
    // is left behind.
    EXPECT_FALSE(page()->applicationTarget()->GetMethodInfoByName("GoToPage", info));
    EXPECT_EQ(info.m_helperKind, -1);
    QList<CPropInfo*> none;
    EXPECT_EQ(page()->applicationTarget()->GetPropertyInfos(none), 0);
    CPropInfoArray family;
    page()->FindTargetObject("Team")->ListPropertyInfos(family);
    QStringList names;
    for (const CPropInfo* p : std::as_const(family))
        names << p->m_strName;
    EXPECT_TRUE(names.contains("Visible"));
    for (const char* excluded : {"Name", "FamilyName", "HowToHide", "HowToShow"})
        EXPECT_FALSE(names.contains(excluded)) << excluded;
}

// Pastes six lines at once, of which four become rows. Bad lines must not stop the good ones after
// them, and they are reported together in one message. The whole paste is a single undo task.
TEST_F(ToDo, PastedLinesSplitAtEitherLineEndAndBadLinesAreReportedOnce)
{
    addVariable("Score");
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    doc->AddFamilyName("Team");
    openToDo(button);
    const int tasks = doc->taskList().count();
    // Mixes both line ends on purpose. "no dot here" has no object and member to split, and the
    // last line exceeds the accepted length with its 5000 letters, which gives the count of 2 in
    // the message.
    clipboard.m_text = "Application.GoToPage()=Page1\r\nTeam.Visible=False\nno dot here\r\n" + button->GetName()
                       + ".MoveAndSize()=10,\"a,b\"\nScore.Assign=5\n" + QString(5000, 'x') + ".Caption=1\n";
    // Drops messages from the steps before, so the size checked below counts only what the paste
    // reported.
    messages.shown.clear();
    key(rows(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(rows()->GetItemCount(), 4);
    struct Row {
        QString object;
        QString member;
        int image;
        bool method;
        bool variable;
    };
    const QList<Row> expected = {{"Application", "GoToPage()", 1, true, false},
                                 {"Team", "Visible", 2, false, false},
                                 {button->GetName(), "MoveAndSize()", button->GetPaletteIndex() + 9, true, false},
                                 {"Score", "Assign", 3, false, true}};
    for (int r = 0; r < expected.size(); ++r) {
        EXPECT_EQ(rows()->GetItemText(r, 0), expected[r].object) << r;
        EXPECT_EQ(rows()->GetItemText(r, 1), expected[r].member) << r;
        // The image shows that each name was resolved to its kind of target, not just copied as
        // text: Application, family, page object, variable.
        EXPECT_EQ(page()->rowImage(r), expected[r].image) << r;
        EXPECT_EQ(rows()->rowData(r)->m_bMethod, expected[r].method) << r;
        EXPECT_EQ(rows()->rowData(r)->m_bVariable, expected[r].variable) << r;
    }
    EXPECT_TRUE(rows()->GetItemText(2, 2).contains("\"a,b\"")) << "a quoted comma stays in its argument";
    EXPECT_EQ(messages.shown.size(), 1) << messages.texts().join(" | ").toStdString();
    EXPECT_TRUE(messages.shown.value(0).text.startsWith("2 ")) << "one line without a dot, one too long";
    EXPECT_EQ(doc->taskList().count(), tasks + 1);
    EXPECT_EQ(doc->taskList().GetUndoName(), StringTable::text(IDS_UNDO_PASTE_ITEM));

    // Copy gives the rows back as lines; with nothing selected, every row.
    rows()->clearSelection();
    key(rows(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = ToDoClipboard::SplitLines(clipboard.m_text);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(clipboard.m_text.endsWith("\r\n"));
    EXPECT_TRUE(lines[3].startsWith("Score.Assign=5"));
    EXPECT_EQ(ToDoClipboard::SplitLines("a\r\nb\nc"), QStringList({"a", "b", "c"}));
    // A line end closes a line and does not open another. The first one closes "a" and the second
    // closes an empty line, so there are two entries and not three.
    EXPECT_EQ(ToDoClipboard::SplitLines("a\r\n\r\n"), QStringList({"a", ""}));
}

// Needs no page or project, since NormalizeToDoValue works on plain text. A comma divides
// arguments only outside quotes: 10,20 makes two pieces, while "x,y" in quotes stays one.
TEST(ToDoValues, MethodArgumentsSplitOnlyAtCommasOutsideQuotes)
{
    struct Case {
        const char* value;
        bool method;
        const char* display;
        int pieces; // compiled pieces, one per argument
    };
    const Case cases[] = {
        {"10,20", true, "10,20", 2},
        {"\"a,b\",3", true, "\"a,b\",3", 2},
        {"\"x,y\"", true, "\"x,y\"", 1},
        {"\"x\"", false, "\"x\"", 1},
    };
    for (const Case& c : cases) {
        QString compiled, display;
        NormalizeToDoValue(c.value, c.method, compiled, display);
        EXPECT_EQ(display, c.display) << c.value;
        // Each compiled piece opens one brace, so counting the braces counts the arguments without
        // fixing the rest of the compiled text.
        EXPECT_EQ(compiled.count(QLatin1Char('{')), c.pieces) << c.value << " " << compiled.toStdString();
    }
}

// Goes through the states of the Condition Builder's buttons. Put or AND depends on the clause
// being complete, OR also needs a condition to join to, and OK looks at the condition text alone.
TEST_F(ToDo, BuilderButtonsFollowTheClauseAndTheConditionText)
{
    openToDo(doc->pageObject());
    CDlgConditionBuilder builder(page(), editor);
    // Called directly because the dialog is never run here. It prepares the controls that the
    // cases then set.
    builder.OnInitDialog();
    // first parameter, operator index, second parameter, condition text → Put/AND enabled, its caption, OR, OK.
    struct Case {
        const char* first;
        int op;
        const char* second;
        const char* condition;
        bool add;
        int caption;
        bool orEnabled;
        bool ok;
    };
    // Operator 0 is the empty one: it wants a first parameter and no second, so a alone is
    // accepted and a with b is not. Any real operator wants both. The last row has an incomplete
    // clause beside a finished condition, so OK stays available while AND and OR do not.
    const Case cases[] = {
        {"", 1, "", "", false, IDS_PUT_INTO_CONDITION, false, false},
        {"a", 0, "", "", true, IDS_PUT_INTO_CONDITION, false, false},
        {"a", 0, "b", "", false, IDS_PUT_INTO_CONDITION, false, false},
        {"a", 1, "", "", false, IDS_PUT_INTO_CONDITION, false, false},
        {"a", 1, "b", "", true, IDS_PUT_INTO_CONDITION, false, false},
        {"a", 1, "b", "x == 1", true, IDS_AND_INTO_CONDITION, true, true},
        {"", 1, "", "x == 1", false, IDS_AND_INTO_CONDITION, false, true},
    };
    for (const Case& c : cases) {
        builder.firstParam()->setText(c.first);
        builder.operatorList()->setCurrentIndex(c.op);
        builder.secondParam()->setText(c.second);
        builder.conditionEdit()->setPlainText(c.condition);
        // All cases share the same checks, so the inputs are joined into a label, such as a|1|b|x
        // == 1, that names the failing row.
        const std::string where = std::string(c.first) + "|" + std::to_string(c.op) + "|" + c.second + "|" + c.condition;
        EXPECT_EQ(builder.andButton()->isEnabled(), c.add) << where;
        EXPECT_EQ(builder.andButton()->text(), StringTable::text(c.caption)) << where;
        EXPECT_EQ(builder.orButton()->isEnabled(), c.orEnabled) << where;
        EXPECT_EQ(builder.okButton()->isEnabled(), c.ok) << where;
    }
    // Clauses: the first is put, later ones joined on a line of their own; an empty operator leaves two blanks.
    builder.conditionEdit()->clear();
    builder.firstParam()->setText("Flag");
    builder.operatorList()->setCurrentIndex(0);
    builder.secondParam()->clear();
    builder.andButton()->click();
    builder.firstParam()->setText("Score");
    builder.operatorList()->setCurrentIndex(5);
    builder.secondParam()->setText("3");
    builder.orButton()->click();
    // The first clause is Flag, a blank, the empty operator, a blank and the empty second
    // parameter, hence the two blanks. OR then starts a new line before its own clause, in which
    // index 5 gives ">".
    EXPECT_EQ(builder.conditionEdit()->toPlainText(), "Flag  \n|| Score > 3");
}

// Covers a condition from creation to removal: a faulty one is refused, a duplicate is refused, an
// unchanged one stays as written, an edited one takes its actions along. The last part works on
// the manager dialog directly.
TEST_F(ToDo, ConditionsAreCheckedKeptAsWrittenUndoableAndManaged)
{
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    openToDo(button);
    const QString event = page()->currentEvent();
    // Enters a condition and presses OK. A refused text leaves the dialog unaccepted, so the
    // runner reports false as Cancel would. The result of the command is not checked, because some
    // calls are meant to fail.
    const auto newCondition = [&](const QString& text) {
        answerWith<CDlgConditionBuilder>([text](CDlgConditionBuilder& b) {
            b.conditionEdit()->setPlainText(text);
            b.accept();
            return b.result() == QDialog::Accepted;
        });
        frame->router()->execute(ID_TODO_NEW_CONDITION);
        EditorModal::setRunner({});
    };
    messages.shown.clear();
    newCondition("(1 + ");
    ASSERT_EQ(messages.shown.size(), 1) << "the compiler's message";
    // The one entry left is Do Always, which is in the list from the start.
    EXPECT_EQ(page()->conditionList()->count(), 1) << "an invalid condition is not added";
    newCondition("x == 1 && y == \"a && b\"");
    ASSERT_EQ(page()->conditionList()->count(), 2);
    messages.shown.clear();
    // Differs from the stored condition only in case, even inside the quotes, and still counts as
    // the same condition.
    newCondition("X == 1 && Y == \"A && B\"");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, StringTable::text(IDS_CONDITION_EXISTS));
    EXPECT_EQ(page()->conditionList()->count(), 2);

    // Opened and closed untouched, the condition is exactly as it was.
    const QString written = page()->currentCondition();
    QString opened;
    answerWith<CDlgConditionBuilder>([&opened](CDlgConditionBuilder& b) {
        opened = b.conditionEdit()->toPlainText();
        return true;
    });
    const int tasks = doc->taskList().count();
    // The builder breaks the text into lines for reading. That form must not be written back when
    // nothing was changed, or merely looking at a condition would alter it and add an undo task.
    // The && inside the quotes is not a join and stays on its line.
    ASSERT_TRUE(frame->router()->execute(ID_CONDITION_BUILDER));
    EXPECT_EQ(opened, "x == 1 \n&& y == \"a && b\"") << "unquoted joins on lines of their own";
    EXPECT_EQ(page()->currentCondition(), written);
    EXPECT_EQ(doc->taskList().count(), tasks);
    // Edited, the change is one undoable task and the actions keyed by the old text follow.
    ASSERT_TRUE(frame->router()->execute(ID_TODO_NEW_ITEM));
    chooseAndTab("Application");
    chooseAndTab("NextPage()");
    EXPECT_FALSE(rows()->helperShown()) << "a method without argument ends the row";
    EXPECT_FALSE(rows()->rowData(0)->m_bValueEditable);
    answerWith<CDlgConditionBuilder>([](CDlgConditionBuilder& b) {
        b.conditionEdit()->setPlainText("x == 2");
        return true;
    });
    ASSERT_TRUE(frame->router()->execute(ID_CONDITION_BUILDER));
    EditorModal::setRunner({});
    EXPECT_EQ(page()->currentCondition(), "x == 2");
    EXPECT_EQ(storedActions(button, event, "x == 2", true), QStringList({"Application.NextPage()="}));
    // The first undo takes back the edit of the condition, the second the added row. Redo runs the
    // other way round: the row returns under the old text first, and only then does the edit move
    // it to "x == 2".
    undo();
    EXPECT_EQ(storedActions(button, event, written, true), QStringList({"Application.NextPage()="}));
    undo();
    EXPECT_TRUE(storedActions(button, event, written, true).isEmpty()) << "the task keyed by the old text found it";
    redo();
    redo();
    EXPECT_EQ(storedActions(button, event, "x == 2", true), QStringList({"Application.NextPage()="}));

    // The manager: Do Always cannot be removed; removing asks first.
    CDlgConditionManager manager(editor);
    // m_texts is both what the dialog starts from and what it hands back on closing.
    manager.m_texts = {EventStrings::DoAlways(), "x == 2"};
    manager.OnInitDialog();
    manager.conditionList()->setCurrentRow(0);
    EXPECT_FALSE(manager.removeButton()->isEnabled());
    EXPECT_FALSE(manager.upButton()->isEnabled());
    EXPECT_TRUE(manager.downButton()->isEnabled());
    manager.conditionList()->setCurrentRow(1);
    EXPECT_TRUE(manager.removeButton()->isEnabled());
    EXPECT_FALSE(manager.downButton()->isEnabled());
    // Sets the answer for the question that OnRemove asks. No must leave both entries in place.
    messages.answers = {IDNO};
    manager.OnRemove();
    EXPECT_EQ(manager.conditionList()->count(), 2);
    messages.answers = {IDYES};
    manager.OnRemove();
    EXPECT_EQ(manager.conditionList()->count(), 1);
    manager.reject();
    EXPECT_EQ(manager.m_texts, QStringList({EventStrings::DoAlways()})) << "the order is taken back however it closes";
}

// Covers the Variables page: the rules for names, pasting with renumbering, writing rows back to a
// project that has changed meanwhile, and renaming or deleting a variable that actions use.
TEST_F(ToDo, VariableNamesAreCheckedPastedRenumberedAndWrittenBackBesideOthers)
{
    addVariable("Score");
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    doc->AddFamilyName("Team");
    clipboard.m_text = "kept";
    selectOnPage(view, button);
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_VARIABLE_LIST));
    CPpgEditVariableList* vars = sheet()->variablesPage();
    EXPECT_EQ(clipboard.m_text, "kept") << "the page leaves the user's clipboard alone";
    ASSERT_EQ(vars->list()->GetItemCount(), 1);

    struct Case {
        QString name;
        int message;
    };
    // Names are compared regardless of case: "SCORE" clashes with the variable Score and "team"
    // with the family Team. The expected number is the message for the refusal, and 0 means the
    // name is accepted.
    const QList<Case> rules = {
        {"Score", 0}, // its own row's name
        {"", IDS_NAME_EMPTY},
        {"9lives", IDS_BAD_VARIABLE_NAME},
        {"has space", IDS_BAD_VARIABLE_NAME},
        {QString(129, 'a'), 602},
        {"SCORE", IDS_NAME_USED_BY_VARIABLE},
        {doc->pageItem()->GetName(), IDS_NAME_USED_BY_PAGE},
        {button->GetName(), IDS_NAME_USED_BY_OBJECT},
        {"team", IDS_NAME_USED_BY_FAMILY},
        {"Lives", 0},
    };
    // A row to try names on. The check is told which row it is for, so that row 0 may keep its own
    // name Score while the same name in another row is a clash.
    const int newRow = vars->InsertRow(false);
    for (const Case& c : rules)
        EXPECT_EQ(vars->ValidateName(c.name == "Score" ? 0 : newRow, c.name), c.message) << c.name.toStdString();
    // The trial row must be gone before the paste, or it would stand among the pasted variables.
    vars->list()->DeleteItem(newRow);

    // Numbered names are renumbered from 1; bad lines are skipped and told once.
    clipboard.m_text = "Score7=5//best\r\nLevel=1\nbad name=2\nnoequals\nLevel3=\"x//y\"//two\r\n";
    messages.shown.clear();
    key(vars->list(), Qt::Key_V, Qt::ControlModifier);
    QStringList names;
    for (const CVariable* v : std::as_const(project->m_variables))
        names << v->m_strName + "=" + v->m_strValue + "//" + v->m_strComment;
    // Score7 loses its number and becomes Score1; Level and Level3 become Level1 and Level2 in the
    // order pasted. The // inside the quotes belongs to the value, and only the one after them
    // starts the comment. The two bad lines are the name with a blank and the line without an
    // equals sign.
    EXPECT_EQ(names, QStringList({"Score=0//", "Score1=5//best", "Level1=1//", "Level2=\"x//y\"//two"}));
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.value(0).text.startsWith("2 lines")) << messages.shown.value(0).text.toStdString();
    for (int row = 0; row < vars->list()->GetItemCount(); ++row)
        EXPECT_FALSE(vars->list()->topLevelItem(row)->icon(0).isNull()) << "a pasted row shows its picture: " << row;
    // With a single bad line the message has its own wording and no count.
    clipboard.m_text = "Bonus=1\r\nno good\r\n";
    messages.shown.clear();
    key(vars->list(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.value(0).text.startsWith("A line of the clipboard")) << messages.shown.value(0).text.toStdString();

    // A variable that came in by another way since the page loaded is kept by the next write-back.
    project->m_variables.AddVariable("Elsewhere", "1", QString());
    vars->list()->SelectItem(0);
    // Column 1 is the value of Score. Committing it writes the page's rows back to the project,
    // which must be merged in by name and not replace the whole list.
    vars->list()->ShowHelperForItem(0, 1);
    vars->list()->editHelper()->setText("10");
    key(vars->list()->editHelper(), Qt::Key_Return);
    EXPECT_EQ(project->m_variables.FindVariable("Score")->m_strValue, "10");
    EXPECT_NE(project->m_variables.FindVariable("Elsewhere"), nullptr);

    // Renaming reaches the actions; deleting asks about the references.
    button->AddEvent("Click");
    // Adds an action in its stored form without going through the To Do List page. Score appears
    // in it twice, as the target and within the value, and a rename has to change both.
    button->AddAction("Click", EventStrings::DoAlways(), true, "T;T;F;-9;Score.Assign=Score + 1", "T;Score={+I1 V5 Score }", "{}");
    const int scoreRow = vars->list()->FindItem("Score");
    vars->list()->SelectItem(scoreRow);
    vars->list()->ShowHelperForItem(scoreRow, 0);
    vars->list()->editHelper()->setText("Points");
    key(vars->list()->editHelper(), Qt::Key_Return);
    // The target and the expression have both followed the rename.
    EXPECT_EQ(storedActions(button, "Click", EventStrings::DoAlways(), true), QStringList({"Points.Assign=Points + 1"}));
    messages.answers = {IDCANCEL};
    key(vars->list(), Qt::Key_Delete);
    EXPECT_NE(project->m_variables.FindVariable("Points"), nullptr) << "Cancel keeps it";
    messages.answers = {IDYES};
    // Yes removes the variable and also the action that refers to it, so the object's list is
    // empty afterwards.
    vars->list()->SelectItem(vars->list()->FindItem("Points"));
    key(vars->list(), Qt::Key_Delete);
    EXPECT_EQ(project->m_variables.FindVariable("Points"), nullptr);
    EXPECT_TRUE(storedActions(button, "Click", EventStrings::DoAlways(), true).isEmpty());
}

// Checks the tree beside the page: when Delete applies, and the difference between opening an item
// with Enter, which changes the screen only, and with the menu commands, whose result is kept in
// the model and survives a rebuild.
TEST_F(ToDo, TreeItemsExpandAndCollapseFromTheSpeedMenuAndKeepTheirState)
{
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    openToDo(button);
    ASSERT_TRUE(frame->router()->execute(ID_TODO_NEW_ITEM));
    chooseAndTab("Application");
    chooseAndTab("NextPage()");
    CViewObjectTree* tree = window->treeView();
    QTreeWidgetItem* objectItem = tree->FindObjectItem(button);
    ASSERT_NE(objectItem, nullptr);
    ASSERT_EQ(objectItem->childCount(), 1);
    QTreeWidgetItem* always = objectItem->child(0)->child(0);
    ASSERT_NE(always, nullptr);
    EXPECT_EQ(always->text(0), EventStrings::DoAlways());
    EXPECT_EQ(always->child(0)->text(0), "Application.NextPage()");
    EXPECT_EQ(always->child(0)->data(0, CViewObjectTree::kImageRole).toInt(), 1);
    EXPECT_FALSE(always->child(0)->icon(0).isNull());
    // Delete from the tree only while an object item is current: never the object of an action.
    tree->setFocus();
    tree->setCurrentItem(objectItem);
    QCoreApplication::processEvents();
    // The tree gets the focus back before each query, so the current item is all that differs
    // between the two checks.
    tree->setFocus();
    EXPECT_TRUE(frame->router()->query(ID_EDIT_CLEAR).enabled());
    tree->setCurrentItem(always->child(0));
    QCoreApplication::processEvents();
    tree->setFocus();
    EXPECT_FALSE(frame->router()->query(ID_EDIT_CLEAR).enabled());
    EXPECT_FALSE(frame->router()->execute(ID_EDIT_CLEAR));
    // The refused command must also have had no effect: the button is still on the page although
    // one of its actions was current.
    EXPECT_TRUE(doc->objects().contains(button));
    // Enter opens and closes on the screen only.
    tree->setCurrentItem(always);
    QCoreApplication::processEvents();
    const bool shown = always->isExpanded();
    CDrawObj* stillCurrent = button;
    key(tree, Qt::Key_Return);
    EXPECT_NE(always->isExpanded(), shown);
    // The first condition is Do Always, the item just toggled. Its stored flag still says
    // expanded, whatever the screen shows.
    EXPECT_TRUE(stillCurrent->FindEvents(page()->currentEvent())->m_conditions.first()->m_bExpanded);
    // Toggles the item back, so the menu commands below start from the earlier state.
    key(tree, Qt::Key_Return);

    tree->setFocus();
    tree->setCurrentItem(objectItem);
    QCoreApplication::processEvents();
    ASSERT_TRUE(frame->router()->execute(CViewObjectTree::ID_SPEED_EXPAND_ITEM));
    EXPECT_TRUE(objectItem->isExpanded());
    EXPECT_TRUE(objectItem->child(0)->isExpanded()) << "the whole subtree";
    EXPECT_TRUE(button->m_bExpanded);
    ASSERT_TRUE(frame->router()->execute(CViewObjectTree::ID_SPEED_COLLAPSE_ITEM));
    EXPECT_FALSE(objectItem->isExpanded());
    EXPECT_FALSE(button->m_bExpanded);
    EXPECT_FALSE(button->FindEvents(page()->currentEvent())->m_bExpanded) << "each item's state is kept in the model";
    // A rebuild (the page reopening) shows it as it was left.
    tree->RebuildTree();
    // The item found before belongs to the tree as it was and must not be used after the rebuild,
    // so it is looked up again.
    objectItem = tree->FindObjectItem(button);
    EXPECT_FALSE(objectItem->isExpanded());
    EXPECT_FALSE(objectItem->child(0)->isExpanded());
}

namespace {
// Sends the bar a mouse move as if the left button were held. The event goes to the bar, not to
// the widget beneath, because the bar runs the drag; only the global position lies over the
// target. A move has no button that caused it, hence NoButton.
void dragTo(CWndFindToolBar* bar, QWidget* over, QPoint local)
{
    const QPoint global = over->mapToGlobal(local);
    QMouseEvent e(QEvent::MouseMove, QPointF(bar->mapFromGlobal(global)), QPointF(global), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(bar, &e);
}
// Releases the button over the bar itself. The result therefore comes from the object last passed
// in dragTo, not from where the button was let go.
void dropOn(CWndFindToolBar* bar)
{
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(bar->mapToGlobal(QPoint(1, 1))), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(bar, &up);
}
}

// Runs through the ways to fill and handle rows other than typing: the find drag, the variable and
// property selectors, the quick selectors, then moving, disabling and deleting. Later parts reuse
// the row made by the first.
TEST_F(ToDo, RowCommandsFindDragsAndValueSelectors)
{
    CDrawObj* a = draw(view, "PushBtn", {20, 20}, {120, 60});
    CDrawObj* b = draw(view, "Text", {20, 100}, {160, 140});
    ASSERT_TRUE(a && b);
    QCoreApplication::processEvents();
    openToDo(a);
    CommandRouter* router = frame->router();

    // Find Object: the drag adds a row whose Object list follows the hovered object.
    CWndToDoToolBar* bar = page()->actionBar();
    bar->BeginFindObject(false);
    ASSERT_TRUE(bar->dragging());
    ASSERT_TRUE(page()->m_bNewRow);
    // The point (50, 120) lies within the text drawn from (20, 100) to (160, 140). The point (50,
    // 40) used further down lies within the button.
    dragTo(bar, view->viewport(), view->LogicalToClient({50, 120}));
    EXPECT_EQ(dropList()->currentText(), b->GetName());
    dropOn(bar);
    EXPECT_FALSE(page()->m_bFindDrag);
    EXPECT_EQ(rows()->GetItemText(0, 0), b->GetName());
    ASSERT_TRUE(rows()->helperShown()) << "the walk goes on to What to do";
    chooseAndTab("Visible");
    key(rows()->firstRadio(), Qt::Key_Tab);
    ASSERT_EQ(rows()->GetItemCount(), 1);

    // The value selectors: a variable, and another object's property picked by a drag.
    addVariable("Score");
    page()->list()->SelectItem(0);
    ASSERT_TRUE(router->query(ID_TODO_VARIABLE_SELECTOR).enabled());
    ASSERT_TRUE(router->execute(ID_TODO_VARIABLE_SELECTOR));
    ASSERT_TRUE(rows()->helperShown());
    EXPECT_EQ(dropList()->itemText(0), "Score");
    key(dropList(), Qt::Key_Return);
    EXPECT_EQ(rows()->GetItemText(0, 2), "Score");
    // This command does not open a list at once. It starts a drag, and only the drop offers the
    // properties of the object picked. The chosen one is stored together with the object's name.
    ASSERT_TRUE(router->execute(ID_TODO_PROPERTY_SELECTOR));
    ASSERT_TRUE(bar->dragging());
    dragTo(bar, view->viewport(), view->LogicalToClient({50, 40}));
    dropOn(bar);
    ASSERT_TRUE(rows()->helperShown()) << "the picked object's properties";
    const int visible = dropList()->findText("Visible");
    ASSERT_GE(visible, 0);
    dropList()->setCurrentIndex(visible);
    key(dropList(), Qt::Key_Return);
    EXPECT_EQ(rows()->GetItemText(0, 2), a->GetName() + ".Visible");

    // Quick selectors: the Value cell first offers the ways to edit it.
    app->options().m_bQuickSelectors = 1;
    // With the option on, opening the Value cell first lists the ways of editing. The choice then
    // opens the matching helper in the same cell.
    rows()->ShowHelperForItem(0, 2);
    ASSERT_TRUE(rows()->helperShown());
    QStringList offered;
    for (int i = 0; i < dropList()->count(); ++i)
        offered << dropList()->itemText(i);
    EXPECT_EQ(offered, QStringList({"Edit Value", "Standard Help", "Variable Selector", "Property Selector..."}));
    dropList()->setCurrentIndex(0);
    key(dropList(), Qt::Key_Return);
    ASSERT_TRUE(rows()->helperShown());
    EXPECT_EQ(rows()->currentHelperKind(), KesListCtrl::NameEdit) << "Edit Value opens the value as plain text";
    rows()->HideCurrentHelper(false);
    // Switched off again because the options belong to the application and not to this page.
    app->options().m_bQuickSelectors = 0;

    // Move, enable and delete: each one task under its own name.
    page()->InsertRow(false, false);
    // Gives the second row an object, so there are two rows to swap.
    rows()->SetItemText(1, 0, "Application");
    page()->list()->clearSelection();
    page()->list()->SelectItem(0);
    EXPECT_FALSE(router->query(ID_TODO_MOVE_UP).enabled());
    ASSERT_TRUE(router->query(ID_TODO_MOVE_DOWN).enabled());
    ASSERT_TRUE(router->execute(ID_TODO_MOVE_DOWN));
    EXPECT_EQ(rows()->GetItemText(1, 0), b->GetName());
    EXPECT_EQ(doc->taskList().GetUndoName(), StringTable::text(IDS_UNDO_MOVE_DOWN));
    EXPECT_FALSE(router->query(ID_TODO_MOVE_DOWN).enabled());
    rows()->topLevelItem(0)->setSelected(true);
    EXPECT_FALSE(router->query(ID_TODO_MOVE_UP).enabled()) << "not with two rows selected";
    // With two rows selected the caption takes a plural s, and since the rows are enabled it
    // offers to disable them. The undo name must follow the same rule.
    EXPECT_EQ(router->query(ID_TODO_ENABLE_ITEM).text(), StringTable::text(IDS_UNDO_DISABLE_ITEM) + "s");
    ASSERT_TRUE(router->execute(ID_TODO_ENABLE_ITEM));
    EXPECT_EQ(doc->taskList().GetUndoName(), StringTable::text(IDS_UNDO_DISABLE_ITEM) + "s");
    EXPECT_TRUE(page()->ListIsRowDisabled(*rows(), 0));
    // Fetched after the command, so the check sees the list the command left in the object and not
    // only the greyed rows.
    CToDoList* stored = a->GetActionList(page()->currentEvent(), page()->currentCondition(), true);
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->at(0)->m_bEnabled);
    // Delete is the list's, not the main frame's shortcut that deletes page objects.
    key(rows(), Qt::Key_Delete);
    EXPECT_EQ(rows()->GetItemCount(), 0);
    EXPECT_TRUE(doc->objects().contains(a));
    EXPECT_EQ(doc->taskList().GetUndoName(), StringTable::text(IDS_UNDO_DELETE_ITEM));
    // Both selected rows went in one task, so one undo brings both back.
    undo();
    EXPECT_EQ(rows()->GetItemCount(), 2);
}

// Leaving the page closes an open name cell, which forces a decision on the name. A refused one
// must give one message, lose its own row and leave the variables already there in their order.
TEST_F(ToDo, LeavingTheVariablesPageWithARefusedNameTellsOnceAndDropsOnlyThatRow)
{
    addVariable("Score");
    addVariable("Lives");
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_VARIABLE_LIST));
    CPpgEditVariableList* vars = sheet()->variablesPage();
    vars->list()->SelectItem(0);
    key(vars->list(), Qt::Key_Insert);
    ASSERT_TRUE(vars->list()->helperShown());
    // Clashes with Lives, since case does not count. The name is left uncommitted, so the page
    // change has to deal with it.
    vars->list()->editHelper()->setText("lives");
    messages.shown.clear();
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_PROPERTIES));
    ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(messages.shown[0].text, StringTable::text(IDS_NAME_USED_BY_VARIABLE));
    QStringList names;
    for (const CVariable* v : std::as_const(project->m_variables))
        names << v->m_strName;
    EXPECT_EQ(names, QStringList({"Score", "Lives"}));
    EXPECT_EQ(vars->list()->GetItemCount(), 2);
}

// A file given as a value is copied into the project's folder, and the row keeps just the name of
// the copy. Both ways in are used: the file dialog, given up here, and typing a path through Edit
// Value.
TEST_F(ToDo, FileValuesAreCopiedInAndAQuoteInTheirNameIsRefused)
{
    const QString folder = TestEnv::scratchDir() + "/files";
    QDir().mkpath(folder);
    // The copy needs a folder to go to, so the project is saved before a file is entered.
    ASSERT_TRUE(project->OnSaveDocument(folder + "/Files.plv"));
    project->SetPathName(folder + "/Files.plv", false);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString plain = TestEnv::scratchDir() + "/leaf.png";
    // A quote is allowed in file names on Linux but not on Windows, where the save below would
    // already fail.
    const QString quoted = TestEnv::scratchDir() + "/le\"af.png";
    ASSERT_TRUE(picture.save(plain, "PNG"));
    ASSERT_TRUE(picture.save(quoted, "PNG"));

    CDrawObj* pict = draw(view, "PictBtn", {20, 20}, {120, 60});
    ASSERT_NE(pict, nullptr);
    openToDo(pict);
    // With quick helpers the file dialog opens at once; given up, the value stays empty.
    int asked = 0;
    // Counts the dialogs and cancels each one, which proves that choosing FileName opens exactly
    // one without a further step.
    EditorModal::setRunner([&asked](QDialog&) {
        ++asked;
        return int(QDialog::Rejected);
    });
    ASSERT_TRUE(frame->router()->execute(ID_TODO_NEW_ITEM));
    chooseAndTab(pict->GetName());
    chooseAndTab("FileName");
    EditorModal::setRunner({});
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(rows()->GetItemCount(), 1);

    // The value typed through Edit Value.
    const auto enterValue = [&](const QString& path) {
        rows()->clearSelection();
        rows()->SelectItem(0);
        ASSERT_TRUE(frame->router()->execute(ID_TODO_EDIT_VALUE));
        ASSERT_TRUE(rows()->helperShown());
        rows()->editHelper()->setText(path);
        key(rows()->editHelper(), Qt::Key_Return);
    };
    enterValue(plain);
    EXPECT_EQ(rows()->GetItemText(0, 2), "\"leaf.png\"") << "the copy's name, quoted";
    QDirIterator copies(folder, {"leaf.png"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_TRUE(copies.hasNext()) << "copied into the project's folder";
    messages.shown.clear();
    // The value is stored between quotes, where a quote in the name would end it early. The
    // refusal has to name the file and leave the earlier value as it was.
    enterValue(quoted);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains("le\"af.png"));
    EXPECT_EQ(rows()->GetItemText(0, 2), "\"leaf.png\"") << "the refused value is not stored";
}

// Gives two events one action each and undoes them one after the other, watching that the rows
// shown match the event selected. The last part tries the Condition Builder's find tool on the
// same button.
TEST_F(ToDo, UndoOnAnotherEventChangesTheModelButNotTheRowsShown)
{
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    openToDo(button);
    ASSERT_GE(page()->eventList()->count(), 2);
    const QString first = page()->currentEvent();
    ASSERT_TRUE(frame->router()->execute(ID_TODO_NEW_ITEM));
    chooseAndTab("Application");
    chooseAndTab("NextPage()");
    ASSERT_EQ(rows()->GetItemCount(), 1);
    EXPECT_TRUE(page()->eventList()->itemData(page()->eventList()->currentIndex(), Qt::FontRole).value<QFont>().bold())
        << "an event with actions is shown apart";
    // Any event other than the current one will do, so this takes the first, or the second if the
    // first is current.
    const int other = page()->eventList()->currentIndex() == 0 ? 1 : 0;
    page()->eventList()->setCurrentIndex(other);
    emit page()->eventList()->activated(other);
    ASSERT_TRUE(frame->router()->execute(ID_TODO_NEW_ITEM));
    chooseAndTab("Application");
    chooseAndTab("PreviousPage()");
    // Takes back PreviousPage(), the later of the two actions, which belongs to the event on
    // screen. Going back to the first event then shows that its row was not touched.
    undo();
    EXPECT_EQ(rows()->GetItemCount(), 0);
    page()->SelectEvent(first);
    EXPECT_EQ(rows()->GetItemCount(), 1);
    undo();
    EXPECT_EQ(rows()->GetItemCount(), 0) << "the same branch shown: the rows follow";
    EXPECT_FALSE(button->EventHasActions(first));

    // The Builder's find tool puts an object's property into the active parameter.
    CDlgConditionBuilder builder(page(), editor);
    builder.OnInitDialog();
    // isVisible is true only when the whole window is shown, so without this the check on the
    // property list below could not succeed.
    builder.show();
    CWndFindToolBar* find = builder.findBar(false);
    find->BeginFindObject(false);
    ASSERT_TRUE(builder.m_bDragging);
    dragTo(find, view->viewport(), view->LogicalToClient({50, 40}));
    // Passing over an object already fills in its name. The drop then opens the list of
    // properties, and the choice adds the member after a dot.
    EXPECT_EQ(builder.firstParam()->text(), button->GetName());
    dropOn(find);
    EXPECT_FALSE(builder.m_bDragging);
    ASSERT_TRUE(builder.propertyList()->isVisible());
    const int visible = builder.propertyList()->findText("Visible");
    ASSERT_GE(visible, 0);
    emit builder.propertyList()->activated(visible);
    EXPECT_EQ(builder.firstParam()->text(), button->GetName() + ".Visible");
}

// Checks that adding a condition is itself an undo step, and what becomes of that step when a
// variable named in the condition is renamed.
TEST_F(ToDo, ANewConditionIsUndoableAndTheBuilderPicksVariables)
{
    addVariable("Score");
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    openToDo(button);
    const QString event = page()->currentEvent();
    answerWith<CDlgConditionBuilder>([](CDlgConditionBuilder& b) {
        b.OnVariableList(true);
        // isVisibleTo asks whether the list would show if the dialog did, so the answer does not
        // depend on the dialog being on screen.
        EXPECT_TRUE(b.variableList()->isVisibleTo(&b));
        emit b.variableList()->activated(0);
        EXPECT_EQ(b.secondParam()->text(), "Score");
        EXPECT_FALSE(b.variableList()->isVisibleTo(&b));
        b.firstParam()->setText("1");
        // No operator was chosen, so the resulting "1 == Score" also shows that the builder starts
        // with "==" selected.
        b.andButton()->click();
        return true;
    });
    // Cleared here, so that a flag found set on the page afterwards stems from the new condition
    // and not from drawing the button.
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(frame->router()->execute(ID_TODO_NEW_CONDITION));
    EditorModal::setRunner({});
    QStringList names;
    button->GetConditionNames(event, names);
    EXPECT_EQ(names, QStringList({EventStrings::DoAlways(), "1 == Score"}));
    EXPECT_TRUE(doc->IsModified() || project->IsModified());
    EXPECT_EQ(doc->taskList().GetUndoName(), StringTable::text(IDS_UNDO_NEW_CONDITION));
    undo();
    names.clear();
    button->GetConditionNames(event, names);
    EXPECT_EQ(names, QStringList({EventStrings::DoAlways()}));
    EXPECT_EQ(page()->conditionList()->count(), 1) << "the page follows the undo";
    EXPECT_FALSE(page()->conditionLine()->isVisible());
    redo();
    names.clear();
    button->GetConditionNames(event, names);
    EXPECT_EQ(names.size(), 2);

    // Renaming the variable rewrites the condition: the step that added it
    // under the old name goes with the rename, the steps of other objects stay.
    CDrawObj* other = draw(view, "PushBtn", {20, 80}, {120, 120});
    ASSERT_NE(other, nullptr);
    const int steps = doc->taskList().count();
    const QString otherStep = doc->taskList().GetUndoName();
    selectOnPage(view, button);
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_VARIABLE_LIST));
    CPpgEditVariableList* vars = sheet()->variablesPage();
    const int scoreRow = vars->list()->FindItem("Score");
    ASSERT_GE(scoreRow, 0);
    vars->list()->SelectItem(scoreRow);
    vars->list()->ShowHelperForItem(scoreRow, 0);
    vars->list()->editHelper()->setText("Points");
    key(vars->list()->editHelper(), Qt::Key_Return);
    names.clear();
    button->GetConditionNames(event, names);
    EXPECT_EQ(names, QStringList({EventStrings::DoAlways(), "1 == Points"}));
    // Only the step that added the condition is dropped. Undoing it after the rename would look
    // for a text that no longer exists, while the steps that drew the two buttons do not depend on
    // the name.
    EXPECT_EQ(doc->taskList().count(), steps - 1);
    EXPECT_EQ(doc->taskList().GetUndoName(), otherStep);
    const QString otherName = other->GetName();
    // The latest step left is the drawing of the second button, so undoing it removes that object
    // and must not touch the condition.
    doc->taskList().Undo();
    EXPECT_EQ(doc->FindObject(otherName), nullptr) << "the other object's step still undoes";
    names.clear();
    button->GetConditionNames(event, names);
    EXPECT_EQ(names, QStringList({EventStrings::DoAlways(), "1 == Points"})) << "the renamed condition stays";
}

// The frame edits the real control: the cell's value is put in for the time it is open and the
// control's own value is put back afterwards. Both ways of closing are tried, and only OK may
// change the cell.
TEST_F(ToDo, ThePropertyFrameGivesTheControlItsStateBackOnEveryPath)
{
    CDrawObj* text = draw(view, "Text", {20, 20}, {220, 50});
    ASSERT_NE(text, nullptr);
    CPropInfo set;
    ASSERT_TRUE(text->GetPropertyInfoByName("Text", set));
    // The value the control owns. It differs from the one in the cell, so the checks can tell
    // which of the two is in place at each moment.
    ASSERT_TRUE(text->SetProperty(set, "before"));
    openToDo(text);
    clipboard.m_text = text->GetName() + ".Text=\"typed\"\r\n";
    key(rows(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(rows()->GetItemCount(), 1);
    CPropInfo info;
    ASSERT_TRUE(text->GetPropertyInfoByName("Text", info));
    QString seen;
    // Cancel has to come first. It leaves "typed" in the cell, so the second round can expect the
    // same starting value; after OK the cell holds "from the frame".
    for (bool ok : {false, true}) {
        // Stands in for the frame: notes what the control holds on opening, changes it as a user
        // would, and closes with Cancel or OK according to ok.
        CPpgEditObjToDo::SetPropertyFrameRunner([&](KesControlItem*, const CPropInfo&, QWidget*) {
            seen = value(text, "Text");
            CPropInfo during;
            text->GetPropertyInfoByName("Text", during);
            text->SetProperty(during, "from the frame");
            return ok;
        });
        rows()->clearSelection();
        rows()->SelectItem(0);
        page()->ShowPropertyFrame(*rows(), 0, 2, info);
        EXPECT_EQ(seen, "typed") << "the frame opens on the cell's value";
        EXPECT_EQ(value(text, "Text"), "before") << "the control's own state comes back, OK " << ok;
    }
    EXPECT_EQ(rows()->GetItemText(0, 2), "\"from the frame\"") << "OK stores what the frame set";
    // The runner is static and refers to local variables of this test, so it must not outlive
    // them.
    CPpgEditObjToDo::SetPropertyFrameRunner({});
}

namespace {
// Buttons of a bar that are not on it (behind its overflow arrow) or show words instead of a picture.
QStringList unfit(QToolBar* bar)
{
    QStringList out;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator())
            continue;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        // A button that did not fit is hidden by the tool bar, and an action may have no button at
        // all. Both are reported the same way.
        if (!button || !button->isVisible()) {
            out << a->text() + " is behind the arrow";
            continue;
        }
        // Words would make the button wide; a picture keeps it square and marks its middle.
        const QImage shot = button->grab().toImage();
        // The pixel just inside the corner is taken as the background colour against which the
        // picture is measured.
        const QColor ground = shot.pixelColor(1, 1);
        int coloured = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Adds 1 for a pixel whose three colour differences sum to more than 60, which
                // leaves out faint shading. On a ground of 240, 240, 240 a pixel of 200, 200, 200
                // differs by 120 and counts, while one of 225, 225, 225 differs by 45 and does
                // not.
                coloured += std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                                + std::abs(c.blue() - ground.blue())
                            > 60;
            }
        // An icon that is set could still be blank, so at least 12 drawn pixels are asked for as
        // well. The message gives the measured numbers.
        if (button->width() > 32 || button->icon().isNull() || coloured < 12)
            out << QString("%1 is %2 px wide with %3 drawn pixels").arg(a->text()).arg(button->width()).arg(coloured);
    }
    return out;
}
}

// In a narrow Object Editor the To Do page's bars still show every button,
// each as a picture; the Variables page's bar too.
TEST_F(ToDo, BarsShowEveryButtonAsAPictureIn400Pixels)
{
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    // Narrowed before the page opens, so the bars are laid out for this width from the start.
    editor->resize(400, 420);
    openToDo(button);
    answerWith<CDlgConditionBuilder>([](CDlgConditionBuilder& b) {
        b.conditionEdit()->setPlainText("x == 2");
        return true;
    });
    // Uses the page's own router here, while the other tests send the command through the main
    // frame's.
    ASSERT_TRUE(page()->actionRouter()->execute(ID_TODO_NEW_CONDITION));
    EditorModal::setRunner({});
    QCoreApplication::processEvents();
    // The condition bar has to be on screen, or unfit would report its buttons as hidden whatever
    // their width. Adding a second condition is what makes it appear.
    ASSERT_TRUE(page()->conditionLine()->isVisible());
    EXPECT_EQ(page()->actionBar()->iconSize(), QSize(16, 15));
    EXPECT_TRUE(unfit(page()->actionBar()).isEmpty()) << unfit(page()->actionBar()).join("\n").toStdString();
    EXPECT_TRUE(unfit(page()->conditionBar()).isEmpty()) << unfit(page()->conditionBar()).join("\n").toStdString();
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_VARIABLE_LIST));
    // Lets the layout of the newly shown page settle, since a bar decides only then which buttons
    // fit.
    QCoreApplication::processEvents();
    QToolBar* variables = sheet()->variablesPage()->toolBar();
    EXPECT_TRUE(unfit(variables).isEmpty()) << unfit(variables).join("\n").toStdString();
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_TODO_LIST));
    QCoreApplication::processEvents();
    // Goes back to the To Do List page first and keeps a picture of it for looking at by eye. The
    // check is only that the picture could be written.
    EXPECT_TRUE(editor->grab().save(TestEnv::artefactDir() + "/object-editor-todo-400.png"));
}
