/*
 * Checks copy, cut and paste between documents, mostly through CAnimClipboard and an in-memory
 * clipboard, but also on the raw byte blocks and on Qt's clipboard. The usual path is to add
 * objects to `source`, select them or their effects, copy, paste into `target` and compare record
 * texts. With effects selected, Copy writes an effect block; otherwise it writes an object block.
 * Where tasks are counted or undone, the undo list is often emptied after the setup so that it
 * covers the paste alone.
 */
#include "DocTestSupport.h"

#include "animation/CAnimClipboard.h"
#include "animation/CAnimGraphic.h"
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CEffectTrack.h"
#include "animation/PropIds.h"
#include "platform/MessageService.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QMap>
#include <QMimeData>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Serves as the program's clipboard for as long as it lives. It holds one block at a time: setting
// a format drops whatever was there, so a test can tell from the keys which kind Copy wrote. Tests
// may also read or replace `blocks` behind the program's back.
class FakeClipboard : public ClipboardService
{
public:
    FakeClipboard() { ClipboardService::install(this); }
    ~FakeClipboard() override { ClipboardService::install(nullptr); }
    bool SetData(const QString& format, const QByteArray& data) override
    {
        blocks.clear();
        blocks.insert(format, data);
        return true;
    }
    bool HasFormat(const QString& format) const override { return blocks.contains(format); }
    QByteArray Data(const QString& format) const override { return blocks.value(format); }
    QMap<QString, QByteArray> blocks;
};

// Records of an object without what a paste changes (name and id).
QStringList recordsOf(const CAnimObject& o)
{
    CPropRecordArray records;
    QStringList out;
    o.GetPropRecords(records);
    out << RecordTexts(records);
    o.GetEventRecords(records);
    out << RecordTexts(records);
    o.GetEffectRecords(records);
    out << RecordTexts(records);
    // The name has to go because a paste renames an object whose name is taken in the target.
    out.removeIf([](const QString& s) { return s.startsWith("124="); });
    // A layer change writes the layer its object has in its own document.
    out.replaceInStrings(QRegularExpression("^(2=\\S+ \\d+ \\d+) \\d+"), "\\1 <layer>");
    // A record such as "2=Up 10 12 3 Picture" now reads "2=Up 10 12 <layer> Picture", so its name,
    // frames and target object still count in the comparison.
    return out;
}

// Gives the record values in track order and without their ids, in the same form the tests pass to
// ApplyRecord, so that input and result can be compared as plain strings.
QStringList effectTexts(const CEffectTrack& track)
{
    QStringList out;
    for (const CEffect* e : track) {
        CPropRecord r;
        e->WriteRecord(r);
        out << r.GetValue();
    }
    return out;
}

// Two documents share one clipboard. The services are declared before the documents and so are
// destroyed after them, which keeps the fake clipboard installed while the documents go away.
class Clipboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadAnimatorStrings();
        ASSERT_TRUE(source.NewAnimation("/src", "Source", 320, 240));
        ASSERT_TRUE(target.NewAnimation("/dst", "Target", 320, 240));
    }

    // Attaches the object to its document before the records are set, but adds it to the
    // document's lists only once it is complete. Objects join in the order of the calls, which the
    // checks on layer positions rely on.
    CAnimObject* add(CDocAnimator& doc, int classId, CPropRecordArray records)
    {
        CAnimObject* o = doc.NewObject(classId, CRect());
        o->SetDocument(&doc);
        doc.SetLoading(true);
        o->SetPropRecords(records);
        doc.SetLoading(false);
        doc.AddObject(o);
        return o;
    }
    CAnimObject* text(CDocAnimator& doc, const char* name, int first = 1, int last = 50)
    {
        // The QByteArray temporaries live until the end of the return statement, so the pointers
        // stay valid while MakeRecords copies the texts.
        return add(doc, CAnimObject::ClassText,
                   MakeRecords({{124, name}, {125, QByteArray::number(first).constData()},
                                {126, QByteArray::number(last).constData()}, {100, "1"}, {101, "2"}, {103, "30"},
                                {104, "10"}, {116, "t"}}));
    }

    FakeClipboard clipboard;
    RecordingMessageService messages;
    CDocAnimator source;
    CDocAnimator target;
};

