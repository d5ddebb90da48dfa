// What a new user of the animator meets first, through the running program
// with its own animation file layer: a new animation saved and closed, files
// whose numbers the program cannot take, and the permissions of saved files.
#include "AnimatorFixture.h"

#include "animation/CAnimObject.h"
#include "animation/CAnimationTimeline.h"
#include "animator/AnimatorIds.h"
#include "animator/AnimatorProgram.h"
#include "animator/CPpgOptionsRun.h"
#include "animator/CPshOptions.h"
#include "animoutput/CAnimationJava.h"
#include "animoutput/ui/CDlgExport.h"
#include "animoutput/ui/CDlgVideoSettings.h"
#include "animoutput/ui/CExportCommand.h"
#include "platform/Profile.h"
#include "platform/ui/ButtonArt.h"
#include "platform/ui/CommandIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

namespace {

class NewAnimation : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        // What the program itself installs: the file layer, the Java build, export.
        AnimatorProgram::Install();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = TestEnv::scratchDir() + "/" + info->name() + "/";
        QDir(folder).removeRecursively();
    }
    // Starts the animator and makes a new animation through the wizard.
    void startWithNewAnimation(const QString& name)
    {
        CAnimatorApp& app = makeApp({});
        app.dialogs().startup = [] { return 1033; }; // a new animation
        app.dialogs().newAnimation = [this, name](CAnimatorApp::NewAnimationValues& v) {
            v.folder = folder;
            v.name = name;
            v.width = 320;
            v.height = 200;
            v.frames = 20;
            v.frameRate = 10;
            return true;
        };
        ASSERT_TRUE(app.InitInstance());
        pumpFor(50);
        ASSERT_TRUE(doc().IsOpen());
    }
    void TearDown() override
    {
        AnimatorTest::TearDown();
        AnimatorProgram::Uninstall();
    }
    QString folder;
};

}

// From start to exit: a new animation is saved with Save, changed again, and
// Yes at the question on closing saves it and closes the program.
TEST_F(NewAnimation, JourneyFromStartToExitSavesThroughSaveAndAtExit)
{
    startWithNewAnimation("Intro");
    const QString path = folder + "Intro.pva";
    doc().SetModifiedFlag(true);
    ASSERT_TRUE(query(ID_FILE_SAVE).enabled());
    ASSERT_TRUE(frame().router()->execute(ID_FILE_SAVE));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(doc().IsModified());

    doc().GetTimeline().SetFrameCount(25);
    doc().SetModifiedFlag(true);
    messages.answers = {IDYES};
    EXPECT_TRUE(frame().close());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().text.contains("Intro")) << messages.texts().join("|").toStdString();
    m_app->ExitInstance();
    m_app.reset();

    // What was saved at exit is what opens next time.
    start({path});
    ASSERT_TRUE(doc().IsOpen());
    EXPECT_EQ(doc().GetTimeline().GetFrameCount(), 25);
    EXPECT_EQ(doc().GetStage()->GetWidth(), 320);
}

// A file may ask for more than the program's own dialogs accept: it is cut
// back on reading, and the user is told what changed.
TEST_F(NewAnimation, FrameCountsAndStageSizesAreBoundedOnReading)
{
    startWithNewAnimation("Huge");
    doc().SetModifiedFlag(true);
    ASSERT_TRUE(frame().router()->execute(ID_FILE_SAVE));
    const QString path = folder + "Huge.pva";
    m_app.reset();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    // The frame count (121) of the settings and the stage block's width and height (103, 104).
    ASSERT_TRUE(text.contains("\n121 20\r\n") && text.contains("\n103 320\r\n")) << text.left(300).toStdString();
    text.replace("\n121 20\r\n", "\n121 1000000000\r\n");
    text.replace("\n103 320\r\n", "\n103 1000000000\r\n");
    text.replace("\n104 200\r\n", "\n104 1000000000\r\n");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    f.close();

    messages.shown.clear();
    start({path});
    ASSERT_TRUE(doc().IsOpen());
    EXPECT_EQ(doc().GetTimeline().GetFrameCount(), CAnimationTimeline::kMaxFrames);
    EXPECT_LE(doc().GetStage()->GetWidth(), CAnimObject::kMaxExtent);
    EXPECT_LE(doc().GetStage()->GetHeight(), CAnimObject::kMaxExtent);
    ASSERT_EQ(messages.shown.size(), 1);
    const QString notice = messages.shown.first().text;
    EXPECT_TRUE(notice.contains(path)) << notice.toStdString();
    EXPECT_TRUE(notice.contains("1000000000")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("frame count")) << notice.toStdString();
}

