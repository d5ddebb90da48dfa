#include "testsupport/DialogLooks.h"
#include "AnimatorFixture.h"

#include "animator/CDlgToolbars.h"
#include "animator/CFlatToolBar.h"

#include <QCheckBox>
#include <QCursor>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>

namespace {

QImage face(QToolButton* button)
{
    return button->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void enter(QWidget* w)
{
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(w, &e);
}

void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

// Whether asking the button for its tip puts that tip on the screen (each
// check asks another button, as a hidden tip lingers for a moment).
bool showsTip(QToolButton* button)
{
    QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(button, &e);
    const bool shown = QToolTip::isVisible() && QToolTip::text() == button->toolTip();
    QToolTip::hideText();
    return shown;
}

}

TEST_F(AnimatorTest, ToolbarsDialogHidesBarsAndTipsAndBothHoldAfterARestart)
{
    start({});
    frame().show();
    QToolButton* newButton = frame().standardBar()->buttonFor(ID_FILE_NEW);
    ASSERT_NE(newButton, nullptr);
    EXPECT_TRUE(showsTip(newButton));

    QStringList listed;
    AnimatorModal::setRunner([&](QDialog& d) {
        auto& dlg = dynamic_cast<CDlgToolbars&>(d);
        EXPECT_FALSE(dlg.customizeButton()->isEnabled());
        for (int i = 0; i < dlg.list()->count(); ++i)
            listed << dlg.list()->item(i)->text();
        dlg.list()->item(0)->setCheckState(Qt::Unchecked);
        dlg.tipsBox()->setChecked(false);
        dlg.closeButton()->click();
        return dlg.result();
    });
    frame().router()->execute(ID_VIEW_TOOLBARS_DIALOG);
    EXPECT_EQ(listed, QStringList({"Standard", "Layout", "Object Palette", "VCR"}));
    EXPECT_TRUE(frame().standardBar()->isHidden());
    EXPECT_FALSE(showsTip(frame().layoutBar()->buttonFor(32786)));

    frame().close();
    m_app->ExitInstance();
    m_app.reset();
    start({});
    EXPECT_TRUE(frame().standardBar()->isHidden()) << "before show";
    frame().show();
    EXPECT_TRUE(frame().standardBar()->isHidden());
    EXPECT_FALSE(frame().layoutBar()->isHidden());
    EXPECT_FALSE(showsTip(frame().vcrBar()->buttonFor(ID_JAVA_PREVIEW))) << "tips stay off from the start";

    // Cancel changes nothing.
    AnimatorModal::setRunner([](QDialog& d) {
        auto& dlg = dynamic_cast<CDlgToolbars&>(d);
        dlg.list()->item(0)->setCheckState(Qt::Checked);
        dlg.tipsBox()->setChecked(true);
        dlg.reject();
        return dlg.result();
    });
    frame().router()->execute(ID_VIEW_TOOLBARS_DIALOG);
    EXPECT_TRUE(frame().standardBar()->isHidden());
    EXPECT_EQ(m_app->profile().GetProfileInt("Settings", "Show Tool Tips", 1), 0);
}

TEST_F(AnimatorTest, FlatButtonsShowTheirStateInTheirBorders)
{
    start({animationFile("Flat.pva")});
    frame().show();
    pumpFor(20);
    CFlatToolBar* palette = frame().paletteBar();
    const QRgb faceColour = palette->faceColour().rgb();
    const QRgb light = palette->lightColour().rgb();
    const QRgb highlight = palette->highlightColour().rgb();
    const QRgb shadow = palette->shadowColour().rgb();

    // The current tool: sunken on the light colour; under the mouse on the face.
    QToolButton* select = palette->buttonFor(ID_TOOL_SELECT);
    QImage shot = face(select);
    const QPoint bottomRight(shot.width() - 1, shot.height() - 1);
    EXPECT_EQ(shot.pixel(0, 0), shadow);
    EXPECT_EQ(shot.pixel(bottomRight), highlight);
    EXPECT_EQ(shot.pixel(1, 1), faceColour);
    EXPECT_EQ(shot.pixel(2, 2), light);
    enter(select);
    EXPECT_EQ(palette->hotButton(), select);
    shot = face(select);
    EXPECT_EQ(shot.pixel(0, 0), shadow);
    EXPECT_EQ(shot.pixel(2, 2), faceColour);
    leave(select);

    // Another tool: flat, raised only while the mouse is over it.
    QToolButton* text = palette->buttonFor(ID_INSERT_TEXT);
    ASSERT_TRUE(text->isEnabled());
    EXPECT_EQ(face(text).pixel(0, 0), faceColour);
    enter(text);
    shot = face(text);
    EXPECT_EQ(shot.pixel(0, 0), highlight);
    EXPECT_EQ(shot.pixel(bottomRight), shadow);
    // The mouse went into another window without a leave: the bar notices.
    QCursor::setPos(frame().mapToGlobal(QPoint(-500, -500)));
    EXPECT_TRUE(pumpUntil([&] { return palette->hotButton() == nullptr; }, 3 * CFlatToolBar::kHotTimerMs));
    EXPECT_EQ(face(text).pixel(0, 0), faceColour);

    // A disabled button: no border even under the mouse, and its picture
    // pressed into the face in highlight and shadow only.
    QToolButton* cut = frame().standardBar()->buttonFor(ID_EDIT_CUT);
    ASSERT_FALSE(cut->isEnabled());
    enter(cut);
    EXPECT_EQ(palette->hotButton(), nullptr);
    shot = face(cut);
    EXPECT_EQ(shot.pixel(0, 0), faceColour);
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    EXPECT_EQ(colours, (QSet<QRgb>{faceColour, highlight, shadow}));
}

// Every button of the main window, most of them pictures only, has a name a screen reader can say.
TEST_F(AnimatorTest, EveryBarButtonHasANameForAssistiveTechnology)
{
    start();
    frame().show();
    QCoreApplication::processEvents();
    const QStringList faults = DialogLooks::UnnamedButtons(&frame());
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}
