/*
 * Drives a whole animation document through opening, editing, saving, closing, selecting and path
 * editing, with its file, editor link, views and message boxes replaced by recording fakes. The
 * fixture opens an animation from the fake file, so a test starts from an unmodified document
 * holding the stage, A and B. Edits go in as tasks or property records, and the test then compares
 * the document's flags and lists with what the fakes recorded. Answers to message boxes have to be
 * queued before the call that asks, and recordings left by earlier steps cleared where a test
 * counts new ones.
 */
#include "DocTestSupport.h"

#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CPageTaskMoveObj.h"
#include "animation/CPageTaskResizeObj.h"
#include "animation/CPathDialogLink.h"
#include "animation/DocStringIds.h"
#include "animation/PropIds.h"
#include "platform/MessageService.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// C++ constructs base classes before members, so the strings are loaded before doc is constructed.
// Loading them in SetUp would come too late for that.
struct Loaded {
    Loaded() { LoadAnimatorStrings(); }
};

// An animation opened from a (fake) file with objects A and B.
class Document : public ::testing::Test, private Loaded
{
protected:
    void SetUp() override
    {
        io.toRead = QStringList {"A", "B"};
        ASSERT_TRUE(doc.OpenAnimation("/anim/Movie.pva"));
        doc.AddView(&view);
        a = doc.GetLayerList().FindObjectByName("A");
        b = doc.GetLayerList().FindObjectByName("B");
        ASSERT_TRUE(a && b);
        link.linked = false;
        doc.SetEditorLink(&link);
    }
    // Goes through a task, not straight to the object, so the step lands on whichever list
    // GetTaskList() returns at that moment: the main list, or the path list in path edit mode. The
    // task is handed over to the list and not deleted here.
    void move(CAnimObject* o, int dx)
    {
        CRect to = o->GetRect();
        to.OffsetRect(dx, 0);
        doc.GetTaskList().Execute(new CPageTaskMoveObj(o->GetId(), o->GetRect(), to));
    }

    RecordingMessageService messages;
    FakeFileIO io;
    RecordingEditorLink link;
    CDocAnimator doc;
    RecordingView view;
    CAnimObject* a = nullptr;
    CAnimObject* b = nullptr;
};

TEST_F(Document, OpenFillsTheDocumentUnmodified)
{
    EXPECT_TRUE(doc.IsOpen());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.IsChangedSinceBuild());
    EXPECT_EQ(doc.GetName(), "Movie");
    EXPECT_EQ(doc.GetFolder(), "/anim");
    EXPECT_EQ(doc.GetMediaImporter().GetFolder(), "/anim");
    EXPECT_EQ(doc.GetAnimationPath(), "/anim/Movie.pva");
    EXPECT_EQ(doc.GetLayerList().GetHead(), doc.GetStage());
    EXPECT_EQ(doc.GetTimeline().GetCurrentFrame(), 1);
}

TEST_F(Document, ModifiedFlagFollowsTheSavedState)
{
    // Each step acts on what the steps before it left, so a row cannot be moved or removed on its
    // own.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool modified;
    };
    CAnimTaskList& tasks = doc.GetTaskList();
    // The flag follows the distance from the save in the task list. The first save comes with two
    // tasks done: undoing to one or to none sets the flag, and redoing to two clears it. SetLoop
    // is not a task, so neither undo nor redo clears the flag after it; only the next save does.
    // That save again has two tasks done. Undoing one and making a new move drops the undone task,
    // so the saved state can no longer be reached from the list.
    const QList<Step> steps = {
        {"move A", [&] { move(a, 5); }, true},
        {"undo to the file's state", [&] { tasks.Undo(); }, false},
        {"redo", [&] { tasks.Redo(); }, true},
        {"move B", [&] { move(b, 5); }, true},
        {"save", [&] { ASSERT_TRUE(doc.Save()); }, false},
        {"undo past the save", [&] { tasks.Undo(); }, true},
        {"undo to the start", [&] { tasks.Undo(); }, true},
        {"redo", [&] { tasks.Redo(); }, true},
        {"redo to the save", [&] { tasks.Redo(); }, false},
        {"an edit outside the lists", [&] { doc.GetTimeline().SetLoop(false); }, true},
        {"undo", [&] { tasks.Undo(); }, true},
        {"redo", [&] { tasks.Redo(); }, true},
        {"save again", [&] { ASSERT_TRUE(doc.Save()); }, false},
        {"undo", [&] { tasks.Undo(); }, true},
        {"a new task drops the saved state from the redo tail", [&] { move(a, 1); }, true},
        {"undo", [&] { tasks.Undo(); }, true},
        {"save once more", [&] { ASSERT_TRUE(doc.Save()); }, false},
        {"a task taken for empty that changes the content",
         [&] { tasks.Execute(new CPageTaskResizeObj(b->GetId(), CRect(), CRect(1, 1, 5, 5))); }, true},
        {"undo", [&] { tasks.Undo(); }, true},
        {"redo", [&] { tasks.Redo(); }, true},
    };
    // The last three steps cover a change that leaves no ordinary entry in the list. If the resize
    // were one, the undo after it would lead straight back to the save and clear the flag; the
    // table expects the flag to stay set.
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(doc.IsModified(), s.modified) << s.what;
        if (s.modified) {
            EXPECT_TRUE(doc.IsChangedSinceBuild()) << s.what;
        }
    }
}

