/*
 * Runs the edits that go through dialogs, on a text object, its effects and the stage, and checks
 * that an accepted edit can be undone in full and a cancelled one leaves no task. Fakes replace
 * the dialogs: they register themselves while they exist, note what they were shown and let the
 * test's answer function change the values, which the editing code then applies or drops. Results
 * are compared as record texts taken before and after. Paths take another route, through a dialog
 * that a factory makes for the document.
 */
#include "DocTestSupport.h"

#include "animation/CAnimStage.h"
#include "animation/CAnimText.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CEffectEditing.h"
#include "animation/CEffectFade.h"
#include "animation/CEffectRotate.h"
#include "animation/CObjectSheet.h"
#include "animation/CPathDialogLink.h"
#include "animation/CEffectPath.h"
#include "animation/DocStringIds.h"
#include "animation/PropIds.h"
#include "platform/MessageService.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// As a base of the fixture it is constructed before the members, so the strings are loaded before
// the document exists.
struct Loaded {
    Loaded() { LoadAnimatorStrings(); }
};

// Answers the effect dialog by changing the values it is handed.
struct FakeEffectEditor : CEffectEditor {
    // The destructor leaves no editor installed, so the fake has to outlive the calls it is meant
    // to answer.
    FakeEffectEditor() { install(this); }
    ~FakeEffectEditor() override { install(nullptr); }
    bool RunEffectDialog(CEffect& effect, CEffect& values, bool isNew) override
    {
        ++runs;
        // These are noted before the answer runs, because the answer may change the same values.
        shownName = values.GetName();
        shownFirst = values.GetStartFrame();
        shownLast = values.GetEndFrame();
        wasNew = isNew;
        // True only if the owner's track finds this very effect, not another of the same name. An
        // effect without an owner counts as outside.
        inTrack = effect.GetOwner() && effect.GetOwner()->GetTracks().GetTrack(effect.GetTypeId())->FindEffect(effect.GetName()) == &effect;
        // Without an answer function the dialog counts as cancelled.
        return answer ? answer(values) : false;
    }
    std::function<bool(CEffect&)> answer;
    int runs = 0;
    QString shownName;
    int shownFirst = 0, shownLast = 0;
    bool wasNew = false, inTrack = false;
};

// The object itself is ignored and only the values are changed, so a change seen on the object was
// applied by the editing code.
struct FakeSheet : CObjectSheetRunner {
    FakeSheet() { install(this); }
    ~FakeSheet() override { install(nullptr); }
    bool RunSheet(CAnimObject&, CObjectSheetValues& values) override
    {
        ++runs;
        page = values.startPage;
        return answer ? answer(values) : false;
    }
    std::function<bool(CObjectSheetValues&)> answer;
    int runs = 0;
    // Stays -1 until a sheet has run.
    int page = -1;
};

class PropertyEdit : public ::testing::Test, private Loaded
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.NewAnimation("/anim", "Movie", 400, 300));
        text = doc.NewObject(CAnimObject::ClassText, CRect(10, 10, 50, 30));
        text->SetName("Title");
        doc.AddObject(text);
        text->PlaceAt(CRect(10, 10, 50, 30));
        // Gives the object an event that the sheet test can remove and undo can bring back.
        ASSERT_TRUE(ApplyRecord(*text, PropId::ClickEvent, "3 12"));
        // A new effect starts at the current frame, hence the 5 in the tests below.
        doc.GetTimeline().GoToFrame(5);
        // Lets a test see that undoing its edits also returns the document to unmodified.
        doc.SetModifiedFlag(false);
    }
    // The object and the animation as their records say.
    QStringList state(CAnimObject* o)
    {
        // A value that no record names, such as the stage's tile style, does not show here and
        // needs a check of its own.
        QStringList out;
        CPropRecordArray r;
        o->GetPropRecords(r);
        out << RecordTexts(r);
        o->GetEventRecords(r);
        out << RecordTexts(r);
        o->GetEffectRecords(r);
        out << RecordTexts(r);
        doc.GetTimeline().GetPropRecords(r);
        out << RecordTexts(r);
        doc.GetTimeline().GetEventRecords(r);
        out << RecordTexts(r);
        return out;
    }
    // Declared before the document, so it is still there while the document is destroyed.
    RecordingMessageService messages;
    CDocAnimator doc;
    CAnimObject* text = nullptr;
};

