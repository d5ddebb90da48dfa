/*
 * These tests put undoable tasks into a page's or project's task list, then undo and redo them and
 * compare the outcome with a snapshot taken before. A task is built from ids together with old and
 * new values, and adding it with true performs it at once. The page fixture starts with three
 * selected buttons and an empty list, so counts and menu texts refer only to what the test itself
 * adds. The project tests swap in a project class whose page commands move items out of their
 * folder and back, which lets page deletion and pasting run without the real commands.
 */
#include "PageFixture.h"

#include "platform/ui/CommandIds.h"
#include "project/CDrawObjList.h"
#include "project/CProjectTask.h"

#include <algorithm>
#include <functional>

namespace {

// An object without a Text property gives an empty string, so it can be part of a snapshot too.
QString textOf(CDrawObj* obj)
{
    CPropInfo info;
    return obj->GetPropertyInfoByName(QStringLiteral("Text"), info) ? info.m_strValue : QString();
}

// The page as the tasks leave it: every object's id, name, rectangle and text.
QString state(CDocPage* page)
{
    QStringList out;
    for (CDrawObj* obj : page->objects()) {
        // The page object is left out because the tasks under test work on the objects placed on
        // the page.
        if (obj == page->pageObject())
            continue;
        const PageRect& r = obj->m_rect;
        out << QStringLiteral("%1 %2 %3,%4,%5,%6 %7")
                   .arg(obj->GetId())
                   .arg(obj->GetName())
                   .arg(r.left)
                   .arg(r.top)
                   .arg(r.right)
                   .arg(r.bottom)
                   .arg(textOf(obj));
    }
    // Sorting makes the snapshot independent of stacking order. Undoing a deletion brings objects
    // back on top, which would otherwise make an equal page look different.
    std::sort(out.begin(), out.end());
    return out.join(QLatin1String("; "));
}

// Records what the to-do tasks install.
class RecordingApplier : public ToDoListApplier
{
public:
    void ApplyToDoList(CDocPage*, quint32 id, const QString& event, const QString& condition, bool thenList,
                       const QStringList& list, int row) override
    {
        // The two-argument call fills %2 and %3 together, and the flag prints as 1 or 0. For an
        // object with id 7 a record could read: 7 Click Do Always 1 [new] 2, where the last number
        // is the row.
        applied << QStringLiteral("%1 %2 %3 %4 [%5] %6")
                       .arg(id)
                       .arg(event, condition)
                       .arg(thenList)
                       .arg(list.join(QLatin1Char(',')))
                       .arg(row);
    }
    QStringList applied;
};

class Tasks : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        newProject();
        page = open(page1);
        a = place(page, BuiltinClassIds::PushBtn, rectOf(10, 10, 100, 30), QStringLiteral("A"));
        b = place(page, BuiltinClassIds::PushBtn, rectOf(50, 100, 80, 20), QStringLiteral("B"));
        c = place(page, BuiltinClassIds::PushBtn, rectOf(200, 300, 60, 40), QStringLiteral("C"));
        // Placing an object records a creation task. Those three are dropped here so that each
        // test starts with nothing to undo.
        page->taskList().RemoveAll();
        // The order of selection matters: the object selected last, C, is the reference for
        // aligning and sizing.
        page->SelectObject(a, nullptr, false);
        page->SelectObject(b, nullptr, true);
        page->SelectObject(c, nullptr, true);
    }
    CTaskList& list() { return page->taskList(); }
    QString undoMenu()
    {
        // The menu state is asked for through the same update call that the user interface uses.
        // The prefix puts the enabled state and the text into one comparable string.
        CmdUI ui(ID_EDIT_UNDO);
        EXPECT_TRUE(page->OnUpdateCmdUI(ui));
        return (ui.enabled() ? QStringLiteral("on ") : QStringLiteral("off ")) + ui.text();
    }
    QString redoMenu()
    {
        CmdUI ui(ID_EDIT_REDO);
        EXPECT_TRUE(page->OnUpdateCmdUI(ui));
        return (ui.enabled() ? QStringLiteral("on ") : QStringLiteral("off ")) + ui.text();
    }

    CDocPage* page = nullptr;
    CDrawObj* a = nullptr;
    CDrawObj* b = nullptr;
    CDrawObj* c = nullptr;
};

