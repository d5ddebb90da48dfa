// The wizard, the start-up dialog's buttons and the media dialog, driven
// through their controls.
#include "AnimatorFixture.h"

#include "animation/CAnimationTimeline.h"
#include "animator/CDlgStartup.h"
#include "animator/CMediaFileDialog.h"
#include "animator/CPshNewProject.h"
#include "platform/ui/PropertySheet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Runs each wizard with `drive`, which presses the buttons itself.
void answerWizard(std::function<void(CPshNewProject&)> drive)
{
    // The runner keeps its own copy of drive, since it is called after answerWizard() has
    // returned.
    AnimatorModal::setRunner([drive](QDialog& d) {
        if (auto* w = dynamic_cast<CPshNewProject*>(&d)) {
            // The timer fires once exec() runs its event loop, so drive meets a wizard that is
            // already open.
            QTimer::singleShot(0, w, [w, drive] {
                drive(*w);
                // A drive that does not finish the wizard would leave exec() waiting forever, so
                // it is cancelled here.
                if (w->isVisible())
                    w->reject();
            });
            return w->exec();
        }
        // Another dialog fails the test and is cancelled rather than shown, which keeps the run
        // from hanging.
        ADD_FAILURE() << "unexpected window " << d.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
}

// Selects the old text so that the first key replaces it. Real key events are sent, so checks made
// while typing take part.
void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

}

// Tries a forbidden character on the first page and a missing picture on the third. The messages
// are compared in order at the end.
TEST_F(AnimatorTest, WizardRefusesABadNameAndAPictureItCannotOpen)
{
    start({});
    // Takes the handler that a default ShellDialogs holds, so that the real wizard opens and
    // reaches the runner.
    m_app->dialogs().newAnimation = CAnimatorApp::ShellDialogs().newAnimation;
    int stayedOnPage = -1;
    answerWizard([&](CPshNewProject& w) {
        retype(w.m_page1.nameEdit(), "Logo");
        // Typed separately, so that the valid "Logo" is already there to fall back on.
        QTest::keyClicks(w.m_page1.nameEdit(), "*");
        EXPECT_EQ(w.m_page1.nameEdit()->text(), QString("Logo")) << "the refused name is put back";
        QTest::mouseClick(w.nextButton(), Qt::LeftButton);
        QTest::mouseClick(w.nextButton(), Qt::LeftButton);
        retype(w.m_page3.fileEdit(), TestEnv::scratchDir() + "/missing.gif");
        QTest::mouseClick(w.nextButton(), Qt::LeftButton);
        stayedOnPage = w.GetActiveIndex();
    });
    EXPECT_FALSE(m_app->RunNewAnimationWizard());
    // Pages count from 0, so 2 is the third page: the last Next did not leave it.
    EXPECT_EQ(stayedOnPage, 2);
    EXPECT_EQ(messages.texts(),
              QStringList({"This is not a valid project name. A project name can only contain alphanumerics, spaces, "
                           "periods or underscores.",
                           "Cound not open file ."}));
}

// Opens a file, marks it as changed and then creates a new animation under the same path.
TEST_F(AnimatorTest, ReplacingTheOpenAnimationsOwnFileDoesNotAskToSaveIt)
{
    const QString folder = TestEnv::scratchDir() + "/Own";
    QDir().mkpath(folder);
    const QString file = animationFile("Own/Own.pva");
    start({file});
    // An unsaved change is what would normally raise the question about saving.
    doc().SetModifiedFlag(true);
    m_app->dialogs().newAnimation = CAnimatorApp::ShellDialogs().newAnimation;
    // With this base directory the name "Own" leads to the very file that is open.
    m_app->profile().WriteProfileString("Base Directory", "File New", TestEnv::scratchDir());
    answerWizard([&](CPshNewProject& w) {
        retype(w.m_page1.nameEdit(), "Own");
        // Only the question about overwriting gets an answer.
        messages.answers = {IDYES};
        // Four times Next leads from the first page to the fifth, where Finish is pressed.
        for (int page = 0; page < 4; ++page)
            QTest::mouseClick(w.nextButton(), Qt::LeftButton);
        QTest::mouseClick(w.finishButton(), Qt::LeftButton);
    });
    frame().router()->execute(ID_FILE_NEW);
    EXPECT_EQ(messages.texts(), QStringList{"A project file with this name already exists. Overwrite file?"})
        << "no question about saving the animation being replaced";
    EXPECT_EQ(m_app->pathName(), folder + "/Own.pva");
}

// Writes defaults outside the allowed ranges and reads what the wizard offers, then checks valid
// defaults on an animation made without it.
TEST_F(AnimatorTest, OptionDefaultsReachNewAnimationsWithinTheWizardsRanges)
{
    const QString key = QString::fromLatin1(AnimatorProfile::kBaseKey) + "\\Application";
    // The values must be stored before start(), which brings them into the application. Here 5000
    // frames become 1000, a rate of 0 becomes 1 and a width of 20000 becomes 8000.
    RegistryStore::instance().writeInteger(key, "Default Frames", 5000);
    RegistryStore::instance().writeInteger(key, "Default Frame Rate", 0);
    RegistryStore::instance().writeInteger(key, "Default Width", 20000);
    start({});
    m_app->dialogs().newAnimation = CAnimatorApp::ShellDialogs().newAnimation;
    QStringList shown;
    answerWizard([&](CPshNewProject& w) {
        QTest::mouseClick(w.nextButton(), Qt::LeftButton);
        shown << w.m_page2.widthEdit()->edit()->text();
        QTest::mouseClick(w.nextButton(), Qt::LeftButton);
        QTest::mouseClick(w.nextButton(), Qt::LeftButton);
        shown << w.m_page4.framesEdit()->edit()->text() << w.m_page4.rateEdit()->edit()->text();
    });
    // The wizard was left open by the steps above and then cancelled, so no animation is made.
    EXPECT_FALSE(m_app->RunNewAnimationWizard());
    EXPECT_EQ(shown, QStringList({"8000", "1000", "1"})); // the largest stage a file keeps
    EXPECT_TRUE(messages.shown.isEmpty());

    // A linked animation takes the defaults without a wizard.
    m_app.reset();
    RegistryStore::instance().writeInteger(key, "Default Frames", 100);
    RegistryStore::instance().writeInteger(key, "Default Frame Rate", 15);
    start({"-NBanner", "-D" + TestEnv::scratchDir() + "/Linked"});
    EXPECT_EQ(doc().GetTimeline().GetFrameCount(), 100);
    EXPECT_EQ(doc().GetTimeline().GetFrameRate(), 15);
    m_app.reset();
    // These defaults are static and outlive the application, so they are set back for the tests
    // that follow.
    CAnimationTimeline::SetNewAnimationDefaults(50, 10);
}

// Walks through the button's states and compares the face shown with the images loaded separately.
TEST(ImageButton, ShowsItsUpFaceUnlessItHasTheFaceForItsState)
{
    CImageButton button("NEWBTN", "New animation");
    // The result is false because of the one missing face, yet the other two are kept and used
    // below.
    EXPECT_FALSE(button.LoadImages("NEWBTNU", "NEWBTND", "NEWBTNF")) << "a named face that is missing";
    QImage up, down;
    ASSERT_TRUE(CImageButton::LoadImage("NEWBTNU", up));
    ASSERT_TRUE(CImageButton::LoadImage("NEWBTND", down));
    EXPECT_EQ(button.CurrentFace(), up);
    button.setDown(true);
    EXPECT_EQ(button.CurrentFace(), down);
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_EQ(button.CurrentFace(), up) << "no disabled face";
    // Leaving the other faces unnamed is no failure, unlike naming one that does not exist.
    EXPECT_TRUE(button.LoadImages("NEWBTNU"));
    button.SizeToContent();
    EXPECT_EQ(button.size(), QSize(98, 42));
}

// Each button is pressed in a fresh dialog, and the code returned by exec() is compared with the
// expected one.
TEST(StartupDialog, EachButtonEndsTheDialogWithItsAnswer)
{
    for (auto [name, result] : {std::pair{"NEWBTN", 1033}, {"OPENBTN", 1034}, {"CANBTN", int(IDCANCEL)}}) {
        CDlgStartup dialog;
        EXPECT_TRUE(dialog.hasPicture());
        CImageButton* button = dialog.findChild<CImageButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        // Queued before exec(), which blocks until the click closes the dialog.
        QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
        EXPECT_EQ(dialog.exec(), result) << name;
    }
    CDlgStartup dialog;
    // Escape must give the same answer as the cancel button.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), int(IDCANCEL));
}

// Chooses a picture with a conversion, then opens the dialog for a sound, where no conversion is
// offered.
TEST(MediaDialog, OffersAConversionAndPreviewsThePicture)
{
    const QString picture = TestEnv::scratchDir() + "/preview.bmp";
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    QString shownPreview;
    AnimatorModal::setRunner([&](QDialog& d) {
        auto& w = dynamic_cast<CMediaFileWindow&>(d);
        w.selectFile(picture);
        w.ShowPreview(picture);
        shownPreview = w.previewLabel()->pixmap().isNull() ? QString() : QString("picture");
        w.convertBox()->setCurrentIndex(w.convertBox()->findData(QString("jpg")));
        // accept() is public in QDialog, so the call goes through that base; being virtual, it
        // still reaches the window's own version.
        static_cast<QDialog&>(w).accept();
        return w.result();
    });
    CMediaFileDialog chooser;
    QString path, convert;
    ASSERT_TRUE(chooser.ChooseFile(nullptr, CMediaImporter::KindPicture, false, path, convert));
    EXPECT_EQ(path, picture);
    EXPECT_EQ(convert, QString("jpg"));
    EXPECT_EQ(shownPreview, QString("picture"));
    // Replaces the first runner, which refers to local variables of this test.
    AnimatorModal::setRunner([](QDialog& d) {
        auto& w = dynamic_cast<CMediaFileWindow&>(d);
        EXPECT_EQ(w.convertBox(), nullptr) << "sounds always become Sun audio";
        d.reject();
        return d.result();
    });
    EXPECT_FALSE(chooser.ChooseFile(nullptr, CMediaImporter::KindSound, false, path, convert));
    // Takes the runner out again so that it cannot answer the dialogs of later tests.
    AnimatorModal::setRunner({});
}
