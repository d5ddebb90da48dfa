// The editor's help as a user meets it: Help Topics on the menu, F1 and
// Shift+F1 in the windows, the Help button of the dialogs, the search box, and
// a book whose links all lead somewhere.
#include "NewProjectAnswer.h"

#include "editor/CEditorApp.h"
#include "editor/CMDIPage.h"
#include "editor/CMDIProject.h"
#include "editor/CDlgCompileWait.h"
#include "editor/CDlgToolbars.h"
#include "editor/CMainFrame.h"
#include "editor/CViewObjectTree.h"
#include "editor/CViewPage.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "editor/EditorProgram.h"
#include "objecteditor/CDlgActionParams.h"
#include "objecteditor/CDlgContentFile.h"
#include "platform/MessageService.h"
#include "platform/ui/CDlgPrompt.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/HelpBook.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/KesHelp.h"
#include "project/CDocProject.h"
#include "publishing/CDistributionProfile.h"
#include "publishing/ui/CDlgBrowseServer.h"
#include "publishing/ui/CDlgFtpLogin.h"
#include "publishing/ui/CDlgSelectWeb.h"
#include "publishing/ui/CDlgServerMaintenance.h"
#include "publishing/ui/CDlgYesToAll.h"
#include "publishing/ui/CPshDistributionWizard.h"
#include "testsupport/DialogWalk.h"
#include "testsupport/HelpChecks.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {
const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");

class EditorHelp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegistryStore::instance().deleteKey(kProfile);
        RegistryStore::instance().writeInteger(kProfile + "\\Application", "Show splash screen", 0);
        program = std::make_unique<EditorProgram>(QStringList{});
        program->app().dialogs().startup = [](int&, int&) { return false; };
        program->app().dialogs().tipOfTheDay = [] {};
        ASSERT_TRUE(program->Start());
        MessageService::install(&messages);
        frame = program->app().mainFrame();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        frame->OnFirstPaint();
    }
    void TearDown() override
    {
        EditorModal::setRunner({});
        if (program) {
            messages.fallbackAnswer = IDNO;
            program->app().SaveAndCloseAll();
        }
        program.reset();
    }
    // A new project through File/New, with its first page open in its window.
    CMDIPage* openProjectPage()
    {
        answerNewProject();
        EXPECT_TRUE(frame->router()->execute(ID_FILE_NEW));
        EditorModal::setRunner({});
        CViewProjectList* list = nullptr;
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (auto* p = dynamic_cast<CMDIProject*>(sub))
                list = dynamic_cast<CViewProjectList*>(p->view());
        if (!list || list->count() == 0)
            return nullptr;
        list->setFocus();
        list->SelectIndex(0);
        QTest::keyClick(list, Qt::Key_Return);
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (auto* p = dynamic_cast<CMDIPage*>(sub); p && p->isVisible()) {
                p->showMaximized();
                QCoreApplication::processEvents();
                return p;
            }
        return nullptr;
    }

    RecordingMessageService messages;
    std::unique_ptr<EditorProgram> program;
    CMainFrame* frame = nullptr;
};
}

// Help > Help Topics is there, enabled, and opens the start page; F1 in the
// main window opens the main window's page.
TEST_F(EditorHelp, HelpTopicsOnTheMenuAndF1InTheMainWindow)
{
    ASSERT_NO_FATAL_FAILURE(clickHelpTopics(frame->menuBar()));
    EXPECT_EQ(shownHelpPage(), "editor/index.html");
    EXPECT_EQ(KesHelp::window()->windowTitle(), "Pivra Help");
    EXPECT_TRUE(KesHelp::window()->browser()->toPlainText().contains("Pivra builds interactive web content"));
    closeHelp();

    QApplication::setActiveWindow(frame);
    frame->statusBar()->setFocus();
    QTest::keyClick(frame->statusBar(), Qt::Key_F1);
    EXPECT_EQ(shownHelpPage(), "editor/main-window.html");
}

