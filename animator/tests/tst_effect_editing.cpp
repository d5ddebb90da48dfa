/*
 * Drives the effects of an animated object through their dialogs and the Insert menu, and judges
 * the result by the stored records or the saved file text. The runner given to AnimatorModal plays
 * the user: it receives the dialog, fills its controls and accepts it, so it has to be set before
 * the command that opens the dialog. The messages object supplies the answers to questions and
 * keeps the texts shown. One table tries single dialogs with good and bad input, another takes
 * each listed kind of effect through insert, reread, edit, delete and undo.
 */
#include "EditingFixture.h"

#include "animation/CEffect.h"
#include "animation/CEffectTrack.h"
#include "animator/CDlgEffects.h"
#include "platform/StringTable.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSet>

namespace {

// Flattens the effect records into one string in the order GetEffectRecords delivers them, for
// example "1=Taken 40 50 100 I|5=Hide1 1 50". The comparison therefore also fails when only the
// order changes.
QString effectRecords(CAnimObject* o)
{
    CPropRecordArray records;
    o->GetEffectRecords(records);
    QStringList out;
    for (int i = 0; i < records.GetSize(); ++i)
        out << QStringLiteral("%1=%2").arg(records.GetAt(i)->GetId()).arg(records.GetAt(i)->GetValue());
    return out.join(QLatin1Char('|'));
}

// One dialog run on an object that already holds the fade of kTaken. An empty typed list accepts
// the values as offered; a refused case expects kTaken alone in stored.
struct DialogCase {
    const char* name;
    int command;
    // Control object name -> text typed.
    QList<QPair<const char*, QString>> typed;
    QList<int> answers;     // to the questions asked
    QString message;        // the first message shown: "#id" or "#id:arg" for a string-table message
    const char* focused;    // the control that has the focus after OK, null when the dialog closed
    QString stored;         // the effect records of Title afterwards
};

// The string table is loaded with the program, after the cases are made.
QString expand(const QString& message)
{
    // "#666:Nobody" has its colon at 4, so mid(1, 3) is the id 666 and the rest is the argument.
    // msg() writes the colon even without an argument, as in "#601:". Texts without the '#' are
    // compared literally.
    if (!message.startsWith('#'))
        return message;
    const int colon = message.indexOf(':');
    return StringTable::format(message.mid(1, colon - 1).toInt(), message.mid(colon + 1));
}

class EffectDialogs : public EditingTest, public ::testing::WithParamInterface<DialogCase> {};

// The stored form of the record each case starts with, so it must stay in step with the text
// applied at the start of the test. Its range of 40 to 50 is why a new fade is offered 1 to 39.
const QString kTaken = QStringLiteral("1=Taken 40 50 100 I");

TEST_P(EffectDialogs, RefuseInOrderAndFocusTheField)
{
    const DialogCase& c = GetParam();
    ASSERT_TRUE(ApplyRecordText(PropId::Fade, "Taken 40 50 100 I"));
    messages.answers = c.answers;
    QString focused;
    bool stillOpen = false;
    // Runs inside execute() below, in place of a modal loop; the locals it captures carry the
    // outcome back to the checks.
    AnimatorModal::setRunner([&](QDialog& d) {
        for (const auto& [control, text] : c.typed) {
            // Line edits are tried first, then combo boxes. A name that matches neither is a
            // failure, so a renamed control cannot turn a case into an accidental pass.
            if (auto* e = edit(d, control))
                e->setText(text);
            else if (auto* box = d.findChild<QComboBox*>(QString::fromLatin1(control)))
                box->setEditText(text);
            else
                ADD_FAILURE() << control;
        }
        // A dialog that refuses its input does not reach the Accepted result, which is how a
        // refusal is told from a close.
        d.accept();
        stillOpen = d.result() != QDialog::Accepted;
        // The focus is noted only for a refusal; after a successful OK the string stays empty and
        // matches a null focused field.
        if (QWidget* w = d.focusWidget(); w && stillOpen)
            focused = w->objectName();
        // A refused dialog is ended as if cancelled, so the command must leave the records as they
        // were.
        return stillOpen ? int(QDialog::Rejected) : int(QDialog::Accepted);
    });
    frame().router()->execute(c.command);
    const QStringList shown = messages.texts();
    // value(0) is an empty string when nothing was shown, which equals the empty message of the
    // accepted cases.
    EXPECT_EQ(shown.value(0), expand(c.message)) << shown.join(" / ").toStdString();
    // A repeated text shrinks the set but not the list, so the sizes differ as soon as one message
    // comes twice.
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), shown.size()) << "a refusal is said once: " << shown.join(" / ").toStdString();
    EXPECT_EQ(focused, QString::fromLatin1(c.focused ? c.focused : ""));
    EXPECT_EQ(stillOpen, c.focused != nullptr);
    EXPECT_EQ(effectRecords(title), c.stored);
}

