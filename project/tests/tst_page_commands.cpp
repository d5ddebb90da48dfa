/*
 * Runs the page's commands by id, the way a menu does, and checks both when they are enabled and
 * what they change. The fixture opens a page with three buttons stacked Alpha, Beta, Gamma above
 * the page's own object, and installs scripted hooks that answer in place of the user. A test
 * selects objects, queues the answers it needs, runs the command and then looks at objects, hints,
 * clipboard and undo list. Hooks and clipboard are shared by the whole process, so they are set up
 * afresh and cleared around each test.
 */
#include "PageFixture.h"

#include "platform/StringTable.h"
#include "platform/ui/CommandIds.h"
#include "project/CreateControlObject.h"
#include "project/PageCommandHooks.h"
#include "project/PageCommandIds.h"
#include "project/PageStrings.h"
#include "project/ProjectClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>

namespace {

using namespace PageCommand;

// An object whose actions name other objects by their names.
class ReferringRect : public CDrawRect
{
public:
    using CDrawRect::CDrawRect;
    // A plain case-sensitive substring search, so a name inside a longer one would match as well.
    bool ReferencesName(const QString& name) const override { return m_lines.join(' ').contains(name); }
    // Returns true when something was rewritten. With ~delete~ as the new name, Click|Alpha.Hide
    // becomes Click|~delete~.Hide, a visible trace that the delete tests look for.
    bool ReplaceReferences(int, const QString& oldName, const QString& newName) override
    {
        if (!ReferencesName(oldName))
            return false;
        m_lines.replaceInStrings(oldName, newName);
        return true;
    }
    QStringList m_lines;
};

class Hooks : public PageCommandHooks
{
public:
    bool isObjectEditorActive() const override { return editorActive; }
    bool askFamilyName(const QStringList&, QString& name) override
    {
        ++asked;
        // An empty queue acts as Cancel, and the question has already been counted by then.
        if (answers.isEmpty())
            return false;
        name = answers.takeFirst();
        return true;
    }
    bool editorActive = false;
    QStringList answers;
    int asked = 0;
};

class PageCommands : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // The hooks object is a member of the fixture, so the installed pointer has to be taken
        // out again in TearDown before the fixture is destroyed.
        PageCommandHooks::install(&hooks);
        QGuiApplication::clipboard()->clear();
        newProject();
        page = open(page1);
        // Placed in this order the buttons get the z-indexes 1, 2 and 3; the page's own object
        // sits below them at the start of the list.
        a = place(page, BuiltinClassIds::PushBtn, rectOf(10, 10, 60, 20), QStringLiteral("Alpha"));
        b = place(page, BuiltinClassIds::PushBtn, rectOf(40, 50, 80, 30), QStringLiteral("Beta"));
        c = place(page, BuiltinClassIds::PushBtn, rectOf(90, 100, 50, 20), QStringLiteral("Gamma"));
        page->DeselectAll(nullptr, false);
    }
    void TearDown() override
    {
        // Runs for every test, including those that never added the recorder, and before the base
        // teardown, while page still points to a live document.
        page->RemoveView(&recorder);
        PageCommandHooks::install(nullptr);
        QGuiApplication::clipboard()->clear();
        PageFixture::TearDown();
    }

    void select(std::initializer_list<CDrawObj*> objects)
    {
        page->DeselectAll(nullptr, false);
        for (CDrawObj* obj : objects)
            page->SelectObject(obj, nullptr, true);
    }
    bool enabled(int id, QString* text = nullptr)
    {
        CmdUI ui(id);
        // The page has to claim the command even when it is disabled; the returned value is the
        // enabled state alone.
        EXPECT_TRUE(page->OnUpdateCmdUI(ui)) << id;
        if (text)
            *text = ui.text();
        return ui.enabled();
    }
    bool run(int id) { return page->OnCmdMsg(id); }
    // The page's own object comes first, so a test that compares the z-order skips it with mid(1).
    QStringList names() const
    {
        QStringList out;
        for (CDrawObj* obj : page->objects())
            out << obj->GetName();
        return out;
    }
    static QString objectFormat() { return QString::fromLatin1(CDocPage::kObjectClipboardFormat); }

    Hooks hooks;
    HintRecorder recorder;
    CDocPage* page = nullptr;
    CDrawObj* a = nullptr;
    CDrawObj* b = nullptr;
    CDrawObj* c = nullptr;
};

