#include "ObjectEditorFixture.h"

#include "editor/CDlgPrompt.h"
#include "objecteditor/ObjectEditorIds.h"
#include "project/CDrawPage.h"
#include "project/CProjItemPage.h"

// The Object Editor shows objects it does not own. Whatever takes the
// current object away (deletion, cut, undoing its creation, closing its page
// or its project), the editor must let go of it and of every row's target:
// afterwards it is worked as a user would, and nothing may touch the object.
// Built a second time with AddressSanitizer, this test fails on any such use.
class Lifetime : public ObjectEditorTest
{
protected:
    void SetUp() override
    {
        ObjectEditorTest::SetUp();
        window = openFirstPage();
        ASSERT_NE(window, nullptr);
        view = window->pageView();
        doc = view->GetDocPage();
    }
    // Shows the object with an open value cell on the Properties page and typed notes on the Notes page.
    void showBusy(CDrawObj* obj)
    {
        selectOnPage(view, obj);
        ASSERT_EQ(editor->currentObject(), obj);
        ASSERT_TRUE(frame->router()->execute(ID_EDIT_NOTES));
        answerWith<CDlgPrompt>([](CDlgPrompt& p) {
            p.edit()->setText("Topic");
            return true;
        });
        ASSERT_TRUE(frame->router()->execute(ID_NEW_TOPIC));
        type(notes()->noteEdit(), "typed");
        ASSERT_TRUE(notes()->dirty());
        // Switching pages saves the note; type again so it is pending once more.
        ASSERT_TRUE(frame->router()->execute(ID_EDIT_PROPERTIES));
        clickValue("Text");
        ASSERT_TRUE(list()->helperShown());
        type(list()->editHelper(), "abc");
    }
    // Everything a user might do next with the editor.
    void workTheEditor()
    {
        editor->RefreshActivePage();
        editor->CommitEdits();
        (void)editor->grab();
        if (list()->GetItemCount() > 0) {
            list()->SelectItem(0);
            click(list()->viewport(), list()->cellRect(0, 1).center());
            list()->HideCurrentHelper(true);
        }
        for (int page : {ObjectEditorWindow::Notes, ObjectEditorWindow::Properties}) {
            editor->ActivatePage(ObjectEditorWindow::Page(page));
            (void)editor->grab();
        }
        editor->close();
        frame->ShowObjectEditor(true);
    }
    CMDIPage* window = nullptr;
    CViewPage* view = nullptr;
    CDocPage* doc = nullptr;
};

TEST_F(Lifetime, DeletingCuttingOrUndoingTheCurrentObjectLeavesNothingDangling)
{
    const struct {
        const char* what;
        std::function<void(CDrawObj*)> remove;
    } cases[] = {
        {"delete", [&](CDrawObj*) { ASSERT_TRUE(frame->router()->execute(ID_EDIT_CLEAR)); }},
        {"cut", [&](CDrawObj*) { ASSERT_TRUE(frame->router()->execute(ID_EDIT_CUT)); }},
        {"undo creation",
         [&](CDrawObj*) {
             while (doc->taskList().CanUndo())
                 doc->taskList().Undo();
         }},
        // Gone without a word to anyone: the editor finds out by itself.
        {"silent",
         [&](CDrawObj* obj) {
             doc->objects().RemoveObject(obj);
             doc->selection().RemoveObject(obj);
             obj->Delete();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawObj* obj = draw(view, "PushBtn", {20, 20}, {120, 60});
        ASSERT_NE(obj, nullptr);
        showBusy(obj);
        c.remove(obj);
        EXPECT_NE(editor->currentObject(), obj);
        EXPECT_NE(props()->currentObject(), obj);
        workTheEditor();
        EXPECT_FALSE(editor->windowTitle().isEmpty());
    }
}

TEST_F(Lifetime, ClosingThePageOrTheProjectLetsGoOfWhatWasShown)
{
    CDrawObj* obj = draw(view, "PushBtn", {20, 20}, {120, 60});
    showBusy(obj);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(props()->currentObject(), nullptr);
    workTheEditor();

    // A page shown from the page list, then the project closed under it.
    for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
        if (dynamic_cast<CMDIProject*>(sub))
            frame->mdiArea()->setActiveSubWindow(sub);
    projectList()->SelectIndex(0);
    CProjItemPage* item = projectList()->GetSelectedItem();
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(editor->currentObject(), item->GetRefObject());
    clickValue("Name");
    ASSERT_TRUE(list()->helperShown());
    messages.fallbackAnswer = IDNO; // not saved
    ASSERT_TRUE(frame->router()->execute(ID_FILE_CLOSE));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(editor->currentObject(), nullptr);
    workTheEditor();
    EXPECT_FALSE(sheet()->IsPageEnabled(sheet()->page(ObjectEditorWindow::Variables))) << "no project";
}

TEST_F(Lifetime, EndingTheProgramWithACellOpenAndANotePending)
{
    CDrawObj* obj = draw(view, "PushBtn", {20, 20}, {120, 60});
    showBusy(obj);
    ASSERT_TRUE(list()->helperShown());
    // TearDown ends the program as a user would.
}
