/*
 * Checks that each undoable edit of an animation document can be done, undone and redone with the
 * same result. The Tasks fixture builds a small document, and its state() turns the objects, their
 * records and the timeline into text lines, so that two moments can be compared as a whole.
 * EveryTask runs one sequence over a table of tasks, and the tests after it look at the task list,
 * selection, hints, ids and copy format. Tasks refer to objects by id, because a delete followed
 * by an undo puts new objects in the place of the old ones. Pointers taken before such a step must
 * be looked up again.
 */
#include "DocTestSupport.h"

#include "animation/CAnimStage.h"
#include "animation/CAnimTaskList.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CObjectArchive.h"
#include "animation/CObjectList.h"
#include "animation/CPageTaskAlignObj.h"
#include "animation/CPageTaskCreateEffect.h"
#include "animation/CPageTaskCreateObj.h"
#include "animation/CPageTaskDeleteEffect.h"
#include "animation/CPageTaskDeleteObj.h"
#include "animation/CPageTaskEditEffect.h"
#include "animation/CPageTaskMoveMultipleObj.h"
#include "animation/CPageTaskMoveObj.h"
#include "animation/CPageTaskPropertySet.h"
#include "animation/CPageTaskResizeObj.h"
#include "animation/CPageTaskTimelineEventCreate.h"
#include "animation/CPageTaskTimelineEventDelete.h"
#include "animation/CPageTaskTimelineEventSet.h"
#include "animation/DocStringIds.h"
#include "animation/PropIds.h"
#include "platform/MessageService.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A base class is constructed before the members of the class derived from it, so the strings are
// loaded before the document in Tasks is built.
struct Loaded {
    Loaded() { LoadAnimatorStrings(); }
};

// Three text objects; A carries two fades and a click event, and the
// timeline has a go-to event at frame 10.
class Tasks : public ::testing::Test, private Loaded
{
protected:
    void SetUp() override
    {
        // NewAnimation also provides the stage, which counts as a layer: with A, B and C the layer
        // list holds four objects.
        ASSERT_TRUE(doc.NewAnimation("/anim", "Movie", 400, 300));
        a = add("A", CRect(10, 10, 50, 30));
        b = add("B", CRect(70, 40, 90, 100));
        add("C", CRect(100, 5, 160, 25));
        ASSERT_TRUE(ApplyRecord(*a, PropId::Fade, "FadeIn 1 10 100 I"));
        ASSERT_TRUE(ApplyRecord(*a, PropId::Fade, "FadeOut 40 50 100 O"));
        ASSERT_TRUE(ApplyRecord(*a, PropId::ClickEvent, "3 12"));
        ASSERT_TRUE(doc.GetTimeline().AddEventFromRecord(CPropRecord(PropId::TimelineEvent, "10 3 1")));
        // Building the document marks it as modified. The flag is cleared so that a test can see
        // its own edits set it, and the view is attached last so that it hears none of the setup.
        doc.SetModifiedFlag(false);
        doc.AddView(&view);
    }
    // The rectangle is set again once the object is in the document. The test keeps only a plain
    // pointer and does not delete the object.
    CAnimObject* add(const char* name, const CRect& rect)
    {
        CAnimObject* o = doc.NewObject(CAnimObject::ClassText, rect);
        o->SetName(QString::fromLatin1(name));
        doc.AddObject(o);
        o->PlaceAt(rect);
        return o;
    }
    CAnimObject* byName(const char* name) { return doc.GetLayerList().FindObjectByName(QString::fromLatin1(name)); }