enum class Selection { None, PageObject, Lowest, Topmost, Two, PageAndOne, EditorActive };

struct RuleCase {
    const char* label;
    Selection selection;
    // Align, Same Size, Center, Backward, Forward, Delete, Copy, Cut, Family Name, Select All, Paste.
    bool expected[11];
};

class PageUpdateRules : public PageCommands, public ::testing::WithParamInterface<RuleCase>
{
};

TEST_P(PageUpdateRules, FollowTheSelection)
{
    // One meaningless byte is enough: the Paste rule looks for the format and not at the content.
    ProjectClipboard::current().setData(objectFormat(), QByteArray("x"));
    switch (GetParam().selection) {
    case Selection::None: break;
    case Selection::PageObject: select({page->pageObject()}); break;
    case Selection::Lowest: select({a}); break;
    case Selection::Topmost: select({c}); break;
    case Selection::Two: select({a, b}); break;
    case Selection::PageAndOne: select({page->pageObject(), a}); break;
    case Selection::EditorActive:
        // Beta lies in the middle, so both layer commands are possible, and the row shows that an
        // active editor blocks just Copy, Cut and Paste.
        select({b});
        hooks.editorActive = true;
        break;
    }
    const int ids[] = {ID_ALIGN_LEFT, ID_SAME_SIZE, ID_CENTER_HORIZONTALLY, ID_MOVE_BACKWARD, ID_MOVE_FORWARD, ID_EDIT_CLEAR,
                       ID_EDIT_COPY, ID_EDIT_CUT, ID_FAMILY_NAME, ID_EDIT_SELECT_ALL, ID_EDIT_PASTE};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(enabled(ids[i]), GetParam().expected[i]) << ids[i];
}

// Align and Same Size need two real objects, so the page's own object does not help. The layer
// commands need a single selected object with room in that direction: Alpha can go forward, Gamma
// backward. The page object alone permits neither Delete nor Copy, yet next to Alpha it does not
// block them, and it does count towards the two objects Family Name asks for.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageUpdateRules,
    ::testing::Values(
        RuleCase{"none", Selection::None, {false, false, false, false, false, false, false, false, false, true, true}},
        RuleCase{"pageObject", Selection::PageObject, {false, false, false, false, false, false, false, false, false, true, true}},
        RuleCase{"lowest", Selection::Lowest, {false, false, true, false, true, true, true, true, false, true, true}},
        RuleCase{"topmost", Selection::Topmost, {false, false, true, true, false, true, true, true, false, true, true}},
        RuleCase{"two", Selection::Two, {true, true, true, false, false, true, true, true, true, true, true}},
        RuleCase{"pageAndOne", Selection::PageAndOne, {false, false, false, false, false, true, true, true, true, true, true}},
        RuleCase{"editorActive", Selection::EditorActive, {false, false, true, true, true, true, false, false, false, true, false}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.label); });

