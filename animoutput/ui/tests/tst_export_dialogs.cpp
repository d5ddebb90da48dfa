/*
 * Drives the export dialogs and the Export command without a user. The tests set widgets by
 * control id, call the handlers directly and read back texts, enabled states and export
 * parameters. Lambdas take the place of the choosers and of the command's modal dialog, while
 * message boxes are recorded and answered from a list. The command test performs a real export
 * into the scratch directory and uses a message pump to see the document's state in the middle of
 * it.
 */
#include "../../../animation/tests/AnimTestSupport.h"

#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animoutput/ui/CDlgExport.h"
#include "animoutput/ui/CDlgExportProgress.h"
#include "animoutput/ui/CDlgVideoSettings.h"
#include "animoutput/ui/CExportCommand.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "testsupport/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Keeps the order of the list, so comparing the result also checks where an entry was added.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// An animation of 30 frames, made before the dialog reads it.
struct ThirtyFrames
{
    ThirtyFrames() { timeline.SetFrameCount(30); }
    CAnimationTimeline timeline;
};

// ThirtyFrames is a base and not a member because bases are built before members and destroyed
// after them. The timeline therefore has its 30 frames when dlg takes a reference to it, and
// outlives the dialog.
class ExportDialog : public ::testing::Test, protected ThirtyFrames
{
protected:
    void SetUp() override
    {
        LoadAnimatorStrings();
        folder = TestEnv::scratchDir() + "/dialogs";
        // A file left by an earlier run would bring up the overwrite question in tests that expect
        // no message.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // The tests do not show the dialog, so the initialisation is called by hand.
        dlg.OnInitDialog();
    }
    template <typename T = QWidget>
    T* ctl(int id) const
    {
        // The cast is unchecked: T has to be the real widget class behind the id.
        return static_cast<T*>(dlg.control(id));
    }
    // Checking one radio button clears the others of its group; the handler is then called
    // explicitly, as the tests do for each change of type.
    void type(int id)
    {
        ctl<QRadioButton>(id)->setChecked(true);
        dlg.OnTypeChanged();
    }
    void setText(int id, const QString& text) { ctl<QLineEdit>(id)->setText(text); }
    bool enabled(int id) const { return ctl(id)->isEnabled(); }

    QString folder;
    CDlgExport dlg{timeline};
    RecordingMessageService messages;
};

// The expected values are 10 / rate rounded to the nearest tenth, halves upward, and at least 1.
// Rate 3 gives 3.33 and so 3, rate 4 gives 2.5 and so 3, and rate 15 gives 0.67 and so 1.
TEST(ExportDelay, FollowsTheFrameRate)
{
    const std::pair<int, int> cases[] = {{1, 10}, {3, 3}, {4, 3}, {5, 2}, {10, 1}, {15, 1}, {20, 1}};
    for (const auto& [rate, tenths] : cases)
        EXPECT_EQ(CDlgExport::DelayForFrameRate(rate), tenths) << rate << " frames per second";
}

TEST_F(ExportDialog, StartsWithGifAndTheWholeRange)
{
    EXPECT_EQ(dlg.windowTitle(), "Export");
    EXPECT_TRUE(ctl<QRadioButton>(CDlgExport::IDC_TYPE_GIF)->isChecked());
    EXPECT_EQ(ctl<QLineEdit>(CDlgExport::IDC_FIRST)->text(), "1");
    EXPECT_EQ(ctl<QLineEdit>(CDlgExport::IDC_LAST)->text(), "30");
    // The spin boxes stop at the animation's 30 frames, while the text fields beside them take
    // numbers up to 1000, as the validation test shows.
    for (int spin : {CDlgExport::IDC_FIRST_SPIN, CDlgExport::IDC_LAST_SPIN}) {
        EXPECT_EQ(ctl<QSpinBox>(spin)->minimum(), 1);
        EXPECT_EQ(ctl<QSpinBox>(spin)->maximum(), 30);
    }
    EXPECT_EQ(items(dlg.colors()), QStringList({"16", "256"}));
    EXPECT_EQ(dlg.colors()->currentText(), "256");
    EXPECT_EQ(ctl<QLineEdit>(CDlgExport::IDC_COLOR)->text(), "0,0,0");
    // The premise of the next check: at 10 frames a second the delay is 10 / 10 = 1.
    EXPECT_EQ(timeline.GetFrameRate(), 10);
    EXPECT_EQ(ctl<QLineEdit>(CDlgExport::IDC_DELAY)->text(), "1") << "a tenth of a second plays 10 frames a second";
    EXPECT_EQ(ctl<QLineEdit>(CDlgExport::IDC_PLAY_COUNT)->text(), "0");
    EXPECT_FALSE(dlg.okButton()->isEnabled()) << "no file name yet";
    EXPECT_TRUE(enabled(CDlgExport::IDC_DELAY));
    EXPECT_FALSE(enabled(CDlgExport::IDC_COLOR)) << "the transparent check is off";
}

