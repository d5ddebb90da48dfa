/*
 * Drives the stage window with simulated clicks, drags and command ids, then checks which commands
 * are enabled and what they do to the open document. The table-driven part rebuilds the
 * application for each state in turn and compares each listed command with one character of its
 * rule. The other tests play short user sessions on files written for them. The clipboard and the
 * static tool state are shared, so a session begins with Start, and a click selects the target
 * before a command runs on it.
 */
#include "StageFixture.h"

#include "animation/CEffect.h"
#include "animation/CEffectTrack.h"
#include "animation/CPropRecord.h"
#include "animation/PropIds.h"

#include <QTimer>

namespace {

const CRect kA(100, 100, 160, 140);
const CRect kB(200, 100, 260, 140);
const CRect kC(100, 200, 160, 240);

void addFade(CDocAnimator& d)
{
    d.GetLayerList().GetAt(1)->SetPropRecord(CPropRecord(PropId::Fade, QStringLiteral("Fade1 1 20 100 I")));
}

// Each value is also the column read from the strings in kRules, so a state added or moved here
// needs the same change in all rows. StageClipEffect is 5, for example, and reads the sixth
// character. StateCount stays last because it bounds the loop.
enum State { NoAnimation, StageOnly, OneObject, TwoObjectsClipObject, OneObjectClipEffect, StageClipEffect,
             Busy, PathDrawing, EffectSelected, StateCount };

struct Rule {
    int id;
    const char* enabled; // one character per state, '1' enabled
};

// Every command of the stage and the document, by state: no animation,
// only the stage selected, one object, two objects with objects on the
// clipboard, one object with an effect on the clipboard, the stage with an
// effect on the clipboard, busy, drawing a path, an effect selected.
const Rule kRules[] = {
    {ID_EDIT_CUT, "001110001"},
    {ID_EDIT_COPY, "001110001"},
    {ID_EDIT_PASTE, "000010000"},
    {ID_EDIT_CLEAR, "001110101"},
    {ID_EDIT_SELECT_ALL, "011111001"},
    {ID_EDIT_ANIMATION, "111111111"},
    {ID_EDIT_EVENTS, "011011001"},
    {ID_EDIT_PROPERTIES, "011011101"},
    {ID_PATH_FREEHAND, "001010001"},
    {ID_PATH_ELLIPSE, "001010001"},
    {ID_PLAY, "011111011"},
    {ID_STOP, "011111011"},
    {ID_LOOP, "011111011"},
    {ID_FIRST_FRAME, "000000000"},
    {ID_NEXT_FRAME, "011111011"},
    {ID_LAST_FRAME, "011111011"},
    {ID_WYSIWYG, "011111011"},
    {ID_COLLAPSE_ALL, "011111111"},
    {ID_ALIGN_LEFT, "000100000"},
    {ID_SAME_SIZE, "000100000"},
    {ID_CENTER_HORIZONTALLY, "001110001"},
    {ID_MOVE_FORWARD, "001010001"},
    {ID_MOVE_BACKWARD, "000000000"},
    {ID_SEND_TO_FRONT, "001010001"},
    {ID_GRID_SETTINGS, "111111111"},
    {ID_FILE_CLOSE, "011111011"},
    {ID_FILE_SAVE, "000000001"},
    {ID_EDIT_UNDO, "000000001"},
    {ID_EDIT_REDO, "000000000"},
    {ID_PATH_DELETE_POINT, "000000000"},
    {ID_PATH_ADD_POINT, "000000000"},
    {ID_POLYLINE_END, "000000000"},
};

class Enabling : public StageTest
{
protected:
    // Builds one state from scratch, so that no selection, clipboard content or tool is carried
    // over from the state before. Clicks come before ID_PATH_FREEHAND, since a press after it
    // would draw instead of select.
    void Enter(State s)
    {
        m_app.reset();
        clipboard.Clear();
        CStageTool::State() = StageToolState();
        if (s == NoAnimation) {
            Start(QString());
            // The clipboard is filled even here, to show that Paste stays off for want of an
            // animation and not for want of data.
            clipboard.SetData(CAnimClipboard::kObjectFormat, "x");
            return;
        }
        Start(WriteAnimation("Rules", {kA, kB, kC}));
        switch (s) {
        case StageOnly:
            break;
        case OneObject:
            Click(110, 110);
            break;
        case TwoObjectsClipObject:
            Click(110, 110);
            Click(210, 110, Qt::ShiftModifier);
            clipboard.SetData(CAnimClipboard::kObjectFormat, "x");
            break;
        case OneObjectClipEffect:
            Click(110, 110);
            clipboard.SetData(CAnimClipboard::kEffectFormat, "x");
            break;
        case StageClipEffect:
            // (350, 250) lies outside kA, kB and kC, so the click lands on the bare stage. Paste
            // is 0 in this column but 1 for OneObjectClipEffect: the effect needs an object to go
            // to.
            Click(350, 250);
            clipboard.SetData(CAnimClipboard::kEffectFormat, "x");
            break;
        case Busy:
            Click(110, 110);
            clipboard.SetData(CAnimClipboard::kObjectFormat, "x");
            doc().SetBusy(true);
            break;
        case PathDrawing:
            Click(110, 110);
            clipboard.SetData(CAnimClipboard::kObjectFormat, "x");
            Run(ID_PATH_FREEHAND);
            break;
        case EffectSelected: {
            Click(110, 110);
            CAnimObject* a = Object(1);
            a->SetPropRecord(CPropRecord(PropId::Fade, QStringLiteral("Fade1 1 20 100 I")));
            CEffect* fade = *a->GetTracks().GetTrackAt(CEffect::TrackFade).begin();
            doc().SelectEffect(fade);
            // An undoable edit, so Undo and Save have something.
            Drag(210, 110, 230, 130);
            // The drag worked on B and took the selection there, so A and its fade are selected
            // again before the rules are checked.
            Click(110, 110);
            doc().SelectEffect(fade);
            break;
        }
        default:
            break;
        }
    }
};

}