TEST_F(PageCommands, SelectAllAndPasteNeedSomethingToWorkOn)
{
    EXPECT_FALSE(enabled(ID_EDIT_PASTE)) << "empty clipboard";
    ASSERT_TRUE(run(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(page->selection().size(), 3);
    EXPECT_FALSE(page->selection().contains(page->pageObject()));
    page->DeleteObjects(page->selection());
    EXPECT_FALSE(enabled(ID_EDIT_SELECT_ALL)) << "only the page object is left";
}

TEST_F(PageCommands, LayerCommandsReorderTheFirstSelectedObjectWithoutATask)
{
    select({a, c});
    // Leaves Alpha as the sole selected object, after the selection had held two.
    page->DeselectObject(c, nullptr, false);
    page->AddView(&recorder);
    // Cleared here so that the modified flag seen later comes from the command.
    project->SetModifiedFlag(false);
    const int tasks = page->taskList().count();

    ASSERT_TRUE(run(ID_BRING_TO_FRONT));
    EXPECT_EQ(names().mid(1), (QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Alpha")}));
    // Alpha moves from 1 to 3 and the other two close up below it.
    EXPECT_EQ(a->m_nZIndex, 3);
    EXPECT_TRUE(recorder.hints.contains(UpdateHint::ZOrderChanged));
    EXPECT_TRUE(recorder.hints.contains(UpdateHint::RedrawNow));
    EXPECT_TRUE(project->IsModified());
    EXPECT_FALSE(enabled(ID_MOVE_FORWARD)) << "the statistics follow the new order";

    run(ID_MOVE_BACKWARD);
    // From Beta, Gamma, Alpha one step back gives Beta, Alpha, Gamma. Sending to the back then
    // puts Alpha at 1, still above the page's own object.
    EXPECT_EQ(b->m_nZIndex, 1);
    EXPECT_EQ(a->m_nZIndex, 2);
    run(ID_SEND_TO_BACK);
    EXPECT_EQ(a->m_nZIndex, 1);
    EXPECT_EQ(page->taskList().count(), tasks);
}

TEST_F(PageCommands, ShowHideObjectsShowsAMixedSelectionThenHidesIt)
{
    // One hidden and one shown object make a mixed selection, for which the command offers Show;
    // once both are shown it offers Hide.
    b->m_bShown = false;
    select({a, b, page->pageObject()});
    QString text;
    EXPECT_TRUE(enabled(ID_SHOW_OBJECTS, &text));
    EXPECT_EQ(text, StringTable::text(PageStrings::IDS_SHOW_OBJECTS));
    page->AddView(&recorder);

    const bool pageShown = page->pageObject()->m_bShown;
    run(ID_SHOW_OBJECTS);
    EXPECT_TRUE(a->m_bShown && b->m_bShown);
    EXPECT_EQ(page->pageObject()->m_bShown, pageShown) << "the page's own object is left alone";
    EXPECT_TRUE(recorder.hints.contains(UpdateHint::ShownChanged));
    enabled(ID_SHOW_OBJECTS, &text);
    EXPECT_EQ(text, QStringLiteral("&Hide Objects"));

    run(ID_SHOW_OBJECTS);
    EXPECT_FALSE(a->m_bShown || b->m_bShown);
}

TEST_F(PageCommands, AlignmentSizeAndCentringAreUndoable)
{
    select({a, b});
    ASSERT_TRUE(run(ID_ALIGN_LEFT));
    EXPECT_EQ(a->m_rect.left, b->m_rect.left);
    EXPECT_EQ(page->taskList().GetUndoName(), QStringLiteral("Alignment"));
    // One Undo restores both rectangles, so the whole alignment is a single task.
    page->taskList().Undo();
    EXPECT_TRUE(a->m_rect == rectOf(10, 10, 60, 20));
    EXPECT_TRUE(b->m_rect == rectOf(40, 50, 80, 30));

    run(ID_SAME_SIZE);
    EXPECT_EQ(a->m_rect.width(), b->m_rect.width());
    EXPECT_EQ(a->m_rect.height(), b->m_rect.height());
    page->taskList().Undo();

    select({c});
    // With a page 640 wide and Gamma 50 wide, the left edge goes to 295.
    page1->m_nWidth = 640;
    run(ID_CENTER_HORIZONTALLY);
    EXPECT_EQ(c->m_rect.left, (640 - 50) / 2);
}

struct DeleteCase {
    const char* label;
    int answer;
    bool deleted;
    bool referencesRemoved;
};

class DeleteReferenced : public PageCommands, public ::testing::WithParamInterface<DeleteCase>
{
};

TEST_P(DeleteReferenced, AsksWhetherToRemoveTheReferences)
{
    const PageRect r = rectOf(0, 200, 30, 30);
    auto* referring = new ReferringRect(project->TakeNextId(), &r);
    referring->m_strName = QStringLiteral("Ref");
    referring->m_lines = QStringList{QStringLiteral("Click|Alpha.Hide")};
    page->AddObject(referring);
    select({a});
    // Queued before the command, because the message box is answered while the command runs.
    messages.answers << GetParam().answer;

    ASSERT_TRUE(run(ID_EDIT_CLEAR));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, StringTable::text(PageCommandStrings::IDS_CONFIRM_DELETE_REFERENCES));
    EXPECT_EQ(page->objects().contains(a), !GetParam().deleted);
    // Yes leaves the trace of ReplaceReferences in the line; No deletes Alpha but keeps the
    // mention, and Cancel changes neither.
    EXPECT_EQ(referring->m_lines.first().contains(QLatin1String("~delete~")), GetParam().referencesRemoved);
    if (GetParam().deleted) {
        page->taskList().Undo();
        EXPECT_TRUE(page->FindObject(QStringLiteral("Alpha")));
        EXPECT_EQ(referring->m_lines.first().contains(QLatin1String("~delete~")), GetParam().referencesRemoved)
            << "removing references is not undone";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteReferenced,
                         ::testing::Values(DeleteCase{"yes", IDYES, true, true}, DeleteCase{"no", IDNO, true, false},
                                           DeleteCase{"cancel", IDCANCEL, false, false}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.label); });

TEST_F(PageCommands, ObjectsCopiedInOneProjectArePastedIntoAnotherWithFreshIdsAndNames)
{
    select({a, b});
    ASSERT_TRUE(run(ID_EDIT_COPY));
    ASSERT_TRUE(ProjectClipboard::current().hasFormat(objectFormat()));
    // Copied by value, since the objects are gone once the project is closed.
    const PageRect ra = a->m_rect;
    const PageRect rb = b->m_rect;
    closeProject();

    newProject();
    page = open(page1);
    place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 10, 10), QStringLiteral("Alpha"));
    // Peeking does not use up the id, so pasted objects may start at this number but not below it.
    const quint32 firstFree = project->PeekNextId();
    ASSERT_TRUE(enabled(ID_EDIT_PASTE));
    // Shared by both rounds, so the second paste may not reuse ids of the first.
    QSet<quint32> ids;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(run(ID_EDIT_PASTE));
        ASSERT_EQ(page->selection().size(), 2);
        for (CDrawObj* obj : page->selection()) {
            EXPECT_GE(obj->GetId(), firstFree);
            EXPECT_FALSE(ids.contains(obj->GetId()));
            ids.insert(obj->GetId());
        }
        EXPECT_TRUE(page->selection()[0]->m_rect == ra);
        EXPECT_TRUE(page->selection()[1]->m_rect == rb);
    }
    const QStringList all = names();
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size()) << all.join(QLatin1Char(',')).toStdString();
    // The page's own object, the placed Alpha and two pastes of two objects each.
    EXPECT_EQ(all.size(), 6);

    // A damaged payload changes neither the objects nor the selection.
    const CDrawObjList selected = page->selection();
    ProjectClipboard::current().setData(objectFormat(), QByteArray::fromHex("0200000001"));
    run(ID_EDIT_PASTE);
    EXPECT_EQ(names(), all);
    EXPECT_EQ(page->selection(), selected);

    // Each pasted object is an undo step of its own, so two steps take 6 objects to 4. The damaged
    // paste must have added no step, or the first Undo would be spent on it.
    page->taskList().Undo();
    page->taskList().Undo();
    EXPECT_EQ(page->objects().size(), 4);
}