// F1 follows the focus; Shift+F1 turns the next click into a question about
// the window clicked, and Escape ends the question without an answer.
TEST_F(EditorHelp, F1FollowsTheFocusAndShiftF1TheNextClick)
{
    CMDIPage* page = openProjectPage();
    ASSERT_NE(page, nullptr);
    QApplication::setActiveWindow(frame);
    QWidget* tree = page->treeView();
    CViewPage* view = page->pageView();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F1);
    EXPECT_EQ(shownHelpPage(), "editor/object-tree.html");
    closeHelp();

    QTest::keyClick(tree, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(KesHelp::inContextMode());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    QWidget* viewport = view->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->rect().center());
    EXPECT_FALSE(KesHelp::inContextMode());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(shownHelpPage(), "editor/page-window.html");
    closeHelp();

    // The floating Object Editor is a window of its own with its own F1.
    ASSERT_TRUE(frame->router()->execute(ID_EDIT_VARIABLE_LIST));
    QWidget* editor = frame->GetObjectEditor()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    QApplication::setActiveWindow(editor);
    QWidget* inPage = editor->focusWidget() ? editor->focusWidget() : editor;
    QTest::keyClick(inPage, Qt::Key_F1);
    EXPECT_EQ(shownHelpPage(), "editor/variables-page.html") << "the page on show";
    closeHelp();

    QApplication::setActiveWindow(frame);
    QTest::keyClick(tree, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(KesHelp::inContextMode());
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(KesHelp::inContextMode());
    EXPECT_EQ(shownHelpPage(), QString());
}

// Help and F1 in the dialogs open the dialog's own page.
TEST_F(EditorHelp, TheHelpButtonOfADialogOpensItsPage)
{
    struct Case {
        int command;
        const char* page;
    };
    CMDIPage* page = openProjectPage();
    ASSERT_NE(page, nullptr);
    const QList<Case> cases = {{ID_FILE_NEW, "editor/new-project.html"},
                               {ID_VIEW_CUSTOMIZE_TOOLBARS, "editor/toolbars.html"},
                               {ID_LAYOUT_GRID_SETTINGS, "editor/grid-settings.html"}};
    for (const Case& c : cases) {
        int ran = 0;
        EditorModal::setRunner([&](QDialog& d) {
            ++ran;
            expectHelpOf(d, QString::fromLatin1(c.page));
            return int(QDialog::Rejected);
        });
        frame->router()->execute(c.command);
        EditorModal::setRunner({});
        EXPECT_EQ(ran, 1) << c.page;
    }
}