    // Everything the tasks may change, objects taken by id so that an object
    // restored on top of the others reads the same as before.
    QStringList state()
    {
        QList<CAnimObject*> objects(doc.GetLayerList().begin(), doc.GetLayerList().end());
        // Undoing a delete puts the objects on top, so layer order can differ from before. Sorting
        // by id hides that, which also means that state() does not check the stacking.
        std::sort(objects.begin(), objects.end(), [](auto* x, auto* y) { return x->GetId() < y->GetId(); });
        QStringList out;
        for (CAnimObject* o : objects) {
            const CRect& r = o->GetRect();
            out << QStringLiteral("#%1 %2 class %3 frames %4-%5 rect %6,%7,%8,%9")
                       .arg(o->GetId()).arg(o->GetName()).arg(o->GetClassId()).arg(o->GetFirstFrame())
                       .arg(o->GetLastFrame()).arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
            CPropRecordArray records;
            o->GetPropRecords(records);
            out << RecordTexts(records);
            o->GetEventRecords(records);
            out << RecordTexts(records);
            o->GetEffectRecords(records);
            out << RecordTexts(records);
        }
        CPropRecordArray timeline;
        doc.GetTimeline().GetPropRecords(timeline);
        out << RecordTexts(timeline);
        doc.GetTimeline().GetEventRecords(timeline);
        out << RecordTexts(timeline);
        return out;
    }

    // Declared before the document, so it is built earlier and destroyed later than doc.
    RecordingMessageService messages;
    CDocAnimator doc;
    RecordingView view;
    // Valid until the object is deleted. After an undo brings it back, it has to be found by its
    // id.
    CAnimObject* a = nullptr;
    CAnimObject* b = nullptr;
};

struct TaskCase {
    // Becomes part of the test's name, for which the test library accepts only letters, digits and
    // underscores.
    const char* name;
    // Makes the task, after any edit it records was made.
    std::function<CTask*(CDocAnimator&, CAnimObject* a, CAnimObject* b)> make;
    QString caption;
    // Undo reaches the saved state; not so when the edit was made before the
    // task recorded it, outside the list.
    bool undoClears = true;
};

// Each case gets a new fixture and so a new document; no case sees the edits of another.
class EveryTask : public Tasks, public ::testing::WithParamInterface<TaskCase> {};

TEST_P(EveryTask, DoesUndoesAndRedoes)
{
    // Taken before make() runs, because a case may already edit the document there, and undo must
    // lead back to the state before that edit.
    const QStringList before = state();
    // Kept apart from the pointer, as a may no longer exist once the task has run.
    const int ida = a->GetId();
    CTask* task = GetParam().make(doc, a, b);
    EXPECT_EQ(task->GetName(), GetParam().caption);
    doc.GetTaskList().Execute(task);
    const QStringList after = state();
    // Without this check a task that does nothing would pass all the comparisons below.
    ASSERT_NE(after, before) << "the task changed nothing";
    EXPECT_TRUE(doc.IsModified());

    doc.GetTaskList().Undo();
    EXPECT_EQ(state(), before);
    // After undo the document counts as unmodified, except in the create case: its object was
    // added outside the list, so the list cannot vouch for the saved state.
    EXPECT_EQ(doc.IsModified(), !GetParam().undoClears);
    doc.GetTaskList().Redo();
    EXPECT_EQ(state(), after);
    EXPECT_TRUE(doc.IsModified());

    // Other edits replace the objects by new ones with the same ids: the
    // task must find them again.
    CAnimObject* current = doc.GetLayerList().FindObjectById(ida);
    // Null when the task under test deleted A. The replacement round is then skipped, and the last
    // undo and redo still run.
    if (current) {
        // Collects all objects but the stage, which stays in the document; hence the count of 1
        // after the delete. Later only the number of entries is read, since the deleted objects
        // must not be touched through this list.
        CObjectList everyone;
        for (CAnimObject* o : doc.GetLayerList())
            if (o->GetClassId() != CAnimObject::ClassStage)
                everyone.AddTail(o);
        doc.GetTaskList().Execute(new CPageTaskDeleteObj(everyone));
        EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
        // Takes back the delete alone. The next undo therefore reaches the task under test, which
        // now has to work on the new objects.
        doc.GetTaskList().Undo();
        EXPECT_EQ(doc.GetLayerList().GetCount(), everyone.GetCount() + 1);
        EXPECT_NE(doc.GetLayerList().FindObjectById(ida), nullptr);
        EXPECT_EQ(state(), after) << "deleting and restoring every object is invisible";
    }
    doc.GetTaskList().Undo();
    EXPECT_EQ(state(), before);
    // Redoes the task under test and not the delete, which comes after it in the list.
    doc.GetTaskList().Redo();
    EXPECT_EQ(state(), after);
}

