// The animator as main() starts it, driven as a hand drives it: clicks and
// keys on the shown windows, the toolbar buttons and the dialogs that come
// up. Each test then reads what the animation holds, what its file would
// say, what is in its folders, or the pixels on the screen.
#include "StageFixture.h"

#include "animation/CAnimAudio.h"
#include "animation/CEffectFade.h"
#include "animation/CEffectLayerChange.h"
#include "animation/CEffectTrack.h"
#include "animation/CPropRecord.h"
#include "animation/PropIds.h"
#include "animator/CDlgEffects.h"
#include "animator/CDlgGridSettings.h"
#include "animator/CDlgTimelineEvent.h"
#include "animator/CFlatToolBar.h"
#include "animator/CMediaFileDialog.h"
#include "animator/CPshNewProject.h"
#include "animator/CViewTimeLine.h"
#include "animator/CWndFrameRuler.h"
#include "animator/CWndRowTree.h"
#include "animator/CWndScoreNav.h"
#include "animoutput/CFrameExport.h"
#include "platform/imaging/ImagingKit.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/QtMessageService.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

void retype(QLineEdit* edit, const QString& text)
{
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

QPushButton* buttonOf(QWidget& dialog, QDialogButtonBox::StandardButton which)
{
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        if (QPushButton* b = box->button(which))
            return b;
    return nullptr;
}

void press(QWidget* button)
{
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

QImage picture(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class ByHand : public StageTest
{
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        // Every window that comes up is shown and handed to the test's hand.
        AnimatorModal::setRunner([this](QDialog& d) {
            seen << d.windowTitle();
            QTimer::singleShot(0, &d, [this, &d] {
                if (auto* s = dynamic_cast<CDlgStartup*>(&d)) {
                    if (startup)
                        startup(*s);
                    else
                        QTest::keyClick(s, Qt::Key_Escape);
                    return;
                }
                if (hand)
                    hand(d);
                if (d.isVisible())
                    d.reject();
            });
            return d.exec();
        });
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = TestEnv::scratchDir() + "/hand-" + info->name();
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/src");
    }

    QToolButton* toolButton(int id)
    {
        for (CFlatToolBar* bar : frame().findChildren<CFlatToolBar*>())
            if (QToolButton* b = bar->buttonFor(id))
                return b;
        return nullptr;
    }
    void clickTool(int id)
    {
        Pump(50); // the buttons follow the selection when idle
        QToolButton* b = toolButton(id);
        ASSERT_TRUE(b) << id;
        ASSERT_TRUE(b->isEnabled()) << id;
        QTest::mouseClick(b, Qt::LeftButton);
        Pump(20);
    }
    QImage stageShot(const QString& name)
    {
        Pump(30);
        const QImage image = port()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(TestEnv::artefactDir() + "/by-hand-" + name + ".png");
        return image;
    }
    QRgb stagePixel(const QImage& shot, int x, int y)
    {
        const QPointF at = At(x, y);
        return shot.pixel(int(at.x()), int(at.y()));
    }
    // Where a hand finds an object: the middle of its rectangle.
    void doubleClickOn(int index)
    {
        const CRect r = Rect(index);
        // As the window system sends one: a click, then the double click.
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        DoubleClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The pixels that are not white in a stage area of the shot.
    int inked(const QImage& shot, const CRect& r)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += stagePixel(shot, x, y) != qRgb(255, 255, 255);
        return n;
    }
    CAnimObject* named(const QString& name) { return doc().GetLayerList().FindObjectByName(name); }

    // Message boxes as the program shows them, each answered by `answerBox`
    // (by default Return, as a key press on the box) once it is up; their
    // texts are kept in `boxes`.
    void realMessageBoxes()
    {
        MessageService::install(&onScreen);
        auto* timer = new QTimer(&frame());
        QObject::connect(timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || answered.contains(box))
                return;
            answered << box;
            boxes << box->text();
            if (answerBox)
                answerBox(*box);
            else
                QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        timer->start(20);
    }
    void TearDown() override
    {
        MessageService::install(&messages);
        StageTest::TearDown();
    }

    QtMessageService onScreen;
    QStringList boxes;
    QList<QPointer<QMessageBox>> answered;
    std::function<void(QMessageBox&)> answerBox;

    std::function<void(CDlgStartup&)> startup;
    std::function<void(QDialog&)> hand;
    QStringList seen;
    QString root;
};

}

// The wizard's picture is on the stage of the animation it makes, in that
// very session, and in what an export draws of it; a long folder is shown
// shortened at its front with "...".
TEST_F(ByHand, TheWizardsPictureIsOnTheStageAtOnce)
{
    ASSERT_TRUE(picture(40, 30, QColor(20, 120, 200)).save(root + "/src/backdrop.bmp"));
    const QString base = root + "/a-folder-with-a-rather-long-name/and-one-more-below-it/and-still-deeper";
    QDir().mkpath(base);
    QString shownFile;
    QString shownTip;
    int fileWidth = 0;
    startup = [](CDlgStartup& s) { QTest::mouseClick(s.newButton(), Qt::LeftButton); };
    // The last wizard's folder is where the next one starts.
    RegistryStore::instance().writeString(QString::fromLatin1(AnimatorProfile::kBaseKey) + "\\Base Directory",
                                          "File New", base);
    hand = [&](QDialog& d) {
        auto* w = dynamic_cast<CPshNewProject*>(&d);
        if (!w)
            return;
        QLabel* file = w->m_page1.fileLabel();
        const auto fits = [file] { return file->fontMetrics().horizontalAdvance(file->text()) <= file->contentsRect().width(); };
        EXPECT_TRUE(file->text().startsWith("/...")) << "as the page first shows: " << file->text().toStdString();
        EXPECT_TRUE(fits());
        retype(w->m_page1.nameEdit(), "Sky");
        shownFile = file->text();
        shownTip = file->toolTip();
        fileWidth = fits();
        w->grab().save(TestEnv::artefactDir() + "/by-hand-wizard-page1.png");
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        retype(w->m_page3.fileEdit(), root + "/src/backdrop.bmp");
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        QTest::mouseClick(w->finishButton(), Qt::LeftButton);
    };
    Start(QString());
    ASSERT_TRUE(doc().IsOpen()) << seen.join(", ").toStdString() << messages.texts().join("|").toStdString();
    const QString folder = base + "/Sky";
    EXPECT_EQ(doc().GetFolder(), folder);
    EXPECT_TRUE(QFile::exists(folder + "/graphics/backdrop.gif"));

    EXPECT_EQ(shownTip, folder + "/Sky.pva");
    EXPECT_TRUE(shownFile.startsWith("/...")) << shownFile.toStdString();
    EXPECT_TRUE(shownFile.endsWith("/Sky/Sky.pva")) << shownFile.toStdString();
    EXPECT_TRUE(fileWidth) << "the shortened name fits its box";

    // The picture as the import reduced it to GIF colours.
    const QImage gif = QImage(folder + "/graphics/backdrop.gif").convertToFormat(QImage::Format_RGB32);
    const QRgb blue = gif.pixel(5, 5);
    EXPECT_NE(blue, qRgb(255, 255, 255));
    const QImage shot = stageShot("wizard-stage");
    EXPECT_EQ(stagePixel(shot, 5, 5), blue);
    EXPECT_EQ(stagePixel(shot, 103, 97), gif.pixel(103 % 40, 97 % 30)) << "the picture is tiled";
    EXPECT_TRUE(Text().contains("backdrop.gif"));

    // An export of the first session has it too, read back by ImageMagick.
    ExportParams params;
    params.outputType = ExportParams::Bitmaps;
    params.colorDepth = 24;
    params.filePath = root + "/frame.bmp";
    ASSERT_EQ(CFrameExport(doc(), params).Run().status, ExportResult::Done);
    QProcess magick;
    magick.start("convert", {root + "/frame1.bmp", "-format", "%[pixel:p{5,5}]", "info:"});
    ASSERT_TRUE(magick.waitForFinished(20000));
    const QColor c(blue);
    EXPECT_EQ(QString::fromLatin1(magick.readAllStandardOutput()).trimmed(),
              QString("srgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()));
}

// A zoom typed to end at 0 % is taken; the object shrinks to nothing and
// every frame still draws.
TEST_F(ByHand, AZoomMayEndAtZeroPercent)
{
    const QString path = WriteAnimation("zoom", {CRect(100, 60, 200, 120)});
    Start(path);
    const CRect whole = Rect(1);
    Click((whole.left + whole.right) / 2, (whole.top + whole.bottom) / 2);
    ASSERT_TRUE(Object(1)->IsSelected());
    hand = [&](QDialog& d) {
        if (!dynamic_cast<CDlgEffectZoom*>(&d))
            return;
        retype(d.findChild<QLineEdit*>("toPercent"), "0");
        press(buttonOf(d, QDialogButtonBox::Ok));
    };
    clickTool(34200);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join("|").toStdString();
    const CEffectTrack& zooms = Object(1)->GetTracks().GetTrackAt(CEffect::TrackZoom);
    ASSERT_EQ(zooms.GetCount(), 1);
    const int last = zooms.GetAt(0)->GetEndFrame();
    EXPECT_TRUE(Text().contains(QString(" %1 100 100 0").arg(last).toUtf8())) << Text().toStdString();

    Click(390, 290); // the stage alone is selected
    // Right of the object lies stage with nothing on it but the grid.
    const CRect empty(whole.left + 200, whole.top, whole.right + 200, whole.bottom);
    const QImage first = stageShot("zoom-first");
    EXPECT_GT(inked(first, whole), inked(first, empty)) << "the object shows at 100 %";
    clickTool(34534); // the last frame
    EXPECT_EQ(doc().GetTimeline().GetCurrentFrame(), doc().GetTimeline().GetFrameCount());
    EXPECT_TRUE(Rect(1).IsRectEmpty());
    const QImage shot = stageShot("zoom-zero");
    EXPECT_EQ(inked(shot, whole), inked(shot, empty)) << "nothing of the object is drawn";
    EXPECT_FALSE(CFrameExport::RenderFrame(doc(), last).isNull());
}

// A new range on the object's sheet that cuts two effects off is one edit:
// one Undo brings back the range and both effects.
TEST_F(ByHand, ARangeThatCutsEffectsIsUndoneInOneStep)
{
    const QString path = WriteAnimation("range", {CRect(100, 60, 200, 120)}, 400, 300, [](CDocAnimator& d) {
        CPropRecordArray records;
        records.Add(PropId::Name, "Box");
        records.Add(PropId::Rotate, "Early 35 45 100 0 90");
        records.Add(PropId::Hide, "Late 40 50");
        d.GetLayerList().GetAt(1)->SetPropRecords(records);
    });
    Start(path);
    const QByteArray before = Text();
    ASSERT_TRUE(before.contains("Early 35 45") && before.contains("Late 40 50")) << before.toStdString();
    hand = [&](QDialog& d) {
        if (!dynamic_cast<PropertySheet*>(&d))
            return;
        retype(d.findChild<QLineEdit*>("first"), "20");
        retype(d.findChild<QLineEdit*>("last"), "30");
        press(buttonOf(d, QDialogButtonBox::Ok));
    };
    doubleClickOn(1);
    ASSERT_EQ(messages.shown.size(), 1) << "the effects-out-of-range question, answered OK";
    const QByteArray after = Text();
    EXPECT_FALSE(after.contains("Early") || after.contains("Late")) << after.toStdString();
    EXPECT_EQ(named("Box")->GetFirstFrame(), 20);

    clickTool(57643); // Undo
    EXPECT_EQ(Text(), before);
    EXPECT_FALSE(doc().GetTaskList().CanUndo()) << "nothing is left to undo";
    clickTool(57644); // Redo
    EXPECT_EQ(Text(), after);
}

// Renaming an object on its sheet takes the other objects' layer changes
// that named it along, and one Undo takes both back.
TEST_F(ByHand, ARenamedObjectKeepsTheLayerChangesThatNameIt)
{
    const QString path =
        WriteAnimation("rename", {CRect(40, 40, 140, 100), CRect(200, 40, 300, 100)}, 400, 300, [](CDocAnimator& d) {
            CPropRecordArray back;
            back.Add(PropId::Name, "Back");
            d.GetLayerList().GetAt(1)->SetPropRecords(back);
            CPropRecordArray front;
            front.Add(PropId::Name, "Front");
            front.Add(PropId::LayerChange, "Up 1 50 1 back"); // the target in other letter case
            d.GetLayerList().GetAt(2)->SetPropRecords(front);
        });
    Start(path);
    const QByteArray before = Text();
    hand = [&](QDialog& d) {
        if (!dynamic_cast<PropertySheet*>(&d))
            return;
        retype(d.findChild<QLineEdit*>("name"), "Sky");
        press(buttonOf(d, QDialogButtonBox::Ok));
    };
    doubleClickOn(1);
    ASSERT_TRUE(named("Sky"));
    const auto& changes = named("Front")->GetTracks().GetTrackAt(CEffect::TrackLayerChange);
    ASSERT_EQ(changes.GetCount(), 1);
    EXPECT_EQ(static_cast<const CEffectLayerChange*>(changes.GetAt(0))->GetTargetName(), "Sky");
    EXPECT_TRUE(Text().contains(" Sky\r\n")) << Text().toStdString();

    clickTool(57643); // Undo
    EXPECT_EQ(Text(), before);
    EXPECT_FALSE(doc().GetTaskList().CanUndo());
}

// A picture chosen on a graphic's sheet may replace a same-named file only
// after asking; Cancel then puts the old file back and removes the copies
// the sheet made, and OK keeps them.
TEST_F(ByHand, CancelTakesBackWhatTheSheetImported)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const QString name = ok ? "keep" : "cancel";
        const QString path = WriteAnimation(name, {}, 400, 300, [](CDocAnimator& d) {
            CAnimObject* o = d.NewObject(CAnimObject::ClassGraphic, CRect(50, 50, 150, 150));
            d.AddObject(o);
            o->PlaceAt(CRect(50, 50, 150, 150));
        });
        const QString graphics = QFileInfo(path).path() + "/graphics";
        QDir(graphics).removeRecursively();
        QDir().mkpath(graphics);
        QFile old(graphics + "/pic.gif");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(ImagingKit::encodeGif(picture(8, 8, Qt::red)));
        old.close();
        // Pictures that are not GIF are converted to it on the way in.
        ASSERT_TRUE(picture(8, 8, Qt::blue).save(root + "/src/pic.bmp"));
        ASSERT_TRUE(picture(8, 8, Qt::green).save(root + "/src/other.bmp"));
        Start(path);
        QStringList chosen = {root + "/src/pic.bmp", root + "/src/other.bmp"};
        hand = [&](QDialog& d) {
            if (auto* m = dynamic_cast<CMediaFileWindow*>(&d)) {
                // The file dialog is the desktop's; its answer is the one faked part.
                m->selectFile(chosen.takeFirst());
                d.accept();
                return;
            }
            if (!dynamic_cast<PropertySheet*>(&d))
                return;
            QPushButton* browse = nullptr; // the file box's, on the page shown
            for (QPushButton* b : d.findChildren<QPushButton*>("browse"))
                if (b->isVisible())
                    browse = b;
            press(browse);
            press(browse);
            press(buttonOf(d, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel));
        };
        messages.answers = {IDYES}; // replace pic.gif
        doubleClickOn(1);
        ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join("|").toStdString();
        EXPECT_TRUE(messages.shown.first().text.contains("pic.gif")) << messages.shown.first().text.toStdString();
        EXPECT_TRUE(chosen.isEmpty());
        const QStringList files = QDir(graphics).entryList(QDir::Files | QDir::Hidden);
        if (ok) {
            EXPECT_EQ(files, QStringList({"other.gif", "pic.gif"}));
            EXPECT_EQ(QImage(graphics + "/pic.gif").pixel(2, 2), QColor(Qt::blue).rgb());
        } else {
            EXPECT_EQ(files, QStringList({"pic.gif"})) << "the sheet's own copy is gone, nothing else";
            EXPECT_EQ(QImage(graphics + "/pic.gif").pixel(2, 2), QColor(Qt::red).rgb()) << "the old file is back";
        }
        frame().close();
        m_app.reset();
        messages.shown.clear();
    }
}

// A wizard cancelled after its picture came in leaves the folder as it was:
// its own copy goes, a same-named picture it replaced comes back.
TEST_F(ByHand, ACancelledWizardTakesBackItsPicture)
{
    const QString base = root + "/base";
    const QString graphics = base + "/Sea/graphics";
    QDir().mkpath(graphics);
    QFile old(graphics + "/backdrop.gif");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(ImagingKit::encodeGif(picture(8, 8, Qt::red)));
    old.close();
    ASSERT_TRUE(picture(8, 8, Qt::blue).save(root + "/src/backdrop.bmp"));
    ASSERT_TRUE(picture(8, 8, Qt::green).save(root + "/src/sand.bmp"));
    RegistryStore::instance().writeString(QString::fromLatin1(AnimatorProfile::kBaseKey) + "\\Base Directory",
                                          "File New", base);
    // New, then, when the start-up dialog comes back after the wizard, Cancel.
    int startups = 0;
    startup = [&startups](CDlgStartup& s) {
        QTest::mouseClick(++startups == 1 ? s.newButton() : s.cancelButton(), Qt::LeftButton);
    };
    hand = [&](QDialog& d) {
        auto* w = dynamic_cast<CPshNewProject*>(&d);
        if (!w)
            return;
        retype(w->m_page1.nameEdit(), "Sea");
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        retype(w->m_page3.fileEdit(), root + "/src/backdrop.bmp");
        QTest::mouseClick(w->nextButton(), Qt::LeftButton); // replaces, after asking
        QTest::mouseClick(w->backButton(), Qt::LeftButton);
        retype(w->m_page3.fileEdit(), root + "/src/sand.bmp");
        QTest::mouseClick(w->nextButton(), Qt::LeftButton);
        EXPECT_EQ(QImage(graphics + "/backdrop.gif").pixel(2, 2), QColor(Qt::blue).rgb()) << "replaced meanwhile";
        QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
    };
    messages.answers = {IDYES};
    Start(QString());
    EXPECT_EQ(startups, 2);
    EXPECT_FALSE(doc().IsOpen());
    ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join("|").toStdString();
    EXPECT_TRUE(messages.shown.first().text.contains("backdrop.gif"));
    EXPECT_EQ(QDir(graphics).entryList(QDir::Files | QDir::Hidden), QStringList({"backdrop.gif"}));
    EXPECT_EQ(QImage(graphics + "/backdrop.gif").pixel(2, 2), QColor(Qt::red).rgb()) << "the old picture is back";
}

// The audio object's icon covers exactly the object's rectangle, nothing beyond.
TEST_F(ByHand, TheAudioIconCoversExactlyItsObject)
{
    const QString path = WriteAnimation("draw", {}, 400, 300, [](CDocAnimator& d) {
        CAnimObject* o = d.NewObject(CAnimObject::ClassAudio, CRect(60, 60, 100, 100));
        d.AddObject(o);
        o->PlaceAt(CRect(60, 60, 100, 100));
    });
    Start(path);
    CViewStage::Settings().showGrid = false;
    Click(300, 250); // the stage alone is selected
    const CRect audio = Rect(1);
    const QImage shot = stageShot("audio");
    QRect drawn;
    for (int y = audio.top - 10; y < audio.bottom + 10; ++y)
        for (int x = audio.left - 10; x < audio.right + 10; ++x)
            if (stagePixel(shot, x, y) != qRgb(255, 255, 255))
                drawn |= QRect(x, y, 1, 1);
    EXPECT_EQ(drawn, QRect(audio.left, audio.top, audio.Width(), audio.Height()))
        << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
}

// The TimeLine Event dialog's tip shows whole above its buttons for every
// action, chosen from the list with the keyboard.
TEST_F(ByHand, TheEventTipShowsWholeAboveTheButtons)
{
    Start(WriteAnimation("event", {CRect(40, 40, 140, 100)}));
    menuAnswer = [](QMenu& menu) { return ItemOf(menu, 34528); }; // New Event...
    QStringList problems;
    int tips = 0;
    hand = [&](QDialog& d) {
        auto* e = dynamic_cast<CDlgTimelineEvent*>(&d);
        if (!e)
            return;
        QLabel* tip = e->promptLabel();
        const QWidget* ok = buttonOf(d, QDialogButtonBox::Ok);
        QTest::mouseClick(e->actionCombo(), Qt::LeftButton);
        QTest::keyClick(e->actionCombo(), Qt::Key_Escape);
        for (int i = 0; i < CDlgTimelineEvent::ActionNames().size(); ++i) {
            if (i > 0)
                QTest::keyClick(e->actionCombo(), Qt::Key_Down);
            Pump(10);
            const int needed = tip->heightForWidth(tip->contentsRect().width());
            const int bottom = tip->mapTo(&d, QPoint(0, tip->height())).y();
            const int buttons = ok->mapTo(&d, QPoint(0, 0)).y();
            if (needed > tip->contentsRect().height() || bottom > buttons)
                problems << QString("%1: needs %2, has %3, ends at %4, buttons at %5")
                                .arg(e->actionCombo()->currentText())
                                .arg(needed)
                                .arg(tip->contentsRect().height())
                                .arg(bottom)
                                .arg(buttons);
            tips += tip->text().contains("\n") || tip->fontMetrics().horizontalAdvance(tip->text()) > tip->width();
        }
        d.grab().save(TestEnv::artefactDir() + "/by-hand-event-dialog.png");
    };
    CWndFrameRuler* ruler = frame().timelineView()->GetRuler();
    QTest::mouseClick(ruler, Qt::RightButton, {}, QPoint(5, 10));
    EXPECT_TRUE(seen.contains("TimeLine Event")) << seen.join("|").toStdString();
    EXPECT_GT(tips, 0) << "some tips take two lines";
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
}

// Path handles show over a picture of any colour: a black square in a white frame.
TEST_F(ByHand, PathHandlesShowOverAnyPicture)
{
    // A middle grey, which an inverted square would hardly change.
    const QString path = WriteAnimation("handles", {CRect(60, 60, 100, 100)}, 400, 300,
                                        [](CDocAnimator& d) { d.GetStage()->SetBackgroundColor(0x808080); });
    Start(path);
    CViewStage::Settings().showGrid = false;
    Click(80, 80);
    clickTool(34302); // a polyline path
    Click(150, 150);
    Move(200, 150, {}, false);
    Move(250, 150, {}, false);
    Click(250, 150);
    DoubleClick(250, 150); // ends the line
    Move(330, 250, {}, false);
    ASSERT_TRUE(doc().GetEditPath());
    const QImage shot = stageShot("handles");
    for (const QPoint p : {QPoint(150, 150), QPoint(250, 150)}) {
        EXPECT_EQ(stagePixel(shot, p.x(), p.y()), qRgb(0, 0, 0)) << p.x();
        EXPECT_EQ(stagePixel(shot, p.x() + 3, p.y() + 3), qRgb(255, 255, 255)) << p.x();
    }
    EXPECT_EQ(stagePixel(shot, 255, 155), qRgb(128, 128, 128)) << "the handle ends there";
}

// The navigator's splitter is found anywhere in the six pixels at its right edge.
TEST_F(ByHand, TheNavigatorsGripIsSixPixelsWide)
{
    Start(WriteAnimation("grip", {CRect(40, 40, 140, 100)}));
    CViewTimeLine* view = frame().timelineView();
    CWndScoreNav* nav = view->GetNavigator();
    for (int from = 1; from <= 6; ++from) {
        const int before = view->GetPaneWidth();
        const int x = nav->width() - from;
        QTest::mousePress(nav, Qt::LeftButton, {}, QPoint(x, 60));
        QTest::mouseMove(nav, QPoint(x + 30, 60));
        QTest::mouseRelease(nav, Qt::LeftButton, {}, QPoint(x + 30, 60));
        EXPECT_EQ(view->GetPaneWidth(), nav->mapToParent(QPoint(x + 30, 0)).x()) << from << " pixels from the edge";
        EXPECT_NE(view->GetPaneWidth(), before);
        view->SetPaneWidth(before);
    }
    EXPECT_GE(nav->width() - nav->rowTree()->geometry().right() - 1, 6) << "the row tree leaves the grip free";
}

// Spacings and a border size typed out of range are refused with the range
// message every dialog gives, and the dialog stays open on the field with
// what was typed; 3, 200 and 999999 are taken, and stored only on the OK
// that finds every value in its range.
TEST_F(ByHand, BorderAndGridValuesOutOfRangeAreRefused)
{
    Start(WriteAnimation("grid-range", {CRect(40, 40, 140, 100)}));
    realMessageBoxes();
    const CDlgGridSettings* shown = nullptr;
    struct Typed {
        QLineEdit* (CDlgGridSettings::*edit)() const;
        const char* text;
        const char* refusal; // empty: taken
    };
    const QString spacing = "Please enter an integer between 3 and 200.";
    const QString border = "Please enter an integer between 0 and 999999.";
    const Typed typed[] = {
        {&CDlgGridSettings::horizontalEdit, "201", "spacing"}, {&CDlgGridSettings::horizontalEdit, "2", "spacing"},
        {&CDlgGridSettings::horizontalEdit, "0", "spacing"},   {&CDlgGridSettings::horizontalEdit, "200", ""},
        {&CDlgGridSettings::verticalEdit, "2", "spacing"},     {&CDlgGridSettings::verticalEdit, "3", ""},
        {&CDlgGridSettings::borderEdit, "1000000", "border"},  {&CDlgGridSettings::borderEdit, "999999", ""},
    };
    QStringList refusedWithFocus;
    hand = [&](QDialog& d) {
        auto* grid = dynamic_cast<CDlgGridSettings*>(&d);
        if (!grid)
            return;
        shown = grid;
        // On the button's circle, where a hand clicks it.
        QTest::mouseClick(grid->fixedRadio(), Qt::LeftButton, {}, QPoint(6, grid->fixedRadio()->height() / 2));
        for (const Typed& t : typed) {
            QLineEdit* edit = (grid->*t.edit)();
            retype(edit, t.text);
            if (!*t.refusal)
                continue; // checked with the next field's Return
            const int before = int(boxes.size());
            QTest::keyClick(d.windowHandle(), Qt::Key_Return);
            Pump(60);
            ASSERT_TRUE(d.isVisible()) << t.text << " closed the dialog";
            ASSERT_EQ(boxes.size(), before + 1) << t.text;
            EXPECT_EQ(boxes.last(), QString(t.refusal) == "spacing" ? spacing : border);
            EXPECT_EQ(edit->text(), t.text) << "what was typed stays to be corrected";
            if (d.focusWidget() == edit && edit->selectedText() == t.text)
                refusedWithFocus << t.text;
        }
        const int before = int(boxes.size());
        QTest::keyClick(d.windowHandle(), Qt::Key_Return);
        Pump(60);
        EXPECT_EQ(boxes.size(), before) << boxes.join(" | ").toStdString();
        EXPECT_FALSE(d.isVisible()) << "every value in its range: OK closes the dialog";
    };
    ASSERT_TRUE(Run(ID_GRID_SETTINGS));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(refusedWithFocus, QStringList({"201", "2", "0", "2", "1000000"})) << "the refused field is the dialog's focus, its text selected";
    EXPECT_EQ(CViewStage::Settings().gridX, 200);
    EXPECT_EQ(CViewStage::Settings().gridY, 3);
    EXPECT_EQ(CViewStage::Settings().fixedBorderSize, 999999);
    EXPECT_TRUE(CViewStage::Settings().fixedBorder);
    EXPECT_EQ(m_app->options().m_customBorderSize, 999999);
}

// Enter on the Fade dialog's smoothness warning closes it and no more: the
// warning does not come back, the field has what was typed to correct, and
// the corrected value is taken.
TEST_F(ByHand, EnterOnTheSmoothnessWarningAnswersItOnce)
{
    Start(WriteAnimation("fade-enter", {CRect(100, 60, 200, 120)}));
    const CRect r = Rect(1);
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(Object(1)->IsSelected());
    realMessageBoxes();
    bool acceptedAfter = false;
    hand = [&](QDialog& d) {
        if (!dynamic_cast<CDlgEffectFade*>(&d))
            return;
        QLineEdit* smoothness = d.findChild<QLineEdit*>("smoothness");
        ASSERT_NE(smoothness, nullptr);
        retype(smoothness, "0");
        QTest::keyClick(d.windowHandle(), Qt::Key_Return);
        Pump(100);
        ASSERT_EQ(boxes.size(), 1) << "the warning came back: " << boxes.join(" | ").toStdString();
        EXPECT_EQ(boxes.first(), "This is an invalid value for smoothness. Smoothness must be between 1 and 100.");
        ASSERT_TRUE(d.isVisible());
        EXPECT_EQ(smoothness->selectedText(), "0");
        retype(smoothness, "40");
        QTest::keyClick(d.windowHandle(), Qt::Key_Return);
        Pump(30);
        acceptedAfter = !d.isVisible() && d.result() == QDialog::Accepted;
    };
    clickTool(34000);
    EXPECT_TRUE(acceptedAfter);
    EXPECT_EQ(boxes.size(), 1);
    const CEffectTrack& fades = Object(1)->GetTracks().GetTrackAt(CEffect::TrackFade);
    ASSERT_EQ(fades.GetCount(), 1);
    EXPECT_EQ(static_cast<const CEffectFade*>(fades.GetAt(0))->GetSmoothness(), 40);
}