// The search box lists the pages that hold every word typed, and a found page
// opens with a click.
TEST_F(EditorHelp, TheSearchBoxFindsThePagesWithEveryWord)
{
    QApplication::setActiveWindow(frame);
    QTest::keyClick(frame, Qt::Key_F1);
    HelpWindow* help = KesHelp::window();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QApplication::setActiveWindow(help);
    auto listed = [help] {
        QStringList titles;
        for (int i = 0; i < help->pageList()->count(); ++i)
            titles << help->pageList()->item(i)->text();
        return titles;
    };
    EXPECT_EQ(listed().size(), KesHelp::book()->pages().size()) << "an empty search lists the contents";

    struct Case {
        const char* words;
        QStringList mustHave;
        QStringList mustNotHave;
    };
    const QList<Case> cases = {
        {"grid spacing", {"Grid Settings"}, {"New Project", "Pivra Help"}},
        {"SNAP", {"Grid Settings", "The page window"}, {"About Pivra"}},
        {"ftp serv", {"Server Maintenance", "Browse Server", "Publishing Wizard"}, {"Grid Settings"}},
        {"zebra", {}, {}},
    };
    for (const Case& c : cases) {
        help->searchBox()->setFocus();
        help->searchBox()->selectAll();
        QTest::keyClick(help->searchBox(), Qt::Key_Delete);
        QTest::keyClicks(help->searchBox(), QString::fromLatin1(c.words));
        const QStringList titles = listed();
        for (const QString& t : c.mustHave)
            EXPECT_TRUE(titles.contains(t)) << c.words << ": " << titles.join("|").toStdString();
        for (const QString& t : c.mustNotHave)
            EXPECT_FALSE(titles.contains(t)) << c.words << ": " << titles.join("|").toStdString();
        if (c.mustHave.isEmpty()) {
            EXPECT_TRUE(titles.isEmpty()) << c.words;
        }
    }

    help->searchBox()->selectAll();
    QTest::keyClicks(help->searchBox(), "grid spacing");
    QListWidget* list = help->pageList();
    ASSERT_GT(list->count(), 0);
    int row = 0;
    while (row < list->count() && list->item(row)->text() != "Grid Settings")
        ++row;
    ASSERT_LT(row, list->count());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    EXPECT_EQ(help->currentPage(), "editor/grid-settings.html");
    EXPECT_TRUE(help->browser()->textCursor().selectedText().compare("grid", Qt::CaseInsensitive) == 0)
        << "the first word found is shown";

    // The picture of the window as a user sees it.
    help->resize(760, 520);
    QCoreApplication::processEvents();
    const QImage shot = help->grab().toImage();
    ASSERT_TRUE(shot.save(TestEnv::artefactDir() + "/help-window-editor.png"));
    // The page's text is drawn: the browser's area holds dark pixels on its light ground.
    const QRect area(help->browser()->mapTo(help, QPoint(0, 0)), help->browser()->size());
    int dark = 0;
    for (int y = area.top(); y < area.bottom(); y += 2)
        for (int x = area.left(); x < area.right(); x += 2)
            if (qGray(shot.pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 200);
}

// The list beside the page follows a page that F1 opens: it is the list's
// current row and in sight, whether the window was closed or showed a
// search that did not find the page.
TEST_F(EditorHelp, TheListFollowsThePageF1Opens)
{
    CMDIPage* page = openProjectPage();
    ASSERT_NE(page, nullptr);
    const auto followed = [](const QString& name) {
        HelpWindow* help = KesHelp::window();
        QListWidget* list = help->pageList();
        QListWidgetItem* item = list->currentItem();
        if (!item || item->data(Qt::UserRole).toString() != name)
            return false;
        return list->viewport()->rect().contains(list->visualItemRect(item));
    };
    QApplication::setActiveWindow(frame);
    QWidget* tree = page->treeView();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F1);
    ASSERT_EQ(shownHelpPage(), "editor/object-tree.html");
    HelpWindow* help = KesHelp::window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_TRUE(followed("editor/object-tree.html")) << "opened with the window";

    // Back to the top of a list too long for its pane, and the window closed.
    help->resize(600, 260);
    QCoreApplication::processEvents();
    help->pageList()->scrollToTop();
    closeHelp();
    // F1 in a dialog whose page stands far down the list.
    bool fromDialog = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QApplication::setActiveWindow(dialog);
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
        if (shownHelpPage() == "editor/grid-settings.html" && QTest::qWaitForWindowExposed(help)) {
            QCoreApplication::processEvents();
            fromDialog = followed("editor/grid-settings.html");
        }
        dialog->reject();
    });
    frame->router()->execute(ID_LAYOUT_GRID_SETTINGS);
    EXPECT_TRUE(fromDialog) << "shown again in a short pane, far down the list";

    // A search that does not find the page F1 asks for gives way to the whole list.
    QApplication::setActiveWindow(help);
    help->searchBox()->setFocus();
    QTest::keyClicks(help->searchBox(), "ftp serv");
    ASSERT_GT(help->pageList()->count(), 0);
    QApplication::setActiveWindow(frame);
    page->pageView()->setFocus();
    QTest::keyClick(page->pageView(), Qt::Key_F1);
    ASSERT_EQ(shownHelpPage(), "editor/page-window.html");
    QCoreApplication::processEvents();
    EXPECT_TRUE(help->searchBox()->text().isEmpty());
    EXPECT_EQ(help->pageList()->count(), KesHelp::book()->pages().size());
    EXPECT_TRUE(followed("editor/page-window.html"));
}