TEST_F(PageCommands, CutPutsTheObjectOnTheClipboardAndDeletesItUndoably)
{
    select({c});
    ASSERT_TRUE(run(ID_EDIT_CUT));
    EXPECT_FALSE(page->FindObject(QStringLiteral("Gamma")));
    // Undo brings back the object but leaves the clipboard alone, so the paste that follows meets
    // a taken name and has to pick a new one.
    page->taskList().Undo();
    EXPECT_TRUE(page->FindObject(QStringLiteral("Gamma")));
    run(ID_EDIT_PASTE);
    EXPECT_TRUE(page->FindObject(QStringLiteral("Gamma1")) || page->FindObject(QStringLiteral("Gamma2")))
        << names().join(QLatin1Char(',')).toStdString();

    hooks.editorActive = true;
    select({a});
    // Removes what Cut left there, which would otherwise still be found by the check below.
    QGuiApplication::clipboard()->clear();
    run(ID_EDIT_COPY);
    EXPECT_FALSE(ProjectClipboard::current().hasFormat(objectFormat())) << "the Object Editor copies its own text";
}

TEST_F(PageCommands, FamilyNameAsksAgainAfterAnInvalidNameAndSetsItUndoably)
{
    select({a, b});
    // The first name starts with a digit: it costs one message and a second question, and Team is
    // then accepted.
    hooks.answers = QStringList{QStringLiteral("9lives"), QStringLiteral("Team")};
    ASSERT_TRUE(run(ID_FAMILY_NAME));
    EXPECT_EQ(hooks.asked, 2);
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(textProperty(a, QStringLiteral("FamilyName")), QStringLiteral("Team"));
    EXPECT_EQ(textProperty(b, QStringLiteral("FamilyName")), QStringLiteral("Team"));
    EXPECT_TRUE(page->HasFamilyName(QStringLiteral("Team")));
    // The name is set by one task per object, so two selected objects take two Undos.
    page->taskList().Undo();
    page->taskList().Undo();
    EXPECT_EQ(textProperty(a, QStringLiteral("FamilyName")), QString());

    // The scripted answers are used up by now, so the next question returns as cancelled.
    hooks.asked = 0;
    run(ID_FAMILY_NAME); // Cancel
    EXPECT_EQ(hooks.asked, 1);
    EXPECT_EQ(textProperty(a, QStringLiteral("FamilyName")), QString());
}

