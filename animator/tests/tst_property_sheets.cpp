/*
 * Opens the property sheets of animation objects and checks what OK, Cancel, Undo and Redo leave
 * behind. A modal runner takes the user's place: EditProperties hands it the dialog, it fills
 * boxes found by their object names, and its return value decides whether the edit is kept.
 * Answers to questions are queued in messages.answers before the sheet opens, and the texts shown
 * are read afterwards. Results are then checked through property records, the task list, the saved
 * form of the document and the files in the animation's folder. The runners hold references to
 * local variables, so each test installs its own before it opens a sheet.
 */
#include "EditingFixture.h"

#include "animation/CAnimStage.h"
#include "animation/CEventAction.h"
#include "animator/CObjectPages.h"
#include "animator/EditingIds.h"
#include "animation/CMediaImporter.h"
#include "platform/StringTable.h"
#include "platform/media/SunAudio.h"
#include "platform/ui/PropertySheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

namespace {

// One row of the table below: what is typed into a sheet, and then either the message and the box
// that OK stops at or the value that OK stores.
struct SheetCase {
    const char* name;
    const char* object; // the object whose sheet opens
    int page;           // the page the sheet opens on
    // Pairs of a box's object name and its new content, entered in this order. "1" checks a
    // button, and any other text unchecks it.
    QList<QPair<const char*, QString>> typed;
    // Replies to the questions the sheet asks, such as IDYES to go on. Empty where no question is
    // expected.
    QList<int> answers;
    QString message; // "#id" for a string-table message, else the text; empty for none
    const char* focused; // the box with the focus when the sheet stays open, null when OK closed it
    bool timeline;       // the record below is an animation setting
    // 0 skips the record check, as in the two event frame cases.
    int recordId;
    QString recordValue;
};

// "#601" becomes the string with number 601. Any text without the leading # is compared as it
// stands.
QString expand(const QString& message)
{
    if (!message.startsWith('#'))
        return message;
    return StringTable::text(message.mid(1).toInt());
}

QString recordOf(const CPropRecordArray& records, int id)
{
    for (int i = 0; i < records.GetSize(); ++i)
        if (records.GetAt(i) && records.GetAt(i)->GetId() == id)
            return records.GetAt(i)->GetValue();
    return QStringLiteral("<none>");
}

class PropertySheets : public EditingTest, public ::testing::WithParamInterface<SheetCase>
{
protected:
    void SetUp() override
    {
        // Must come first: the objects below are added to what the base fixture sets up.
        EditingTest::SetUp();
        add(CAnimObject::ClassGraphic, "Pic", CRect(10, 100, 60, 150));
        add(CAnimObject::ClassImageStrip, "Strip", CRect(100, 100, 160, 150));
        // The record holds an action number and its data: 3 is GoTo Animation Frame and 12 is the
        // frame.
        ASSERT_TRUE(ApplyRecordText(PropId::ClickEvent, "3 12"));
    }
    // Fills the sheet's boxes by name and presses OK.
    static void type(QDialog& d, const QList<QPair<const char*, QString>>& typed)
    {
        // The kind of box is found by trying line edit, combo box and button in turn. A name that
        // fits none fails the test, so a renamed box can't go unnoticed. A text that a combo box
        // lacks gives index -1, which clears the selection.
        for (const auto& [control, text] : typed) {
            const QString name = QString::fromLatin1(control);
            if (auto* e = d.findChild<QLineEdit*>(name))
                e->setText(text);
            else if (auto* box = d.findChild<QComboBox*>(name))
                box->setCurrentIndex(box->findText(text));
            else if (auto* check = d.findChild<QAbstractButton*>(name))
                check->setChecked(text == "1");
            else
                ADD_FAILURE() << control;
        }
    }
};

TEST_P(PropertySheets, CheckInOrderFocusTheBoxAndStoreTheEdit)
{
    const SheetCase& c = GetParam();
    CAnimObject* object = QString(c.object) == "Stage" ? doc().GetStage()
                                                       : doc().GetLayerList().FindObjectByName(c.object);
    ASSERT_TRUE(object);
    messages.answers = c.answers;
    QString focused;
    bool open = false;
    // accept() may refuse and leave the dialog open, and only the result tells. focusWidget()
    // names the child that last took the focus inside the dialog, so the window need not be
    // active.
    AnimatorModal::setRunner([&](QDialog& d) {
        type(d, c.typed);
        d.accept();
        open = d.result() != QDialog::Accepted;
        if (open && d.focusWidget())
            focused = d.focusWidget()->objectName();
        // No user is there to correct the input, so a refused sheet ends as a cancel.
        return open ? int(QDialog::Rejected) : int(QDialog::Accepted);
    });
    // Taken before the sheet opens, because the set-up may already have left a task to undo.
    const bool canUndo = doc().GetTaskList().CanUndo();
    const bool accepted = object->EditProperties(c.page, true);
    EXPECT_EQ(accepted, !open);
    // value(0) gives an empty text when nothing was shown, so a case with an empty message also
    // proves that no message came up.
    EXPECT_EQ(messages.texts().value(0), expand(c.message)) << messages.texts().join(" / ").toStdString();
    EXPECT_EQ(focused, QString::fromLatin1(c.focused ? c.focused : ""));
    // After OK there must be a task to undo. After a refusal the state must be the one from
    // before.
    EXPECT_EQ(doc().GetTaskList().CanUndo(), !open || canUndo) << "OK records one task, a refusal none";
    if (c.recordId) {
        // Frame count, frame rate and applet colour are kept by the timeline, although they are
        // edited on the stage's sheet. The timeline flag picks whose records are read.
        CPropRecordArray records;
        if (c.timeline)
            doc().GetTimeline().GetPropRecords(records);
        else
            object->GetPropRecords(records);
        EXPECT_EQ(recordOf(records, c.recordId), c.recordValue);
    }
}

// 129 characters, long enough to be refused with message 602.
const QString kLong(129, 'n');
// Builds the message for a number outside its limits, so the cases name only the two limits.
QString range(int lo, int hi) { return QStringLiteral("Please enter an integer between %1 and %2.").arg(lo).arg(hi); }

// The animation has 50 frames, so event frames 0 and 51 are both refused. A frame count of 20 is
// refused because an object still runs longer. For 30 to 20, IDNO keeps the sheet open with first
// frame 1 stored, while IDYES lets it close. The transparent cases show that the colours are
// compared as typed: "0, 0, 0" twice is refused, "0,0,0" against "0, 0, 0" is not. Case names
// become part of the test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertySheets,
    ::testing::Values(
        SheetCase{"TextEmptyName", "Title", 0, {{"name", ""}}, {}, "#601", "name", false, 124, "Title"},
        SheetCase{"TextLongName", "Title", 0, {{"name", kLong}}, {}, "#602", "name", false, 124, "Title"},
        SheetCase{"TextNameOfAnother", "Title", 0, {{"name", "Logo"}}, {}, "#603", "name", false, 124, "Title"},
        SheetCase{"TextNameWithBlank", "Title", 0, {{"name", "My title"}}, {}, "#612", "name", false, 124, "Title"},
        SheetCase{"TextRenamed", "Title", 0, {{"name", "Heading"}}, {}, "", nullptr, false, 124, "Heading"},
        SheetCase{"FirstAfterLastDeclined", "Title", 0, {{"first", "30"}, {"last", "20"}}, {IDNO}, "#652", "first", false,
                  125, "1"},
        SheetCase{"FirstAfterLastRecalculated", "Title", 0, {{"first", "30"}, {"last", "20"}}, {IDYES}, "#652", nullptr,
                  false, 126, "20"},
        SheetCase{"FramesNotNumbers", "Title", 0, {{"last", "end"}}, {}, "Please enter an integer.", "last", false, 126, "50"},
        SheetCase{"TransparentSameColours", "Title", 0,
                  {{"transparent", "1"}, {"fillColor", "0, 0, 0"}, {"textColor", "0, 0, 0"}}, {}, "#661", "fillColor",
                  false, 119, "0"},
        SheetCase{"TransparentColoursSpacedApart", "Title", 0,
                  {{"transparent", "1"}, {"fillColor", "0,0,0"}, {"textColor", "0, 0, 0"}}, {}, "", nullptr, false, 119, "1"},
        SheetCase{"UnreadableColour", "Title", 0, {{"fillColor", "red"}}, {}, "#12196", "fillColor", false, 117,
                  "255,255,255"},
        SheetCase{"ColourOutOfRange", "Title", 0, {{"textColor", "0, 0, 256"}}, {}, "#12196", "textColor", false, 118,
                  "0,0,0"},
        SheetCase{"NewFillColour", "Title", 0, {{"fillColor", "1, 2, 3"}}, {}, "", nullptr, false, 117, "1,2,3"},
        SheetCase{"EventFrameZero", "Title", 1, {{"action", "GoTo Animation Frame"}, {"data", "0"}}, {}, "#662", "data",
                  false, 0, ""},
        SheetCase{"EventFrameBeyond", "Title", 1, {{"action", "GoTo Animation Frame"}, {"data", "51"}}, {}, "#662", "data",
                  false, 0, ""},
        SheetCase{"GraphicFileMissing", "Pic", 0, {{"file", "missing.gif"}}, {}, "#651", "file", false, 106, ""},
        SheetCase{"GraphicTile", "Pic", 0, {{"tile", "1"}}, {}, "", nullptr, false, 108, "2"},
        SheetCase{"StripNoCells", "Strip", 0, {{"cells", "0"}}, {}, range(1, 1000), "cells", false, 111, "1"},
        SheetCase{"StripSpeed", "Strip", 0, {{"speed", "101"}}, {}, range(1, 100), "speed", false, 120, "10"},
        SheetCase{"StripBackward", "Strip", 0, {{"backward", "1"}, {"columns", "3"}}, {}, "", nullptr, false, 112, "0"},
        SheetCase{"AudioNameOfAnother", "Sound", 0, {{"name", "Title"}}, {}, "#603", "name", false, 124, "Sound"},
        SheetCase{"StageTooWide", "Stage", 0, {{"width", "8001"}}, {}, range(1, 8000), "width", false, 103, "400"},
        SheetCase{"StageLargest", "Stage", 0, {{"width", "8000"}}, {}, "", nullptr, false, 103, "8000"},
        SheetCase{"StageCenter", "Stage", 0, {{"style", "Center"}}, {}, "", nullptr, false, 108, "3"},
        SheetCase{"StageClip", "Stage", 0, {{"style", "Clip"}}, {}, "", nullptr, false, 108, "1"},
        SheetCase{"StageColourUnreadable", "Stage", 0, {{"color", "255, 255"}}, {}, "#12196", "color", false, 117,
                  "255,255,255"},
        SheetCase{"FramesBelowAnObject", "Stage", 2, {{"frameCount", "20"}}, {}, "#655", "frameCount", true, 121, "50"},
        SheetCase{"TooManyFrames", "Stage", 2, {{"frameCount", "1001"}}, {}, range(1, 1000), "frameCount", true, 121, "50"},
        SheetCase{"RateTooHigh", "Stage", 2, {{"frameRate", "21"}}, {}, range(1, 20), "frameRate", true, 120, "10"},
        SheetCase{"MoreFrames", "Stage", 2, {{"frameCount", "80"}, {"loop", "0"}}, {}, "", nullptr, true, 121, "80"},
        SheetCase{"AppletColourUnreadable", "Stage", 2, {{"appletColor", "grey"}}, {}, "#12196", "appletColor", true, 129,
                  "192,192,192"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditingTest, CancelRecordsNothingAndLeavesEverything)
{
    // The saved form covers the whole document, so a change anywhere in it is noticed, not only
    // one to the name.
    const QByteArray before = saved();
    AnimatorModal::setRunner([](QDialog& d) {
        d.findChild<QLineEdit*>("name")->setText("Other");
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(title->EditProperties(0, true));
    EXPECT_FALSE(doc().GetTaskList().CanUndo());
    EXPECT_EQ(saved(), before);
}

TEST_F(EditingTest, OkIsOneTaskThatUndoesToTheSavedText)
{
    const QByteArray before = saved();
    AnimatorModal::setRunner([](QDialog& d) {
        // Two boxes are changed so that the undo below has more than one property to bring back in
        // a single step.
        d.findChild<QLineEdit*>("name")->setText("Heading");
        d.findChild<QLineEdit*>("text")->setText("Welcome");
        d.accept();
        return d.result();
    });
    ASSERT_TRUE(title->EditProperties(0, true));
    EXPECT_EQ(static_cast<CAnimText*>(title)->GetText(), "Welcome");
    const QByteArray edited = saved();
    EXPECT_TRUE(edited.contains("Welcome"));
    doc().GetTaskList().Undo();
    EXPECT_EQ(saved(), before);
    // One Undo has emptied the list, so both edits were in the same task.
    EXPECT_FALSE(doc().GetTaskList().CanUndo());
    doc().GetTaskList().Redo();
    EXPECT_EQ(saved(), edited);
}

TEST_F(EditingTest, AFrameCountOutOfRangeFromAFileStillCancels)
{
    // Set on the timeline itself, past the sheet's limits of 1 to 1000 frames and 1 to 20 frames
    // per second, as values from a file could be.
    doc().GetTimeline().SetFrameCount(5000);
    doc().GetTimeline().SetFrameRate(60);
    bool refused = false;
    AnimatorModal::setRunner([&](QDialog& d) {
        // OK must refuse first. The reject() after it shows that the same bad count does not hold
        // back Cancel.
        d.accept();
        refused = d.result() != QDialog::Accepted;
        d.reject();
        return d.result();
    });
    EXPECT_FALSE(doc().GetStage()->EditProperties(2, true));
    EXPECT_TRUE(refused) << "OK refuses the stored count";
    EXPECT_EQ(doc().GetTimeline().GetFrameCount(), 5000);
}

// The events beyond a shorter animation go only with OK: Cancel keeps them
// and Undo brings them back.
TEST_F(EditingTest, TimelineEventsBeyondAShorterAnimationGoWithOk)
{
    // Objects that run longer than the new count would make the sheet refuse it, as in
    // FramesBelowAnObject. With last frame 20 they fit into 25, and only the events are left to
    // ask about.
    for (CAnimObject* o : doc().GetLayerList())
        if (o != doc().GetStage())
            o->SetLastFrame(20);
    // The first number is the frame. With 25 frames the events at 30 and 40 go and the one at 10
    // stays.
    for (QString r : {"10 3 1", "30 3 2", "40 3 3"})
        ASSERT_TRUE(doc().GetTimeline().AddEventFromRecord(CPropRecord(PropId::TimelineEvent, r)));
    // The same runner serves two passes: with ok false it cancels after the question, with ok true
    // it accepts.
    int asked = 0;
    bool ok = false;
    AnimatorModal::setRunner([&](QDialog& d) {
        d.findChild<QLineEdit*>("frameCount")->setText("25");
        // Leaving the page asks once for both events.
        d.findChild<QTabWidget*>()->setCurrentIndex(0);
        // Counted before accept(), so only the question from leaving the page is in it.
        asked = messages.shown.size();
        if (!ok)
            return int(QDialog::Rejected);
        d.accept();
        return d.result();
    });
    // One question is expected in this pass. The list is set anew before the second one, so a
    // spare answer does not carry over.
    messages.answers = {IDYES, IDYES};
    EXPECT_FALSE(doc().GetStage()->EditProperties(2, true));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(messages.texts().value(0), StringTable::text(IDS_TIMELINE_EVENTS_BEYOND));
    EXPECT_EQ(doc().GetTimeline().GetEvents().GetCount(), 3) << "Cancel keeps them";

    // Taken after the cancelled pass and before the accepted one, so it is the state that Undo
    // must restore.
    const QByteArray before = saved();
    ok = true;
    messages.shown.clear();
    messages.answers = {IDYES};
    ASSERT_TRUE(doc().GetStage()->EditProperties(2, true));
    EXPECT_EQ(doc().GetTimeline().GetFrameCount(), 25);
    EXPECT_EQ(doc().GetTimeline().GetEvents().GetCount(), 1);
    // A single Undo brings back the frame count and both events, as the saved form shows.
    doc().GetTaskList().Undo();
    EXPECT_EQ(doc().GetTimeline().GetEvents().GetCount(), 3);
    EXPECT_EQ(saved(), before);
}

TEST_F(EditingTest, EventsPageEditsOnlyTheEventShown)
{
    ASSERT_TRUE(ApplyRecordText(PropId::ClickEvent, "3 12"));
    // A second event on the same object, which the page does not show at first. It must survive
    // the edit of the Click event.
    ASSERT_TRUE(ApplyRecordText(PropId::SecondEvent, "1 Other"));
    QString tip;
    AnimatorModal::setRunner([&](QDialog& d) {
        auto* action = d.findChild<QComboBox*>("action");
        EXPECT_EQ(action->currentText(), "GoTo Animation Frame");
        EXPECT_EQ(d.findChild<QLineEdit*>("data")->text(), "12");
        // Entry 0 is None, which removes the action of the event shown once OK is pressed.
        action->setCurrentIndex(0);
        // The tip follows the selection at once, so it is read while the sheet is still open.
        tip = d.findChild<QLabel*>("tip")->text();
        d.accept();
        return d.result();
    });
    ASSERT_TRUE(title->EditProperties(1, true));
    EXPECT_EQ(tip, StringTable::text(IDS_TIP_NONE) + StringTable::text(IDS_TIP_SUFFIX));
    ASSERT_EQ(title->GetEventActions().GetCount(), 1) << "None removes the Click action only";
    // 51 is the second event; the Click event looked up below is 50.
    EXPECT_EQ(title->GetEventActions().GetAt(0)->GetEventId(), 51);

    AnimatorModal::setRunner([&](QDialog& d) {
        // The Click event has no action by now, so this pass creates one instead of changing one.
        d.findChild<QComboBox*>("action")->setCurrentText("GoTo URL (NewWindow)");
        d.findChild<QLineEdit*>("data")->setText("http://example.org/");
        d.accept();
        return d.result();
    });
    ASSERT_TRUE(title->EditProperties(1, true));
    const CEventAction* click = title->GetEventActions().FindFirst(50);
    ASSERT_TRUE(click);
    EXPECT_EQ(click->GetActionId(), 7);
    EXPECT_EQ(click->GetData(), "http://example.org/");
}

} // namespace

namespace {

// Every page of every sheet as a picture: the files are read back and each
// page must show text on its background and differ from its sheet's other pages.
TEST_F(EditingTest, SheetPagesScreenshots)
{
    add(CAnimObject::ClassGraphic, "Pic", CRect(10, 100, 60, 150));
    add(CAnimObject::ClassImageStrip, "Strip", CRect(100, 100, 160, 150));
    struct Sheet {
        const char* object;
        int pages;
    };
    for (const Sheet& s : {Sheet{"Title", 2}, Sheet{"Pic", 2}, Sheet{"Strip", 2}, Sheet{"Sound", 1}, Sheet{"Stage", 3}}) {
        CAnimObject* object = QString(s.object) == "Stage" ? doc().GetStage() : doc().GetLayerList().FindObjectByName(s.object);
        ASSERT_TRUE(object);
        QList<QImage> shots;
        AnimatorModal::setRunner([&](QDialog& d) {
            // The runner gets a plain QDialog. The cast holds because only an object's property
            // sheet is opened here.
            auto& sheet = static_cast<PropertySheet&>(d);
            EXPECT_EQ(sheet.GetPageCount(), s.pages) << s.object;
            // One size for all pages, so that two pictures can differ only by what is drawn on
            // them.
            d.resize(460, 440);
            d.show();
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                sheet.SetActivePage(i);
                pumpFor(30);
                const QString path = TestEnv::artefactDir() + QStringLiteral("/sheet-%1-page%2.png").arg(s.object).arg(i);
                EXPECT_TRUE(d.grab().save(path));
                // Loaded again from the file, so the checks below also prove that the picture was
                // written in a readable form.
                shots << QImage(path);
            }
            return int(QDialog::Rejected);
        });
        object->EditProperties(0, true);
        // Stops the test if a page is missing or the runner was never called, in which case the
        // list would be empty.
        ASSERT_EQ(shots.size(), s.pages);
        for (int i = 0; i < shots.size(); ++i) {
            const QImage& img = shots[i];
            ASSERT_FALSE(img.isNull());
            int dark = 0;
            QSet<QRgb> colours;
            // Every second pixel in both directions is enough and reads only a quarter of the
            // picture. Grey values below 80 of 255 count as text; more than 100 of them are
            // needed.
            for (int y = 0; y < img.height(); y += 2)
                for (int x = 0; x < img.width(); x += 2) {
                    const QRgb p = img.pixel(x, y);
                    colours.insert(p);
                    dark += qGray(p) < 80;
                }
            EXPECT_GT(dark, 100) << s.object << " page " << i << ": no text drawn";
            EXPECT_GT(colours.size(), 4) << s.object << " page " << i;
            // Compares with earlier pages only, so each pair is looked at once.
            for (int j = 0; j < i; ++j)
                EXPECT_NE(shots[j], img) << s.object << " pages " << j << " and " << i << " look the same";
        }
    }
}

// Media the sheet itself copied goes again when the sheet is cancelled; a
// file that was in the animation's folder before stays.
class ChooseThis : public CMediaFileChooser
{
public:
    // Installs itself as the file chooser for as long as it lives. The destructor takes it out
    // again, so no pointer to a dead object stays behind.
    ChooseThis() { install(this); }
    ~ChooseThis() override { install(nullptr); }
    // Answers like a user who picks the file in chosen. It is read at each call, so a test may set
    // it after creating the object.
    bool ChooseFile(QObject*, int, bool, QString& path, QString&) override
    {
        path = chosen;
        return true;
    }
    QString chosen;
};

TEST_F(EditingTest, CancelRemovesMediaTheSheetCopied)
{
    CAnimObject* pic = add(CAnimObject::ClassGraphic, "Pic", CRect(10, 100, 60, 150));
    const QString outside = TestEnv::scratchDir() + "/dot.jpg";
    QImage dot(4, 4, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(outside, "JPG"));
    ChooseThis chooser;
    chooser.chosen = outside;
    // Where the sheet puts its copy: the graphics folder of the animation, under the same file
    // name.
    const QString copy = folder + "/graphics/dot.jpg";
    bool copied = false;
    AnimatorModal::setRunner([&](QDialog& d) {
        static_cast<PropertySheet&>(d).GetPage(0)->findChild<QPushButton*>("browse")->click();
        // Looked at while the sheet is open: the file is copied when it is chosen, not when OK is
        // pressed.
        copied = QFile::exists(copy);
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(pic->EditProperties(0, true));
    EXPECT_TRUE(copied);
    EXPECT_FALSE(QFile::exists(copy)) << "the copy went with Cancel";
    EXPECT_TRUE(QFile::exists(outside));

    // The test now puts the file there itself, then chooses the same picture again with the same
    // runner. QFile::copy does not overwrite, so its success also shows that the first copy was
    // gone.
    ASSERT_TRUE(QFile::copy(outside, copy));
    EXPECT_FALSE(pic->EditProperties(0, true));
    EXPECT_TRUE(QFile::exists(copy)) << "a file the sheet did not copy stays";
}

TEST(AudioPage, SizeText)
{
    // The first number is the length in tenths of a second and the second the frame rate. 25
    // tenths are 2.5 seconds, which is 25 frames at 10 per second and 10 frames at 4. A length of
    // 0 means that no sound is loaded.
    EXPECT_EQ(CPpgAudioProperties::SizeText(25, 10), "Frames = 25 Seconds = 2.5");
    EXPECT_EQ(CPpgAudioProperties::SizeText(25, 4), "Frames = 10 Seconds = 2.5");
    EXPECT_EQ(CPpgAudioProperties::SizeText(0, 10), "Not Loaded");
}

} // namespace

namespace {

// The font comes from the five fonts a text may use; the dialog's colour
// becomes the text colour.
TEST_F(EditingTest, TextFontFromTheFontDialog)
{
    QStringList faces;
    QString shown;
    // Called twice, one call inside the other: the click on fontButton opens the font dialog,
    // which comes to this same runner. The cast tells the two apart.
    AnimatorModal::setRunner([&](QDialog& d) {
        if (dynamic_cast<CDlgTextFont*>(&d)) {
            auto* face = d.findChild<QComboBox*>("fontFace");
            for (int i = 0; i < face->count(); ++i)
                faces << face->itemText(i);
            face->setCurrentText("Courier New");
            d.findChild<QLineEdit*>("fontSize")->setText("20");
            d.findChild<QCheckBox*>("bold")->setChecked(true);
            d.findChild<QLineEdit*>("fontColor")->setText("0, 0, 255");
            d.accept();
            return d.result();
        }
        d.findChild<QPushButton*>("fontButton")->click();
        // The font dialog has closed by the time click() returns, so the box already shows the new
        // font.
        shown = d.findChild<QLineEdit*>("font")->text();
        d.accept();
        return d.result();
    });
    ASSERT_TRUE(title->EditProperties(0, true));
    EXPECT_EQ(faces, (QStringList{"Arial", "Times New Roman", "Courier New", "MS Sans Serif", "Wingdings"}));
    EXPECT_EQ(shown, "Courier New, 20 pt, Bold");
    auto* text = static_cast<CAnimText*>(title);
    EXPECT_EQ(text->GetFont().faceName, "Courier New");
    // 700 is the weight for bold, set by the check box alone.
    EXPECT_EQ(text->GetFont().weight, 700);
    // The font keeps a height, not points, so the size typed is converted in the same way for the
    // comparison.
    EXPECT_EQ(text->GetFont().height, KesFont::HeightFromPoints(20));
    EXPECT_EQ(text->GetTextColor(), RGB(0, 0, 255));
}

} // namespace

namespace {

// A chosen sound sets the last frame from its length: 2.5 seconds at 10
// frames per second from frame 11 ends at frame 35.
TEST_F(EditingTest, AudioLengthSetsTheLastFrame)
{
    SunAudio::File au;
    au.data = QByteArray(20000, char(0x7f)); // 2.5 s of 8 kHz mu-law
    const QString sound = TestEnv::scratchDir() + "/beep.au";
    QFile f(sound);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SunAudio::write(au));
    // Closing writes out what is still buffered, so the sheet finds the whole file.
    f.close();
    ChooseThis chooser;
    chooser.chosen = sound;
    QString size, last;
    AnimatorModal::setRunner([&](QDialog& d) {
        // Must come before the click, because the last frame is counted from the first: 11 + 25 -
        // 1 = 35.
        d.findChild<QLineEdit*>("first")->setText("11");
        d.findChild<QPushButton*>("browse")->click();
        size = d.findChild<QLabel*>("audioSize")->text();
        last = d.findChild<QLineEdit*>("last")->text();
        d.accept();
        return d.result();
    });
    CAnimObject* audio = doc().GetLayerList().FindObjectByName("Sound");
    ASSERT_TRUE(audio->EditProperties(0, true));
    // 20000 bytes at 8000 per second are 2.5 seconds, or 25 frames at 10 per second.
    EXPECT_EQ(size, "Frames = 25 Seconds = 2.5");
    EXPECT_EQ(last, "35");
    EXPECT_EQ(audio->GetFirstFrame(), 11);
    EXPECT_EQ(audio->GetLastFrame(), 35);
    // After OK the copy stays in the audio folder, where Cancel would have removed it.
    EXPECT_TRUE(QFile::exists(folder + "/audio/beep.au"));
}

// Play Audio with a full path imports the file and keeps its name only.
TEST_F(EditingTest, PlayAudioWithAFullPathImportsTheFile)
{
    SunAudio::File au;
    au.data = QByteArray(800, char(0x7f));
    const QString sound = TestEnv::scratchDir() + "/click.au";
    QFile f(sound);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(SunAudio::write(au));
    f.close();
    AnimatorModal::setRunner([&](QDialog& d) {
        // No file chooser is used here: the path is typed, and the import comes with OK.
        d.findChild<QComboBox*>("action")->setCurrentText("Play Audio");
        d.findChild<QLineEdit*>("data")->setText(sound);
        d.accept();
        return d.result();
    });
    ASSERT_TRUE(title->EditProperties(1, true)) << messages.texts().join(" / ").toStdString();
    const CEventAction* click = title->GetEventActions().FindFirst(50);
    ASSERT_TRUE(click);
    EXPECT_EQ(click->GetActionId(), int(CEventAction::ActionPlayAudio));
    // The folder is dropped from the stored data. The name alone is enough, since the file now
    // lies in the animation's audio folder.
    EXPECT_EQ(click->GetData(), "click.au");
    EXPECT_TRUE(QFile::exists(folder + "/audio/click.au"));
}

} // namespace