TEST_F(Clipboard, ObjectsOfEveryKindPasteWithTheirRecordsUniqueNamesAndFreshIds)
{
    // A braced list is evaluated from left to right, so the objects join `source` in this order,
    // and Picture is already there when the strip's layer change names it.
    QList<CAnimObject*> copied = {
        text(source, "Text1"),
        text(source, "Text2"),
        add(source, CAnimObject::ClassGraphic,
            MakeRecords({{124, "Picture"}, {125, "1"}, {126, "50"}, {103, "50"}, {104, "60"}, {106, "pic.gif"},
                         {108, "2"}, {50, "3 33"}, {51, "1 Ping"}, {4, "Turn 1 20 2 0 90"}, {5, "Gone 30 31"},
                         {1, "In 2 10 50 I"}, {6, "Big 11 20 3 100 150"},
                         {7, "Line 40 42 40,30 50,40 60,50 +3 0 0+40,30 50,40 60,50 +1"}})),
        add(source, CAnimObject::ClassImageStrip,
            MakeRecords({{124, "Strip"}, {125, "3"}, {126, "40"}, {103, "16"}, {104, "16"}, {106, "strip.gif"},
                         {111, "4"}, {113, "1"}, {114, "4"}, {112, "0"}, {120, "8"}, {2, "Up 10 12 3 Picture"}})),
        add(source, CAnimObject::ClassAudio, MakeRecords({{124, "Sound"}, {125, "1"}, {126, "50"}, {106, "a.au"}})),
    };
    // The stage is selected on purpose, so that Copy has to leave it out; the check below shows
    // that it also takes it out of the selection.
    source.SelectObject(source.GetStage());
    for (CAnimObject* o : copied)
        source.SelectObject(o);
    ASSERT_TRUE(CAnimClipboard::CanCopy(source));
    ASSERT_TRUE(CAnimClipboard::Copy(source));
    EXPECT_FALSE(source.IsObjectSelected(source.GetStage())) << "the stage is never copied";
    EXPECT_EQ(clipboard.blocks.keys(), QStringList({CAnimClipboard::kObjectFormat}));

    CAnimObject* t1 = text(target, "Text1");
    // Lower case on purpose: the copied Text2 must still count as taken. With Text1 and text2 in
    // the target, the two pasted texts are expected as Text3 and Text4.
    CAnimObject* t2 = text(target, "text2");
    // Read before the paste, so that an id carried over from `source` would show up as too small.
    const int nextId = target.GetObjectStore().GetNextId();
    target.GetTaskList().RemoveAll();
    ASSERT_TRUE(CAnimClipboard::CanPaste(target));
    ASSERT_TRUE(CAnimClipboard::Paste(target));

    const CObjectList& layers = target.GetLayerList();
    // The 3 are the stage, Text1 and text2; the pasted objects follow them in the order they were
    // copied, which lets index 3 + i be compared with copied[i].
    ASSERT_EQ(layers.GetCount(), 3 + copied.size());
    QStringList names;
    for (int i = 0; i < copied.size(); ++i) {
        const CAnimObject* pasted = layers.GetAt(3 + i);
        names << pasted->GetName();
        EXPECT_GE(pasted->GetId(), nextId) << "a fresh id from this document";
        EXPECT_EQ(recordsOf(*pasted), recordsOf(*copied[i])) << pasted->GetName().toStdString();
        EXPECT_TRUE(target.IsObjectSelected(pasted));
    }
    EXPECT_EQ(names, QStringList({"Text3", "Text4", "Picture", "Strip", "Sound"}));
    EXPECT_EQ(target.GetSelection().GetCount(), copied.size()) << "only the pasted objects are selected";
    EXPECT_FALSE(target.IsObjectSelected(t1) || target.IsObjectSelected(t2));
    EXPECT_EQ(target.GetTaskList().GetCount(), copied.size()) << "one Create per object";

    // With one task per object, as many undos as there were objects must bring the target back to
    // its three layers.
    for (int i = 0; i < copied.size(); ++i)
        target.GetTaskList().Undo();
    EXPECT_EQ(layers.GetCount(), 3);
}