// The caller owns the returned array. The property case hands each one to a reset() at once.
CPropRecordArray* records(std::initializer_list<std::pair<int, const char*>> list)
{
    return new CPropRecordArray(MakeRecords(list));
}

// Each make function gets the document and the objects A and B and returns a new task without
// running it. The function at the end of the table names the tests after the cases.
INSTANTIATE_TEST_SUITE_P(
    Tasks, EveryTask,
    ::testing::Values(
        TaskCase {"create_object",
                  [](CDocAnimator& d, auto, auto) {
                      // The object is complete, fade included, before the task exists. The task
                      // gets only the id, so on undo it has to save the object and its effect
                      // itself for the redo to match.
                      CAnimObject* o = d.NewObject(CAnimObject::ClassText, CRect(5, 5, 25, 25));
                      d.AddObject(o);
                      o->SetPropRecord(CPropRecord(PropId::Fade, "F 2 4 100 I"));
                      return new CPageTaskCreateObj(o->GetId());
                  },
                  "Create", false},
        TaskCase {"delete_objects",
                  [](CDocAnimator&, auto a, auto b) { return new CPageTaskDeleteObj(QList<int> {b->GetId(), a->GetId()}); },
                  "Delete"},
        TaskCase {"move",
                  [](CDocAnimator&, auto a, auto) { return new CPageTaskMoveObj(a->GetId(), a->GetRect(), CRect(0, 0, 40, 20)); },
                  "Move"},
        TaskCase {"resize",
                  [](CDocAnimator&, auto a, auto) { return new CPageTaskResizeObj(a->GetId(), a->GetRect(), CRect(10, 10, 90, 90)); },
                  "Resize"},
        TaskCase {"move_multiple",
                  [](CDocAnimator&, auto a, auto b) {
                      // Neither rectangle belongs to A or B. What the pair describes is a shift by
                      // (5, 7).
                      return new CPageTaskMoveMultipleObj({a->GetId(), b->GetId()}, CRect(0, 0, 10, 10), CRect(5, 7, 15, 17), true);
                  },
                  "Move"},
        TaskCase {"align",
                  [](CDocAnimator&, auto a, auto b) {
                      // Each entry has the id, the old and the new rectangle. A goes from left 10
                      // to 70 and stays 40 by 20; B keeps left 70, goes from top 40 to 0 and stays
                      // 20 by 60.
                      return new CPageTaskAlignObj({{a->GetId(), a->GetRect(), CRect(70, 10, 110, 30)},
                                                    {b->GetId(), b->GetRect(), CRect(70, 0, 90, 60)}});
                  },
                  "Alignment"},
        TaskCase {"create_effect",
                  [](CDocAnimator&, auto a, auto) { return new CPageTaskCreateEffect(a->GetId(), CPropRecord(PropId::Zoom, "Zoom1 1 10 100 100 200")); },
                  "Zoom1"},
        TaskCase {"delete_effects",
                  [](CDocAnimator&, auto a, auto) {
                      // These are the two fades from SetUp, so the track is empty after the task
                      // and undo has to bring back both.
                      const CEffectTrack& fades = a->GetTracks().GetTrackAt(CEffect::TrackFade);
                      return new CPageTaskDeleteEffect(a->GetId(), {fades.GetAt(0), fades.GetAt(1)});
                  },
                  "Effect Edit"},
        TaskCase {"edit_effect_with_rename",
                  [](CDocAnimator&, auto a, auto) {
                      // The old record is read from the effect itself, so it matches exactly. As
                      // the new record has another name, undo cannot rely on the old name to find
                      // the effect.
                      CPropRecord before;
                      a->GetTracks().GetTrackAt(CEffect::TrackFade).GetAt(0)->WriteRecord(before);
                      return new CPageTaskEditEffect(a->GetId(), before, CPropRecord(PropId::Fade, "Appear 2 20 100 I"));
                  },
                  "Effect Edit"},
        TaskCase {"property_set",
                  [](CDocAnimator& d, auto a, auto) {
                      // The old values have to be captured before the task runs, for undo to write
                      // back. They are moved into the task as its last argument, after the new
                      // ones.
                      CPageTaskPropertySet::Records old = CPageTaskPropertySet::Capture(d, a->GetId(), true);
                      CPageTaskPropertySet::Records changed;
                      changed.classRecords.reset(records({{PropId::Name, "Title"}, {PropId::Text, "Hello"}, {PropId::FirstFrame, "5"}, {PropId::LastFrame, "54"}}));
                      changed.eventRecords.reset(records({{PropId::ClickEvent, "3 40"}}));
                      changed.animationRecords.reset(records({{PropId::FrameCount, "60"}, {PropId::Loop, "0"}}));
                      return new CPageTaskPropertySet(a->GetId(), std::move(changed), std::move(old));
                  },
                  "Property Set"},
        TaskCase {"timeline_event_set",
                  [](CDocAnimator&, auto, auto) {
                      // Here the new record comes before the old one, the reverse of
                      // CPageTaskEditEffect. SetUp placed "10 3 1" at frame 10, which is therefore
                      // the old value.
                      return new CPageTaskTimelineEventSet(10, CPropRecord(PropId::TimelineEvent, "10 3 25"), CPropRecord(PropId::TimelineEvent, "10 3 1"));
                  },
                  "Timeline Event Edit"},
        TaskCase {"timeline_event_create",
                  [](CDocAnimator&, auto, auto) { return new CPageTaskTimelineEventCreate(4, CPropRecord(PropId::TimelineEvent, "4 3 8")); },
                  "Timeline Event Create"},
        TaskCase {"timeline_event_delete",
                  [](CDocAnimator&, auto, auto) { return new CPageTaskTimelineEventDelete(10); },
                  "Timeline Event Delete"}),
    [](const ::testing::TestParamInfo<TaskCase>& info) { return std::string(info.param.name); });

