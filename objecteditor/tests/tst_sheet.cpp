/*
 * Works the Object Editor inside a running main frame with an open project. Tests draw and select
 * objects on a page, open value cells, send keys and router commands, and then compare the
 * object's stored value, the row's text, the undo lists and the recorded messages. Replies to
 * dialogs are installed with answerWith before the click that opens the dialog, because that click
 * does not return until the dialog is done. The fixture shares one page window, its view and its
 * document among the steps of a test. Those pointers end with the project, so a test that closes
 * and reopens it must look up what it goes on using.
 */
#include "ObjectEditorFixture.h"

#include "editor/CDlgColorDialog.h"
#include "editor/CDlgFileDialog.h"
#include "editor/CDlgPrompt.h"
#include "editor/EditorIds.h"
#include "objecteditor/ObjectEditorIds.h"
#include "objecteditor/CDlgActionParams.h"
#include "objecteditor/CDlgContentFile.h"
#include "platform/media/KesWave.h"
#include "platform/ui/KesColorButton.h"
#include "platform/ui/KesFontDlg.h"
#include "project/CDrawPage.h"
#include "project/CProjItemPage.h"
#include "project/UpdateHints.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Records the hints a document sends, to see that every 27 is followed by its 28.
struct HintSpy : View {
    // Kept in order of arrival, since the test compares neighbours and not just totals.
    QList<int> hints;
    void OnUpdate(View*, int hint, void*) override
    {
        // Other hints are dropped, otherwise they would shift the places in the list by which
        // opening and closing are told apart.
        if (hint == UpdateHint::HelperOpened || hint == UpdateHint::HelperClosed)
            hints << hint;
    }
};
}

// Fixture with the first page open. The tests in it rely on the page window being active at the
// start, which is what puts the page object into the editor.
class Sheet : public ObjectEditorTest
{
protected:
    void SetUp() override
    {
        // The base must run first: it provides the frame, the editor and the project that
        // openFirstPage works with.
        ObjectEditorTest::SetUp();
        window = openFirstPage();
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use the three pointers without checking them again.
        ASSERT_NE(window, nullptr);
        view = window->pageView();
        doc = view->GetDocPage();
    }
    // Borrowed pointers: the window leads to its view and the view to its document. Closing the
    // page or the project leaves them dangling until they are assigned anew.
    CMDIPage* window = nullptr;
    CViewPage* view = nullptr;
    CDocPage* doc = nullptr;
};

TEST_F(Sheet, TabsAndCaptionFollowWhatIsSelected)
{
    // An opened page selects its own object: Properties, To Do List (a page window is active) and Notes.
    EXPECT_EQ(editor->currentObject(), doc->pageObject());
    EXPECT_EQ(editor->windowTitle(), doc->pageObject()->GetName());
    for (int page = 0; page < 4; ++page)
        EXPECT_TRUE(sheet()->IsPageEnabled(sheet()->page(page))) << page;

    CDrawObj* a = draw(view, "PushBtn", {20, 20}, {120, 60});
    CDrawObj* b = draw(view, "Text", {20, 100}, {140, 130});
    // The two objects do not overlap, and they differ in kind, so the caption and the rows can
    // show which one the editor holds.
    ASSERT_TRUE(a && b);
    selectOnPage(view, a);
    EXPECT_EQ(editor->currentObject(), a);
    EXPECT_EQ(editor->windowTitle(), a->GetName());
    EXPECT_GE(row("Text"), 0) << "the control's properties are listed";
    // The object that is already current is neither saved nor loaded again: an open cell stays open.
    clickValue("Text");
    ASSERT_TRUE(list()->helperShown());
    editor->SetCurrentObject(a);
    EXPECT_TRUE(list()->helperShown());
    // Closed by hand, so that the change of selection that follows starts with no value open.
    list()->HideCurrentHelper(false);

    // Two objects: nothing to edit, the tabs that need one are disabled.
    doc->SelectObject(b, nullptr, true);
    EXPECT_EQ(editor->currentObject(), nullptr);
    EXPECT_EQ(editor->windowTitle(), StringTable::text(IDS_OBJECT_EDITOR_CAPTION));
    // The empty sheet says why it is empty: several objects are selected, which is a different
    // text from the editor's plain caption.
    EXPECT_EQ(sheet()->noSelectionText(), StringTable::text(IDS_MULTIPLE_SELECTED));
    EXPECT_FALSE(sheet()->IsPageEnabled(sheet()->page(ObjectEditorWindow::Properties)));
    EXPECT_FALSE(sheet()->IsPageEnabled(sheet()->page(ObjectEditorWindow::Notes)));
    EXPECT_FALSE(sheet()->IsPageEnabled(sheet()->page(ObjectEditorWindow::ToDoList)));
    // Variables belong to the project and not to an object, so this tab does not depend on the
    // selection.
    EXPECT_TRUE(sheet()->IsPageEnabled(sheet()->page(ObjectEditorWindow::Variables))) << "a project is open";
    EXPECT_FALSE(list()->isVisible());

    // The Variables page names itself while it is active; the object's name comes back after.
    selectOnPage(view, b);
    ASSERT_TRUE(frame->router()->execute(33154));
    EXPECT_EQ(editor->activePage(), ObjectEditorWindow::Variables);
    EXPECT_EQ(editor->windowTitle(), StringTable::text(IDS_GLOBAL_VARIABLES));
    // Selecting an object is enough to bring its name back into the caption; no command for
    // another page is needed.
    selectOnPage(view, a);
    EXPECT_EQ(editor->windowTitle(), a->GetName());

    // The page list: a page item is edited through its page object; the To Do List needs a page window.
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_PROPERTIES));
    CViewProjectList* pages = projectList();
    // Makes the project window the active one. Without this a page window would stay active and
    // the To Do List check below could not hold.
    for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
        if (dynamic_cast<CMDIProject*>(sub))
            frame->mdiArea()->setActiveSubWindow(sub);
    pages->SelectIndex(0);
    CProjItemPage* item = pages->GetSelectedItem();
    ASSERT_NE(item, nullptr);
    // The editor holds the page object that the item refers to, while the caption is taken from
    // the item itself. Both are checked because they come from different objects.
    EXPECT_EQ(editor->currentObject(), item->GetRefObject());
    EXPECT_EQ(editor->windowTitle(), item->GetName());
    EXPECT_FALSE(sheet()->IsPageEnabled(sheet()->page(ObjectEditorWindow::ToDoList)));
    EXPECT_GE(row("BackgroundColor"), 0);

    // Closing only hides: the object and the page stay.
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    // Showing the editor again must not reset anything, so object and active page are compared
    // with those from before the close.
    frame->ShowObjectEditor(true);
    EXPECT_EQ(editor->currentObject(), item->GetRefObject());
    EXPECT_EQ(editor->activePage(), ObjectEditorWindow::Properties);
}