TEST_F(PropertyEdit, InsertEditAndUndoAnEffectAreOneTaskEach)
{
    FakeEffectEditor editor;
    const QStringList before = state(text);
    editor.answer = [](CEffect& v) {
        // The cast holds because the values have the type of the effect being inserted, here a
        // fade.
        static_cast<CEffectFade&>(v).SetFadeOut(true);
        v.SetEndFrame(20);
        return true;
    };
    ASSERT_TRUE(CEffectEditing::InsertEffect(*text, CEffect::TypeFade));
    EXPECT_TRUE(editor.wasNew);
    EXPECT_FALSE(editor.inTrack) << "a new effect is shown as a scratch effect";
    EXPECT_EQ(editor.shownName, "Fade1");
    EXPECT_EQ(editor.shownFirst, 5) << "the current frame inside the object's range";
    EXPECT_EQ(editor.shownLast, 50);
    CEffect* fade = text->GetTracks().GetTrack(CEffect::TypeFade)->FindEffect("Fade1");
    ASSERT_TRUE(fade);
    CPropRecord r;
    fade->WriteRecord(r);
    // The start stays at the offered 5, the end went from 50 to 20 in the dialog, and O is the
    // fade out.
    EXPECT_EQ(r.GetValue(), "Fade1 5 20 100 O");
    const QStringList inserted = state(text);

    editor.answer = [](CEffect& v) {
        v.SetName("Gone");
        return true;
    };
    ASSERT_TRUE(fade->Edit());
    EXPECT_FALSE(editor.wasNew);
    EXPECT_TRUE(editor.inTrack) << "an edit is checked against the effect itself";
    // The effect is looked up again by its new name, so the test does not rely on the old pointer
    // after the edit.
    EXPECT_TRUE(text->GetTracks().GetTrack(CEffect::TypeFade)->FindEffect("Gone"));

    // Two undos reach the start and leave nothing to undo, so the insert and the edit made exactly
    // one task each.
    doc.GetTaskList().Undo();
    EXPECT_EQ(state(text), inserted);
    doc.GetTaskList().Undo();
    EXPECT_EQ(state(text), before);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.GetTaskList().CanUndo());
}

TEST_F(PropertyEdit, CancelledOrImpossibleInsertsLeaveNothing)
{
    FakeEffectEditor editor;
    const QStringList before = state(text);
    EXPECT_FALSE(CEffectEditing::InsertEffect(*text, CEffect::TypeHide)) << "cancelled";
    EXPECT_EQ(editor.runs, 1);
    // This zoom covers frames 1 to 50, the object's whole range, so a second zoom has nowhere to
    // go.
    ASSERT_TRUE(ApplyRecord(*text, PropId::Zoom, "Z 1 50 100 100 200"));
    const QStringList full = state(text);
    EXPECT_FALSE(CEffectEditing::InsertEffect(*text, CEffect::TypeZoom));
    EXPECT_EQ(editor.runs, 1) << "no dialog when no frame is free";
    EXPECT_EQ(messages.texts(), QStringList{StringTable::text(IDS_NO_EFFECT_SLOT)});
    EXPECT_EQ(state(text), full);
    EXPECT_FALSE(CEffectEditing::InsertEffect(*doc.GetStage(), CEffect::TypeFade)) << "the stage has no effects";
    // Applying the zoom record made no task either, so the empty list shows that none of the three
    // refused inserts left one.
    EXPECT_FALSE(doc.GetTaskList().CanUndo());
    (void)before;
}