TEST_F(Tasks, DeleteUndoRestoresIdsNamesSelectionOnTop)
{
    const int ida = a->GetId();
    const int idb = b->GetId();
    doc.GetTaskList().Execute(new CPageTaskDeleteObj(QList<int> {ida, idb}));
    // What is left is the stage and C.
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
    CAnimObject* other = doc.NewObject(CAnimObject::ClassText, CRect());
    // The name differs from "A" only in case and still counts as taken, so the restored object has
    // to become "A1".
    other->SetName("a"); // takes the deleted object's name meanwhile
    doc.AddObject(other);

    doc.GetTaskList().Undo();
    // The old pointers a and b no longer serve after the delete; only the ids lead to the restored
    // objects.
    CAnimObject* restoredA = doc.GetLayerList().FindObjectById(ida);
    CAnimObject* restoredB = doc.GetLayerList().FindObjectById(idb);
    ASSERT_TRUE(restoredA && restoredB);
    EXPECT_EQ(restoredA->GetName(), "A1") << "restored objects get unique names";
    EXPECT_EQ(restoredB->GetName(), "B");
    // The stage, C and the new object take the places 0 to 2, so the restored pair comes at 3 and
    // 4.
    EXPECT_EQ(doc.GetLayerList().IndexOf(restoredA), 3);
    EXPECT_EQ(doc.GetLayerList().IndexOf(restoredB), 4) << "on top, in the kept order";
    EXPECT_EQ(doc.GetSelection().Objects(), (QList<CAnimObject*> {restoredA, restoredB}));
    EXPECT_TRUE(restoredA->IsSelected());
    EXPECT_EQ(restoredA->GetTracks().GetEffectCount(), 2);
    // Had the undo created its objects with new ids, the counter would be past the id after the
    // last created object.
    EXPECT_EQ(doc.GetObjectStore().GetNextId(), other->GetId() + 1) << "restoring takes no new ids";

    doc.GetTaskList().Redo();
    // The redo finds its object by id, although it is now called "A1" and no longer "A".
    EXPECT_EQ(doc.GetLayerList().FindObjectById(ida), nullptr);
    EXPECT_TRUE(doc.GetSelection().IsEmpty());
}