TEST_F(Sheet, CellsEditTextNumberColourFontAndChoiceEachUndoable)
{
    CDrawObj* text = draw(view, "Text", {20, 20}, {220, 50});
    CDrawObj* listBox = draw(view, "ListBox", {20, 100}, {220, 200});
    ASSERT_TRUE(text && listBox);
    // Counted after drawing, because creating objects adds tasks of its own.
    const int tasks = doc->taskList().count();

    struct Edit {
        CDrawObj* object;
        const char* property;
        std::function<void()> perform;
        QString stored; // the control's value afterwards
    };
    // The lambdas run later, inside the loop, and install their dialog reply just before the click
    // that needs it. An ASSERT inside one leaves that lambda alone, and the checks in the loop
    // still run. Colours are stored as one number with red in the lowest byte: 10, 20, 30 gives 10
    // + 5120 + 1966080 = 1971210.
    const QList<Edit> edits = {
        {text, "Text",
         [&] {
             clickValue("Text");
             ASSERT_TRUE(list()->helperShown());
             list()->editHelper()->selectAll();
             type(list()->editHelper(), "Hello there");
             key(list()->editHelper(), Qt::Key_Return);
         },
         "Hello there"},
        {listBox, "ListIndex",
         [&] {
             clickValue("ListIndex");
             list()->editHelper()->selectAll();
             type(list()->editHelper(), "2");
             key(list()->editHelper(), Qt::Key_Return);
         },
         "2"},
        {text, "BackColor",
         [&] {
             // Quick helpers are on: the colour dialog opens at once, no helper window.
             answerWith<CDlgColorDialog>([](CDlgColorDialog& d) {
                 EXPECT_EQ(d.currentColor(), QColor(255, 255, 255)) << "white control background";
                 d.setCurrentColor(QColor(10, 20, 30));
                 return true;
             });
             clickValue("BackColor");
             // The dialog has already come and gone within the click, so no edit may be left open
             // in the cell.
             EXPECT_FALSE(list()->helperShown());
         },
         QString::number(10 | (20 << 8) | (30 << 16))},
        {text, "Font",
         [&] {
             answerWith<KesFontDlg>([](KesFontDlg& d) {
                 // The reply also checks the dialog's contents, since this is the one moment at
                 // which the dialog exists.
                 EXPECT_EQ(d.faceBox()->count(), 5) << "the five offered faces";
                 d.faceBox()->setCurrentIndex(d.faceBox()->findText("Courier New"));
                 d.sizeBox()->setValue(14);
                 d.boldBox()->setChecked(true);
                 return true;
             });
             clickValue("Font");
         },
         "Courier New, 14, bold"},
        {text, "Alignment",
         [&] {
             // Three choices are offered, and two steps down end on the last of them, Right.
             // Return then commits the choice.
             clickValue("Alignment");
             QComboBox* box = list()->dropListHelper();
             ASSERT_TRUE(box->isVisible());
             EXPECT_EQ(box->count(), 3);
             key(box, Qt::Key_Down);
             key(box, Qt::Key_Down);
             key(box, Qt::Key_Return);
         },
         "Right"},
    };
    // Each edit is done, undone and done again. After the edit and after the undo the row is
    // compared with the object, so a stale row is noticed even where the object itself is right.
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.property);
        selectOnPage(view, e.object);
        ASSERT_EQ(editor->currentObject(), e.object);
        const QString before = value(e.object, e.property);
        e.perform();
        // Takes the dialog reply away, so that it cannot answer a dialog opened by a later edit.
        EditorModal::setRunner({});
        EXPECT_FALSE(list()->helperShown());
        EXPECT_EQ(value(e.object, e.property), e.stored);
        CPropInfo info;
        e.object->GetPropertyInfoByName(e.property, info);
        // The row shows a display form, not the stored text. A stored colour 255, for instance, is
        // shown as "255, 0, 0", so the expected text comes from ShownValue.
        EXPECT_EQ(cell(e.property), CPpgEditPropList::ShownValue(info));
        undo();
        EXPECT_EQ(value(e.object, e.property), before);
        // The info is a snapshot and has to be fetched again after the undo.
        e.object->GetPropertyInfoByName(e.property, info);
        EXPECT_EQ(cell(e.property), CPpgEditPropList::ShownValue(info)) << "the row follows the undo";
        redo();
        EXPECT_EQ(value(e.object, e.property), e.stored);
    }
    // Undo followed by redo leaves the count as it was, so five edits add exactly five. The font
    // edit counts once because its dialog's colour was left alone; choosing a new colour there
    // would add a second task.
    EXPECT_EQ(doc->taskList().count(), tasks + int(edits.size())) << "one task per edit";
    selectOnPage(view, text);
    EXPECT_TRUE(project->IsModified());

    // The same text again is no change and no task.
    clickValue("Text");
    // Return without typing commits the text that is already stored, which must not put an empty
    // step on the undo list.
    key(list()->editHelper(), Qt::Key_Return);
    EXPECT_EQ(doc->taskList().count(), tasks + int(edits.size()));
    // A property the control changes by itself follows in its row: new Items reset ListIndex.
    selectOnPage(view, listBox);
    // The redo in the loop left ListIndex at 2. Without this starting value the reset to -1 below
    // would prove nothing.
    ASSERT_EQ(cell("ListIndex"), "2");
    clickValue("Items");
    list()->editHelper()->setText("a;b;c");
    key(list()->editHelper(), Qt::Key_Return);
    // Object and row are checked separately: the control changed ListIndex itself, so the editor
    // has to notice a property that was not the one edited.
    EXPECT_EQ(value(listBox, "ListIndex"), "-1");
    EXPECT_EQ(cell("ListIndex"), "-1");
    selectOnPage(view, text);
    // A value name in another case is stored as its value id.
    EXPECT_TRUE(props()->SetObjectProperty(nullptr, doc, text->GetId(), "Alignment", "center"));
    EXPECT_EQ(value(text, "Alignment"), "Center");
    // No step above may have raised a message. If one did, the joined texts name it in the failure
    // output.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
}