// Every link of every page leads to a page of the book (or out to the web),
// and no two pages claim the same window.
TEST_F(EditorHelp, EveryLinkLeadsToAPageOfTheBook)
{
    const HelpBook* book = KesHelp::book();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->startPage(), "editor/index.html");
    QHash<QString, QString> claimed;
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#]*)[^\"]*\""));
    for (const HelpBook::Page& p : book->pages()) {
        EXPECT_FALSE(p.title.isEmpty()) << p.name.toStdString();
        for (const QString& t : p.topics) {
            EXPECT_FALSE(claimed.contains(t)) << t.toStdString() << " in " << p.name.toStdString() << " and " << claimed.value(t).toStdString();
            claimed.insert(t, p.name);
        }
        for (auto it = href.globalMatch(p.html); it.hasNext();) {
            const QString target = it.next().captured(1);
            if (target.startsWith("http://") || target.startsWith("https://") || target.isEmpty())
                continue;
            const QString folder = p.name.section('/', 0, 0);
            const QString resolved = QDir::cleanPath(folder + "/" + target);
            EXPECT_NE(book->page(resolved), nullptr) << p.name.toStdString() << " links to " << target.toStdString();
        }
    }
}

// The help of a dialog that waits modally answers the mouse: a page chosen in
// its list opens while the dialog is still up, also when the help window was
// open before the dialog came.
TEST_F(EditorHelp, TheHelpWindowAnswersWhileAModalDialogWaits)
{
    ASSERT_NE(openProjectPage(), nullptr);
    for (bool openBefore : {false, true}) {
        closeHelp();
        if (openBefore) {
            QApplication::setActiveWindow(frame);
            QTest::keyClick(frame, Qt::Key_F1);
            ASSERT_FALSE(shownHelpPage().isEmpty());
        }
        QString fromButton, fromList;
        bool modal = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            modal = true;
            if (QAbstractButton* help = dialogHelpButton(*dialog))
                QTest::mouseClick(help, Qt::LeftButton);
            fromButton = shownHelpPage();
            if (HelpWindow* w = KesHelp::window()) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
                QListWidget* list = w->pageList();
                // Through the window, as the window system delivers a click, so that a blocked window drops it.
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->text() == "New Project") {
                        // Brought into sight first, as a hand scrolls to it.
                        list->scrollToItem(list->item(i));
                        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                                          list->viewport()->mapTo(w, list->visualItemRect(list->item(i)).center()));
                    }
                fromList = shownHelpPage();
            }
            dialog->reject();
        });
        frame->router()->execute(ID_LAYOUT_GRID_SETTINGS);
        EXPECT_TRUE(modal);
        EXPECT_EQ(fromButton, "editor/grid-settings.html") << openBefore;
        EXPECT_EQ(fromList, "editor/new-project.html") << openBefore;
    }
}

// The dialogs that open from other dialogs have their own pages too: the
// toolbar and palette customizing of the Toolbars dialog, and the name prompt
// of Server Maintenance.
TEST_F(EditorHelp, DialogsOpenedFromDialogsOpenTheirOwnPages)
{
    QStringList visited;
    QString bar;
    EditorModal::setRunner([&](QDialog& d) {
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        if (dynamic_cast<CDlgToolbars*>(&d)) {
            auto* list = d.findChild<QListWidget*>();
            for (int i = 0; list && i < list->count(); ++i)
                if (list->item(i)->text() == bar)
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text() == "&Customize...")
                    QTest::mouseClick(b, Qt::LeftButton);
        } else if (dynamic_cast<CDlgServerMaintenance*>(&d)) {
            for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                if (b->text() == "&New...")
                    QTest::mouseClick(b, Qt::LeftButton);
        } else {
            visited << d.windowTitle();
            const QString page = KesHelp::pageFor(&d);
            EXPECT_NE(page, KesHelp::book()->startPage()) << d.windowTitle().toStdString();
            expectHelpOf(d, page, dialogHelpButton(d) != nullptr);
            visited << page;
        }
        d.reject();
        return int(QDialog::Rejected);
    });
    for (const char* name : {"Standard", "Object Palette"}) {
        bar = QString::fromLatin1(name);
        frame->router()->execute(ID_VIEW_CUSTOMIZE_TOOLBARS);
    }
    frame->router()->execute(ID_TOOLS_FTP_SERVERS);
    EditorModal::setRunner({});
    EXPECT_EQ(visited, QStringList({"Customize Toolbar", "shared/customize-toolbar.html", "Customize Object Palette",
                                    "editor/customize-palette.html", "New Server", "publishing/server-name.html"}));
}