TEST_F(PropertyEdit, AnOccupiedDefaultRangeMovesToAFreeSlot)
{
    FakeEffectEditor editor;
    editor.answer = [](CEffect&) { return true; };
    // The default range of 5 to 50 would overlap this fade. What is free starts at 31, and the
    // name Fade1 is taken as well.
    ASSERT_TRUE(ApplyRecord(*text, PropId::Fade, "Fade1 1 30 100 I"));
    ASSERT_TRUE(CEffectEditing::InsertEffect(*text, CEffect::TypeFade));
    EXPECT_EQ(editor.shownName, "Fade2");
    EXPECT_EQ(editor.shownFirst, 31);
    EXPECT_EQ(editor.shownLast, 50);
}

TEST_F(PropertyEdit, EqualAnglesRotateToThatAngleAtEveryFrame)
{
    ASSERT_TRUE(ApplyRecord(*text, PropId::Rotate, "R 1 20 100 45 45"));
    // Frames 2 and 10 lie inside the turn, where equal ends must not come out as no rotation.
    // Frame 30 is past its end at 20 and keeps the last angle.
    for (int frame : {1, 2, 10, 20, 30})
        EXPECT_EQ(text->ApplyRotateAtFrame(frame), 45) << frame;
    // Ten degrees over 20 frames is about half a degree a frame, yet frame 32 must already give 1
    // and not 0.
    ASSERT_TRUE(ApplyRecord(*text, PropId::Rotate, "S 31 50 100 0 10"));
    EXPECT_EQ(text->ApplyRotateAtFrame(32), 1) << "a slow turn still moves a degree on its second frame";
}

TEST_F(PropertyEdit, ObjectSheetOkIsOneTaskAndCancelRecordsNothing)
{
    FakeSheet sheet;
    const QStringList before = state(text);
    const CRect rect = text->GetRect();
    // No answer is set yet, so this sheet is cancelled.
    EXPECT_FALSE(text->EditProperties(1, true));
    EXPECT_EQ(sheet.page, 1);
    EXPECT_EQ(state(text), before);
    EXPECT_FALSE(doc.GetTaskList().CanUndo());

    // Colour, name and events change under one OK, and a single undo has to bring all three back.
    sheet.answer = [](CObjectSheetValues& v) {
        v.fillColor = RGB(1, 2, 3);
        v.name = "Heading";
        v.events.RemoveAll();
        return true;
    };
    ASSERT_TRUE(text->EditProperties(0, true));
    EXPECT_EQ(text->GetName(), "Heading");
    EXPECT_EQ(static_cast<CAnimText*>(text)->GetFillColor(), RGB(1, 2, 3));
    EXPECT_EQ(text->GetEventActions().GetCount(), 0);
    EXPECT_EQ(text->GetRect(), rect) << "new colours keep the size";
    EXPECT_TRUE(doc.IsModified());
    doc.GetTaskList().Undo();
    EXPECT_EQ(state(text), before);
    EXPECT_EQ(text->GetRect(), rect);
    EXPECT_FALSE(doc.GetTaskList().CanUndo());

    // The sheet changes only the text; the new width follows from it, and undo must restore that
    // too.
    sheet.answer = [](CObjectSheetValues& v) {
        v.text = "A much longer line of text";
        return true;
    };
    ASSERT_TRUE(text->EditProperties(0, true));
    EXPECT_GT(text->GetRect().Width(), rect.Width()) << "a new text fits the object to it";
    doc.GetTaskList().Undo();
    EXPECT_EQ(text->GetRect(), rect);
}