TEST_F(Sheet, DialogsOpenFromTheHelperButtonWithoutQuickHelpersAndHintsPairUp)
{
    // The spy lives on the stack, so the document has to let go of it before the function ends.
    // RemoveView comes before the hints are judged, because a failing ASSERT there returns at
    // once.
    HintSpy spy;
    doc->AddView(&spy);
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    selectOnPage(view, button);
    // With the option off the click just opens the edit, and the dialog waits for the helper
    // button.
    app->options().m_bQuickHelpers = 0;
    clickValue("ForeColor");
    ASSERT_TRUE(list()->helperShown()) << "without quick helpers the edit opens with its button";
    EXPECT_TRUE(list()->helperButton()->isVisible());
    // Installed after the first click and before the button's click, as it is the button that
    // opens the dialog here.
    answerWith<CDlgColorDialog>([](CDlgColorDialog& d) {
        d.setCurrentColor(QColor(255, 0, 0));
        return true;
    });
    list()->helperButton()->click();
    // Pure red is 255 because red takes the lowest byte; the row writes the same colour as three
    // numbers.
    EXPECT_EQ(value(button, "ForeColor"), "255");
    EXPECT_EQ(cell("ForeColor"), "255, 0, 0");

    // Quick helpers on: a cancelled dialog opened at once changes nothing, and still ends its hint.
    app->options().m_bQuickHelpers = 1;
    // Refusing makes the dialog end as cancelled. The value from the step before must still be
    // there, and the closing hint is checked with the others at the end.
    answerWith<CDlgColorDialog>([](CDlgColorDialog&) { return false; });
    clickValue("ForeColor");
    EXPECT_EQ(value(button, "ForeColor"), "255");
    // Escape drops a typed value.
    clickValue("Text");
    type(list()->editHelper(), "zz");
    key(list()->editHelper(), Qt::Key_Escape);
    // "Button" is the text the control was created with. The typed letters must not have reached
    // it.
    EXPECT_EQ(value(button, "Text"), "Button");
    // Edit Value opens a two-choice cell as a plain edit.
    list()->SelectItem(row("DragDropTarget"));
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_VALUE));
    EXPECT_EQ(list()->currentHelperKind(), int(KesListCtrl::NameEdit));
    list()->HideCurrentHelper(false);
    doc->RemoveView(&spy);

    ASSERT_FALSE(spy.hints.isEmpty());
    // Opening hints stand at even places and closing hints at odd ones. Two openings in a row, or
    // a closing without its opening, break the pattern at the index that is printed.
    for (int i = 0; i < spy.hints.size(); ++i)
        EXPECT_EQ(spy.hints[i], i % 2 ? int(UpdateHint::HelperClosed) : int(UpdateHint::HelperOpened)) << i;
    // The loop alone would accept a final opening without its closing, so the last hint is checked
    // too.
    EXPECT_EQ(spy.hints.last(), int(UpdateHint::HelperClosed));
    // The object tree follows the selection again.
    CDrawObj* other = draw(view, "PushBtn", {200, 20}, {300, 60});
    // Cleared first, so that the tree ends up with one selected item and the editor gets one
    // object instead of showing several as selected.
    window->treeView()->clearSelection();
    window->treeView()->FindObjectItem(other)->setSelected(true);
    EXPECT_EQ(editor->currentObject(), other);
}

// The keys a list takes for itself never reach the main frame's shortcuts of
// the same keys (Delete would delete the page object shown).
TEST_F(Sheet, EditKeysInThePropertiesListLeaveThePageObjectAlone)
{
    CDrawObj* text = draw(view, "Text", {20, 20}, {220, 50});
    ASSERT_NE(text, nullptr);
    // The keys have to start at the list, since the question is whether it keeps them or lets them
    // through to the frame.
    list()->setFocus();
    const int tasks = doc->taskList().count();
    // The casts give the three pairs one common type, without which the type of the braced list
    // could not be deduced.
    for (const auto& [k, mods] : {std::pair{int(Qt::Key_Delete), Qt::KeyboardModifiers(Qt::NoModifier)},
                                  std::pair{int(Qt::Key_X), Qt::KeyboardModifiers(Qt::ControlModifier)},
                                  std::pair{int(Qt::Key_V), Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        key(list(), k, mods);
        EXPECT_TRUE(doc->objects().contains(text)) << k;
    }
    // Checking that the object still exists would miss a paste, which removes nothing. An
    // unchanged task count covers that key as well.
    EXPECT_EQ(doc->taskList().count(), tasks);
}

TEST_F(Sheet, TabMovesToTheNextRowAndBackgroundPageRowsAreDisabled)
{
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    selectOnPage(view, button);
    const int textRow = row("Text");
    ASSERT_GE(textRow, 0);
    clickValue("Text");
    list()->editHelper()->selectAll();
    type(list()->editHelper(), "Go");
    key(list()->editHelper(), Qt::Key_Tab);
    // Tab does two things: it commits the typed text like Return does, and then it opens the row
    // below.
    EXPECT_EQ(value(button, "Text"), "Go");
    EXPECT_TRUE(list()->helperShown());
    EXPECT_EQ(list()->helperRow(), textRow + 1);
    list()->HideCurrentHelper(false);
    // Enter on the list opens the selected row's value.
    list()->SelectItem(textRow);
    key(list(), Qt::Key_Return);
    EXPECT_TRUE(list()->helperShown());
    EXPECT_EQ(list()->helperRow(), textRow);
    list()->HideCurrentHelper(false);
    // A family-name combo opened and closed on an object without a family changes nothing.
    doc->AddFamilyName("Team");
    // Counted after the family name has been added, so the comparison covers just the opening and
    // closing of the combo.
    const int tasks = doc->taskList().count();
    clickValue("FamilyName");
    EXPECT_EQ(list()->currentHelperKind(), int(KesListCtrl::DropCombo));
    key(list()->dropComboHelper(), Qt::Key_Return);
    // The object had no family. Return in the combo must not take "Team" merely because it is on
    // offer.
    EXPECT_EQ(value(button, "FamilyName"), "");
    EXPECT_EQ(doc->taskList().count(), tasks);

    // A page with a background: every row but BackgroundPage and Name is disabled.
    CProjItemPage* background = project->AddNewBackground();
    ASSERT_NE(background, nullptr);
    CDrawPage* page = doc->pageObject();
    selectOnPage(view, button);
    // Emptying the selection first leaves the page object as the sole selected one. With the
    // button still selected there would be no current object.
    doc->DeselectAll(nullptr, true);
    doc->SelectObject(page, nullptr, false);
    ASSERT_EQ(editor->currentObject(), page);
    EXPECT_TRUE(props()->SetObjectProperty(nullptr, doc, page->GetId(), "BackgroundPage", background->GetName()));
    // The row is looked up by name after the change, as setting BackgroundPage may have rebuilt
    // the list and moved the rows.
    EXPECT_TRUE(props()->ListIsRowDisabled(*list(), row("BackgroundColor")));
    EXPECT_FALSE(props()->ListIsRowDisabled(*list(), row("BackgroundPage")));
    // Tried through the cell as well, because the disabled state has to be obeyed by the click and
    // not just reported.
    clickValue("BackgroundColor");
    EXPECT_FALSE(list()->helperShown()) << "a disabled row does not open";
}

TEST_F(Sheet, RefusedNamesGiveTheirMessageAndReopenTheCell)
{
    // Prepares the collisions: a variable Score and a family name Team, besides the names of the
    // second object and of the page.
    project->m_variables.AddVariable("Score", "0", "");
    doc->AddFamilyName("Team");
    CDrawObj* a = draw(view, "PushBtn", {20, 20}, {120, 60});
    CDrawObj* b = draw(view, "PushBtn", {20, 100}, {120, 140});
    const QString pageName = doc->pageObject()->GetName();
    selectOnPage(view, a);
    const QString original = a->GetName();

    struct Case {
        QString name;
        int message;
    };
    // The numbers are string table ids of the expected messages. Each kind of clash has a message
    // of its own, and "team" is refused for the family "Team", so that comparison ignores case. A
    // refused name leaves the old one in place, so the cases do not depend on one another.
    const QList<Case> objectCases = {{"", 601},      {"9lives", 603}, {"two words", 604}, {"Score", 640},
                                     {b->GetName(), 639}, {pageName, 641}, {"team", 642}};
    for (const Case& c : objectCases) {
        SCOPED_TRACE(c.name.toStdString());
        // Emptied for each case, so that a size of 1 means exactly one message for this name.
        messages.shown.clear();
        clickValue("Name");
        list()->editHelper()->setText(c.name);
        key(list()->editHelper(), Qt::Key_Return);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, StringTable::text(c.message));
        EXPECT_EQ(a->GetName(), original);
        EXPECT_TRUE(list()->helperShown()) << "the cell opens again for correction";
        // Closes the reopened cell without storing, so that the next case starts from the original
        // name.
        list()->HideCurrentHelper(false);
    }

    // A rename that passes renames references on the page and updates the tree.
    b->AddEvent("Click");
    b->AddDefaultAction("Click", original, "Text", "Hi", QString());
    // Makes sure that there is a reference to rename. Otherwise the later check for the missing
    // old name would pass for the wrong reason.
    ASSERT_TRUE(b->ReferencesName(original));
    messages.shown.clear();
    clickValue("Name");
    list()->editHelper()->setText("Start");
    key(list()->editHelper(), Qt::Key_Return);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(a->GetName(), "Start");
    EXPECT_TRUE(b->ReferencesName("Start"));
    EXPECT_FALSE(b->ReferencesName(original));
    // The tree item is found through the object and not through its text, so the check shows that
    // the same item was relabelled.
    EXPECT_EQ(window->treeView()->FindObjectItem(a)->text(0), "Start");
    EXPECT_EQ(editor->windowTitle(), "Start");
    undo();
    EXPECT_EQ(a->GetName(), original);

    // A page renamed from the page list has rules of its own.
    const QString secondPage = project->AddNewPage()->GetName();
    for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
        if (dynamic_cast<CMDIProject*>(sub))
            frame->mdiArea()->setActiveSubWindow(sub);
    // Selected after the project window has become active, so the editor shows the page object by
    // way of the page list.
    projectList()->SelectIndex(0);
    CProjItemPage* item = projectList()->GetSelectedItem();
    ASSERT_EQ(editor->currentObject(), item->GetRefObject());
    const QString itemName = item->GetName();
    // The name with a dot gets the same message as the object name with a blank. Names of objects,
    // variables and families are refused for a page too, since a page shares its names with them.
    const QList<Case> pageCases = {{"", 601}, {"a.b", 604}, {secondPage, 641}, {"Score", 640}, {b->GetName(), 639}, {"Team", 642}};
    for (const Case& c : pageCases) {
        SCOPED_TRACE(c.name.toStdString());
        messages.shown.clear();
        clickValue("Name");
        ASSERT_TRUE(list()->helperShown());
        list()->editHelper()->setText(c.name);
        key(list()->editHelper(), Qt::Key_Return);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, StringTable::text(c.message));
        EXPECT_EQ(item->GetName(), itemName);
        list()->HideCurrentHelper(false);
    }
    // Counted on the project's list and not on the page document's, which the tests above use.
    const int projectTasks = project->taskList().count();
    clickValue("Name");
    list()->editHelper()->setText("Welcome");
    key(list()->editHelper(), Qt::Key_Return);
    EXPECT_EQ(item->GetName(), "Welcome");
    EXPECT_EQ(project->taskList().count(), projectTasks + 1) << "a page's change goes to the project's undo list";
    // Undone on the project's own list, because that is where the page rename was recorded.
    project->taskList().Undo();
    EXPECT_EQ(item->GetName(), itemName);
}