TEST_F(Tasks, CreateUndoRedoKeepsTheIdAcrossArchives)
{
    // The second value passes false to Execute, which then only records the task. Both ways must
    // end the same, because the object is already in the document.
    for (bool run : {true, false}) {
        SCOPED_TRACE(run ? "run" : "recorded only");
        CAnimObject* o = doc.NewObject(CAnimObject::ClassText, CRect(1, 1, 9, 9));
        doc.AddObject(o);
        const int id = o->GetId();
        doc.GetTaskList().Execute(new CPageTaskCreateObj(id), run);
        EXPECT_EQ(doc.GetLayerList().FindObjectById(id), o) << "the first Do leaves the created object alone";
        // The first undo removes the original object, so from then on each redo has to rebuild it
        // from what the task saved. The second round repeats this with an object that was itself
        // rebuilt.
        for (int round = 0; round < 2; ++round) {
            doc.GetTaskList().Undo();
            EXPECT_EQ(doc.GetLayerList().FindObjectById(id), nullptr);
            doc.GetTaskList().Redo();
            ASSERT_NE(doc.GetLayerList().FindObjectById(id), nullptr) << round;
        }
    }
}

TEST_F(Tasks, ListExecutesRecordsAndDropsTheRedoTail)
{
    CAnimTaskList& list = doc.GetTaskList();
    EXPECT_EQ(list.GetUndoName(), QString());
    EXPECT_FALSE(list.CanUndo());
    // The empty name leaves two spaces in a row where "Move" would stand.
    EXPECT_EQ(StringTable::format(IDS_UNDO_ITEM, list.GetUndoName()), "&Undo  \tCtrl+Z");

    list.Execute(new CPageTaskMoveObj(a->GetId(), a->GetRect(), CRect(0, 0, 40, 20)));
    list.Execute(new CPageTaskMoveObj(b->GetId(), b->GetRect(), CRect(0, 50, 20, 110)));
    EXPECT_EQ(StringTable::format(IDS_UNDO_ITEM, list.GetUndoName()), "&Undo Move \tCtrl+Z");
    // An undone task stays in the list for redo, so the count is still 2.
    list.Undo();
    EXPECT_EQ(list.GetRedoName(), "Move");
    EXPECT_EQ(list.GetCount(), 2);

    // Not recorded: performed and marked, and the redo tail is gone.
    doc.SetModifiedFlag(false);
    // The last argument keeps the task out of the list. It still cuts off the undone move of B, so
    // only the move of A remains.
    list.Execute(new CPageTaskTimelineEventCreate(4, CPropRecord(PropId::TimelineEvent, "4 3 8")), true, true, false);
    EXPECT_NE(doc.GetTimeline().GetEvents().FindEvent(4), nullptr);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.CanRedo());
    // Takes back the move of A, the last recorded task. The event was added outside the list, so
    // it stays and the document remains modified.
    list.Undo();
    EXPECT_TRUE(doc.IsModified()) << "the unrecorded edit is still there";
    EXPECT_NE(doc.GetTimeline().GetEvents().FindEvent(4), nullptr);

    list.RemoveAll();
    EXPECT_FALSE(list.CanUndo());
    EXPECT_EQ(list.GetDoneCount(), 0);
}

TEST_F(Tasks, AResizeThatEndsWhereItStartedIsNotRecorded)
{
    CAnimTaskList& list = doc.GetTaskList();
    // Gives the list something to undo first. With an empty list the resize below would be
    // recorded, as the end of this test shows.
    list.Execute(new CPageTaskMoveObj(b->GetId(), b->GetRect(), CRect(0, 0, 20, 60)));
    const CRect at = a->GetRect();
    list.Execute(new CPageTaskResizeObj(a->GetId(), at, at));
    EXPECT_EQ(list.GetCount(), 1);
    // An empty old rectangle also keeps the resize out of the list, though the new one differs and
    // is applied.
    list.Execute(new CPageTaskResizeObj(a->GetId(), CRect(), CRect(1, 1, 5, 5)));
    EXPECT_EQ(a->GetRect(), CRect(1, 1, 5, 5)) << "performed anyway";
    EXPECT_EQ(list.GetCount(), 1);
    // Both rectangles are real and differ, 4 by 4 against 8 by 8, so this one is recorded.
    list.Execute(new CPageTaskResizeObj(a->GetId(), a->GetRect(), CRect(1, 1, 9, 9)));
    EXPECT_EQ(list.GetCount(), 2);

    list.RemoveAll();
    list.Execute(new CPageTaskResizeObj(a->GetId(), a->GetRect(), a->GetRect()));
    EXPECT_EQ(list.GetCount(), 1) << "with nothing to undo even an empty task is recorded";
}