// Getting back to the saved state clears the modified flag but must leave the build flag set, as
// the file and the build can hold different states. SetChangedSinceBuild(false) stands for a
// finished build. In the first half the undo must not clear the flag that the move set; in the
// second the redo has to set it by itself.
TEST_F(Document, UndoAndRedoAlwaysCallForARebuild)
{
    move(a, 5);
    ASSERT_TRUE(doc.Save());
    doc.SetChangedSinceBuild(false);
    move(a, 5);
    doc.GetTaskList().Undo();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.IsChangedSinceBuild()) << "the last build may have included the undone edit";

    // Built while the move was undone, then redone back to what the file
    // holds: the file is current, the build is not.
    doc.GetTaskList().Redo();
    ASSERT_TRUE(doc.Save());
    doc.GetTaskList().Undo();
    doc.SetChangedSinceBuild(false);
    doc.GetTaskList().Redo();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.IsChangedSinceBuild()) << "the build shows the undone state";
}

TEST_F(Document, PathEditsCountTowardsTheModifiedFlag)
{
    doc.SetPathEditMode(true);
    ASSERT_EQ(&doc.GetTaskList(), &doc.GetPathTaskList());
    move(a, 3);
    EXPECT_TRUE(doc.IsModified());
    doc.GetTaskList().Undo();
    EXPECT_FALSE(doc.IsModified()) << "both lists are back where the file was saved";
    move(a, 3);
    doc.SetPathEditMode(false);
    EXPECT_EQ(&doc.GetTaskList(), &doc.GetMainTaskList());
    // The path edit stays in the content but left no entry in the main list, so nothing there can
    // lead back to the file and the flag has to stay set.
    EXPECT_FALSE(doc.GetMainTaskList().CanUndo());
    EXPECT_TRUE(doc.IsModified());
}

// Undo normally clears the flag at the saved state, but a new animation has no such state to
// return to. A and B are out of the layer list by now, where the count of 1 is the stage alone, so
// the test makes its own object to move.
TEST_F(Document, NewAnimationStartsModifiedAndStaysSoThroughUndo)
{
    messages.answers << IDNO;
    ASSERT_TRUE(doc.NewAnimation("/other", "Banner", 640, 480));
    EXPECT_TRUE(doc.IsModified()) << "it has no file yet";
    EXPECT_EQ(doc.GetStage()->GetWidth(), 640);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
    CAnimObject* o = doc.NewObject(CAnimObject::ClassText, CRect(0, 0, 10, 10));
    doc.AddObject(o);
    move(o, 4);
    doc.GetTaskList().Undo();
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(Document, FailedSaveIsReportedAndKeepsEverything)
{
    // The fixture turns the link off. Without turning it on here, the check that a failed save
    // sends no events would pass for the wrong reason.
    link.linked = true;
    move(a, 5);
    io.failWrites = true;
    EXPECT_FALSE(doc.Save());
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, StringTable::format(IDS_SAVE_FAILED, "/anim/Movie.pva"));
    EXPECT_TRUE(link.events.isEmpty()) << "the editor is not told of a save that did not happen";

    io.failWrites = false;
    EXPECT_TRUE(doc.Save());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(io.written, (QStringList {"/anim/Movie.pva", "Stage", "A", "B"}));
    EXPECT_EQ(link.events, (QStringList {"close", "show editor", "notice 2"}));
}

TEST_F(Document, SaveReplacesTheExtension)
{
    EXPECT_TRUE(doc.OnSaveDocument("/elsewhere/Copy.txt"));
    EXPECT_EQ(io.written.value(0), "/elsewhere/Copy.pva");
    EXPECT_TRUE(link.events.isEmpty()) << "not linked";
}