TEST_F(Sheet, NotesTopicsAreEditedRefusedAndReachTheObject)
{
    CDrawObj* a = draw(view, "PushBtn", {20, 20}, {120, 60});
    CDrawObj* b = draw(view, "PushBtn", {20, 100}, {120, 140});
    selectOnPage(view, a);
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_NOTES));
    ASSERT_EQ(editor->activePage(), ObjectEditorWindow::Notes);
    // Without a topic the field shows a hint and is disabled, so that nothing can be typed that
    // would belong to no topic.
    EXPECT_EQ(notes()->noteEdit()->toPlainText(), StringTable::text(IDS_NOTES_HINT));
    EXPECT_FALSE(notes()->noteEdit()->isEnabled());

    // A queue of replies shared by the prompts that follow. The reply holds it by reference, so
    // filling it again later serves the next prompt without a new answerWith. With an empty queue,
    // or for a different dialog, it answers with a cancel.
    QStringList names = {"Zebra", "Apple"};
    answerWith<QDialog>([&](QDialog& d) {
        auto* prompt = dynamic_cast<CDlgPrompt*>(&d);
        if (!prompt || names.isEmpty())
            return false;
        prompt->edit()->setText(names.takeFirst());
        return true;
    });
    ASSERT_TRUE(frame->router()->execute(ID_NEW_TOPIC)) << "the active page takes its menu's commands";
    // Typing goes to the topic just created, as the new topic becomes the current one.
    type(notes()->noteEdit(), "stripes");
    ASSERT_TRUE(frame->router()->execute(ID_NEW_TOPIC));
    type(notes()->noteEdit(), "red\nround");
    EXPECT_EQ(notes()->topicBox()->itemText(0), "Apple") << "topics are sorted";
    EXPECT_TRUE(project->IsModified());

    // Refused: a "~" in the name, a name already there, a rename onto another topic.
    struct Refusal {
        int command;
        QString name;
        int message;
    };
    // The current topic is Apple, so the rename to Zebra meets the other topic. "zebra" is refused
    // as well, which shows that topics are compared ignoring case.
    for (const Refusal& r : {Refusal{ID_NEW_TOPIC, "a~b", IDS_TOPIC_HAS_TILDE}, Refusal{ID_NEW_TOPIC, "zebra", IDS_TOPIC_EXISTS},
                             Refusal{ID_RENAME_TOPIC, "Zebra", IDS_TOPIC_EXISTS}}) {
        messages.shown.clear();
        names = {r.name};
        ASSERT_TRUE(frame->router()->execute(r.command));
        ASSERT_EQ(messages.shown.size(), 1) << r.name.toStdString();
        // The message contains the refused name, so the expected text is built with the same
        // format call.
        EXPECT_EQ(messages.shown[0].text, StringTable::format(r.message, r.name));
    }
    // None of the three refusals may have added or removed a topic.
    EXPECT_EQ(notes()->topicBox()->count(), 2);

    // Another object: the typed note is stored with the first, in name order.
    selectOnPage(view, b);
    // A note is stored as topic, tilde and text. The first tilde has to mark the end of the topic,
    // which is why a topic may not contain one. Line breaks in the text are kept.
    EXPECT_EQ(a->GetNotes(), QStringList({"Apple~red\nround", "Zebra~stripes"}));
    EXPECT_EQ(notes()->topicBox()->count(), 0);
    selectOnPage(view, a);
    EXPECT_EQ(notes()->topicBox()->count(), 2);
    // Coming back, the first topic in the list is current and its text is loaded.
    EXPECT_EQ(notes()->noteEdit()->toPlainText(), "red\nround");

    // Rename keeps the place; delete asks and selects the last one left.
    names = {"Banana"};
    ASSERT_TRUE(frame->router()->execute(ID_RENAME_TOPIC));
    EXPECT_EQ(notes()->topicBox()->itemText(0), "Banana");
    // Queued before the delete command, which asks its question while the command is still
    // running.
    messages.answers = {IDYES};
    // Zebra is at index 1. The index is changed by the program here, so the handler for a user's
    // choice is called by hand on the next line.
    notes()->topicBox()->setCurrentIndex(1);
    notes()->OnTopicChanged();
    ASSERT_TRUE(frame->router()->execute(ID_DELETE_TOPIC));
    EXPECT_EQ(notes()->topicBox()->count(), 1);
    EXPECT_EQ(notes()->topicBox()->currentText(), "Banana");
    // The object stays selected, so nothing else has forced the notes to be stored. CommitEdits
    // does that, and the object can be compared afterwards.
    ASSERT_TRUE(sheet()->CommitEdits());
    EXPECT_EQ(a->GetNotes(), QStringList({"Banana~red\nround"}));
}