// The dialogs the walk of the menus does not reach (they open from a cell of
// the Object Editor, from publishing or from a server's buttons) answer Help
// and F1 with their own pages too.
TEST_F(EditorHelp, TheDialogsOffTheMenusOpenTheirOwnPages)
{
    CServerList servers;
    CServerInfo server;
    server.m_name = QStringLiteral("Office");
    CDlgCompileWait::HelperList helpers;
    struct Case {
        std::function<QDialog*()> make;
        const char* page;
        bool helpButton;
    };
    const QList<Case> cases = {
        {[&] { return new CDlgHowToDisplay(frame); }, "editor/how-to-display.html", false},
        {[&] { return new CDlgMoveAndSizeParams(frame); }, "editor/move-and-size.html", false},
        {[&] { return new CDlgSlideToParams(frame); }, "editor/slide-to.html", false},
        {[&] { return new CDlgTextHelper(frame); }, "editor/text-helper.html", false},
        {[&] { return new CDlgObjectSelector(frame); }, "editor/object-selector.html", true},
        {[&] { return new CDlgPasswordVerify(frame); }, "editor/password.html", false},
        {[&] { return new CDlgContentFile(frame, "Picture", "All Files (*)"); }, "editor/content-file.html", false},
        {[&] { return new CDlgCompileWait(helpers, frame); }, "editor/compile-wait.html", false},
        {[&] { return new CDlgPrompt(frame); }, "shared/prompt.html", false},
        {[&] { return new CDlgNewServerName(servers, frame); }, "publishing/server-name.html", false},
        {[&] { return new CDlgRenameServer(servers, &server, frame); }, "publishing/server-name.html", false},
        {[&] { return new CDlgBrowseServer(frame); }, "publishing/browse-server.html", false},
        {[&] { return new CDlgNewWebName(frame); }, "publishing/web-name.html", false},
        {[&] { return new CDlgFtpLogin(frame); }, "publishing/ftp-login.html", false},
        {[&] { return new CDlgYesToAll(frame); }, "publishing/yes-to-all.html", false},
        {[&] { return new CDlgSelectDistributeFiles(TestEnv::scratchDir(), frame); }, "publishing/select-files.html", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QDialog> dialog(c.make());
        expectHelpOf(*dialog, QString::fromLatin1(c.page), c.helpButton || dialogHelpButton(*dialog) != nullptr);
        dialog->reject();
    }
}

// File > Pivra Wizard with the wizard library: F1 in the wizard's dialog opens
// the page written for it, and every control the page names is on the dialog.
TEST_F(EditorHelp, F1InThePivraWizardOpensItsPage)
{
    program->app().profile().WriteProfileString(QStringLiteral("Application"), QStringLiteral("Wizard Path"),
                                                TestEnv::binaryDir() + QStringLiteral("/tools/vuxwizard/vuxwizard.so"));
    bool shown = false;
    QStringList missing;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        expectHelpOf(*dialog, QStringLiteral("editor/pivra-wizard.html"), false);
        missing = namesNotShown(QStringLiteral("editor/pivra-wizard.html"), shownControlNames(dialog));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QApplication::setActiveWindow(frame);
    ASSERT_TRUE(UserInput::ChooseMenuCommand(frame, ID_FILE_PIVRA_WIZARD));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
}

// The main window's page names the menus, commands and toolbars a user finds
// there, with the project's page list active and with a page window active.
TEST_F(EditorHelp, TheMainWindowPageNamesWhatTheMainWindowShows)
{
    QSet<QString> shown = shownControlNames(frame);
    ASSERT_NE(openProjectPage(), nullptr);
    UserInput::Pump(50);
    shown |= shownControlNames(frame);
    const QStringList missing = namesNotShown(QStringLiteral("editor/main-window.html"), shown);
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
}