TEST_F(Document, CloseAsksOnlyWhenModified)
{
    struct Case {
        const char* what;
        bool modify;
        int answer;
        bool failSave;
        bool closed;
        int messages;
        bool written;
    };
    for (const Case& c : {Case {"unmodified", false, 0, false, true, 0, false},
                          Case {"no discards", true, IDNO, false, true, 1, false},
                          Case {"cancel keeps", true, IDCANCEL, false, false, 1, false},
                          Case {"yes saves", true, IDYES, false, true, 1, true},
                          Case {"yes with a failing save keeps", true, IDYES, true, false, 2, false}}) {
        SCOPED_TRACE(c.what);
        io.toRead = QStringList {"A", "B"};
        io.failWrites = false;
        // "cancel keeps" and the failing save leave a modified document open. The queued IDNO lets
        // the next case open its file without saving that one.
        messages.answers.clear();
        messages.answers << IDNO;
        ASSERT_TRUE(doc.OpenAnimation("/anim/Movie.pva"));
        // The earlier pointer belonged to the animation that has just been replaced, so A has to
        // be looked up again before it is moved.
        a = doc.GetLayerList().FindObjectByName("A");
        if (c.modify)
            move(a, 5);
        messages.shown.clear();
        messages.answers.clear();
        messages.answers << c.answer;
        io.written.clear();
        io.failWrites = c.failSave;
        EXPECT_EQ(doc.Close(), c.closed);
        EXPECT_EQ(messages.shown.size(), c.messages);
        if (c.messages > 0) {
            EXPECT_EQ(messages.shown[0].text, StringTable::format(IDS_SAVE_CHANGES, "Movie"));
        }
        EXPECT_EQ(!io.written.isEmpty(), c.written);
        EXPECT_EQ(doc.IsOpen(), !c.closed);
        EXPECT_EQ(doc.GetLayerList().GetCount(), c.closed ? 0 : 3);
        if (!c.closed) {
            EXPECT_TRUE(doc.IsModified());
            EXPECT_TRUE(doc.GetMainTaskList().CanUndo());
        } else {
            EXPECT_FALSE(doc.IsModified());
            EXPECT_EQ(view.hints.last().hint, UpdateHint::Closed);
        }
    }
}

// Movie is open when this starts. A failed open does not fall back to it: the layer list ends up
// empty, without even a stage, and the views are told so.
TEST_F(Document, FailedOpenLeavesNothingOpen)
{
    io.failReads = true;
    EXPECT_FALSE(doc.OpenAnimation("/anim/Broken.pva"));
    EXPECT_FALSE(doc.IsOpen());
    EXPECT_EQ(doc.GetLayerList().GetCount(), 0);
    EXPECT_EQ(view.hints.last().hint, UpdateHint::Closed);
}

TEST_F(Document, LinkedDocumentSaysClosedWhenDestroyed)
{
    RecordingEditorLink linked;
    {
        CDocAnimator other;
        other.SetEditorLink(&linked);
    }
    EXPECT_EQ(linked.events, (QStringList {"notice 3"}));
}

TEST_F(Document, ObjectsAddedWithoutAnOpenAnimationSendNoHint)
{
    messages.answers << IDNO;
    ASSERT_TRUE(doc.Close());
    view.hints.clear();
    CAnimObject* o = doc.NewObject(CAnimObject::ClassText, CRect());
    doc.AddObject(o);
    EXPECT_EQ(view.count(UpdateHint::ObjectAdded), 0);
    doc.RemoveObject(o, true);
    EXPECT_EQ(view.count(UpdateHint::ObjectRemoved), 1);
    EXPECT_EQ(doc.GetCurrentObject(), nullptr);
    // RemoveObject takes the object out of the document without destroying it, so the test is left
    // to release it.
    o->Delete();
}