// The order of the type changes matters. Going to BMP adds the third colour entry, going back to
// GIF must remove it although it is selected, and going on to AVI must add it exactly once.
TEST_F(ExportDialog, TypeRulesForColoursAndGifSettings)
{
    type(CDlgExport::IDC_TYPE_BMP);
    EXPECT_EQ(items(dlg.colors()), QStringList({"16", "256", "True Color"}));
    for (int id : {CDlgExport::IDC_GIF_GROUP, CDlgExport::IDC_DELAY, CDlgExport::IDC_DELAY_LABEL, CDlgExport::IDC_PLAY_COUNT,
                   CDlgExport::IDC_PLAY_LABEL, CDlgExport::IDC_TRANSPARENT, CDlgExport::IDC_COLOR, CDlgExport::IDC_BROWSE_COLOR})
        EXPECT_FALSE(enabled(id)) << id;
    dlg.colors()->setCurrentIndex(2);
    type(CDlgExport::IDC_TYPE_GIF);
    EXPECT_EQ(dlg.colors()->currentText(), "256") << "true colour is not offered for a GIF";
    EXPECT_EQ(items(dlg.colors()), QStringList({"16", "256"}));
    type(CDlgExport::IDC_TYPE_AVI);
    EXPECT_EQ(items(dlg.colors()), QStringList({"16", "256", "True Color"})) << "added once, at the end";

    // The colour fields need both the GIF type and the check. The last row leaves the check on and
    // changes only the type, which alone must disable them.
    const struct {
        int type;
        bool checked;
        bool colourEnabled;
    } cases[] = {{CDlgExport::IDC_TYPE_GIF, false, false}, {CDlgExport::IDC_TYPE_GIF, true, true}, {CDlgExport::IDC_TYPE_BMP, true, false}};
    for (const auto& c : cases) {
        type(c.type);
        ctl<QCheckBox>(CDlgExport::IDC_TRANSPARENT)->setChecked(c.checked);
        dlg.OnTransparentChanged();
        EXPECT_EQ(enabled(CDlgExport::IDC_COLOR), c.colourEnabled) << c.type << c.checked;
        EXPECT_EQ(enabled(CDlgExport::IDC_BROWSE_COLOR), c.colourEnabled) << c.type << c.checked;
    }
}

TEST_F(ExportDialog, FileChooserUsesTheTypeAndEnablesOk)
{
    QStringList asked;
    // An empty answer stands for a cancelled chooser. The lambda reads this variable by reference,
    // so setting it later changes what the next call returns.
    QString answer;
    dlg.chooseFile = [&](const QString& filter, const QString& ext, const QString&) {
        asked << filter + " " + ext;
        return answer;
    };
    dlg.OnBrowseFile();
    EXPECT_FALSE(dlg.okButton()->isEnabled()) << "a cancelled chooser changes nothing";
    answer = folder + "/movie.gif";
    dlg.OnBrowseFile();
    EXPECT_EQ(ctl<QLineEdit>(CDlgExport::IDC_FILENAME)->text(), answer);
    EXPECT_TRUE(dlg.okButton()->isEnabled());
    type(CDlgExport::IDC_TYPE_BMP);
    dlg.OnBrowseFile();
    type(CDlgExport::IDC_TYPE_AVI);
    dlg.OnBrowseFile();
    // The cancelled call was recorded too, which is why the GIF filter appears twice.
    EXPECT_EQ(asked, QStringList({"Animated Gif File (*.gif) gif", "Animated Gif File (*.gif) gif", "Bitmap Files (*.bmp) bmp",
                                  "Video for Windows File (*.avi) avi"}));
    // No handler is called here: clearing the text by itself must disable OK.
    setText(CDlgExport::IDC_FILENAME, "");
    EXPECT_FALSE(dlg.okButton()->isEnabled());
}