TEST_F(PageCommands, ACreatedControlObjectIsAnUndoableCreationAndAFailureIsReported)
{
    const quint32 next = project->PeekNextId();
    CDrawObj* timer = CreateControlObject(QString::fromLatin1(BuiltinClassIds::Timer), page);
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->GetId(), next);
    EXPECT_TRUE(page->objects().contains(timer));
    EXPECT_FALSE(timer->m_bVisibleAtRuntime) << "a timer is not seen at run time";
    EXPECT_EQ(page->taskList().GetUndoName(), QStringLiteral("Create"));
    CDrawObj* button = CreateControlObject(QString::fromLatin1(BuiltinClassIds::PushBtn), page);
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->m_bVisibleAtRuntime);
    const QString name = button->GetName();
    page->taskList().Undo();
    EXPECT_FALSE(page->FindObject(name));

    const int count = int(page->objects().size());
    // Empty text, empty braces, a well-formed but unregistered id and plain words all end alike: a
    // null result, one message and no object added.
    for (const char* bad : {"", "{}", "{00000000-0000-0000-0000-0000000000AA}", "not a class"}) {
        messages.shown.clear();
        EXPECT_FALSE(CreateControlObject(QString::fromLatin1(bad), page)) << bad;
        ASSERT_EQ(messages.shown.size(), 1) << bad;
        EXPECT_EQ(messages.shown[0].text, StringTable::text(PageStrings::IDS_FAILED_TO_CREATE_OBJECT));
    }
    EXPECT_EQ(page->objects().size(), count);
}

} // namespace