// Values no dialog accepts and no frame can show are repaired on reading;
// the notice names each, and the animation counts as changed.
TEST_F(NewAnimation, ImpossibleValuesAreRepairedNamedAndLeaveTheAnimationChanged)
{
    const QString path = folder + "Odd.pva";
    const QStringList lines{"QOX 1.1 3 7 0", "121 20", "120 0", "127 0", "129 192,192,192", "130 ", "131 0,0,0",
                            "132 1", "Stage 1 2", "103 320", "104 200",
                            "Strip 4 8", "124 Strip", "100 10", "101 10", "111 0", "120 0", "114 0", "125 -3", "126 12",
                            "Sound 5 5", "124 Sound", "100 40", "101 40", "125 8", "126 3"};
    ASSERT_TRUE(TestEnv::writeFile(path, lines.join("\r\n").toUtf8() + "\r\n"));
    start({path});
    ASSERT_TRUE(doc().IsOpen());
    EXPECT_TRUE(doc().IsModified()) << "the repaired animation differs from its file";
    ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join("|").toStdString();
    const QString notice = messages.shown.first().text;
    for (const char* repair : {"The frames per second 0 was changed to 10.", "The cell count 0 was changed to 1 of Strip.",
                               "The cells per second 0 was changed to 1 of Strip.", "The columns 0 was changed to 1 of Strip.",
                               "The first frame -3 was changed to 1 of Strip.", "The last frame 3 was changed to 8 of Sound."})
        EXPECT_TRUE(notice.contains(repair)) << repair << "\n" << notice.toStdString();
    EXPECT_EQ(doc().GetTimeline().GetFrameRate(), 10);
    CAnimObject* sound = doc().GetLayerList().FindObjectByName("Sound");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetFirstFrame(), 8);
    EXPECT_EQ(sound->GetLastFrame(), 8);
    EXPECT_EQ(doc().GetLayerList().FindObjectByName("Strip")->GetFirstFrame(), 1);
}

TEST_F(NewAnimation, SavedAnimationsGetTheUsualPermissions)
{
    const mode_t before = ::umask(022);
    startWithNewAnimation("Shared");
    const QString path = folder + "Shared.pva";
    doc().SetModifiedFlag(true);
    ASSERT_TRUE(frame().router()->execute(ID_FILE_SAVE));
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7777, QFile::Permissions(0x6644)) << "rw-r--r--";
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    doc().SetModifiedFlag(true);
    ASSERT_TRUE(frame().router()->execute(ID_FILE_SAVE));
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7777, QFile::Permissions(0x6640)) << "rw-r-----";
    ::umask(before);
}