// The text is read without spaces between the numbers and written back with them, so 10,20,30 goes
// in and 1, 2, 3 comes out.
TEST_F(ExportDialog, ColourChooserStartsFromTheText)
{
    COLORREF seen = 0;
    bool ok = true;
    dlg.chooseColor = [&](COLORREF initial, COLORREF& chosen) {
        seen = initial;
        chosen = RGB(1, 2, 3);
        return ok;
    };
    setText(CDlgExport::IDC_COLOR, "10,20,30");
    dlg.OnBrowseColor();
    EXPECT_EQ(seen, RGB(10, 20, 30));
    EXPECT_EQ(ctl<QLineEdit>(CDlgExport::IDC_COLOR)->text(), "1, 2, 3");
    // The lambda still fills in a colour when it returns false, so the unchanged text proves that
    // the return value decides.
    ok = false;
    setText(CDlgExport::IDC_COLOR, "9,9,9");
    dlg.OnBrowseColor();
    EXPECT_EQ(ctl<QLineEdit>(CDlgExport::IDC_COLOR)->text(), "9,9,9");
}

// Each row puts one text into one field and expects either its message or a closed dialog. The
// delay ends at 6553 because it is stored in hundredths: 65530 still fits the 16 bits of a GIF
// delay, while 6554 would give 65540.
TEST_F(ExportDialog, OkValidatesEachField)
{
    setText(CDlgExport::IDC_FILENAME, folder + "/new.gif");
    const struct {
        int field;
        const char* text;
        const char* message; // null: accepted
    } cases[] = {
        {CDlgExport::IDC_DELAY, "6554", "Please enter an integer between 0 and 6553."},
        {CDlgExport::IDC_DELAY, "-1", "Please enter an integer between 0 and 6553."},
        {CDlgExport::IDC_FIRST, "0", "Please enter an integer between 1 and 1000."},
        {CDlgExport::IDC_LAST, "1001", "Please enter an integer between 1 and 1000."},
        {CDlgExport::IDC_PLAY_COUNT, "65536", "Please enter an integer between 0 and 65535."},
        {CDlgExport::IDC_FIRST, "x", "Please enter an integer."},
        {CDlgExport::IDC_DELAY, "6553", nullptr},
        // The range against the frame count is the export's to refuse.
        {CDlgExport::IDC_LAST, "1000", nullptr},
    };
    for (const auto& c : cases) {
        // A refused text is put back afterwards so that the next row fails for its own field
        // alone. Accepted texts stay, and the checks after the loop rely on them.
        const QString before = ctl<QLineEdit>(c.field)->text();
        setText(c.field, c.text);
        messages.shown.clear();
        EXPECT_EQ(dlg.OnOK(), c.message == nullptr) << c.field << " " << c.text;
        EXPECT_EQ(messages.texts(), c.message ? QStringList({c.message}) : QStringList()) << c.text;
        if (c.message)
            setText(c.field, before);
    }
    ExportParams p;
    dlg.ApplyTo(p);
    EXPECT_EQ(p.delay, 65530) << "tenths become hundredths";
    EXPECT_EQ(p.lastFrame, 1000);
}

// All rows share the same range, delay, play count and colour; just the output type and the colour
// depth differ. The list positions 0, 1 and 2 stand for depths of 4, 8 and 24 bits.
TEST_F(ExportDialog, ResultsGoIntoTheExportParameters)
{
    const struct {
        int type;
        int colourIndex;
        int depth;
    } cases[] = {{CDlgExport::IDC_TYPE_GIF, 0, 4}, {CDlgExport::IDC_TYPE_GIF, 1, 8}, {CDlgExport::IDC_TYPE_BMP, 2, 24}, {CDlgExport::IDC_TYPE_AVI, 2, 24}};
    for (const auto& c : cases) {
        type(c.type);
        dlg.colors()->setCurrentIndex(c.colourIndex);
        // Nothing is written under this name, so no pass of the loop meets an existing file and
        // has to answer a question.
        setText(CDlgExport::IDC_FILENAME, folder + "/out");
        setText(CDlgExport::IDC_FIRST, "3");
        setText(CDlgExport::IDC_LAST, "9");
        setText(CDlgExport::IDC_DELAY, "25");
        setText(CDlgExport::IDC_PLAY_COUNT, "3");
        ctl<QCheckBox>(CDlgExport::IDC_TRANSPARENT)->setChecked(true);
        setText(CDlgExport::IDC_COLOR, "255, 0, 255");
        ASSERT_TRUE(dlg.OnOK());
        ExportParams p;
        // Set beforehand to show that ApplyTo clears the mark of an earlier cancel; otherwise the
        // next export would start out aborted.
        p.abort = true;
        dlg.ApplyTo(p);
        EXPECT_EQ(p.colorDepth, c.depth);
        EXPECT_EQ(p.outputType, c.type == CDlgExport::IDC_TYPE_GIF ? 0 : c.type == CDlgExport::IDC_TYPE_BMP ? 1 : 2);
        EXPECT_EQ(p.firstFrame, 3);
        EXPECT_EQ(p.lastFrame, 9);
        // 25 tenths of a second are 250 hundredths.
        EXPECT_EQ(p.delay, 250);
        EXPECT_EQ(p.playCount, 3);
        // This holds for the bitmap and video rows as well: the check is passed on even though its
        // control is disabled for those types.
        EXPECT_TRUE(p.transparent);
        EXPECT_EQ(p.transparentColor, RGB(255, 0, 255));
        EXPECT_EQ(p.filePath, folder + "/out");
        EXPECT_FALSE(p.abort);
    }
}