// Objects pasted into another animation bring their pictures and sounds
// into its folder when this program copied them; a clipboard from
// elsewhere names the files that are missing.
TEST_F(Clipboard, PastedObjectsBringTheirMediaOrNameWhatIsMissing)
{
    const QString root = TestEnv::scratchDir() + "/paste-media";
    // Clears what an earlier run left, as otherwise the checks that files were or were not copied
    // would prove nothing.
    QDir(root).removeRecursively();
    const QString from = root + "/Source", into = root + "/Target";
    for (const QString& f : {from + "/graphics", from + "/audio", into})
        ASSERT_TRUE(QDir().mkpath(f));
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(from + "/graphics/pic.bmp"));
    {
        // The block closes the file before anything copies it.
        QFile sound(from + "/audio/a.au");
        ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
        // The length is passed explicitly because the text contains zero bytes, at which a plain C
        // string would end. It is a bare header with no samples, enough for a file that only has
        // to be copied.
        sound.write(QByteArray(".snd\0\0\0\x18\xff\xff\xff\xff\0\0\0\x01\0\0\x1f\x40\0\0\0\x01", 24));
    }
    CDocAnimator here, there;
    ASSERT_TRUE(here.NewAnimation(from, "Source", 320, 240));
    ASSERT_TRUE(there.NewAnimation(into, "Target", 320, 240));
    CAnimObject* graphic = add(here, CAnimObject::ClassGraphic,
                               MakeRecords({{124, "Picture"}, {125, "1"}, {126, "50"}, {103, "8"}, {104, "6"}, {106, "pic.bmp"}}));
    CAnimObject* sound = add(here, CAnimObject::ClassAudio, MakeRecords({{124, "Sound"}, {125, "1"}, {126, "50"}, {106, "a.au"}}));
    here.SelectObject(graphic);
    here.SelectObject(sound);
    ASSERT_TRUE(CAnimClipboard::Copy(here));
    messages.shown.clear();
    ASSERT_TRUE(CAnimClipboard::Paste(there));
    // The message would list files that could not be brought along, so none may appear when both
    // are found.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.value(0).text.toStdString();
    EXPECT_EQ(QImage(into + "/graphics/pic.bmp"), picture) << "the picture is in the target's folder";
    EXPECT_TRUE(QFile::exists(into + "/audio/a.au"));
    const CAnimGraphic* pasted = nullptr;
    // A paste leaves the pasted objects selected, so the new graphic can be picked out of the
    // selection by its type.
    for (const CAnimObject* o : there.GetSelection())
        if (auto* g = dynamic_cast<const CAnimGraphic*>(o))
            pasted = g;
    ASSERT_NE(pasted, nullptr);
    EXPECT_FALSE(pasted->GetPictureBitmap().IsNull()) << "the pasted picture shows";

    // The same objects put on the clipboard by another program, after this
    // one last copied something else: where their files lie is not known.
    const QByteArray foreign = clipboard.blocks.value(CAnimClipboard::kObjectFormat);
    // The objects pasted before are still selected and would otherwise be copied along with Other.
    there.DeselectAllObjects(nullptr, false);
    there.SelectObject(text(there, "Other"));
    ASSERT_TRUE(CAnimClipboard::Copy(there));
    // Goes round Copy, so the bytes are the same as in the first half and the only difference is
    // that the program no longer knows their source folder.
    clipboard.SetData(CAnimClipboard::kObjectFormat, foreign);
    const QString elsewhere = root + "/Fourth";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    CDocAnimator fourth;
    ASSERT_TRUE(fourth.NewAnimation(elsewhere, "Fourth", 320, 240));
    messages.shown.clear();
    ASSERT_TRUE(CAnimClipboard::Paste(fourth));
    // One message names both files, not one message for each.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains("pic.bmp, a.au")) << messages.shown[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(elsewhere + "/graphics/pic.bmp"));
}

TEST_F(Clipboard, ObjectsStartingPastTheLastFrameAreDropped)
{
    // With 20 frames in the target, Early (1 to 10) fits and Late, which starts at 30, has no
    // frame to begin on.
    target.GetTimeline().SetFrameCount(20);
    text(source, "Early", 1, 10);
    CAnimObject* late = text(source, "Late", 30, 40);
    source.SelectAll();
    ASSERT_TRUE(CAnimClipboard::Copy(source));
    ASSERT_TRUE(CAnimClipboard::Paste(target));
    // The stage and Early.
    ASSERT_EQ(target.GetLayerList().GetCount(), 2);
    EXPECT_EQ(target.GetLayerList().GetAt(1)->GetName(), "Early");
    // Dropping concerns the pasted copy; the original stays in its own document.
    EXPECT_EQ(late->GetDocument(), &source);
}