TEST_F(Tasks, TasksWhoseTargetIsGoneDoNothing)
{
    const QStringList before = state();
    CAnimTaskList& list = doc.GetTaskList();
    // Each of the four tasks names something absent: object 999, the effect "Nobody", and twice an
    // event at frame 33, while the only event is at frame 10. Neither running nor undoing them may
    // alter the document.
    list.Execute(new CPageTaskMoveObj(999, CRect(0, 0, 1, 1), CRect(5, 5, 6, 6)));
    list.Execute(new CPageTaskEditEffect(a->GetId(), CPropRecord(PropId::Fade, "Nobody 1 2 100 I"), CPropRecord(PropId::Fade, "X 1 2 100 O")));
    list.Execute(new CPageTaskTimelineEventSet(33, CPropRecord(PropId::TimelineEvent, "33 3 1"), CPropRecord(PropId::TimelineEvent, "33 3 2")));
    list.Execute(new CPageTaskTimelineEventDelete(33));
    list.Undo();
    list.Undo();
    list.Undo();
    EXPECT_EQ(state(), before);
}

TEST_F(Tasks, EffectTasksSendTheirHintsAndDeselectRemovedEffects)
{
    CEffect* fade = a->GetTracks().GetTrackAt(CEffect::TrackFade).GetAt(0);
    doc.SelectObject(a);
    doc.SelectEffect(fade);
    ASSERT_TRUE(doc.IsEffectSelected(fade));
    // With an effect selected, the command removes the effect and leaves its object. One of the
    // two fades of A remains.
    doc.DeleteSelection();
    EXPECT_TRUE(doc.GetEffectSelection().isEmpty());
    EXPECT_EQ(a->GetTracks().GetTrackAt(CEffect::TrackFade).GetCount(), 1);
    EXPECT_EQ(view.count(UpdateHint::EffectRemoved), 1);
    EXPECT_TRUE(doc.IsObjectSelected(doc.GetStage())) << "Delete ends with the stage selected";

    // Emptied so that the count below covers only what the undo sends.
    view.hints.clear();
    doc.GetTaskList().Undo();
    EXPECT_EQ(view.count(UpdateHint::EffectAdded), 1);
    CPropRecord before, after;
    // Read after the undo, because the restored effect need not be the object that fade pointed
    // to.
    a->GetTracks().GetTrackAt(CEffect::TrackFade).GetAt(0)->WriteRecord(before);
    after = CPropRecord(PropId::Fade, "FadeOut 30 50 100 O");
    doc.GetTaskList().Execute(new CPageTaskEditEffect(a->GetId(), before, after));
    // Must stop the test when it fails, since last() may not be called on an empty list.
    ASSERT_FALSE(view.hints.isEmpty());
    EXPECT_EQ(view.hints.last().hint, UpdateHint::EffectChanged);
    // The hint has to carry the effect that is in the track now, found under the name from the new
    // record.
    EXPECT_EQ(view.hints.last().effect, a->GetTracks().GetTrackAt(CEffect::TrackFade).FindEffect("FadeOut"));
}