TEST_F(ExportDialog, ExistingFileIsAskedAboutButNotDeleted)
{
    const QString path = folder + "/movie.gif";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    setText(CDlgExport::IDC_FILENAME, path);
    setText(CDlgExport::IDC_DELAY, "7");
    // The answer to the question that the next OK asks. No must leave the dialog open, so that a
    // second OK can ask again.
    messages.answers = {IDNO};
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(messages.texts(), QStringList({"File " + path + " exists.  Overwrite?"}));
    EXPECT_EQ(ctl<QLineEdit>(CDlgExport::IDC_DELAY)->text(), "7") << "the values entered stay";
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    messages.answers = {IDYES};
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_TRUE(QFile::exists(path)) << "the export replaces it once the new file is complete";
    ExportParams p;
    dlg.ApplyTo(p);
    EXPECT_TRUE(p.overwriteConfirmed);

    // Bitmaps are written as numbered files, never under the name itself.
    messages.shown.clear();
    // movie.gif still exists and is still the name in the field, so the change of type alone makes
    // the question go away.
    type(CDlgExport::IDC_TYPE_BMP);
    EXPECT_TRUE(dlg.OnOK());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The range 5 to 7 gives a bar of three steps. The callback is then called just as an export would
// call it, with the user data taken from the same parameters.
TEST(ExportProgress, CountsTheRangeAndCancelStopsTheExport)
{
    CAnimationTimeline timeline;
    ExportParams p;
    p.firstFrame = 5;
    p.lastFrame = 7;
    {
        CDlgExportProgress window(p, timeline);
        EXPECT_EQ(window.windowTitle(), "Pivra Animator");
        EXPECT_FALSE(window.isModal());
        EXPECT_EQ(window.progressBar()->minimum(), 0);
        EXPECT_EQ(window.progressBar()->maximum(), 3);
        EXPECT_EQ(window.progressBar()->value(), 0);
        // Ends the test if no callback is set, as it is called a few lines below.
        ASSERT_TRUE(p.progress);
        EXPECT_EQ(p.progressUserData, &window);
        p.progress(2, p.progressUserData);
        EXPECT_EQ(window.progressBar()->value(), 2);
        window.show();
        window.OnCancel();
        EXPECT_TRUE(p.abort);
        EXPECT_FALSE(window.isVisible());
    }
    // Checked after the inner block, once the window's destructor has run; hiding it by Cancel
    // does not remove the callback.
    EXPECT_FALSE(p.progress) << "a closed window leaves no callback behind";
}

// Goes from a codec without settings to one that has both, using one dialog throughout. OnOK can
// be called again because the dialog object remains after it is accepted.
TEST(VideoSettings, CodecDecidesWhichSettingsApply)
{
    LoadAnimatorStrings();
    RecordingMessageService messages;
    CDlgVideoSettings dlg(VideoCodecRequest{64, 48, 24, 10}, VideoCodecChoice());
    EXPECT_EQ(dlg.windowTitle(), "Video Settings");
    ASSERT_FALSE(dlg.codecs().isEmpty());
    EXPECT_EQ(dlg.codecs().first().key, "full");
    EXPECT_FALSE(dlg.quality()->isEnabled()) << "full frames have no quality";
    EXPECT_FALSE(dlg.keyFrameRate()->isEnabled());
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.choice().key, "full");
    // The default rate was put into the disabled field at construction, and OK reads it back from
    // there instead of storing 0.
    EXPECT_EQ(dlg.choice().keyFrameRate, 15) << "kept for the next codec with key frames";

    // findData gives -1 where this encoder is not available. The checks up to here have run by
    // then, and the rest is skipped.
    const int mjpeg = dlg.codecList()->findData("mjpeg");
    if (mjpeg < 0)
        GTEST_SKIP() << "no MJPEG encoder";
    dlg.codecList()->setCurrentIndex(mjpeg);
    EXPECT_TRUE(dlg.quality()->isEnabled());
    EXPECT_TRUE(dlg.keyFrameRate()->isEnabled());
    // Changing the check is enough, since its toggled signal updates the rate field.
    dlg.keyFrames()->setChecked(false);
    EXPECT_FALSE(dlg.keyFrameRate()->isEnabled());
    dlg.keyFrames()->setChecked(true);
    // Below the lowest rate of 1, so OK must refuse and show the message rather than correct the
    // number.
    dlg.keyFrameRate()->setText("0");
    EXPECT_FALSE(dlg.OnOK());
    EXPECT_EQ(messages.texts(), QStringList({"Please enter an integer between 1 and 1000."}));
    dlg.keyFrameRate()->setText("5");
    dlg.quality()->setValue(40);
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(dlg.choice().key, "mjpeg");
    EXPECT_EQ(dlg.choice().quality, 40);
    EXPECT_EQ(dlg.choice().keyFrameRate, 5);
}

