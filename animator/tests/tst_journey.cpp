// The animator started as main() starts it, with only the modal windows
// answered: from the start-up dialog through the wizard to an animation with
// media, saved into another folder with its files and open there.
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animation/CMediaImporter.h"
#include "animator/AnimatorModal.h"
#include "animator/AnimatorProgram.h"
#include "animator/CAnimatorApp.h"
#include "animator/CDlgSaveAnimationAs.h"
#include "animator/CDlgStartup.h"
#include "animator/CMainFrame.h"
#include "animator/CMediaFileDialog.h"
#include "animator/CPshNewProject.h"
#include "platform/MessageService.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/PropertySheet.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Turns the Qt event loop in slices of at most 20 ms until done() holds or ms has passed. done()
// is asked before the first slice, so a condition that already holds costs no wait, and once more
// at the end, so one that came true in the last slice still counts.
template <typename Done>
bool pumpUntil(Done done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Replaces the whole text by real key events, so the edit reacts as it does to a user. Everything
// is selected first because keyClicks() would otherwise add to the text already there.
void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The picture a page shows, read back from a screenshot of the window.
QImage shot(QWidget& window, const QString& name)
{
    // The file stays in the artefact folder for a person to look at. The copy read back is turned
    // into RGB32, as are the pictures it is compared with, so that pixel() gives values that can
    // be compared directly.
    const QString path = TestEnv::artefactDir() + "/" + name + ".png";
    EXPECT_TRUE(window.grab().save(path));
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Answers every modal window the way a user going through the journey would.
struct User {
    // The folder chosen in the browse window. The new animation is expected below it, in a folder
    // of its own name.
    QString base;
    QString media;        // the file the next media dialog chooses
    QString saveAsTarget; // where Save As puts the animation
    QStringList seen;     // the windows in the order they came up
    // What check() found wrong inside the dialogs. The test prints the whole list once the
    // animation is open, so one mismatch does not stop the walk through the later windows.
    QStringList problems;
    bool startupChecked = false;
    int wizardPagesChecked = 0;

    void check(bool ok, const QString& what)
    {
        if (!ok)
            problems << what;
    }

    // Runs in place of the program's own modal loop. Each known window gets its action queued on a
    // zero timer before exec(), so the action runs inside that window's event loop. Calls nest: a
    // click made by wizard() can open a folder or media window, which comes back here while the
    // wizard is still running. The timer's context object drops the action if the window is gone
    // by then.
    int answer(QDialog& d)
    {
        if (auto* s = dynamic_cast<CDlgStartup*>(&d)) {
            seen << "startup";
            QTimer::singleShot(0, s, [this, s] { startup(*s); });
        } else if (auto* w = dynamic_cast<CPshNewProject*>(&d)) {
            seen << "wizard";
            QTimer::singleShot(0, w, [this, w] { wizard(*w); });
        } else if (auto* m = dynamic_cast<CMediaFileWindow*>(&d)) {
            seen << "media " + QFileInfo(media).fileName();
            QTimer::singleShot(0, m, [this, m] {
                m->selectFile(media);
                static_cast<QDialog*>(m)->accept();
            });
        } else if (auto* a = dynamic_cast<CDlgSaveAnimationAs*>(&d)) {
            seen << "save as";
            QTimer::singleShot(0, a, [this, a] {
                a->selectFile(saveAsTarget);
                a->copyBox()->click();
                static_cast<QDialog*>(a)->accept();
            });
        } else if (auto* f = dynamic_cast<QFileDialog*>(&d)) {
            seen << "folder";
            QTimer::singleShot(0, f, [this, f] {
                f->selectFile(base);
                // QFileDialog declares accept() protected while QDialog has it public. It is
                // virtual, so the call through the base pointer still reaches the override.
                static_cast<QDialog*>(f)->accept();
            });
        } else {
            seen << "unexpected " + d.windowTitle();
            // Turned away without exec(), so a window nobody answers cannot hang the test. Its
            // title in seen then spoils the comparison of the window order.
            return QDialog::Rejected;
        }
        return d.exec();
    }

    void startup(CDlgStartup& s)
    {
        s.show();
        const QImage image = shot(s, "startup-dialog");
        QImage picture, newFace;
        CImageButton::LoadImage("SPLASHGRAPHIC", picture);
        CImageButton::LoadImage("NEWBTNU", newFace);
        check(image.size() == QSize(400, 300), "the dialog's picture area is 400 x 300");
        // The buttons stand at x 10, one above the other in the middle.
        for (auto [button, y] : {std::pair{s.newButton(), 83}, {s.openButton(), 129}, {s.cancelButton(), 175}})
            check(button->geometry() == QRect(10, y, 98, 42), QString("%1 at y %2").arg(button->text()).arg(y));
        // The button stands at (10, 83), so window pixel (59, 86) is pixel (49, 3) of its face:
        // half of the 98-pixel width across, three rows down.
        check(image.pixel(10 + 49, 83 + 3) == newFace.convertToFormat(QImage::Format_RGB32).pixel(49, 3),
              "the New button shows its up face");
        // The buttons end at x 107, so this point shows the bare picture. Equal coordinates on
        // both sides mean that the picture starts in the top left corner and is not scaled.
        check(image.pixel(300, 40) == picture.convertToFormat(QImage::Format_RGB32).pixel(300, 40),
              "the picture fills the dialog");
        startupChecked = true;
        QTest::mouseClick(s.newButton(), Qt::LeftButton);
    }

    void checkPage(CPshNewProject& w, int page)
    {
        const QImage image = shot(w, QString("wizard-page-%1").arg(page));
        const QImage expected = CPshNewProject::PagePicture(page).convertToFormat(QImage::Format_RGB32);
        // The screenshot is in window coordinates, so the label's corner has to be mapped to the
        // window before a pixel of the picture can be found in it.
        const QPoint at = w.pictureLabel()->mapTo(&w, QPoint(0, 0));
        // The label centres its picture horizontally.
        const int left = at.x() + (w.pictureLabel()->width() - expected.width()) / 2;
        // The probe is a point in the picture, not in the window. If the label is 20 pixels wider
        // than its picture, left lies 10 pixels inside the label and the pixel compared is 70
        // pixels from the label's edge.
        const QPoint probe(60, 200);
        check(w.windowTitle() == QString("Pivra Animator New Project Wizard %1 of 5").arg(page),
              "caption of page " + QString::number(page));
        check(image.pixel(left + probe.x(), at.y() + probe.y()) == expected.pixel(probe),
              "page " + QString::number(page) + " shows its picture");
        // Compared with 5 by the test, so a wizard that ends early is noticed even when no check
        // failed.
        ++wizardPagesChecked;
    }

    void wizard(CPshNewProject& w)
    {
        w.show();
        // Page 1: a base folder by browsing, then the name.
        checkPage(w, 1);
        // The folder window opens and is answered inside this click, so the base is in place when
        // the name is typed.
        QTest::mouseClick(w.m_page1.browseButton(), Qt::LeftButton);
        retype(w.m_page1.nameEdit(), "Logo");
        // The name is used twice, for the folder and for the file: Logo gives base/Logo/Logo.pva.
        // The tool tip is what holds the full path here.
        check(w.m_page1.fileLabel()->toolTip() == base + "/Logo/Logo.pva",
              "file text " + w.m_page1.fileLabel()->toolTip());
        QTest::mouseClick(w.nextButton(), Qt::LeftButton);
        // Page 2: the stage size.
        checkPage(w, 2);
        retype(w.m_page2.widthEdit()->edit(), "320");
        retype(w.m_page2.heightEdit()->edit(), "240");
        QTest::mouseClick(w.nextButton(), Qt::LeftButton);
        // Page 3: a background picture, brought into the new animation's folder.
        checkPage(w, 3);
        QTest::mouseClick(w.m_page3.pictureButton(), Qt::LeftButton);
        // The user picks backdrop.bmp, yet the box must name the GIF made from it.
        check(w.m_page3.fileEdit()->text() == "backdrop.gif", "picture box " + w.m_page3.fileEdit()->text());
        QTest::mouseClick(w.nextButton(), Qt::LeftButton);
        // Page 4: the length.
        checkPage(w, 4);
        retype(w.m_page4.framesEdit()->edit(), "100");
        retype(w.m_page4.rateEdit()->edit(), "15");
        // 100 frames at 15 a second last 6.67 seconds. The text gives whole seconds, cut off and
        // not rounded, hence 6; the summary on page 5 repeats that figure.
        check(w.m_page4.timeLabel()->text() == "The total animation time is 6 seconds.",
              "time " + w.m_page4.timeLabel()->text());
        QTest::mouseClick(w.nextButton(), Qt::LeftButton);
        // Page 5: the summary, then Finish.
        checkPage(w, 5);
        const QString summary = w.m_page5.summaryBox()->toPlainText();
        for (const QString& line : {QString("Name:\t\tLogo"), QString("Time:\t\t\t6 Seconds"),
                                    QString("Stage Size:\t\t320 x 240"), QString("Stage Graphic:\t\tbackdrop.gif")})
            check(summary.contains(line), "summary line " + line);
        QTest::mouseClick(w.finishButton(), Qt::LeftButton);
    }
};

}

// Two application objects live one after the other. The first is led by User through every window
// up to Save As; the second gets only the saved path, so what it shows has to come from the disk
// or the stored settings.
TEST(Journey, FromTheStartupDialogToAnAnimationSavedElsewhereWithItsMedia)
{
    const QString root = TestEnv::scratchDir() + "/journey";
    const QString base = root + "/x/Anim";
    const QString other = root + "/Other";
    QDir().mkpath(base);
    QDir().mkpath(other);
    QDir().mkpath(root + "/src");
    // Saved as BMP on purpose: the import then has to convert it, which a GIF source would not
    // show.
    QImage backdrop(40, 30, QImage::Format_RGB32);
    backdrop.fill(QColor(20, 120, 200));
    ASSERT_TRUE(backdrop.save(root + "/src/backdrop.bmp"));
    // Makes a mono 16-bit tone of 0.1 seconds, 800 samples at 8000 a second. The test needs sox on
    // the machine: execute() returns a negative value when it cannot start it, and the test stops
    // here.
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", "-b", "16", root + "/src/chime.wav", "synth",
                                        "0.1", "sine", "440"}),
              0);

    RecordingMessageService messages;
    User user;
    user.base = base;
    user.media = root + "/src/backdrop.bmp";
    user.saveAsTarget = other + "/Logo.pva";
    AnimatorModal::setRunner([&user](QDialog& d) { return user.answer(d); });
    AnimatorProgram::Install();
    {
        CAnimatorApp app;
        app.setArguments({});
        ASSERT_TRUE(app.InitInstance());
        // The animation is waited for, not expected at once when InitInstance() returns. On
        // failure the windows seen so far tell where the journey stopped.
        ASSERT_TRUE(pumpUntil([&] { return app.document() && app.document()->IsOpen(); }))
            << user.seen.join(", ").toStdString();
        EXPECT_TRUE(user.startupChecked);
        EXPECT_EQ(user.wizardPagesChecked, 5);
        EXPECT_TRUE(user.problems.isEmpty()) << user.problems.join("\n").toStdString();

        CDocAnimator& doc = *app.document();
        EXPECT_EQ(app.pathName(), base + "/Logo/Logo.pva");
        EXPECT_EQ(doc.GetTimeline().GetFrameCount(), 100);
        EXPECT_EQ(doc.GetTimeline().GetFrameRate(), 15);
        EXPECT_EQ(doc.GetStage()->GetWidth(), 320);
        EXPECT_TRUE(QFile::exists(base + "/Logo/graphics/backdrop.gif")) << "the picture was converted to GIF";
        EXPECT_TRUE(QFile::exists(base + "/Logo/Logo.pva")) << "Finish writes the new animation";
        EXPECT_FALSE(doc.IsModified());

        // A sound, as an audio object's page brings one in.
        user.media = root + "/src/chime.wav";
        QString sound;
        ASSERT_TRUE(doc.GetMediaImporter().ChooseFile(app.mainFrame(), CMediaImporter::KindSound, sound, false));
        EXPECT_EQ(sound, base + "/Logo/audio/chime.au");

        app.mainFrame()->router()->execute(ID_FILE_SAVE_AS);
        EXPECT_EQ(app.pathName(), other + "/Logo.pva");
        EXPECT_EQ(doc.GetFolder(), other);
        ASSERT_TRUE(doc.IsOpen()) << "reopened from the new folder";
        EXPECT_EQ(doc.GetTimeline().GetFrameCount(), 100);
        EXPECT_EQ(doc.GetTimeline().GetFrameRate(), 15);
        for (const QString& file : {QString("/graphics/backdrop.gif"), QString("/audio/chime.au")})
            EXPECT_TRUE(QFile::exists(other + file)) << file.toStdString();
        // The stage must point at the copy. A path still leading to the first folder would load
        // just as well on this machine and hide the mistake.
        EXPECT_EQ(doc.GetStage()->GetBackgroundPath(), other + "/graphics/backdrop.gif");
        EXPECT_TRUE(doc.GetStage()->LoadImage()) << "the stage finds its picture in the new folder";
        EXPECT_EQ(user.seen, QStringList({"startup", "wizard", "folder", "media backdrop.bmp", "media chime.wav",
                                          "save as"}));
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join("|").toStdString();
        app.mainFrame()->close();
        app.ExitInstance();
    }
    // The next run opens the copy by its name, as the desktop would.
    {
        CAnimatorApp app;
        app.setArguments({other + "/Logo.pva"});
        ASSERT_TRUE(app.InitInstance());
        // No pumping here: with a path among the arguments the document has to be open when
        // InitInstance() returns.
        CDocAnimator& doc = *app.document();
        ASSERT_TRUE(doc.IsOpen());
        EXPECT_EQ(doc.GetFolder(), other);
        EXPECT_EQ(doc.GetTimeline().GetFrameCount(), 100);
        EXPECT_EQ(doc.GetTimeline().GetFrameRate(), 15);
        EXPECT_TRUE(doc.GetStage()->LoadImage());
        // value(0) yields an empty string for an empty list, so a missing entry fails the
        // comparison and does not crash.
        EXPECT_EQ(app.recentFiles().value(0), other + "/Logo.pva");
        app.mainFrame()->close();
        app.ExitInstance();
    }
    // The six entries are those of the first run, as the same User would also have answered the
    // second.
    EXPECT_EQ(user.seen.size(), 6) << "no window came up on the second run";
    AnimatorProgram::Uninstall();
    // The runner refers to the local user, so it is taken out before user goes away.
    AnimatorModal::setRunner({});
}