TEST_F(Sheet, AFileIsCopiedIntoTheProjectAndValuesAndNotesSurviveSavingAndReopening)
{
    const QString folder = TestEnv::scratchDir() + "/saved";
    QDir().mkpath(folder);
    const QString path = folder + "/Edited.plv";
    // Saved up front because a copied file needs a project folder to go to. SetPathName then tells
    // the project where it lives.
    ASSERT_TRUE(project->OnSaveDocument(path));
    project->SetPathName(path, false);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // The picture lies outside the project folder, so a copy can be told from the original by its
    // path.
    const QString source = TestEnv::scratchDir() + "/leaf.png";
    ASSERT_TRUE(picture.save(source));

    CDrawObj* pict = draw(view, "PictBtn", {20, 20}, {120, 60});
    ASSERT_NE(pict, nullptr);
    // The pointer does not outlive the closing of the project; the id is what finds the object
    // again in the file and after reopening.
    const quint32 id = pict->GetId();
    selectOnPage(view, pict);
    answerWith<CDlgFileDialog>([&](CDlgFileDialog& d) {
        d.selectFile(source);
        return true;
    });
    clickValue("FileName");
    EditorModal::setRunner({});
    const QString stored = value(pict, "FileName");
    EXPECT_TRUE(stored.endsWith("leaf.png")) << stored.toStdString();
    EXPECT_NE(QFileInfo(stored).absoluteFilePath(), QFileInfo(source).absoluteFilePath());
    // The stored path is relative to the project folder and may contain backslashes, which are
    // turned into slashes before it is looked up on disk.
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QString(stored).replace('\\', '/')))) << "copied into the project";
    // The row shows the bare file name, although the stored value contains the path.
    EXPECT_EQ(cell("FileName"), "leaf.png");
    EXPECT_TRUE(QFile::exists(source)) << "the chosen file itself is never deleted";

    clickValue("Text");
    // The letter outside ASCII checks that text passes through saving and loading without losing
    // its encoding.
    list()->editHelper()->setText("Go \u00e9");
    key(list()->editHelper(), Qt::Key_Return);
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_NOTES));
    answerWith<CDlgPrompt>([](CDlgPrompt& p) {
        p.edit()->setText("Todo");
        return true;
    });
    ASSERT_TRUE(frame->router()->execute(ID_NEW_TOPIC));
    type(notes()->noteEdit(), "check the link");
    // Saved while the note is still being typed: it reaches the file all the same.
    const QString pageName = doc->pageObject()->GetName();
    ASSERT_TRUE(app->SaveAndCloseAll());
    ASSERT_EQ(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(editor->currentObject(), nullptr);
    // Objects released with deleteLater go when their event is delivered. Sending the events now
    // means the remaining steps run with the old windows really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // An outside reader finds the values in the object's storage and the notes array.
    QProcess py;
    // The file is read by a separate program, so an error made alike in writing and in reading
    // cannot hide. A non-zero exit code fails the test with the script's own error text.
    py.start(TestEnv::systemPython(), {TestEnv::sourceDir() + "/project/tests/ole_layout.py", path});
    ASSERT_TRUE(py.waitForFinished(60000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    const QJsonObject sets = QJsonDocument::fromJson(py.readAllStandardOutput()).object()["sets"].toObject();
    QStringList values;
    QJsonArray notesArray;
    // Streams are picked by the object's id between two slashes. Without the slashes an id of 12
    // would also match a path containing 112.
    for (const QString& stream : sets.keys()) {
        if (!stream.contains(QStringLiteral("/%1/").arg(id)))
            continue;
        const QJsonObject p = sets[stream].toObject()["props"].toObject();
        // Strings are gathered from whichever of the object's streams holds them, since the test
        // asks whether they were written and not where. The notes are an array and are taken from
        // one particular property.
        for (const QString& pid : p.keys()) {
            const QJsonValue v = p[pid].toObject()["value"];
            if (v.isString())
                values << v.toString();
            if (pid == "268" && stream.endsWith("Common"))
                notesArray = v.toArray();
        }
    }
    EXPECT_TRUE(values.contains("Go \u00e9")) << values.join(" | ").toStdString();
    EXPECT_TRUE(values.contains(stored)) << values.join(" | ").toStdString();
    EXPECT_EQ(notesArray, QJsonArray({"Todo~check the link"}));

    // The earlier project, window and document pointers are invalid by now, so each is assigned
    // again before use. The view is not, which is why the steps below go through the new window.
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    project = CDocProject::GetCurrent();
    ASSERT_NE(project, nullptr);
    window = openFirstPage();
    ASSERT_NE(window, nullptr);
    doc = window->pageView()->GetDocPage();
    // Looked up by id, which has to be the same after loading as it was before saving.
    CDrawObj* back = doc->objects().FindObjectById(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(value(back, "Text"), "Go \u00e9");
    EXPECT_EQ(value(back, "FileName"), stored);
    EXPECT_EQ(back->GetNotes(), QStringList({"Todo~check the link"}));
    selectOnPage(window->pageView(), back);
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_NOTES));
    EXPECT_EQ(notes()->topicBox()->currentText(), "Todo");
    EXPECT_EQ(notes()->noteEdit()->toPlainText(), "check the link");
    EXPECT_EQ(doc->pageObject()->GetName(), pageName);
}

TEST_F(Sheet, ScreenshotOfThePropertiesPageShowsTheControlsRows)
{
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    selectOnPage(view, button);
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_PROPERTIES));
    list()->SelectItem(row("Text"));
    // Lets pending events, repaints among them, run before the picture is taken.
    QCoreApplication::processEvents();
    const QImage shot = editor->grab().toImage();
    const QString file = TestEnv::artefactDir() + "/object-editor-properties.png";
    ASSERT_TRUE(shot.save(file));

    // Read back from disk, so the pixels judged below are those of the saved picture.
    QImage image(file);
    ASSERT_FALSE(image.isNull());
    // Cell rectangles are relative to the list's viewport while the picture covers the whole
    // editor. The offset between them has to be added to each rectangle.
    const QPoint origin = list()->viewport()->mapTo(editor, QPoint(0, 0));
    const QRect textRow = list()->cellRect(row("Text"), 0).translated(origin);
    const QRect otherRow = list()->cellRect(row("Name"), 0).translated(origin);
    const QColor highlight = list()->palette().color(QPalette::Active, QPalette::Highlight);
    // Counts the pixels that meet a condition. The loops run up to and including bottom and right,
    // because for a QRect those still belong to the rectangle.
    auto count = [&](const QRect& r, const std::function<bool(QColor)>& what) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += what(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    // Allows a difference of up to 39 in each channel. With a highlight red of 48, for example,
    // values from 9 to 87 count as near.
    const auto nearHighlight = [&](QColor c) {
        return qAbs(c.red() - highlight.red()) < 40 && qAbs(c.green() - highlight.green()) < 40 && qAbs(c.blue() - highlight.blue()) < 40;
    };
    // A third of the row's area is enough, as text and lines take up some of it. The count of 0 in
    // the other row shows that the selection does not spill over.
    EXPECT_GT(count(textRow, nearHighlight), textRow.width() * textRow.height() / 3) << "the selected row is highlighted";
    EXPECT_EQ(count(otherRow, nearHighlight), 0);
    // Lightness runs from 0 to 255, so this takes dark text and leaves out a light background.
    const auto dark = [](QColor c) { return c.lightness() < 100; };
    EXPECT_GT(count(otherRow, dark), 10) << "the property name is drawn";
    const QRect valueCell = list()->cellRect(row("Name"), 1).translated(origin);
    EXPECT_GT(count(valueCell, dark), 10) << "its value is drawn";

    // The Notes page is a yellow note in a black frame.
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_NOTES));
    // The page is grabbed by itself, so positions are its own and need no offset.
    const QImage note = notes()->grab().toImage();
    ASSERT_TRUE(note.save(TestEnv::artefactDir() + "/object-editor-notes.png"));
    // Four pixels above the bottom edge is already inside the note, while the last pixel row
    // belongs to the frame. The centre of the edit must have the same yellow, so the field does
    // not stand out from the note.
    EXPECT_EQ(note.pixelColor(note.width() / 2, note.height() - 4), QColor(255, 255, 128));
    EXPECT_EQ(note.pixelColor(note.width() / 2, note.height() - 1), QColor(Qt::black));
    EXPECT_EQ(note.pixelColor(note.width() / 2, notes()->noteEdit()->geometry().center().y()), QColor(255, 255, 128));
}