TEST_F(Tasks, DeleteCommandTakesTheSelectedObjectsButNeverTheStage)
{
    // The stage is selected along with A and B, so it has to be left out of the delete.
    doc.SelectObject(doc.GetStage());
    doc.SelectObject(a);
    doc.SelectObject(b);
    doc.DeleteSelection();
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
    EXPECT_EQ(doc.GetSelection().Objects(), (QList<CAnimObject*> {doc.GetStage()}));
    // Both objects go in a single task, so one undo brings the layer count from 2 back to 4.
    EXPECT_EQ(doc.GetTaskList().GetCount(), 1);
    doc.GetTaskList().Undo();
    EXPECT_EQ(doc.GetLayerList().GetCount(), 4);
    EXPECT_EQ(doc.GetSelection().GetCount(), 2) << "the restored objects are the selection";
}

TEST_F(Tasks, ObjectCopyFormatLayoutAndTruncation)
{
    CObjectList list;
    list.AddTail(doc.GetStage());
    list.AddTail(b);
    const QByteArray data = CObjectArchive::Write(list);
    const QByteArray block = CObjectArchive::WriteObjectBlock(*b).toUtf8();
    EXPECT_TRUE(block.startsWith("B 2 "));
    EXPECT_TRUE(block.endsWith("\r\n"));
    // Puts together four bytes, lowest first. The casts matter where char is signed: a byte of
    // 0xC8 would become -56 and fill the higher bits with ones.
    auto int32At = [&](int at) {
        return qint32(quint8(data[at]) | quint8(data[at + 1]) << 8 | quint8(data[at + 2]) << 16 | quint8(data[at + 3]) << 24);
    };
    // Sixteen bytes of numbers, namely the object count, the id, the class and the block length,
    // then the text block and one zero byte. The stored length includes that zero, hence the + 1
    // here and below.
    ASSERT_EQ(data.size(), 16 + block.size() + 1) << "the stage is never copied";
    EXPECT_EQ(int32At(0), 1);
    EXPECT_EQ(int32At(4), b->GetId());
    EXPECT_EQ(int32At(8), CAnimObject::ClassText);
    EXPECT_EQ(int32At(12), block.size() + 1);
    EXPECT_EQ(data.mid(16, block.size()), block);
    EXPECT_EQ(data.back(), '\0');

    QList<CObjectArchive::Entry> entries;
    ASSERT_TRUE(CObjectArchive::Read(data, entries));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, "B");
    EXPECT_EQ(entries[0].records.Find(PropId::Name)->GetValue(), "B");

    entries.clear();
    // The last three bytes are the line end of the block and the zero. The stored length now
    // exceeds what is left, so Read fails and must hand back no half-read entry.
    EXPECT_FALSE(CObjectArchive::Read(data.left(data.size() - 3), entries)) << "cut short";
    EXPECT_TRUE(entries.isEmpty());
}

}

// Stands outside the unnamed namespace, but the Tasks fixture can still be used here because it is
// in the same source file.
TEST_F(Tasks, JoinedTasksUndoAndRedoAsOneStepAndKeepTheSavePoint)
{
    CAnimTaskList& list = doc.GetTaskList();
    const QStringList before = state();
    // The save point lies before the three tasks. Joining them shortens the list, and the mark
    // must still be met after a single undo.
    list.MarkSavePoint();
    list.Execute(new CPageTaskMoveObj(a->GetId(), a->GetRect(), CRect(0, 0, 40, 20)));
    list.Execute(new CPageTaskMoveObj(b->GetId(), b->GetRect(), CRect(0, 50, 20, 110)));
    list.Execute(new CPageTaskTimelineEventDelete(10));
    const QStringList after = state();
    list.JoinLast(3);
    EXPECT_EQ(list.GetCount(), 1);
    // The task made here is not executed; it only supplies the expected name.
    EXPECT_EQ(list.GetUndoName(), CPageTaskTimelineEventDelete(10).GetName()) << "named after its last step";
    list.Undo();
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(list.IsAtSavePoint());
    EXPECT_FALSE(doc.IsModified());
    list.Redo();
    EXPECT_EQ(state(), after);
    // Nothing to join: fewer than two steps, or a redo tail after them.
    list.JoinLast(1);
    list.Undo();
    // The joined task has just been undone and lies ahead as redo. JoinLast has to leave the list
    // as it is, still with one entry that can be redone.
    list.JoinLast(2);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.CanRedo());
}