TEST_F(Document, SelectionHintsAndRules)
{
    RecordingView sender;
    doc.SelectObject(a, &sender);
    ASSERT_FALSE(view.hints.isEmpty());
    EXPECT_EQ(view.hints.last().hint, UpdateHint::Selection);
    EXPECT_EQ(view.hints.last().sender, &sender);
    EXPECT_EQ(view.hints.last().object, a);
    EXPECT_TRUE(a->IsSelected());

    ASSERT_TRUE(ApplyRecord(*a, PropId::Fade, "FadeA 1 5 100 I"));
    ASSERT_TRUE(ApplyRecord(*b, PropId::Fade, "FadeB 1 5 100 I"));
    CEffect* fa = a->GetTracks().GetTrackAt(CEffect::TrackFade).GetAt(0);
    CEffect* fb = b->GetTracks().GetTrackAt(CEffect::TrackFade).GetAt(0);
    doc.SelectEffect(fa);
    doc.SelectEffect(fb);
    EXPECT_EQ(doc.GetEffectSelection(), (QList<CEffect*> {fb})) << "effects of one object only";
    EXPECT_FALSE(fa->IsSelected());
    doc.SelectObject(b);
    EXPECT_TRUE(doc.GetEffectSelection().isEmpty()) << "selecting an object drops the effects";
    EXPECT_EQ(doc.GetSelection().GetTail(), b);

    // The rectangle meets no object, so the selection falls back to the stage. SelectAll then has
    // to drop the stage again, because it selects A and B alone.
    doc.SelectObjectsInRect(CRect(-100, -100, -50, -50), false);
    EXPECT_EQ(doc.GetSelection().Objects(), (QList<CAnimObject*> {doc.GetStage()})) << "nothing met: the stage";
    doc.SelectAll();
    EXPECT_EQ(doc.GetSelection().Objects(), (QList<CAnimObject*> {a, b}));
    EXPECT_FALSE(doc.GetStage()->IsSelected());
    doc.DeselectObject(a);
    EXPECT_FALSE(doc.IsObjectSelected(a));
}

TEST_F(Document, LeavingPathEditModeDropsTheEditStateAndDialog)
{
    struct Dialog : CPathDialogLink {
        explicit Dialog(int& closes) : m_closes(closes) {}
        void Close() override { ++m_closes; }
        int& m_closes;
    };
    int closes = 0;
    doc.SetPathDialogFactory([&closes](CDocAnimator&) { return new Dialog(closes); });
    ASSERT_NE(doc.GetPathDialog(), nullptr);
    EXPECT_EQ(doc.GetPathDialog(), doc.GetPathDialog()) << "made once";
    doc.SetPathEditMode(true);
    doc.SetActivePoint(3);
    doc.SetInsertIndex(2);
    doc.SetPathEditMode(false, true);
    EXPECT_EQ(closes, 0) << "kept on request";
    doc.SetPathEditMode(true);
    doc.SetPathEditMode(false);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(doc.IsPathEditMode());
    EXPECT_EQ(doc.GetActivePoint(), 0);
    EXPECT_EQ(doc.GetInsertIndex(), 0);
    // Earlier steps sent hints too, so only the last two are compared. Their order counts:
    // PathEditEnds comes before NewAnimation.
    const QList<int> hints = view.numbers();
    EXPECT_EQ(hints.mid(hints.size() - 2), (QList<int> {UpdateHint::PathEditEnds, UpdateHint::NewAnimation}));
}

TEST_F(Document, EffectMenuListsTheTrackAfterTheFixedItems)
{
    doc.SelectObject(a);
    // Starts as true so that the check for false proves the call writes it even when there is
    // nothing to list.
    bool separator = true;
    QList<CEffectMenuItem> items;
    EXPECT_TRUE(doc.FillEffectMenu(34000, separator, items));
    EXPECT_FALSE(separator);
    EXPECT_TRUE(items.isEmpty());
    for (const char* f : {"F1 1 2 100 I", "F2 3 4 100 I", "F3 5 6 100 O"})
        ASSERT_TRUE(ApplyRecord(*a, PropId::Fade, f));
    ASSERT_TRUE(ApplyRecord(*a, PropId::PolylinePath, "P 1 5 0,0 1,1 2,2 3,3 4,4 +0 0 0++0"));
    EXPECT_TRUE(doc.FillEffectMenu(34000, separator, items));
    EXPECT_TRUE(separator);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].id, 34001);
    EXPECT_EQ(items[2].id, 34003);
    EXPECT_EQ(items[1].label, "F2");
    // Effect items are numbered from the popup's base id: the fades got 34000 + 1 to 34000 + 3.
    // The path popup starts at 34300 + 3, after its fixed items. One item in the list also shows
    // that the three fades of the previous call were cleared.
    EXPECT_TRUE(doc.FillEffectMenu(34300, separator, items));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].id, 34303);
    EXPECT_FALSE(doc.FillEffectMenu(32778, separator, items)) << "not an effect popup";
}

// Three layers plus two clones make five. The clone of A needs a free name and becomes A1, and the
// selection passes from the originals to the clones.
TEST_F(Document, DuplicateSelectionAddsClonesAsTheSelection)
{
    doc.SelectObject(a);
    doc.SelectObject(b);
    doc.DuplicateSelection();
    ASSERT_EQ(doc.GetSelection().GetCount(), 2);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 5);
    EXPECT_EQ(doc.GetSelection().GetHead()->GetName(), "A1");
    EXPECT_FALSE(a->IsSelected());
}

}