TEST_F(Sheet, AStoredPlaceOffEveryScreenOrOfNoWidthIsClamped)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize minimum(120, 100);
    // A place that fits is returned unchanged, so clamping does not move a window the user has
    // placed well.
    EXPECT_EQ(CPfrEdit::ClampToScreens(QRect(area.left() + 50, area.top() + 60, 300, 200), minimum),
              QRect(area.left() + 50, area.top() + 60, 300, 200));
    const QRect noWidth = CPfrEdit::ClampToScreens(QRect(area.left() + 50, area.top() + 60, 0, 0), minimum);
    // A width and height of 0 are raised to the minimum.
    EXPECT_EQ(noWidth.size(), minimum);
    const QRect away = CPfrEdit::ClampToScreens(QRect(area.right() + 5000, area.bottom() + 5000, 300, 200), minimum);
    // A window far off the screen is brought back to where part of it can be seen. Its size was
    // fine and must stay as it was.
    EXPECT_TRUE(area.intersects(away));
    EXPECT_EQ(away.size(), QSize(300, 200));

    // The place is written when the program ends and used at the next start.
    editor->move(area.left() + 40, area.top() + 30);
    // An unusual size, so that finding 444 again after the restart cannot be a default.
    editor->resize(333, 444);
    messages.fallbackAnswer = IDNO; // the new project is not kept
    // The order matters: the project is closed first, then ExitInstance ends the program, and only
    // then is the application object destroyed.
    app->SaveAndCloseAll();
    app->ExitInstance();
    app.reset();
    // A missing entry reads as 0, so a value above 0 shows that it was written. The window was
    // moved 40 and 30 pixels into the screen for the same reason.
    for (const char* key : {"PropInsp X", "PropInsp Y", "PropInsp W", "PropInsp H", "PropInsp Property Width", "PrpInsp Value Width"})
        EXPECT_GT(int(RegistryStore::instance().readInteger(kProfile + "\\Application", key)), 0) << key;
    // One value is spoiled and the others are left, to see that a bad width does not make the
    // stored height be discarded too.
    RegistryStore::instance().writeInteger(kProfile + "\\Application", "PropInsp W", 0);
    startEditor(false);
    EXPECT_GE(editor->width(), minimum.width()) << "a width of 0 is not taken";
    EXPECT_EQ(editor->height(), 444);
}

TEST_F(Sheet, AnAnimatedPictureBecomesAStripAndOnlyItsConvertedCopyIsDeleted)
{
    const QString gif = TestEnv::scratchDir() + "/spin.gif";
    QProcess convert;
    // ImageMagick builds an animation of three frames of 6 by 6 pixels; the numbers checked later
    // follow from this.
    convert.start("convert", {"-size", "6x6", "xc:red", "xc:blue", "xc:lime", "-set", "delay", "10", gif});
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    const QString strips = QDir::temp().filePath("morvane-converted");
    // Counts afresh at each call. Comparing with the count from the start tolerates files that
    // were in the temporary folder before.
    auto stripsLeft = [&] { return QDir(strips).entryList(QDir::Files).size(); };
    const int before = stripsLeft();

    CDrawObj* strip = draw(view, "ImageStrip", {20, 20}, {120, 120});
    ASSERT_NE(strip, nullptr);
    selectOnPage(view, strip);
    // This reply stays installed for both clicks on FileName, the one that fails and the one after
    // the project has got its folder.
    answerWith<CDlgFileDialog>([&](CDlgFileDialog& d) {
        d.selectFile(gif);
        return true;
    });
    // The project has no folder yet: the copy fails, the converted copy goes all the same.
    clickValue("FileName");
    // A failed copy must leave the property empty; a path to the converted copy would point to a
    // file that is gone.
    EXPECT_EQ(value(strip, "FileName"), "");
    EXPECT_EQ(stripsLeft(), before);
    EXPECT_TRUE(QFile::exists(gif));

    const QString folder = TestEnv::scratchDir() + "/strips";
    QDir().mkpath(folder);
    // From here on the project has a folder, which is the one thing that differs between the first
    // and the second click.
    ASSERT_TRUE(project->OnSaveDocument(folder + "/Strip.plv"));
    project->SetPathName(folder + "/Strip.plv", false);
    clickValue("FileName");
    EditorModal::setRunner({});
    // Three cells in three rows mean a single column. Both values were set by choosing the file,
    // without being typed.
    EXPECT_EQ(value(strip, "NumberOfCells"), "3");
    EXPECT_EQ(value(strip, "NumberOfRows"), "3");
    const QString stored = value(strip, "FileName");
    EXPECT_FALSE(stored.isEmpty());
    const QImage copied(QDir(folder).filePath(QString(stored).replace('\\', '/')));
    // The cells are stacked, so the width stays 6 and the height is 3 times 6, or 18.
    EXPECT_EQ(copied.size(), QSize(6, 18)) << "three cells stacked: " << stored.toStdString();
    EXPECT_EQ(stripsLeft(), before) << "the converted copy is gone once it is in the project";
    EXPECT_TRUE(QFile::exists(gif)) << "the chosen file stays";
}

