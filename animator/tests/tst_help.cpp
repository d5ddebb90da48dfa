// The animator's help as a user meets it: Help Topics on the menu, F1 and
// Shift+F1 on the stage and the timeline, the Help button of the dialogs, and
// a book whose links all lead somewhere.
#include "animation/CDocAnimator.h"
#include "animator/AnimatorIds.h"
#include "animator/AnimatorModal.h"
#include "animator/AnimatorProfile.h"
#include "animator/AnimatorProgram.h"
#include "animator/CAnimatorApp.h"
#include "animator/CDlgGridSettings.h"
#include "animator/CMainFrame.h"
#include "animator/CMediaFileDialog.h"
#include "animator/CViewStage.h"
#include "animator/CViewTimeLine.h"
#include "animoutput/ExportParams.h"
#include "animoutput/ui/CDlgCompileWait.h"
#include "animoutput/ui/CDlgExportProgress.h"
#include "animoutput/ui/CDlgVideoSettings.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/HelpBook.h"
#include "testsupport/HelpChecks.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBrowser>

namespace {

// Starts the whole animator on a copy of the score for each test and shuts it down again. The main
// window is shown and active by the time a test body begins, since the tests send it real clicks
// and keys.
class AnimatorHelp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the program starts, so that settings left by an earlier run cannot shape
        // this one.
        RegistryStore::instance().deleteKey(QString::fromLatin1(AnimatorProfile::kBaseKey));
        const QString file = TestEnv::scratchDir() + "/help/Score.pva";
        QDir().mkpath(TestEnv::scratchDir() + "/help");
        // QFile::copy does not overwrite, so a copy left from the previous test would make the
        // next line fail.
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(TestEnv::sourceDir() + "/animator/tests/data/score.pva", file));
        MessageService::install(&messages);
        // The program is installed before the application object exists, and TearDown goes the
        // other way round: the application is destroyed first, then Uninstall runs.
        AnimatorProgram::Install();
        app = std::make_unique<CAnimatorApp>();
        app->setArguments({file});
        ASSERT_TRUE(app->InitInstance());
        frame = app->mainFrame();
        ASSERT_NE(frame, nullptr);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        // Focus and key presses are only meaningful in an active window, so SetUp ends by
        // activating it.
        QApplication::setActiveWindow(frame);
    }
    void TearDown() override
    {
        // A runner may capture locals of the test body, which are gone by now, so it is dropped
        // before closing the window could open a dialog.
        AnimatorModal::setRunner({});
        if (app) {
            frame->close();
            app->ExitInstance();
        }
        app.reset();
        AnimatorProgram::Uninstall();
    }

    RecordingMessageService messages;
    std::unique_ptr<CAnimatorApp> app;
    // Borrowed from app, which has to outlive each use of it.
    CMainFrame* frame = nullptr;
};
}

// Help > Help Topics opens the start page; F1 follows the focus between the
// stage and the timeline; Shift+F1 asks about the window clicked next.
TEST_F(AnimatorHelp, HelpTopicsF1AndShiftF1InTheMainWindow)
{
    QAction* helpMenu = nullptr;
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == "&Help")
            helpMenu = a;
    ASSERT_NE(helpMenu, nullptr);
    // The menu is opened by a click at the place where its title is drawn, not by triggering the
    // action, so an unreachable or covered entry would show up here.
    QTest::mouseClick(frame->menuBar(), Qt::LeftButton, {}, frame->menuBar()->actionGeometry(helpMenu).center());
    QMenu* menu = helpMenu->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* topics = nullptr;
    // Found by the command id in the action's data, so the wording of the item may change without
    // breaking the search.
    for (QAction* a : menu->actions())
        if (a->data().toInt() == ID_HELP_FINDER)
            topics = a;
    ASSERT_NE(topics, nullptr);
    EXPECT_TRUE(topics->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(topics).center());
    EXPECT_EQ(shownHelpPage(), "animator/index.html");
    EXPECT_EQ(KesHelp::window()->windowTitle(), "Pivra Animator Help");
    closeHelp();

    struct Case {
        QWidget* focus;
        const char* page;
    };
    // The help window had the activation; without giving it back, the focus set in the loop would
    // not reach the main window.
    QApplication::setActiveWindow(frame);
    // The stage is addressed through its viewport, the widget that receives the mouse and key
    // events of a scroll area.
    for (const Case& c : {Case{frame->stageView()->viewport(), "animator/stage.html"},
                          Case{frame->timelineView(), "animator/timeline.html"}}) {
        c.focus->setFocus();
        QTest::keyClick(c.focus, Qt::Key_F1);
        EXPECT_EQ(shownHelpPage(), c.page);
        closeHelp();
        QApplication::setActiveWindow(frame);
    }

    // Shift+F1 is pressed in the timeline but the click goes to the stage, so the page must follow
    // the window clicked and not the focus.
    QTest::keyClick(frame->timelineView(), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(KesHelp::inContextMode());
    QWidget* stage = frame->stageView()->viewport();
    // Taken before the click, to show afterwards that the click was used up by the question and
    // selected nothing.
    const int selected = app->document()->GetSelection().GetCount();
    QTest::mouseClick(stage, Qt::LeftButton, {}, stage->rect().center());
    EXPECT_FALSE(KesHelp::inContextMode());
    EXPECT_EQ(shownHelpPage(), "animator/stage.html");
    EXPECT_EQ(app->document()->GetSelection().GetCount(), selected) << "the question's click changes nothing on the stage";
}