// The Java build can be set up from the program: the Run page shows the
// compiler (javac from the search path unless one is set), and a compiler
// that cannot start says what to check.
TEST_F(NewAnimation, TheRunPageSetsTheJavaCompilerAndItsFailureSaysWhatToCheck)
{
    startWithNewAnimation("Java");
    Profile profile(QString::fromLatin1(AnimatorProfile::kBaseKey));
    EXPECT_EQ(CAnimationJava::ReadCompilerSettings(profile).compilerPath, QStandardPaths::findExecutable("javac"));

    CPshOptions::SetModalRunner([](CPshOptions& sheet) {
        CPpgOptionsRun& run = sheet.Run();
        EXPECT_EQ(run.m_compilerLabel->buddy(), run.m_compilerEdit);
        EXPECT_EQ(run.m_compilerLabel->text(), "Java &compiler:");
        if (const QString javac = QStandardPaths::findExecutable("javac"); !javac.isEmpty()) {
            EXPECT_EQ(run.m_compilerEdit->placeholderText(), javac);
        }
        run.m_compilerEdit->setText("/nowhere/javac");
        return sheet.OnOK() ? IDOK : IDCANCEL;
    });
    ASSERT_TRUE(frame().router()->execute(ID_TOOLS_OPTIONS));
    CPshOptions::SetModalRunner({});
    EXPECT_EQ(profile.GetProfileString("Application", "Compiler Path"), "/nowhere/javac");

    const CAnimationJava::CompilerSettings settings = CAnimationJava::ReadCompilerSettings(profile);
    ASSERT_EQ(settings.compilerPath, "/nowhere/javac");
    const QString source = folder + "Java.java";
    QFile(source).open(QIODevice::WriteOnly);
    messages.shown.clear();
    EXPECT_FALSE(CAnimationJava::CompileJava(source, settings, nullptr));
    ASSERT_EQ(messages.shown.size(), 1);
    const QString text = messages.shown.first().text;
    EXPECT_TRUE(text.startsWith("Java compilation error, check the Java compiler")) << text.toStdString();
    EXPECT_TRUE(text.contains("/nowhere/javac")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(".")) << "the sentence is finished: " << text.toStdString();
}

// A text the applet's class cannot hold stops Java Preview before the
// compiler with one message that names the object; nothing is compiled.
TEST_F(NewAnimation, JavaPreviewRefusesATextTooLongForTheAppletNamingItsObject)
{
    QDir().mkpath(folder);
    const QString path = folder + "Long.pva";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("QOX 1.1 2 2 0\r\n121 5\r\n120 5\r\nStage 1 2\r\n103 60\r\n104 40\r\n"
            "Caption 2 6\r\n124 Caption\r\n125 1\r\n126 5\r\n100 5\r\n101 5\r\n116 ");
    f.write(QByteArray(70000, 'x') + "\r\n");
    f.close();
    start({path});
    ASSERT_TRUE(doc().IsOpen());
    messages.shown.clear();
    frame().router()->execute(ID_JAVA_PREVIEW);
    ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join('|').toStdString();
    const QString text = messages.shown.first().text;
    EXPECT_TRUE(text.contains("\"Caption\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("65535")) << text.toStdString();
    for (const char* name : {"Long.java", "Long.html", "Compile.log", "PivraAnimator"})
        EXPECT_FALSE(QFileInfo::exists(folder + name)) << name;
}

namespace {
// Labels with a mnemonic need a buddy; without one the "&" shows as it is.
QStringList labelsShowingAmpersand(const QWidget* root)
{
    QStringList out;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        const QString text = label->text();
        if (label->buddy() || text.contains('<') || !text.contains(QRegularExpression("&[^&]")))
            continue;
        out << text;
    }
    return out;
}

// Answers the next modal dialog of type T from inside its own loop.
template <typename T>
void answerModal(std::function<void(T&)> answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget()))
            answer(*dialog);
    });
}
}

TEST_F(NewAnimation, ExportOpensAsLeftWithTheDelayOfTheFrameRate)
{
    startWithNewAnimation("Export");
    doc().GetTimeline().SetFrameRate(5);
    CExportCommand::remembered().reset();
    const QString gif = folder + "out.gif";
    int shown = 0;
    answerModal<CDlgExport>([&](CDlgExport& d) {
        ++shown;
        EXPECT_EQ(static_cast<QLineEdit*>(d.control(CDlgExport::IDC_DELAY))->text(), "2") << "5 frames a second";
        EXPECT_TRUE(labelsShowingAmpersand(&d).isEmpty()) << labelsShowingAmpersand(&d).join("|").toStdString();
        static_cast<QLineEdit*>(d.control(CDlgExport::IDC_DELAY))->setText("7");
        static_cast<QLineEdit*>(d.control(CDlgExport::IDC_FILENAME))->setText(gif);
        d.colors()->setCurrentIndex(0); // 16 colours
        d.OnOK();
    });
    ASSERT_TRUE(frame().router()->execute(ID_FILE_EXPORT));
    ASSERT_EQ(shown, 1);
    ASSERT_TRUE(QFile::exists(gif));

    answerModal<CDlgExport>([&](CDlgExport& d) {
        ++shown;
        EXPECT_EQ(static_cast<QLineEdit*>(d.control(CDlgExport::IDC_DELAY))->text(), "7");
        EXPECT_EQ(static_cast<QLineEdit*>(d.control(CDlgExport::IDC_FILENAME))->text(), gif);
        EXPECT_EQ(d.colors()->currentText(), "16");
        d.reject();
    });
    frame().router()->execute(ID_FILE_EXPORT);
    EXPECT_EQ(shown, 2);
}