TEST_F(Clipboard, EffectsPasteOntoTheSelectedObjectWithUniqueNamesAsTasks)
{
    CAnimObject* from = text(source, "From");
    ASSERT_TRUE(ApplyRecord(*from, PropId::Fade, "Fade1 1 10 100 I"));
    ASSERT_TRUE(ApplyRecord(*from, PropId::Fade, "Fade2 20 30 50 O"));
    ASSERT_TRUE(ApplyRecord(*from, PropId::Zoom, "Zoom1 5 8 2 100 300"));
    const CEffectTrack& fades = *from->GetTracks().GetTrack(CEffect::TypeFade);
    // The owner is selected along with its effects, yet Copy writes the effect block alone, as the
    // check on the keys shows.
    source.SelectObject(from);
    source.SelectEffect(fades.GetAt(0));
    source.SelectEffect(fades.GetAt(1));
    source.SelectEffect(from->GetTracks().GetTrack(CEffect::TypeZoom)->GetAt(0));
    ASSERT_TRUE(CAnimClipboard::Copy(source));
    EXPECT_EQ(clipboard.blocks.keys(), QStringList({CAnimClipboard::kEffectFormat}));

    CAnimObject* to = text(target, "To");
    ASSERT_TRUE(ApplyRecord(*to, PropId::Fade, "Fade1 40 45 10 I"));
    target.GetTaskList().RemoveAll();
    // Effects need a receiver, so the object has to be selected before CanPaste and Paste.
    target.SelectObject(to);
    ASSERT_TRUE(CAnimClipboard::CanPaste(target));
    ASSERT_TRUE(CAnimClipboard::Paste(target));
    // Names are settled one by one: Fade1 is taken and becomes Fade2, which in turn makes the
    // copied Fade2 into Fade3. Frames stay as copied, and the new fades stand behind the existing
    // one although they start earlier.
    EXPECT_EQ(effectTexts(*to->GetTracks().GetTrack(CEffect::TypeFade)),
              QStringList({"Fade1 40 45 10 I", "Fade2 1 10 100 I", "Fade3 20 30 50 O"}));
    // The target has no Zoom1, so this name is kept.
    EXPECT_EQ(effectTexts(*to->GetTracks().GetTrack(CEffect::TypeZoom)), QStringList({"Zoom1 5 8 2 100 300"}));
    EXPECT_EQ(target.GetTaskList().GetCount(), 3);
    target.GetTaskList().Undo();
    target.GetTaskList().Undo();
    target.GetTaskList().Undo();
    // Only the target's own Fade1 is left after one undo for each pasted effect.
    EXPECT_EQ(to->GetEffectCount(), 1);
}

TEST_F(Clipboard, EffectsNeverGoOntoAudioOrTheStage)
{
    CAnimObject* from = text(source, "From");
    ASSERT_TRUE(ApplyRecord(*from, PropId::Fade, "Fade1 1 10 100 I"));
    source.SelectObject(from);
    source.SelectEffect(from->GetTracks().GetTrack(CEffect::TypeFade)->GetAt(0));
    ASSERT_TRUE(CAnimClipboard::Copy(source));
    // The cast gives both entries the same type, which a braced list in a range-for needs.
    for (CAnimObject* o : {add(target, CAnimObject::ClassAudio, MakeRecords({{124, "Snd"}, {125, "1"}, {126, "50"}})),
                           static_cast<CAnimObject*>(target.GetStage())}) {
        target.DeselectAllObjects();
        target.SelectObject(o);
        EXPECT_FALSE(CAnimClipboard::CanPaste(target));
        // Paste still returns true: having no object that can take the effects does not count as a
        // failure, it just adds nothing and records no task.
        EXPECT_TRUE(CAnimClipboard::Paste(target));
        EXPECT_EQ(o->GetEffectCount(), 0);
        EXPECT_EQ(target.GetTaskList().GetCount(), 0);
    }
}

// One paste of a fade onto an object whose fade track is full, with the answer given to the
// question and the expected outcome.
struct NoSlotCase
{
    // Becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // The receiving object runs from frame 1 to this one.
    int objectLast;
    const char* existing; // the track's last fade, covering the whole object
    const char* pasted;
    // What the message box returns when the paste asks whether to shorten the existing fade.
    int answer;
    const char* existingAfter; // null: unchanged and nothing pasted
    // Expected frames of the pasted fade; not looked at when `existingAfter` is null.
    int pastedFirst;
    int pastedLast;
};

class NoSlot : public Clipboard, public ::testing::WithParamInterface<NoSlotCase>
{
};