QString msg(int id, const QString& a = QString()) { return QStringLiteral("#%1:%2").arg(id).arg(a); }
QString intRange(int lo, int hi) { return QStringLiteral("Please enter an integer between %1 and %2.").arg(lo).arg(hi); }

// In OverlapRecalculated, 30 to 45 runs into Taken at 40; Yes keeps the length of 16 and moves it
// to 1 to 16. The other kinds are offered 1 to 50, since Taken only takes room among the fades.
// SmoothnessZeroAfterRecalculation compares just the first message; the focus on smoothness shows
// that checking went on after the Yes.
INSTANTIATE_TEST_SUITE_P(
    Cases, EffectDialogs,
    ::testing::Values(
        DialogCase{"FadeAsOffered", 34000, {}, {}, QString(), nullptr, kTaken + "|1=Fade1 1 39 100 I"},
        DialogCase{"EmptyName", 34000, {{"name", ""}}, {}, msg(601), "name", kTaken},
        DialogCase{"BlankInName", 34000, {{"name", "Fade one"}}, {}, msg(605), "name", kTaken},
        DialogCase{"LongName", 34000, {{"name", QString(129, 'a')}}, {}, msg(602), "name", kTaken},
        DialogCase{"NameInUse", 34000, {{"name", "Taken"}}, {}, msg(603), "name", kTaken},
        DialogCase{"OtherCaseIsAnotherName", 34000, {{"name", "taken"}, {"smoothness", "50"}}, {}, QString(), nullptr,
                   kTaken + "|1=taken 1 39 50 I"},
        DialogCase{"NotAnInteger", 34000, {{"first", "x"}}, {}, "Please enter an integer.", "first", kTaken},
        DialogCase{"FirstAfterLastDeclined", 34000, {{"first", "30"}, {"last", "20"}}, {IDNO}, msg(652), "first", kTaken},
        DialogCase{"OverlapRecalculated", 34000, {{"first", "30"}, {"last", "45"}, {"smoothness", "60"}}, {IDYES}, msg(652),
                   nullptr, kTaken + "|1=Fade1 1 16 60 I"},
        DialogCase{"SmoothnessZero", 34000, {{"smoothness", "0"}}, {}, msg(656), "smoothness", kTaken},
        DialogCase{"SmoothnessZeroAfterRecalculation", 34000, {{"first", "45"}, {"smoothness", "0"}}, {IDYES}, msg(652),
                   "smoothness", kTaken},
        DialogCase{"LayerTargetOtherCase", 34100, {{"target", "logo"}}, {}, QString(), nullptr,
                   kTaken + "|2=Layer1 1 50 2 Logo"},
        DialogCase{"LayerTargetUnknown", 34100, {{"target", "Nobody"}}, {}, msg(666, "Nobody"), "target", kTaken},
        DialogCase{"LayerTargetAudio", 34100, {{"target", "Sound"}}, {}, msg(666, "Sound"), "target", kTaken},
        DialogCase{"LayerTargetOwner", 34100, {{"target", "Title"}}, {}, msg(666, "Title"), "target", kTaken},
        DialogCase{"RotateBeyond360", 34500, {{"toAngle", "361"}}, {}, intRange(0, 360), "toAngle", kTaken},
        DialogCase{"RotateEqualAngles", 34500, {{"fromAngle", "45"}, {"toAngle", "45"}, {"smoothness", "100"}}, {},
                   QString(), nullptr, kTaken + "|4=Rotate1 1 50 100 45 45"},
        DialogCase{"ZoomAbove1000", 34200, {{"fromPercent", "1001"}}, {}, intRange(0, 1000), "fromPercent", kTaken},
        DialogCase{"ZoomToZero", 34200, {{"toPercent", "0"}}, {}, QString(), nullptr, kTaken + "|6=Zoom1 1 50 100 100 0"},
        DialogCase{"HideAsOffered", 34400, {}, {}, QString(), nullptr, kTaken + "|5=Hide1 1 50"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The popup and item texts keep their '&' because they are matched against the menu as written.
// With "1" appended, nameBase is the name the first effect of that kind is expected to get.
struct KindCase {
    const char* popup;
    const char* newItem;
    int type;
    const char* nameBase;
};

class EffectsFromTheMenu : public EditingTest, public ::testing::WithParamInterface<KindCase> {};

// Insert, edit and delete are one task each; Undo brings back the file text
// of the step before, and the saved animation reads back with the effect.
TEST_P(EffectsFromTheMenu, InsertEditDeleteAndUndo)
{
    const KindCase& k = GetParam();
    const QString name = QString::fromLatin1(k.nameBase) + "1";
    // One runner serves all kinds: a dialog with a target box gets Logo, one without it is
    // accepted as offered.
    AnimatorModal::setRunner([](QDialog& d) {
        if (auto* box = d.findChild<QComboBox*>("target"))
            box->setEditText("Logo");
        d.accept();
        return d.result();
    });
    QMenu* menu = popup("&Insert", QString::fromLatin1(k.popup));
    ASSERT_TRUE(menu);
    EXPECT_EQ(itemTexts(menu), QStringList{k.newItem}) << "no effects yet: no separator";
    const QByteArray empty = saved();

    ASSERT_TRUE(chooseFromMenu(menu, k.newItem));
    const CEffectTrack* track = title->GetTracks().GetTrack(k.type);
    ASSERT_EQ(track->GetCount(), 1);
    EXPECT_EQ(track->GetAt(0)->GetName(), name);
    const QByteArray inserted = saved();
    EXPECT_TRUE(inserted.contains(name.toLatin1()));

    // The reread file holds the effect.
    ASSERT_TRUE(doc().OpenAnimation(doc().GetAnimationPath()));
    // Opening the file again replaces the objects, so title, the selection and track have to be
    // fetched anew before further use.
    title = doc().GetLayerList().FindObjectByName("Title");
    ASSERT_TRUE(title);
    select(title);
    track = title->GetTracks().GetTrack(k.type);
    ASSERT_EQ(track->GetCount(), 1);
    // Saving what was just read must give the same bytes, so nothing of the effect is lost or
    // reformatted on the way.
    EXPECT_EQ(saved(), inserted);
    menu = popup("&Insert", QString::fromLatin1(k.popup));
    EXPECT_EQ(itemTexts(menu), (QStringList{k.newItem, "-", name}));

    AnimatorModal::setRunner([](QDialog& d) {
        d.findChild<QLineEdit*>("name")->setText("Renamed");
        d.accept();
        return d.result();
    });
    // Choosing an effect by its own name edits it, where the New item would add a second one.
    ASSERT_TRUE(chooseFromMenu(menu, name));
    EXPECT_EQ(track->GetAt(0)->GetName(), "Renamed");
    const QByteArray edited = saved();
    EXPECT_NE(edited, inserted);

    // With an effect selected, Clear must remove that effect and not the object that owns it; the
    // pointer check on Title below confirms it.
    doc().SelectEffect(track->GetAt(0));
    ASSERT_TRUE(frame().router()->execute(ID_EDIT_CLEAR));
    EXPECT_EQ(track->GetCount(), 0);
    EXPECT_EQ(doc().GetLayerList().FindObjectByName("Title"), title);

    // The first Undo takes back the deletion, the second the renaming. Nothing is left after that,
    // because the task list starts afresh with the reopened file.
    doc().GetTaskList().Undo();
    EXPECT_EQ(saved(), edited);
    doc().GetTaskList().Undo();
    EXPECT_EQ(saved(), inserted);
    EXPECT_FALSE(doc().GetTaskList().CanUndo()) << "the insertion was undone by reopening the file";
}

// The case names come from nameBase, as gtest accepts no '&' or blanks in them.
INSTANTIATE_TEST_SUITE_P(Kinds, EffectsFromTheMenu,
                         ::testing::Values(KindCase{"&Fade", "&New Fade...", CEffect::TypeFade, "Fade"},
                                           KindCase{"&Layer Change", "&New Layer Change...", CEffect::TypeLayerChange, "Layer"},
                                           KindCase{"R&otate", "&New Rotate...", CEffect::TypeRotate, "Rotate"},
                                           KindCase{"&Hide", "&New Hide...", CEffect::TypeHide, "Hide"},
                                           KindCase{"&Zoom", "&New Zoom...", CEffect::TypeZoom, "Zoom"}),
                         [](const auto& info) { return std::string(QString::fromLatin1(info.param.nameBase).toStdString()); });

TEST_F(EditingTest, InsertCommandsFollowTheSelection)
{
    for (int id : {34000, 34100, 34200, 34400, 34500})
        EXPECT_TRUE(query(id).enabled()) << id;
    select(doc().GetStage());
    EXPECT_FALSE(query(34000).enabled()) << "the stage has no effects";
    select(doc().GetLayerList().FindObjectByName("Sound"));
    EXPECT_FALSE(query(34000).enabled()) << "nor has audio";
    // SelectObject adds to the selection, unlike select(), so Sound and Title are now selected
    // together.
    doc().SelectObject(title);
    EXPECT_FALSE(query(34000).enabled()) << "two objects";
    // An id of another command in an effect range stays that command's.
    EXPECT_EQ(query(34545).enabled(), true);
}

TEST_F(EditingTest, PathPopupListsThePathTrack)
{
    // Two different record kinds feed one list, in the order they were applied. Command 34304
    // stands for the second path, Loop, and 34305 would need a third.
    ASSERT_TRUE(ApplyRecordText(PropId::PolylinePath, "Zig 1 2 0,0 5,5 +2 0 0+0,0 5,5 +0"));
    ASSERT_TRUE(ApplyRecordText(PropId::EllipsePath, "Loop 3 4 0,0 1,1 +0 0 0+0,0 40,40 1 0"));
    QMenu* path = popup("&Insert", "&Path");
    ASSERT_TRUE(path);
    EXPECT_EQ(itemTexts(path), (QStringList{"F&reehand", "&Ellipse", "&Polyline", "-", "Zig", "Loop"}));
    EXPECT_TRUE(query(34304).enabled());
    EXPECT_FALSE(query(34305).enabled()) << "no third path";
}

TEST_F(EditingTest, InsertThenUndoRestoresTheSavedText)
{
    AnimatorModal::setRunner([](QDialog& d) {
        d.accept();
        return d.result();
    });
    const QByteArray before = saved();
    ASSERT_TRUE(chooseFromMenu(popup("&Insert", "&Fade"), "&New Fade..."));
    // Without this check, an insertion that did nothing would let the Undo comparison pass.
    EXPECT_NE(saved(), before);
    doc().GetTaskList().Undo();
    EXPECT_EQ(saved(), before);
}

} // namespace

namespace {

// An existing effect whose target has gone keeps its name in the box, not
// the first object whose name starts with it, and OK refuses it.
TEST_F(EditingTest, LayerTargetIsMatchedWhole)
{
    // "Log" is no object here but the beginning of Logo, so a box that completes by prefix would
    // show the wrong name.
    ASSERT_TRUE(ApplyRecordText(PropId::LayerChange, "Up 1 50 1 Log"));
    QString shown;
    AnimatorModal::setRunner([&](QDialog& d) {
        shown = d.findChild<QComboBox*>("target")->currentText();
        d.accept();
        return d.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    // Edit() reports false because the refused dialog is ended as Rejected.
    EXPECT_FALSE(title->GetTracks().GetTrack(CEffect::TypeLayerChange)->GetAt(0)->Edit());
    EXPECT_EQ(shown, "Log");
    EXPECT_EQ(messages.texts(), QStringList{StringTable::format(666, "Log")});

    // The old effect goes first, so that FindEffect("Up") can only find the new record.
    title->GetTracks().GetTrack(CEffect::TypeLayerChange)->RemoveEffect("Up");
    ASSERT_TRUE(ApplyRecordText(PropId::LayerChange, "Up 1 40 1 logo2"));
    EXPECT_TRUE(title->GetTracks().GetTrack(CEffect::TypeLayerChange)->FindEffect("Up")->Edit());
    EXPECT_EQ(shown, "Logo2") << "the same name in other letters is that object";
}

} // namespace