struct TaskCase {
    const char* name;
    const char* menuName;
    // The task is made by a function, not stored ready-made, because the parameters are set up
    // before the fixture has placed any object. Ids and rectangles exist only once SetUp has run.
    std::function<CTask*(CDocPage*, CDrawObj*, CDrawObj*, CDrawObj*)> make;
};

class EveryPageTask : public Tasks, public ::testing::WithParamInterface<TaskCase>
{
};

} // namespace

TEST_P(EveryPageTask, DoesUndoesAndRedoes)
{
    const QString before = state(page);
    // With true the list performs the task as it takes it, so the page has already changed when
    // the next snapshot is made.
    page->taskList().AddTask(GetParam().make(page, a, b, c), true);
    const QString after = state(page);
    EXPECT_NE(after, before);
    // The menu name comes from the task and can differ from the case name: moving several objects
    // also shows as Move.
    EXPECT_EQ(undoMenu(), QStringLiteral("on &Undo %1 \tCtrl+Z").arg(QString::fromLatin1(GetParam().menuName)));
    EXPECT_TRUE(project->IsModified());

    list().Undo();
    EXPECT_EQ(state(page), before);
    EXPECT_EQ(redoMenu(), QStringLiteral("on &Redo %1 \tCtrl+Y").arg(QString::fromLatin1(GetParam().menuName)));
    // The first undo calls the list directly, while the redo and second undo go through the page's
    // command handler, so both routes have to give the same states.
    EXPECT_TRUE(page->OnCmdMsg(ID_EDIT_REDO));
    EXPECT_EQ(state(page), after);
    EXPECT_TRUE(page->OnCmdMsg(ID_EDIT_UNDO));
    EXPECT_EQ(state(page), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryPageTask,
    ::testing::Values(
        TaskCase{"Move", "Move",
                 [](CDocPage*, CDrawObj* a, CDrawObj*, CDrawObj*) -> CTask* {
                     // The old rectangle comes before the new one. The size stays at 100 by 30, so
                     // only the position changes.
                     return new CPageTaskMoveObj(a->GetId(), a->m_rect, rectOf(0, 0, 100, 30));
                 }},
        TaskCase{"Resize", "Resize",
                 [](CDocPage*, CDrawObj*, CDrawObj* b, CDrawObj*) -> CTask* {
                     return new CPageTaskResizeObj(b->GetId(), b->m_rect, rectOf(50, 100, 120, 60));
                 }},
        TaskCase{"MoveMultiple", "Move",
                 [](CDocPage*, CDrawObj* a, CDrawObj* b, CDrawObj*) -> CTask* {
                     // The first rectangle is the box around both objects: A covers 10,10 to
                     // 110,40 and B covers 50,100 to 130,120, which together give 10,10 to
                     // 130,120.
                     const PageRect bounds{10, 10, 130, 120};
                     return new CPageTaskMoveMultipleObj({a->GetId(), b->GetId()}, bounds, PageRect{15, 7, 135, 130});
                 }},
        TaskCase{"Align", "Alignment",
                 [](CDocPage*, CDrawObj* a, CDrawObj* b, CDrawObj*) -> CTask* {
                     // Each record carries its own object's id, old rectangle and new rectangle,
                     // so one task can move several objects and put each back.
                     return new CPageTaskAlignObj({new CAlignObjData(b->GetId(), b->m_rect, rectOf(200, 100, 80, 20)),
                                                   new CAlignObjData(a->GetId(), a->m_rect, rectOf(200, 10, 100, 30))});
                 }},
        TaskCase{"SetProperty", "Set Text Property",
                 [](CDocPage*, CDrawObj* a, CDrawObj*, CDrawObj*) -> CTask* {
                     // Here the new value comes before the old one, the reverse of the rectangle
                     // tasks. Swapping them would make the task set the text that is already
                     // there.
                     return new CPageTaskSetProperty(nullptr, a->GetId(), QStringLiteral("Text"), QStringLiteral("Later"), textOf(a));
                 }},
        TaskCase{"Delete", "Delete",
                 [](CDocPage* page, CDrawObj*, CDrawObj*, CDrawObj*) -> CTask* { return new CPageTaskDeleteObj(page->selection()); }}),
    [](const ::testing::TestParamInfo<TaskCase>& info) { return std::string(info.param.name); });

TEST_F(Tasks, ACreationIsUndoneAndRedoneWithItsIdAndAPasteOfThreeTakesThreeUndos)
{
    const QString before = state(page);
    CDrawObj* d = place(page, BuiltinClassIds::CheckBox, rectOf(1, 2, 30, 30), QStringLiteral("D"));
    const quint32 id = d->GetId();
    // The text is set on the object directly, so the creation stays the latest task. The undo must
    // therefore save the object as it is at that moment, not as it was created, or the redo would
    // lose the text.
    ASSERT_TRUE(setTextProperty(d, QStringLiteral("Text"), QStringLiteral("kept")));
    const QString created = state(page);
    EXPECT_EQ(list().GetUndoName(), QStringLiteral("Create"));
    list().Undo();
    EXPECT_EQ(state(page), before);
    list().Redo();
    EXPECT_EQ(state(page), created) << "back with its id, name, rectangle and state";
    ASSERT_TRUE(page->objects().FindObjectById(id));

    list().RemoveAll();
    page->SelectAll(nullptr);
    const QString all = state(page);
    page->DuplicateSelection();
    // Four objects plus their four copies and the page object make nine. Each copy is a task of
    // its own, so it takes four undos to remove them all.
    EXPECT_EQ(page->objects().size(), 9);
    EXPECT_EQ(list().count(), 4);
    for (int i = 0; i < 4; ++i)
        list().Undo();
    EXPECT_EQ(state(page), all);
    EXPECT_FALSE(list().CanUndo());
}

TEST_F(Tasks, UndoingADeletionRestoresTheIdsAtTheTop)
{
    // The ids are noted first because the deletion removes the objects. After the undo they are
    // looked up by position and compared by id, not through the old pointers.
    const QList<quint32> ids{a->GetId(), b->GetId(), c->GetId()};
    CDrawObjList two;
    two << a << b;
    list().AddTask(new CPageTaskDeleteObj(two), true);
    // Only the page object and C are left.
    EXPECT_EQ(page->objects().size(), 2);
    list().Undo();
    ASSERT_EQ(page->objects().size(), 4);
    // The restored objects come back on top: C now lies behind them.
    EXPECT_EQ(page->objects()[1]->GetId(), ids[2]);
    EXPECT_EQ(page->objects()[2]->GetId(), ids[0]);
    EXPECT_EQ(page->objects()[3]->GetId(), ids[1]);
    EXPECT_EQ(page->objects()[3]->m_nZIndex, 3);
}

TEST_F(Tasks, ANewTaskDropsTheRedoTailAndAnEmptyOneIsNotRecorded)
{
    // With no task there is no name to insert, which leaves two blanks before the tab.
    EXPECT_EQ(undoMenu(), QStringLiteral("off &Undo  \tCtrl+Z"));
    EXPECT_EQ(redoMenu(), QStringLiteral("off &Redo  \tCtrl+Y"));
    // With nothing to undo even an empty task is recorded.
    list().AddTask(new CPageTaskMoveObj(a->GetId(), a->m_rect, a->m_rect), true);
    EXPECT_EQ(list().count(), 1);
    list().AddTask(new CPageTaskMoveObj(a->GetId(), a->m_rect, rectOf(1, 1, 100, 30)), true);
    list().AddTask(new CPageTaskResizeObj(b->GetId(), b->m_rect, rectOf(50, 100, 10, 10)), true);
    list().Undo();
    list().Undo();
    EXPECT_TRUE(list().CanRedo());
    // The list held three tasks, of which two were undone. Adding a new one discards those two and
    // leaves the first plus this one, so the count is 2.
    list().AddTask(new CPageTaskMoveObj(c->GetId(), c->m_rect, rectOf(0, 0, 60, 40)), true);
    EXPECT_EQ(list().count(), 2) << "the two undone tasks are gone";
    EXPECT_FALSE(list().CanRedo());
    EXPECT_TRUE(a->m_rect == rectOf(10, 10, 100, 30));

    // Both flags are cleared after the setup edits, so the checks below can show that an empty
    // task does not set them. The qualified call uses the base class's version for the page.
    page->Document::SetModifiedFlag(false);
    project->SetModifiedFlag(false);
    struct Empty {
        const char* what;
        CTask* task;
    };
    // Each task has equal old and new values. Unlike at the start of the test there is now
    // something to undo, so none of them is added and the earlier Move stays the latest name.
    const Empty empties[] = {
        {"same rectangle", new CPageTaskMoveObj(a->GetId(), a->m_rect, a->m_rect)},
        {"same text", new CPageTaskSetProperty(nullptr, a->GetId(), QStringLiteral("Text"), textOf(a), textOf(a))},
        {"same list", new CPageTaskToDoList(nullptr, a->GetId(), QStringLiteral("Create"), QString(), true, {QStringLiteral("l")}, 0,
                                            {QStringLiteral("l")}, 0, QStringLiteral("To Do"))},
    };
    for (const Empty& e : empties) {
        list().AddTask(e.task, true);
        EXPECT_EQ(list().count(), 2) << e.what;
        EXPECT_EQ(list().GetUndoName(), QStringLiteral("Move")) << e.what;
    }
    EXPECT_FALSE(project->IsModified());
    EXPECT_FALSE(page->IsModified());
    // An object never placed before: the task is empty yet still performed.
    list().AddTask(new CPageTaskResizeObj(a->GetId(), PageRect{}, rectOf(3, 3, 3, 3)), true);
    // An empty old rectangle makes the task count as empty, so the list does not grow, yet the
    // object still receives the new rectangle. Being recorded and being performed are separate
    // decisions.
    EXPECT_EQ(list().count(), 2);
    EXPECT_TRUE(a->m_rect == rectOf(3, 3, 3, 3));

    // A change of case is a change.
    list().AddTask(new CPageTaskSetProperty(nullptr, a->GetId(), QStringLiteral("Text"), QStringLiteral("Go"), QStringLiteral("GO")), true);
    EXPECT_EQ(list().count(), 3);
}

TEST_F(Tasks, UndoNeverClearsTheModifiedFlag)
{
    list().AddTask(new CPageTaskMoveObj(a->GetId(), a->m_rect, rectOf(1, 1, 100, 30)), true);
    list().Undo();
    EXPECT_TRUE(project->IsModified());
    // Emptying the list must not be taken as a return to the saved state either. Only the list is
    // gone; the edits are still in the page.
    list().RemoveAll();
    list().Undo(); // nothing to undo: the unsaved edits stay unsaved
    EXPECT_TRUE(project->IsModified());
    EXPECT_TRUE(page->IsModified());
}

TEST_F(Tasks, TasksFindTheirObjectsByIdAndPassOverVanishedOnes)
{
    // Two tasks are recorded, first a move of B and then an alignment of C and A. The edits that
    // follow bypass the list, so neither task learns of them.
    list().AddTask(new CPageTaskMoveObj(b->GetId(), b->m_rect, rectOf(0, 0, 80, 20)), true);
    list().AddTask(new CPageTaskAlignObj({new CAlignObjData(c->GetId(), c->m_rect, rectOf(7, 300, 60, 40)),
                                          new CAlignObjData(a->GetId(), a->m_rect, rectOf(7, 10, 100, 30))}),
                   true);
    // Other edits reorder and remove objects behind the tasks' backs.
    page->objects().BringToFront(b);
    page->objects().SendToBack(c);
    page->objects().RenumberZOrder();
    CDrawObjList gone;
    gone << a;
    page->DeleteObjects(gone);
    // The latest task is undone first. Its record for A finds no object and is skipped, but C must
    // still be restored.
    list().Undo();
    EXPECT_TRUE(c->m_rect == rectOf(200, 300, 60, 40));
    list().Undo();
    EXPECT_TRUE(b->m_rect == rectOf(50, 100, 80, 20));
    // Redo runs in the original order, the move of B and then the alignment, and again passes over
    // A.
    list().Redo();
    list().Redo();
    EXPECT_TRUE(b->m_rect == rectOf(0, 0, 80, 20));
    EXPECT_TRUE(c->m_rect == rectOf(7, 300, 60, 40));

    // Every kind with its object gone: nothing happens and nothing breaks.
    const quint32 missing = 0x7FFF0000u;
    const QString before = state(page);
    QList<CTask*> orphans{
        new CPageTaskMoveObj(missing, rectOf(0, 0, 1, 1), rectOf(2, 2, 1, 1)),
        new CPageTaskMoveMultipleObj({missing}, rectOf(0, 0, 1, 1), rectOf(2, 2, 1, 1)),
        new CPageTaskSetProperty(nullptr, missing, QStringLiteral("Text"), QStringLiteral("a"), QStringLiteral("b")),
        new CPageTaskCreateObj(missing),
        new CPageTaskAlignObj({new CAlignObjData(missing, rectOf(0, 0, 1, 1), rectOf(2, 2, 1, 1))}),
    };
    // A deletion of an empty list is the matching case for a task that holds objects instead of a
    // single id.
    CDrawObjList none;
    orphans << new CPageTaskDeleteObj(none);
    // Each task goes through all three steps, since performing, undoing and redoing each look up
    // the object anew.
    for (CTask* task : orphans) {
        list().AddTask(task, true);
        list().Undo();
        list().Redo();
    }
    EXPECT_EQ(state(page), before);
}

TEST_F(Tasks, ARefusedRemovalNeverLeavesTwoObjectsOfOneId)
{
    const quint32 id = a->GetId();
    CDrawObjList one;
    one << a;
    // The image is taken without removing the object, so pasting it meets an id that is already in
    // use.
    const QByteArray image = page->CopyObjectsToMemory(one);
    // The object is still on the page (as when the family question was cancelled).
    ASSERT_TRUE(page->PasteObjects(image, false));
    // The count accepts either outcome, a skipped object or a copy under a new id, as long as the
    // id stays unique on the page.
    int count = 0;
    for (CDrawObj* obj : page->objects())
        count += obj->GetId() == id ? 1 : 0;
    EXPECT_EQ(count, 1);
}

TEST_F(Tasks, ToDoListTasksInstallTheirListsThroughTheToDoPage)
{
    RecordingApplier applier;
    // The new list and its row come first, then the old list and its row, and the last argument is
    // the name shown for undo. The task calls the applier again on undo and redo, so the applier
    // has to live that long.
    list().AddTask(new CPageTaskToDoList(&applier, a->GetId(), QStringLiteral("Click"), QStringLiteral("Do Always"), true,
                                         {QStringLiteral("new")}, 2, {QStringLiteral("old"), QStringLiteral("older")}, 1,
                                         QStringLiteral("Add Action")),
                   true);
    EXPECT_EQ(list().GetUndoName(), QStringLiteral("Add Action"));
    list().Undo();
    list().Redo();
    const QString id = QString::number(a->GetId());
    // Doing and redoing install the new list with row 2, undoing installs the old one with row 1.
    // Object, event and condition are the same in all three calls.
    EXPECT_EQ(applier.applied, (QStringList{id + QStringLiteral(" Click Do Always 1 [new] 2"),
                                            id + QStringLiteral(" Click Do Always 1 [old,older] 1"),
                                            id + QStringLiteral(" Click Do Always 1 [new] 2")}));
}

TEST_F(Tasks, AlignmentAndCentringBuildTheirRecordsFromThePrimarySelection)
{
    // A, B, C selected in that order: C is the reference.
    page->selection().AlignLeft();
    ASSERT_EQ(list().count(), 1);
    // The left edge of C is 200. A and B take it over and keep their top and size, and C does not
    // move; the whole alignment is a single task.
    EXPECT_TRUE(a->m_rect == rectOf(200, 10, 100, 30));
    EXPECT_TRUE(b->m_rect == rectOf(200, 100, 80, 20));
    EXPECT_TRUE(c->m_rect == rectOf(200, 300, 60, 40));
    list().Undo();

    // With A and B fixed in size only C could be sized, and C is the reference. The count stays at
    // 1 because the undone alignment is still in the list for redo.
    b->m_bResizable = false;
    a->m_bResizable = false;
    page->selection().MakeSameSize();
    EXPECT_EQ(list().count(), 1) << "no task when nothing could be sized";
    a->m_bResizable = true;
    page->selection().MakeSameWidth();
    // A takes the width of C, 60 in place of 100, and keeps its height of 30.
    EXPECT_TRUE(a->m_rect == rectOf(10, 10, 60, 30));
    list().Undo();

    page->DeselectAll(nullptr, false);
    a->SetRect(PageRect{10, 10, 110, 40});
    page->SelectObject(a, nullptr, false);
    page->selection().CenterHorizontally(640);
    // A is 100 wide, so centring it in 640 gives (640 - 100) / 2 = 270.
    EXPECT_EQ(a->m_rect.left, 270);
    EXPECT_EQ(list().GetUndoName(), QStringLiteral("Alignment"));
}

namespace {
// A project whose page commands move page items out of their folder and back.
class PagedProject : public CDocProject
{
public:
    int RemovePageItem(CProjItemPage* item, QList<quint32>& dependents) override
    {
        // The caller's list is emptied because this class reports no dependent pages.
        dependents.clear();
        // The cast gives both branches of the conditional one pointer type, since the two folders
        // are of different classes.
        CProjItem* folder = item->m_bBackground ? static_cast<CProjItem*>(backgroundsFolder()) : pagesFolder();
        // The position has to be read before the child is removed; afterwards the search would
        // find nothing and return -1. It is returned so that it can be handed to InsertPageItem
        // later.
        const int index = int(folder->children().indexOf(item));
        folder->RemoveChild(item);
        item->m_nIndex = -1;
        SetModifiedFlag(true);
        return index;
    }
    bool InsertPageItem(CProjItemPage* item, int index, const QList<quint32>&) override
    {
        // The folder is chosen by the same flag as in the removal, so a page goes back to the
        // folder it came from.
        CProjItem* folder = item->m_bBackground ? static_cast<CProjItem*>(backgroundsFolder()) : pagesFolder();
        folder->AddChild(item, item->GetName());
        item->m_nIndex = index;
        SetModifiedFlag(true);
        return true;
    }
    CProjItemPage* PastePageFromClipboard() override
    {
        // A null result tells the paste task that there was nothing to paste.
        if (!clipboardHasPage)
            return nullptr;
        return pagesFolder()->AddNewPage(QStringLiteral("Pasted"));
    }
    bool clipboardHasPage = true;
};

class ProjectTasks : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        auto doc = std::make_unique<PagedProject>();
        // The raw pointer is taken before the move, which leaves doc empty. It owns nothing and
        // only gives the tests access to the clipboard switch.
        paged = doc.get();
        project = std::move(doc);
        ASSERT_TRUE(project->OnNewDocument());
        // The fixture's page pointer is set again because it must refer to a page of the new
        // project.
        page1 = project->pagesFolder()->AddNewPage(QStringLiteral("Page1"));
    }
    // Only pointers are compared, so this also works for an item that is currently outside the
    // folder.
    bool inFolder(CProjItemPage* item) const { return project->pagesFolder()->children().contains(item); }
    PagedProject* paged = nullptr;
};
}