// Counts pumps and remembers whether the document was busy meanwhile.
class BusyPump : public MessagePump
{
public:
    // The pump is process-wide, so it is installed just for the lifetime of this object and taken
    // out in the destructor; otherwise a pointer to a dead object would stay behind.
    explicit BusyPump(CDocAnimator& doc) : m_doc(doc) { MessagePump::install(this); }
    ~BusyPump() override { MessagePump::install(nullptr); }
    // Adds one entry a call, so the length of the list is the number of pumps and its values are
    // the busy states.
    void processMessages() override { busy << m_doc.IsBusy(); }
    QList<bool> busy;

private:
    CDocAnimator& m_doc;
};

TEST(ExportCommandTest, RunsTheDialogThenTheExportWhileBusy)
{
    LoadAnimatorStrings();
    RecordingMessageService messages;
    const QString folder = TestEnv::scratchDir() + "/command";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    CDocAnimator doc;
    ASSERT_TRUE(doc.NewAnimation(folder, "M", 32, 24));
    doc.GetTimeline().SetFrameCount(5);
    // Declared after the document it refers to, and therefore removed before it.
    BusyPump pump(doc);
    CExportCommand command(doc, nullptr);
    // Captured by reference below, so the new path set later reaches the second run without
    // another lambda.
    QString file = folder + "/m.bmp";
    command.runDialog = [&](CDlgExport& dialog) {
        dialog.OnInitDialog();
        static_cast<QRadioButton*>(dialog.control(CDlgExport::IDC_TYPE_BMP))->setChecked(true);
        dialog.OnTypeChanged();
        // Two of the five frames, which keeps the expected files and pumps down to two.
        static_cast<QLineEdit*>(dialog.control(CDlgExport::IDC_LAST))->setText("2");
        static_cast<QLineEdit*>(dialog.control(CDlgExport::IDC_FILENAME))->setText(file);
        return dialog.OnOK();
    };
    EXPECT_TRUE(command.Run());
    // One pump for each of the two frames, both while the document was busy.
    EXPECT_EQ(pump.busy, QList<bool>({true, true}));
    EXPECT_FALSE(doc.IsBusy());
    // Bitmap names get the frame number before the extension, so m.bmp becomes m1.bmp and m2.bmp.
    EXPECT_TRUE(QFile::exists(folder + "/m1.bmp"));
    EXPECT_TRUE(QFile::exists(folder + "/m2.bmp"));
    EXPECT_TRUE(messages.shown.isEmpty());

    // Frames that cannot be written are told, not passed over.
    file = folder + "/missing/m.bmp";
    // The folder does not exist, so both frames fail. Run still returns true, because failed
    // frames are counted in the result and do not make the whole export fail.
    EXPECT_TRUE(command.Run());
    EXPECT_EQ(command.LastResult().framesFailed, 2);
    EXPECT_EQ(messages.texts(), QStringList({"2 of the frames could not be exported."}));

    // Stands for a cancelled dialog, after which Run must return false without exporting.
    command.runDialog = [](CDlgExport&) { return false; };
    EXPECT_FALSE(command.Run());
}

}