// The checks use EXPECT so that one wrong cell does not hide the rest. ID_FILE_CLOSE, with
// "011111011", must be off in state 0 (NoAnimation) and state 6 (Busy) and on in the other seven.
TEST_F(Enabling, EveryCommandFollowsItsRuleInEveryState)
{
    for (int s = 0; s < StateCount; ++s) {
        Enter(State(s));
        for (const Rule& r : kRules)
            EXPECT_EQ(Enabled(r.id), r.enabled[s] == '1') << "command " << r.id << " in state " << s;
    }
}

TEST_F(StageTest, PasteAsksTheClipboardOnlyAfterItChanged)
{
    Start(WriteAnimation("Cache", {kA}));
    Click(110, 110);
    clipboard.SetData(CAnimClipboard::kObjectFormat, "x");
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    // The count is taken after Paste has been evaluated once, so the five updates below must
    // answer from the remembered result.
    const int reads = clipboard.reads;
    for (int i = 0; i < 5; ++i)
        frame().router()->updateAll();
    EXPECT_EQ(clipboard.reads, reads);
    clipboard.Clear();
    EXPECT_FALSE(Enabled(ID_EDIT_PASTE));
}

TEST_F(StageTest, ObjectsAndEffectsCopyAndPasteBetweenAnimations)
{
    const QString first = WriteAnimation("First", {kA, kB}, 400, 300, addFade);
    const QString second = WriteAnimation("Second", {kC});
    Start(first);

    // Objects: A and B copied, pasted into the second animation.
    Click(110, 110);
    Click(210, 110, Qt::ShiftModifier);
    Run(ID_EDIT_COPY);
    ASSERT_TRUE(m_app->OpenAnimationFile(second));
    ASSERT_EQ(doc().GetName(), QString("Second"));
    ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
    Run(ID_EDIT_PASTE);
    ASSERT_EQ(doc().GetLayerList().GetCount(), 4);
    EXPECT_EQ(Rect(2), kA);
    EXPECT_EQ(Rect(3), kB);
    EXPECT_EQ(doc().GetSelection().GetCount(), 2) << "the pasted objects are the selection";
    EXPECT_EQ(doc().GetLayerList().GetAt(2)->GetTracks().GetTrackAt(CEffect::TrackFade).GetCount(), 1);
    EXPECT_TRUE(doc().IsModified());
    Run(ID_FILE_SAVE);

    // An effect: the fade of the first animation's A onto the second's C.
    ASSERT_TRUE(m_app->OpenAnimationFile(first));
    Click(110, 110);
    CEffect* fade = *Object(1)->GetTracks().GetTrackAt(CEffect::TrackFade).begin();
    doc().SelectEffect(fade);
    Run(ID_EDIT_COPY);
    ASSERT_TRUE(m_app->OpenAnimationFile(second));
    Click(110, 210);
    ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
    Run(ID_EDIT_PASTE);
    // The reference is read again after Undo, so the undo has to take the effect out of this same
    // track and leave C in place.
    const CEffectTrack& fades = Object(1)->GetTracks().GetTrackAt(CEffect::TrackFade);
    ASSERT_EQ(fades.GetCount(), 1);
    EXPECT_EQ((*fades.begin())->GetStartFrame(), 1);
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(fades.GetCount(), 0);
}