TEST_F(Sheet, AValueChosenInADialogGoesToItsRowAsFoundAfterTheDialog)
{
    CDrawObj* a = draw(view, "PushBtn", {20, 20}, {120, 60});
    CDrawObj* b = draw(view, "PushBtn", {20, 100}, {120, 140});
    selectOnPage(view, a);
    // The page reloads while the dialog is up (as when the animator reports):
    // the colour still goes to BackColor of the same object.
    answerWith<CDlgColorDialog>([&](CDlgColorDialog& d) {
        // Runs while the dialog is still open, so the rows may be rebuilt underneath it. A row
        // number remembered from before the dialog could no longer be relied on.
        editor->RefreshActivePage();
        d.setCurrentColor(QColor(0, 0, 255));
        return true;
    });
    clickValue("BackColor");
    // Blue takes the third byte, so pure blue is stored as 0xFF0000 and not as 0x0000FF.
    EXPECT_EQ(value(a, "BackColor"), QString::number(0xFF0000));
    // Another object became current meanwhile: the value goes nowhere.
    const QString beforeB = value(b, "BackColor");
    answerWith<CDlgColorDialog>([&](CDlgColorDialog& d) {
        // Changes the selection from inside the reply, the moment at which the editor is still
        // waiting for the colour.
        doc->DeselectAll(nullptr, true);
        doc->SelectObject(b, nullptr, false);
        d.setCurrentColor(QColor(0, 255, 0));
        return true;
    });
    clickValue("BackColor");
    EXPECT_EQ(editor->currentObject(), b);
    EXPECT_EQ(value(b, "BackColor"), beforeB);
    // The first object keeps the blue from the first part: the late green is dropped and not sent
    // to the object that was left either.
    EXPECT_EQ(value(a, "BackColor"), QString::number(0xFF0000));
}

TEST_F(Sheet, FontColourObjectSelectionAndSpeedMenus)
{
    CDrawObj* a = draw(view, "PushBtn", {20, 20}, {120, 60});
    CDrawObj* b = draw(view, "PushBtn", {20, 100}, {120, 140});
    CDrawObj* c = draw(view, "PushBtn", {20, 180}, {120, 220});
    selectOnPage(view, a);
    // The font dialog's colour is the object's ForeColor; a new one is an undoable task.
    const int tasks = doc->taskList().count();
    // Drawing has already marked the project as modified. The flag is cleared so that the check
    // below speaks for the colour and font alone.
    project->SetModifiedFlag(false);
    answerWith<KesFontDlg>([](KesFontDlg& d) {
        EXPECT_TRUE(d.colorUsed());
        d.colorButton()->SetColor(QColor(0, 128, 0));
        return true;
    });
    clickValue("Font");
    // Green takes the second byte, so 128 is stored as 128 times 256, which is 32768.
    EXPECT_EQ(value(a, "ForeColor"), QString::number(128 << 8));
    EXPECT_EQ(cell("ForeColor"), "0, 128, 0");
    EXPECT_TRUE(project->IsModified());
    EXPECT_EQ(doc->taskList().count(), tasks + 2) << "the colour and the font, each its own task";
    // Two steps are needed because the dialog produced two tasks; after them the colour is black
    // again, stored as 0.
    undo();
    undo();
    EXPECT_EQ(value(a, "ForeColor"), "0");

    // Objects chosen as drop targets get DragDropTarget set when the box is checked.
    answerWith<CDlgObjectSelector>([&](CDlgObjectSelector& d) {
        // The edited object is known to the dialog, which lets it refuse that one while taking the
        // others on the page.
        EXPECT_TRUE(d.AcceptObject(b));
        EXPECT_FALSE(d.AcceptObject(a)) << "not the edited object itself";
        // One name is given in lower case. It is stored as typed, yet the object is still found
        // and becomes a drop target.
        d.nameEdit()->setText(b->GetName() + ";" + c->GetName().toLower());
        d.OnAdd();
        d.targetBox()->setChecked(true);
        return true;
    });
    clickValue("CanBeDraggedTo");
    EXPECT_EQ(value(a, "CanBeDraggedTo"), b->GetName() + ";" + c->GetName().toLower());
    EXPECT_EQ(value(b, "DragDropTarget"), "True");
    EXPECT_EQ(value(c, "DragDropTarget"), "True");

    // Right button: menu 172 on the list, menu 177 on the Notes page.
    QList<int> shown;
    // Records the menu id in place of showing a menu, so no popup waits for a user. The lambda
    // refers to the local list and is therefore removed at the end of the test.
    frame->speedMenuShower = [&](int id, QMenu*, const QPoint&) { shown << id; };
    mouse(list()->viewport(), QEvent::MouseButtonPress, list()->cellRect(row("Text"), 0).center(), Qt::RightButton);
    // The right button also selects the row under the pointer, so the menu's commands apply to
    // that row.
    EXPECT_EQ(list()->GetSelectedItem(), row("Text"));
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_NOTES));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(30, 30), notes()->mapToGlobal(QPoint(30, 30)));
    QApplication::sendEvent(notes(), &menu);
    EXPECT_EQ(shown, QList<int>({IDM_PROPERTIES_MENU, IDM_NOTES_MENU}));
    frame->speedMenuShower = {};
}

TEST_F(Sheet, TextHelperOffersTheToDoPropertiesOfADroppedObject)
{
    CDrawObj* a = draw(view, "PushBtn", {20, 20}, {120, 60});
    CDlgTextHelper dialog;
    // The page document has to be set before the property list is filled, as the object's name is
    // looked up there. OnInitDialog is called by hand because the dialog is not run modally.
    dialog.m_pPageDoc = doc;
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.FillPropertyList("NoSuchObject"));
    ASSERT_TRUE(dialog.FillPropertyList(a->GetName().toLower())) << "names match ignoring case";
    QStringList offered;
    for (int i = 0; i < dialog.propertyBox()->count(); ++i)
        offered << dialog.propertyBox()->itemText(i);
    EXPECT_TRUE(offered.contains("Text"));
    EXPECT_TRUE(offered.contains("X")) << "to-do targets, not only inspector rows";
    // Name is a row in the inspector but not something an action may change, so it is not offered.
    EXPECT_FALSE(offered.contains("Name"));
    // Sorting a copy and comparing gives the expected order without listing the properties here.
    QStringList sorted = offered;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(offered, sorted);
    // Without a page document there is nowhere to look, and the answer is false even for a name
    // that exists.
    CDlgTextHelper noPage;
    EXPECT_FALSE(noPage.FillPropertyList(a->GetName()));
}