// A range past the last frame, typed into the Export dialog, writes nothing
// and the user is told why.
TEST_F(NewAnimation, ExportOfARangePastTheLastFrameSaysSo)
{
    startWithNewAnimation("Short"); // 20 frames
    CExportCommand::remembered().reset();
    const QString gif = folder + "short.gif";
    bool typed = false;
    answerModal<CDlgExport>([&](CDlgExport& d) {
        auto* last = static_cast<QLineEdit*>(d.control(CDlgExport::IDC_LAST));
        auto* file = static_cast<QLineEdit*>(d.control(CDlgExport::IDC_FILENAME));
        last->setFocus();
        QTest::keyClick(last, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(last, "30");
        file->setFocus();
        QTest::keyClicks(file, gif);
        typed = true;
        QTest::keyClick(file, Qt::Key_Return);
    });
    messages.shown.clear();
    frame().router()->execute(ID_FILE_EXPORT);
    ASSERT_TRUE(typed);
    EXPECT_FALSE(QFile::exists(gif));
    ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join("|").toStdString();
    EXPECT_EQ(messages.shown.first().text,
              "Nothing was exported: the animation has frames 1 to 20, and the range asked for was 1 to 30.");
}

TEST_F(NewAnimation, OptionsAndVideoSettingsShowNoStrayAmpersandAndKeepTheKeyFrameRate)
{
    startWithNewAnimation("Labels");
    CPshOptions::SetModalRunner([](CPshOptions& sheet) {
        EXPECT_TRUE(labelsShowingAmpersand(&sheet).isEmpty()) << labelsShowingAmpersand(&sheet).join("|").toStdString();
        return IDCANCEL;
    });
    ASSERT_TRUE(frame().router()->execute(ID_TOOLS_OPTIONS));
    CPshOptions::SetModalRunner({});

    // Full frames chosen first, then a codec with key frames: the rate stays 15.
    CDlgVideoSettings first(VideoCodecRequest{64, 48, 24, 10}, VideoCodecChoice());
    EXPECT_TRUE(labelsShowingAmpersand(&first).isEmpty()) << labelsShowingAmpersand(&first).join("|").toStdString();
    ASSERT_TRUE(first.OnOK());
    CDlgVideoSettings second(VideoCodecRequest{64, 48, 24, 10}, first.choice());
    const int mpeg4 = second.codecList()->findData("mpeg4");
    if (mpeg4 < 0)
        GTEST_SKIP() << "no MPEG-4 encoder";
    second.codecList()->setCurrentIndex(mpeg4);
    EXPECT_TRUE(second.keyFrames()->isChecked());
    EXPECT_EQ(second.keyFrameRate()->text(), "15");
    // Switched off, every frame is a key frame, and it stays off next time.
    second.keyFrames()->setChecked(false);
    ASSERT_TRUE(second.OnOK());
    CDlgVideoSettings third(VideoCodecRequest{64, 48, 24, 10}, second.choice());
    third.codecList()->setCurrentIndex(mpeg4);
    EXPECT_FALSE(third.keyFrames()->isChecked());
}

TEST_F(NewAnimation, EveryToolbarButtonHasAPicture)
{
    startWithNewAnimation("Bars");
    QStringList missing;
    QList<QImage> faces;
    for (QToolBar* bar : frame().findChildren<QToolBar*>())
        for (QAction* a : bar->actions()) {
            const int id = a->data().toInt();
            if (a->isSeparator() || id == 0)
                continue;
            if (!ButtonArt::hasPicture(id) || a->icon().isNull())
                missing << QString("%1 %2").arg(id).arg(a->toolTip());
            faces << ButtonArt::picture(id);
        }
    EXPECT_GT(faces.size(), 30) << "the four bars";
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}