TEST_F(PropertyEdit, AShorterRangeFitsTheEffectsFirst)
{
    FakeSheet sheet;
    // This fade ends ten frames after the new last frame of 40, so the edit has to ask before it
    // shortens the effect.
    ASSERT_TRUE(ApplyRecord(*text, PropId::Fade, "F 30 50 100 I"));
    const QStringList before = state(text);
    sheet.answer = [](CObjectSheetValues& v) {
        v.last = 40;
        return true;
    };
    // The reply to the question is queued before the edit, which asks while it runs.
    messages.answers = {IDCANCEL};
    EXPECT_FALSE(text->EditProperties(0, true)) << "declining the fit abandons the edit";
    EXPECT_EQ(state(text), before);
    messages.answers = {IDOK};
    ASSERT_TRUE(text->EditProperties(0, true));
    EXPECT_EQ(text->GetLastFrame(), 40);
    CPropRecordArray effects;
    text->GetEffectRecords(effects);
    EXPECT_EQ(RecordTexts(effects), QStringList{"1=F 30 40 100 I"});
    // The number of tasks is left open here; what counts is that undoing all of them restores the
    // start.
    while (doc.GetTaskList().CanUndo())
        doc.GetTaskList().Undo();
    EXPECT_EQ(state(text), before);
}

TEST_F(PropertyEdit, StageSheetDropsTimelineEventsOnlyWithItsTask)
{
    FakeSheet sheet;
    CAnimStage* stage = doc.GetStage();
    ASSERT_TRUE(doc.GetTimeline().AddEventFromRecord(CPropRecord(PropId::TimelineEvent, "45 3 1")));
    ASSERT_TRUE(doc.GetTimeline().AddEventFromRecord(CPropRecord(PropId::TimelineEvent, "10 3 2")));
    // Keeps the text inside the 40 frames that the animation is about to be cut to.
    text->SetLastFrame(30);
    const QStringList before = state(stage);
    sheet.answer = [](CObjectSheetValues& v) {
        v.frameCount = 40;
        // The sheet only names the frame whose event is to go. The event at frame 10 is not named
        // and stays.
        v.droppedEventFrames = {45};
        v.styleIndex = 2;
        v.width = 500;
        return true;
    };
    ASSERT_TRUE(stage->EditProperties(2, true));
    EXPECT_EQ(sheet.page, 2);
    EXPECT_EQ(doc.GetTimeline().GetFrameCount(), 40);
    EXPECT_EQ(doc.GetTimeline().GetEvents().GetCount(), 1);
    // Index 2 in the sheet is the centred style.
    EXPECT_EQ(stage->GetDrawStyle(), CAnimStage::StyleCenter);
    EXPECT_EQ(stage->GetWidth(), 500);
    doc.GetTaskList().Undo();
    EXPECT_EQ(state(stage), before);
    EXPECT_EQ(stage->GetDrawStyle(), CAnimStage::StyleTile) << "back to the style no record names";
    // The dropped event came back with the undo, so redo has to drop it again.
    doc.GetTaskList().Redo();
    EXPECT_EQ(doc.GetTimeline().GetEvents().GetCount(), 1);
}

TEST_F(PropertyEdit, CancelRemovesOnlyTheFilesTheSheetCopied)
{
    QTemporaryDir dir;
    const QString copied = dir.filePath("copied.gif");
    const QString kept = dir.filePath("kept.gif");
    // Each file is closed at the end of its turn, so it is on disk and not held open when the
    // sheet runs.
    for (const QString& p : {copied, kept}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    FakeSheet sheet;
    sheet.answer = [&](CObjectSheetValues& v) {
        // Being listed here marks a file as copied by the sheet. The other one lies in the same
        // folder but is not listed, so it must survive.
        v.importedFiles << copied;
        return false;
    };
    EXPECT_FALSE(doc.GetStage()->EditProperties(0, true));
    EXPECT_FALSE(QFile::exists(copied));
    EXPECT_TRUE(QFile::exists(kept));
}

} // namespace