TEST_P(NoSlot, TheLastEffectGivesUpRoomAndGetsItBackOnUndo)
{
    const NoSlotCase& c = GetParam();
    CAnimObject* from = text(source, "From");
    ASSERT_TRUE(ApplyRecord(*from, PropId::Fade, c.pasted));
    source.SelectObject(from);
    source.SelectEffect(from->GetTracks().GetTrack(CEffect::TypeFade)->GetAt(0));
    ASSERT_TRUE(CAnimClipboard::Copy(source));

    CAnimObject* to = text(target, "To", 1, c.objectLast);
    ASSERT_TRUE(ApplyRecord(*to, PropId::Fade, c.existing));
    const CEffectTrack& track = *to->GetTracks().GetTrack(CEffect::TypeFade);
    target.GetTaskList().RemoveAll();
    target.SelectObject(to);
    // Queued before the paste, which asks its question while it runs.
    messages.answers = {c.answer};
    ASSERT_TRUE(CAnimClipboard::Paste(target));
    EXPECT_EQ(messages.shown.size(), 1);
    // Covers both a refusal and an agreement that cannot be carried out: the existing fade keeps
    // its frames and no task is recorded.
    if (!c.existingAfter) {
        EXPECT_EQ(effectTexts(track), QStringList({c.existing}));
        EXPECT_EQ(target.GetTaskList().GetCount(), 0);
        return;
    }
    ASSERT_EQ(track.GetCount(), 2);
    EXPECT_EQ(effectTexts(track)[0], c.existingAfter);
    EXPECT_EQ(track.GetAt(1)->GetStartFrame(), c.pastedFirst);
    EXPECT_EQ(track.GetAt(1)->GetEndFrame(), c.pastedLast);
    // Undoes until nothing is left, so the test does not depend on how many tasks the paste and
    // the shortening take.
    while (target.GetTaskList().CanUndo())
        target.GetTaskList().Undo();
    EXPECT_EQ(effectTexts(track), QStringList({c.existing})) << "undoing the paste restores the shortened effect";
}

// In Shortened the existing fade over 1 to 20 is cut to 1 to 5 and the pasted one lands on 6 to 9.
// Cancelled starts from the same fades but answers no. NoRoomToTake answers OK, yet a fade of two
// frames has nothing to give up, so the result is the same as a refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoSlot,
    ::testing::Values(NoSlotCase{"Shortened", 20, "Fade1 1 20 100 I", "Fade1 1 5 100 O", IDOK, "Fade1 1 5 100 I", 6, 9},
                      NoSlotCase{"Split", 11, "Fade1 1 11 100 I", "Fade1 1 11 100 O", IDOK, "Fade1 1 6 100 I", 7, 12},
                      NoSlotCase{"Cancelled", 20, "Fade1 1 20 100 I", "Fade1 1 5 100 O", IDCANCEL, nullptr, 0, 0},
                      NoSlotCase{"NoRoomToTake", 2, "Fade1 1 2 100 I", "Fade1 1 2 100 O", IDOK, nullptr, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Clipboard, DamagedDataEndsThePasteWithoutCrashingOrOverreaching)
{
    CAnimObject* a = text(source, "A");
    text(source, "B");
    ASSERT_TRUE(ApplyRecord(*a, PropId::Fade, "Fade1 1 10 100 I"));
    source.SelectAll();
    // Takes the raw blocks straight from the document, so that they can be damaged byte by byte
    // and handed back without the clipboard.
    const QByteArray objects = source.CopyObjects(source.GetSelection());
    const QByteArray effects = source.CopyEffects({a->GetTracks().GetTrack(CEffect::TypeFade)->GetAt(0)});
    // Works on its own copy and writes the value as four little-endian bytes at offset `at`:
    // 0x7FFFFFFF becomes FF FF FF 7F. The intact blocks remain usable for the next case.
    auto withInt = [](QByteArray data, int at, qint32 value) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = char((value >> (8 * i)) & 0xFF);
        return data;
    };

    CAnimObject* to = text(target, "To");
    // The first four bytes are the entry count, so one case claims a billion objects with no data
    // behind it and another a count of -1. Offset 16 in the effect block is the text length: 4
    // bytes of count plus three 4-byte fields come before it. Cutting two bytes removes the
    // closing byte and the last character of the text.
    const struct {
        const char* name;
        bool effect;
        QByteArray data;
    } cases[] = {
        {"empty", false, QByteArray()},
        {"count only", false, withInt(QByteArray(4, 0), 0, 1000000000)},
        {"length beyond the data", false, withInt(objects, 12, 0x7FFFFFFF)},
        {"negative count", false, withInt(objects, 0, -1)},
        {"effect length beyond the data", true, withInt(effects, 16, 0x7FFFFFFF)},
        {"effect cut short", true, effects.left(effects.size() - 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target.DeselectAllObjects();
        target.SelectObject(to);
        EXPECT_FALSE(c.effect ? target.PasteEffects(c.data) : target.PasteObjects(c.data, true));
        // Still the stage and To. The same target serves all cases, so anything a damaged block
        // left behind would also show in the cases after it.
        EXPECT_EQ(target.GetLayerList().GetCount(), 2);
        EXPECT_EQ(to->GetEffectCount(), 0);
    }
    QList<CAnimClipboard::EffectEntry> entries;
    ASSERT_TRUE(CAnimClipboard::ReadEffects(effects, entries));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].ownerId, a->GetId());
    EXPECT_EQ(entries[0].type, CEffect::TypeFade);
    EXPECT_EQ(entries[0].index, 0);
    EXPECT_EQ(entries[0].text, "Fade1 1 10 100 I");
    // A 4-byte count, a 16-byte entry head, 16 characters of text and one closing byte make 37
    // bytes.
    EXPECT_EQ(effects.size(), 4 + 16 + entries[0].text.size() + 1);
}