// Help and F1 in the dialogs open the dialog's own page.
TEST_F(AnimatorHelp, TheHelpButtonOfADialogOpensItsPage)
{
    // The last field says whether the dialog is expected to carry a Help button; the options
    // dialog is listed without one.
    struct Case {
        int command;
        const char* page;
        bool helpButton;
    };
    const QList<Case> cases = {{ID_VIEW_TOOLBARS_DIALOG, "animator/toolbars.html", true},
                               {ID_GRID_SETTINGS, "animator/grid-settings.html", true},
                               {ID_FILE_EXPORT, "animator/export.html", true},
                               {ID_TOOLS_OPTIONS, "animator/options.html", false}};
    for (const Case& c : cases) {
        // The expectations sit inside the runner, so a command that opened no dialog would skip
        // them silently. The count makes that a failure.
        int ran = 0;
        AnimatorModal::setRunner([&](QDialog& d) {
            ++ran;
            expectHelpOf(d, QString::fromLatin1(c.page), c.helpButton);
            return int(QDialog::Rejected);
        });
        frame->router()->execute(c.command);
        // The runner refers to ran and c, which end with this round of the loop.
        AnimatorModal::setRunner({});
        EXPECT_EQ(ran, 1) << c.page;
    }
}

// A picture of the help window at a found page, and every link of the book
// leading to one of its pages.
TEST_F(AnimatorHelp, TheWindowShowsAFoundPageAndEveryLinkLeadsSomewhere)
{
    QApplication::setActiveWindow(frame);
    QTest::keyClick(frame, Qt::Key_F1);
    HelpWindow* help = KesHelp::window();
    ASSERT_NE(help, nullptr);
    QApplication::setActiveWindow(help);
    help->searchBox()->setFocus();
    QTest::keyClicks(help->searchBox(), "smoothness fade");
    QListWidget* list = help->pageList();
    ASSERT_EQ(list->count(), 1) << "only the Fade dialog's page speaks of the smoothness of a fade";
    // visualItemRect is in viewport coordinates, so the click has to go to the viewport as well.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(help->currentPage(), "animator/effect-fade.html");
    help->resize(760, 520);
    QCoreApplication::processEvents();
    const QImage shot = help->grab().toImage();
    ASSERT_TRUE(shot.save(TestEnv::artefactDir() + "/help-window-animator.png"));
    // The picture covers the whole help window, so the browser's corner is mapped into the window
    // before its pixels are read.
    const QRect area(help->browser()->mapTo(help, QPoint(0, 0)), help->browser()->size());
    // Samples every second pixel in both directions, about a quarter of the area, and counts those
    // with a grey value below 100. A blank page would stay near zero, while printed text easily
    // passes 200.
    int dark = 0;
    for (int y = area.top(); y < area.bottom(); y += 2)
        for (int x = area.left(); x < area.right(); x += 2)
            if (qGray(shot.pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 200);

    const HelpBook* book = KesHelp::book();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->startPage(), "animator/index.html");
    QHash<QString, QString> claimed;
    // Captures the target up to a '#': "stage.html#top" gives "stage.html", and "#top" gives an
    // empty string, which is skipped below as a link within the page.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)[^\"]*\""));
    for (const HelpBook::Page& p : book->pages()) {
        // A topic may belong to one page only; claimed remembers the page that took it first.
        for (const QString& t : p.topics) {
            EXPECT_FALSE(claimed.contains(t)) << t.toStdString() << " in " << p.name.toStdString();
            claimed.insert(t, p.name);
        }
        for (auto it = href.globalMatch(p.html); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (target.isEmpty() || target.startsWith("http"))
                continue;
            // Links are relative to the page's top folder: "../x/y.html" in animator/index.html
            // becomes "animator/../x/y.html" and is cleaned to "x/y.html".
            const QString resolved = QDir::cleanPath(p.name.section('/', 0, 0) + "/" + target);
            EXPECT_NE(book->page(resolved), nullptr) << p.name.toStdString() << " links to " << target.toStdString();
        }
    }
}

// The dialogs the walk of the menus does not reach (they come up during an
// export, a build, a move or a choice of media) answer Help and F1 with their
// own pages too.
TEST_F(AnimatorHelp, TheDialogsOffTheMenusOpenTheirOwnPages)
{
    // Declared ahead of the table because the factories capture it by reference.
    ExportParams params;
    struct Case {
        // A factory and not a finished dialog, so each one is built only when its turn comes and
        // is gone before the next.
        std::function<QDialog*()> make;
        const char* page;
    };
    const QList<Case> cases = {
        {[&] { return new CDlgMoveObjectNotice(frame); }, "animator/move-notice.html"},
        {[&] { return new CDlgVideoSettings(VideoCodecRequest{}, VideoCodecChoice{}, frame); }, "animator/video-settings.html"},
        {[&] { return new CDlgExportProgress(params, app->document()->GetTimeline(), frame); }, "animator/export-progress.html"},
        {[&] { return new AnimOutputUi::CDlgCompileWait(frame); }, "animator/compile-wait.html"},
        {[&] { return new CMediaFileWindow(frame, 0, false); }, "animator/media-file.html"},
    };
    for (const Case& c : cases) {
        // The dialog has frame as its parent but is deleted here first; Qt then takes it off the
        // parent's list, so it is not deleted twice.
        std::unique_ptr<QDialog> dialog(c.make());
        // The button is not demanded here: the dialog is asked whether it has one, and the check
        // follows that answer.
        expectHelpOf(*dialog, QString::fromLatin1(c.page), dialogHelpButton(*dialog) != nullptr);
        dialog->reject();
    }
}