TEST_F(ProjectTasks, APageDeletionIsUndoneAndCannotBeRedoneWhileThePageIsOpen)
{
    CTaskList& list = project->taskList();
    // The deletion takes the item out of its folder but does not destroy it, which is why page1
    // can still be used after the undo.
    list.AddTask(new CProjTaskDeletePage(page1, project.get()), true);
    EXPECT_FALSE(inFolder(page1));
    EXPECT_EQ(list.GetUndoName(), QStringLiteral("Delete"));
    list.Undo();
    EXPECT_TRUE(inFolder(page1));
    ASSERT_TRUE(open(page1));
    // Redoing would remove a page whose document is in use, so the list refuses until the document
    // is closed.
    EXPECT_FALSE(list.CanRedo()) << "the page is open again";
    ProjectHost::current().closePageDocument(page1->GetDocument());
    EXPECT_TRUE(list.CanRedo());
    list.Redo();
    EXPECT_FALSE(inFolder(page1));
}

TEST_F(ProjectTasks, APastedPageCannotBeUndoneWhileItIsOpenOrWhenNothingWasPasted)
{
    CTaskList& list = project->taskList();
    list.AddTask(new CProjTaskPastePage(project.get()), true);
    auto* pasted = static_cast<CProjItemPage*>(CProjItem::FindByName(QStringLiteral("Pasted")));
    ASSERT_TRUE(pasted);
    ASSERT_TRUE(open(pasted));
    // The same rule applies in the other direction: undoing a paste removes the page, so an open
    // document blocks it.
    EXPECT_FALSE(list.CanUndo());
    ProjectHost::current().closePageDocument(pasted->GetDocument());
    list.Undo();
    EXPECT_FALSE(inFolder(pasted));
    list.Redo();
    EXPECT_TRUE(inFolder(pasted)) << "a redo puts the same item back";
    // Pasting afresh on redo would add another page under a new name, so the absence of Pasted1
    // confirms that the first item was reused.
    EXPECT_EQ(CProjItem::FindByName(QStringLiteral("Pasted1")), nullptr);

    paged->clipboardHasPage = false;
    list.AddTask(new CProjTaskPastePage(project.get()), true);
    // A paste that yielded no page has nothing to take back, so undo is not offered even though an
    // earlier paste succeeded.
    EXPECT_FALSE(list.CanUndo());
}