namespace {

// Stands in for the Path dialog the stage builds.
struct FakePathDialog : CPathDialogLink {
    void Close() override { ++closed; }
    void StartNewPath(CAnimObject& owner, std::unique_ptr<CEffectPath> effect) override
    {
        // The dialog takes ownership of the new effect, and keeping it here lets the test look at
        // it after the call.
        started = std::move(effect);
        startOwner = &owner;
    }
    void ShowPathEffect(CAnimObject&, CEffectPath& effect, const QString& name, bool reverse, int first, int last,
                        bool smooth) override
    {
        // This effect stays with its object, so just the address is kept, to compare with the one
        // in the track.
        shown = &effect;
        // The two flags print as 1 or 0.
        shownText = QStringLiteral("%1 %2 %3-%4 %5").arg(name).arg(reverse).arg(first).arg(last).arg(smooth);
    }
    std::unique_ptr<CEffectPath> started;
    CAnimObject* startOwner = nullptr;
    CEffectPath* shown = nullptr;
    QString shownText;
    int closed = 0;
};

TEST_F(PropertyEdit, PathInsertAndEditGoThroughThePathDialog)
{
    FakePathDialog* dialog = nullptr;
    // The assignment keeps the pointer on the latest dialog made; the test only looks through it
    // and does not delete it.
    doc.SetPathDialogFactory([&](CDocAnimator&) { return dialog = new FakePathDialog; });
    ASSERT_TRUE(CEffectEditing::InsertPathEffect(*text, CEffect::TypeFreehandPath));
    ASSERT_TRUE(dialog && dialog->started);
    EXPECT_TRUE(doc.IsPathEditMode());
    EXPECT_EQ(dialog->startOwner, text);
    EXPECT_EQ(dialog->started->GetTypeId(), int(CEffect::TypeFreehandPath));
    EXPECT_EQ(dialog->started->GetName(), "Path1");
    EXPECT_EQ(dialog->started->GetStartFrame(), 5);
    EXPECT_FALSE(doc.GetTaskList().CanUndo()) << "the effect is made when the path is finished";
    // Ends the mode that the insert turned on, so the check further down proves that editing an
    // effect turns it on by itself.
    doc.SetPathEditMode(false);

    ASSERT_TRUE(ApplyRecord(*text, PropId::EllipsePath, "Round 2 4 0,0 1,1 2,2 +0 0 0+0,0 40,40 0 0"));
    CEffect* round = text->GetTracks().GetTrack(CEffect::TypeEllipsePath)->FindEffect("Round");
    ASSERT_TRUE(round);
    // Index 0 is the first effect in the ellipse track, the one just added.
    ASSERT_TRUE(CEffectEditing::EditEffectAt(*text, CEffect::TypeEllipsePath, 0));
    EXPECT_TRUE(doc.IsPathEditMode());
    EXPECT_EQ(dialog->shown, round);
    EXPECT_EQ(dialog->shownText, "Round 1 2-4 0") << "direction 0 runs reversed";
    ASSERT_TRUE(doc.GetEditPath());
    EXPECT_EQ(doc.GetEditPath()->GetClassId(), int(CAnimObject::ClassEllipsePath));
    // The edit path takes its corners, 0,0 and 40,40, from the record applied above.
    EXPECT_EQ(doc.GetEditPath()->GetRect(), CRect(0, 0, 40, 40));
    EXPECT_TRUE(doc.IsObjectSelected(text));
    EXPECT_TRUE(doc.IsObjectSelected(doc.GetEditPath()));
}

} // namespace

namespace {

TEST_F(PropertyEdit, TheScratchObjectNeverReachesTheViews)
{
    RecordingView view;
    // Added after SetUp, so the view collects hints from the edit alone.
    doc.AddView(&view);
    FakeSheet sheet;
    sheet.answer = [](CObjectSheetValues& v) {
        v.text = "Another text";
        return true;
    };
    ASSERT_TRUE(text->EditProperties(0, true));
    for (const RecordingView::Hint& h : view.hints)
        EXPECT_TRUE(!h.object || h.object == text) << h.hint;
    // The loop above would also pass with no hints at all, so this makes sure the edit did
    // announce itself.
    EXPECT_GE(view.count(UpdateHint::Properties), 1);
    // The view is a local that goes before the document does, so the document must let go of it
    // here.
    doc.RemoveView(&view);
}

} // namespace