TEST_F(StageTest, CutRemovesAndDeleteLeavesTheStageSelected)
{
    Start(WriteAnimation("Cut", {kA, kB}));
    Click(110, 110);
    Run(ID_EDIT_CUT);
    EXPECT_EQ(doc().GetLayerList().GetCount(), 2);
    EXPECT_TRUE(clipboard.HasFormat(CAnimClipboard::kObjectFormat));
    // B is now at index 1 of the list but has not moved on the stage, so its old coordinates still
    // hit it.
    Click(210, 110);
    Run(ID_EDIT_CLEAR);
    ASSERT_EQ(doc().GetSelection().GetCount(), 1);
    EXPECT_EQ(doc().GetSelection().GetHead(), static_cast<CAnimObject*>(doc().GetStage()));
    Run(ID_EDIT_UNDO);
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(doc().GetLayerList().GetCount(), 3);
}

TEST_F(StageTest, LayoutCommandsAlignCenterAndRestack)
{
    Start(WriteAnimation("Layout", {kA, CRect(200, 120, 240, 150)}));
    Click(110, 110);
    Click(210, 130, Qt::ShiftModifier);
    Run(ID_ALIGN_LEFT);
    // The last selected object is the anchor.
    EXPECT_EQ(Rect(1).left, 200);
    EXPECT_EQ(Rect(2).left, 200);
    Run(ID_SAME_WIDTH);
    EXPECT_EQ(Rect(1).Width(), 40);
    EXPECT_TRUE(doc().IsModified());
    Click(350, 250);
    // Aligned and equally wide, the two objects overlap. A's top is 100 and the other's is 120, so
    // a point 5 below A's top touches A alone.
    Click(Rect(1).left + 5, Rect(1).top + 5);
    CAnimObject* a = doc().GetSelection().GetHead();
    Run(ID_SEND_TO_FRONT);
    EXPECT_EQ(doc().GetLayerList().GetTail(), a);
    Run(ID_CENTER_HORIZONTALLY);
    EXPECT_EQ(a->GetRect().left, (400 - a->GetRect().Width()) / 2);
}

TEST_F(StageTest, PlayWhilePlayingIsRefused)
{
    Start(WriteAnimation("Play", {kA}));
    int plays = 0;
    doc().SetViewListener([&plays](int hint, CAnimObject*) {
        if (hint == UpdateHint::PlaybackStarts)
            ++plays;
    });
    // A second Play arrives while the playback loop lets events through.
    QTimer::singleShot(0, &frame(), [this] {
        // Queued before ID_PLAY runs, this executes inside that call. The nested Play must return
        // without a second PlaybackStarts, and Stop then ends the outer playback so that the Run
        // below can return.
        EXPECT_TRUE(doc().GetTimeline().IsPlaying());
        Run(ID_PLAY);
        Run(ID_STOP);
    });
    Run(ID_PLAY);
    // The listener holds a reference to the local plays, so it is detached before the test
    // returns.
    doc().SetViewListener({});
    EXPECT_EQ(plays, 1);
    EXPECT_FALSE(doc().GetTimeline().IsPlaying());
}