TEST_F(ProjectTasks, PagePropertiesAreUndoneAndTheListIsEmptiedBySaving)
{
    CTaskList& list = project->taskList();
    list.AddTask(new CProjTaskSetProperty(nullptr, page1->GetId(), QStringLiteral("DrawStyle"), QStringLiteral("Center"),
                                          QStringLiteral("Clip")),
                 true);
    // Center is stored as 3 and Clip as 0, so the undo below brings back 0 by setting the old
    // name.
    EXPECT_EQ(page1->m_nDrawStyle, 3);
    EXPECT_EQ(list.GetUndoName(), QStringLiteral("Set DrawStyle Property"));
    list.Undo();
    EXPECT_EQ(page1->m_nDrawStyle, 0);
    list.Redo();
    list.AddTask(new CProjTaskDeletePage(page1, project.get()), true);
    EXPECT_EQ(list.count(), 2);
    // Until now the deletion task kept the removed page available for undo. Saving ends that, so
    // page1 must not be used after this call and the page is looked up by name.
    ASSERT_TRUE(project->OnSaveDocument(file(QStringLiteral("purged.plv"))));
    EXPECT_EQ(list.count(), 0) << "the deleted page went with the save, and the tasks that held it";
    EXPECT_EQ(CProjItem::FindByName(QStringLiteral("Page1")), nullptr);
}