TEST_F(Clipboard, OneFrameObjectsKeepTheirEffectsInPlaceThroughPasteAndUndo)
{
    // First and last frame are the same, the shortest object possible, so any shift or clipping of
    // the effect by one frame would show.
    CAnimObject* flash = text(source, "Flash", 7, 7);
    ASSERT_TRUE(ApplyRecord(*flash, PropId::Hide, "Off 7 7"));
    source.SelectObject(flash);
    ASSERT_TRUE(CAnimClipboard::Copy(source));
    ASSERT_TRUE(CAnimClipboard::Paste(target));
    // A pasted object goes to the end of the layer list.
    const CAnimObject* pasted = target.GetLayerList().GetTail();
    EXPECT_EQ(effectTexts(*pasted->GetTracks().GetTrack(CEffect::TypeHide)), QStringList({"Off 7 7"}));

    source.DeleteSelection(); // kept in the object copy format by its undo task
    source.GetTaskList().Undo();
    // Looked up by name, since the object that undo brings back need not be the one `flash` points
    // to.
    const CAnimObject* restored = source.GetLayerList().FindObjectByName("Flash");
    ASSERT_TRUE(restored);
    EXPECT_EQ(effectTexts(*restored->GetTracks().GetTrack(CEffect::TypeHide)), QStringList({"Off 7 7"}));
}

TEST_F(Clipboard, CutCopiesThenDeletesAsOneUndoableStep)
{
    text(source, "A");
    source.SelectAll();
    source.GetTaskList().RemoveAll();
    ASSERT_TRUE(CAnimClipboard::CanCut(source));
    ASSERT_TRUE(CAnimClipboard::Cut(source));
    // The stage is left, since a cut does not remove it.
    EXPECT_EQ(source.GetLayerList().GetCount(), 1);
    EXPECT_TRUE(clipboard.HasFormat(CAnimClipboard::kObjectFormat));
    // A single undo is enough to restore the object. The copy on the clipboard is not part of the
    // task.
    source.GetTaskList().Undo();
    EXPECT_EQ(source.GetLayerList().GetCount(), 2);
}

TEST(QtClipboard, EachFormatTravelsUnderItsOwnMimeTypeAndReplacesTheOther)
{
    // Uses the application's real clipboard in place of the fake, so a QGuiApplication must be
    // running. This is why the test stands outside the fixture.
    QtClipboardService service;
    ASSERT_TRUE(service.SetData(CAnimClipboard::kObjectFormat, QByteArray("\x01\0\0\0", 4)));
    // The clipboard owns this data and may drop it at its next change, so it is examined before
    // the second SetData.
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasFormat("application/x-pivra-animator-object"));
    EXPECT_EQ(service.Data(CAnimClipboard::kObjectFormat), QByteArray("\x01\0\0\0", 4));
    ASSERT_TRUE(service.SetData(CAnimClipboard::kEffectFormat, "x"));
    EXPECT_TRUE(service.HasFormat(CAnimClipboard::kEffectFormat));
    // Both kinds are never offered together, the same rule the fake keeps by clearing its blocks;
    // a paste therefore cannot pick up a stale block of the other kind.
    EXPECT_FALSE(service.HasFormat(CAnimClipboard::kObjectFormat));
    EXPECT_EQ(CAnimClipboard::MimeTypeFor(CAnimClipboard::kEffectFormat), "application/x-pivra-animator-effect");
}

}