TEST_F(Sheet, APictureOrASoundIsConvertedOnTheWayIntoTheProject)
{
    const QString folder = TestEnv::scratchDir() + "/converted";
    QDir().mkpath(folder);
    // Gives the project a folder first, since the converted file has to be copied there.
    ASSERT_TRUE(project->OnSaveDocument(folder + "/Convert.plv"));
    project->SetPathName(folder + "/Convert.plv", false);
    QImage picture(5, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString png = TestEnv::scratchDir() + "/sky.png";
    ASSERT_TRUE(picture.save(png));
    WaveFormat format;
    format.complete();
    KesWave wave;
    ASSERT_TRUE(wave.Create(format, QByteArray(800, char(0x80))));
    const QString wav = TestEnv::scratchDir() + "/beep.wav";
    ASSERT_TRUE(wave.Save(wav));
    const QString own = QDir::temp().filePath("morvane-converted");
    // Taken before the conversions, so that leftovers from other runs do not count.
    const int ownBefore = QDir(own).entryList(QDir::Files).size();

    struct Case {
        const char* kind;
        QString source;
        QString format;
        QByteArray magic;
    };
    // GIF files begin with "GIF8" and au files with ".snd". Reading the first four bytes shows
    // that the content was converted, which the new file extension alone would not.
    for (const Case& c : {Case{"Graphic", png, "gif", "GIF8"}, Case{"Audio", wav, "au", ".snd"}}) {
        SCOPED_TRACE(c.kind);
        CDrawObj* obj = draw(view, c.kind, {20, 20}, {120, 120});
        ASSERT_NE(obj, nullptr);
        selectOnPage(view, obj);
        answerWith<CDlgContentFile>([&](CDlgContentFile& d) {
            EXPECT_NE(d.convertBox(), nullptr);
            // The format is found by its data and not by its text, so the test does not depend on
            // how the choice is worded.
            d.convertBox()->setCurrentIndex(d.convertBox()->findData(c.format));
            d.selectFile(c.source);
            return true;
        });
        clickValue("FileName");
        EditorModal::setRunner({});
        const QString stored = value(obj, "FileName");
        EXPECT_TRUE(stored.endsWith("." + c.format)) << stored.toStdString();
        QFile copied(QDir(folder).filePath(QString(stored).replace('\\', '/')));
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly)) << copied.fileName().toStdString();
        EXPECT_EQ(copied.read(4), c.magic);
        EXPECT_TRUE(QFile::exists(c.source));
        // Counted in both rounds: the picture and the sound must each clean up after themselves.
        EXPECT_EQ(QDir(own).entryList(QDir::Files).size(), ownBefore) << "the converted copy is gone";
    }
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
}

TEST_F(Sheet, FindToolsPickObjectsFromThePage)
{
    CDrawObj* a = draw(view, "PushBtn", {20, 20}, {120, 60});
    CDrawObj* b = draw(view, "PushBtn", {20, 100}, {120, 140});
    // Lets the windows finish showing, because the drag below turns page positions into screen
    // positions.
    QCoreApplication::processEvents();
    // Sends a move with the left button held. The event goes to the tool bar, as it would while
    // the bar has the mouse captured, and the global position tells it which object lies
    // underneath.
    auto moveTo = [](CWndFindToolBar* bar, QWidget* over, QPoint local) {
        const QPoint global = over->mapToGlobal(local);
        QMouseEvent e(QEvent::MouseMove, QPointF(bar->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &e);
    };
    // The release position is on the bar itself and does not matter: the object taken is the one
    // found by the last move.
    auto release = [](CWndFindToolBar* bar) {
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(bar->mapToGlobal(QPoint(1, 1))), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &up);
    };

    // The Object Selector takes the hovered name and adds it on the drop; the edited object is refused.
    CDlgObjectSelector selector;
    // Both members must be set before the drag: the edited object so that it can be refused, the
    // document so that there is a page to pick from.
    selector.m_pEdited = a;
    selector.m_pPageDoc = doc;
    selector.OnInitDialog();
    selector.show();
    CWndFindToolBar* bar = selector.toolBar();
    bar->BeginFindObject(false);
    ASSERT_TRUE(bar->dragging());
    // The logical point 50, 40 lies in the first object, which covers 20 to 60 downwards. The
    // point 50, 120 further down lies in the second, which covers 100 to 140.
    moveTo(bar, view->viewport(), view->LogicalToClient({50, 40}));
    EXPECT_EQ(bar->highlightedObject(), nullptr) << "not the object being edited";
    moveTo(bar, view->viewport(), view->LogicalToClient({50, 120}));
    EXPECT_EQ(bar->highlightedObject(), b);
    // Hovering already writes the name into the field; the release then moves it into the list.
    EXPECT_EQ(selector.nameEdit()->text(), b->GetName());
    release(bar);
    ASSERT_EQ(selector.nameList()->count(), 1);
    EXPECT_EQ(selector.nameList()->item(0)->text(), b->GetName());

    // The Text Helper offers the dropped object's properties and inserts the chosen one.
    CDlgTextHelper helper;
    helper.m_pPageDoc = doc;
    helper.m_strValue = "Say ";
    helper.OnInitDialog();
    helper.show();
    // The insertion goes to the cursor, which is moved behind "Say " so that the reference ends up
    // after the text.
    QTextCursor end = helper.textEdit()->textCursor();
    end.movePosition(QTextCursor::End);
    helper.textEdit()->setTextCursor(end);
    CWndFindToolBar* tools = helper.toolBar();
    tools->BeginFindObject(false);
    // The flag covers the time from the start of the drag to the release. While it is set, the
    // dialog ignores a cancel.
    ASSERT_TRUE(helper.m_bDragging);
    moveTo(tools, view->viewport(), view->LogicalToClient({50, 40}));
    release(tools);
    EXPECT_FALSE(helper.m_bDragging);
    // The box with the properties appears after a drop and goes away again once one has been
    // chosen.
    ASSERT_TRUE(helper.propertyBox()->isVisible());
    const int text = helper.propertyBox()->findText("Text");
    ASSERT_GE(text, 0);
    // Emitted by hand because a combo box sends this signal for a user's choice and not when the
    // program changes the index.
    emit helper.propertyBox()->activated(text);
    EXPECT_EQ(helper.textEdit()->toPlainText(), "Say <<" + a->GetName() + ".Text>>");
    EXPECT_FALSE(helper.propertyBox()->isVisible());
}

TEST_F(Sheet, SaveAllTakesANoteStillBeingTyped)
{
    const QString folder = TestEnv::scratchDir() + "/saveall";
    QDir().mkpath(folder);
    const QString path = folder + "/Notes.plv";
    ASSERT_TRUE(project->OnSaveDocument(path));
    project->SetPathName(path, false);
    CDrawObj* obj = draw(view, "PushBtn", {20, 20}, {120, 60});
    // Kept because the object itself will not survive the closing of the project.
    const quint32 id = obj->GetId();
    selectOnPage(view, obj);
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_NOTES));
    answerWith<CDlgPrompt>([](CDlgPrompt& p) {
        p.edit()->setText("Idea");
        return true;
    });
    ASSERT_TRUE(frame->router()->execute(ID_NEW_TOPIC));
    type(notes()->noteEdit(), "first draft");
    // The note must still be pending at this point, otherwise the test would not show that Save
    // All collects it.
    ASSERT_TRUE(notes()->dirty());
    ASSERT_TRUE(frame->router()->execute(ID_FILE_SAVE_ALL));
    EXPECT_FALSE(project->IsModified());
    // A question about saving would be answered with no, so the note found after reopening can
    // only come from the Save All above.
    messages.fallbackAnswer = IDNO;
    ASSERT_TRUE(app->SaveAndCloseAll());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    // The old project is gone, so project and window are fetched again and the object is found by
    // its id.
    project = CDocProject::GetCurrent();
    window = openFirstPage();
    ASSERT_NE(window, nullptr);
    CDrawObj* back = window->pageView()->GetDocPage()->objects().FindObjectById(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetNotes(), QStringList({"Idea~first draft"}));
}
