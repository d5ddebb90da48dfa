// The editor's shell as a user's hands meet it in the running program: the
// New Project dialog's OK, the project's page list, where the floating
// windows go once the window manager has placed the frame, what a failed
// save or open says, and what is left shown after Close All.
#include "HandsFixture.h"

#include "editor/CMDIProject.h"
#include "objecteditor/CPfrEdit.h"
#include "platform/ui/PaneStatusBar.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "testsupport/XvfbServer.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QMenuBar>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace {

class ShellHands : public HandsTest
{
protected:
    // A menu of the menu bar, opened with a click, and a click on its item.
    bool chooseMenu(const QString& menu, const QString& item)
    {
        QMenuBar* bar = frame->menuBar();
        for (QAction* a : bar->actions())
            if (a->text().remove(QLatin1Char('&')) == menu) {
                click(bar, bar->actionGeometry(a).center());
                return clickMenuItem(item);
            }
        return false;
    }
    static int count(const QString& text, const QString& part)
    {
        int n = 0;
        for (qsizetype at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + 1))
            ++n;
        return n;
    }
};

// OK on a folder the system cannot make (a name too long for it) keeps the
// dialog up with the message, and the open project stays open as it was.
TEST_F(ShellHands, NewProjectKeepsItsDialogForAFolderItCannotMake)
{
    start();
    ASSERT_NE(newProject("First"), nullptr);
    CDocProject* first = CDocProject::GetCurrent();
    const QString firstPath = first->GetPathName();
    ASSERT_NE(activePageWindow(), nullptr);

    const QString tooLong = folder + "/" + QString(300, QLatin1Char('x'));
    const QString second = folder + "/Second";
    bool stayedUp = false;
    bool firstKept = false;
    QStringList said;
    EditorModal::setRunner([&](QDialog& d) {
        auto* dlg = dynamic_cast<CDlgNewProject*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        d.show();
        settle();
        QPushButton* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        dlg->nameEdit()->setText("Second");
        dlg->folderEdit()->setText(tooLong);
        click(ok);
        stayedUp = d.isVisible() && d.result() != QDialog::Accepted;
        firstKept = CDocProject::GetCurrent() == first && first->GetPathName() == firstPath && activePageWindow();
        said = messages->texts();
        dlg->folderEdit()->setText(second);
        click(ok);
        return d.result();
    });
    key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(stayedUp) << "OK with a folder that cannot be made leaves the dialog open";
    EXPECT_TRUE(firstKept) << "the open project is not closed for it";
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0], "This is not a valid project directory.\n\nThe name \"" + QString(300, QLatin1Char('x'))
                           + "\" is longer than the 255 bytes a name can have on this disk.");
    EXPECT_FALSE(QFileInfo::exists(tooLong));
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(QFileInfo(CDocProject::GetCurrent()->GetPathName()).path(), second) << "the corrected folder is taken";
    EXPECT_TRUE(QFileInfo(second).isDir());
}

// OK checks the whole file path, not only the folder: a name that makes a
// folder but no project file, and an existing file typed as the folder, are
// refused with the reason; every key typed stays in the field, and nothing is
// made anywhere.
TEST_F(ShellHands, NewProjectRefusesAPathNoProjectFileCanHaveAndSaysWhy)
{
    const QString blocker = folder + "/notes.txt";
    ASSERT_TRUE(TestEnv::writeFile(blocker, "not a folder"));
    start();
    const QString longName(253, QLatin1Char('n'));
    QStringList said;
    QString typedFolder;
    bool stayedUp = false;
    EditorModal::setRunner([&](QDialog& d) {
        auto* dlg = dynamic_cast<CDlgNewProject*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        d.show();
        settle();
        activate(&d);
        QPushButton* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        // The long name, typed: the folder follows it and could be made, its .PLV could not.
        dlg->folderEdit()->setText(folder + "/Untitled/");
        click(dlg->nameEdit());
        key(Qt::Key_A, Qt::ControlModifier);
        type(longName);
        EXPECT_EQ(dlg->nameEdit()->text(), longName);
        messages->shown.clear();
        click(ok);
        said << messages->texts();
        stayedUp = d.isVisible() && d.result() != QDialog::Accepted;

        // A file typed as the folder, key by key.
        click(dlg->nameEdit());
        key(Qt::Key_A, Qt::ControlModifier);
        type("Notes");
        click(dlg->folderEdit());
        key(Qt::Key_A, Qt::ControlModifier);
        type(blocker);
        typedFolder = dlg->folderEdit()->text();
        messages->shown.clear();
        click(ok);
        said << messages->texts();
        stayedUp = stayedUp && d.isVisible() && d.result() != QDialog::Accepted;
        d.reject();
        return d.result();
    });
    key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(stayedUp) << "the dialog stays for a correction";
    ASSERT_EQ(said.size(), 2) << said.join(" | ").toStdString();
    EXPECT_EQ(said[0], "This is not a valid project directory.\n\nThe name \"" + longName
                           + ".PLV\" is longer than the 255 bytes a name can have on this disk.");
    EXPECT_EQ(typedFolder, blocker) << "no key typed into the folder is dropped";
    EXPECT_EQ(said[1], "This is not a valid project directory.\n\n" + blocker + " is a file, not a folder.");
    EXPECT_EQ(CDocProject::GetCurrent(), nullptr) << "no project was made";
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"notes.txt"})
        << "no folder was made anywhere";
    EXPECT_EQ(TestEnv::readFile(blocker), "not a folder");
}

// A project made with File > New enters the recent-file list when it is
// first saved, so the File menu lists it and the next start opens it.
TEST_F(ShellHands, ANewProjectEntersTheRecentListAtItsFirstSave)
{
    const QString older = folder + "/Older/Older.PLV";
    ASSERT_TRUE(QDir().mkpath(folder + "/Older"));
    {
        CDocProject doc;
        doc.OnNewDocument();
        ASSERT_TRUE(doc.OnSaveDocument(older));
    }
    setOption("Application", "Open previously saved project", 1);
    RegistryStore::instance().writeString(kProfile + "\\Recent File List", "File1", older);
    start();
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    ASSERT_EQ(CDocProject::GetCurrent()->GetPathName(), older);

    ASSERT_NE(newProject("Fresh"), nullptr);
    const QString fresh = CDocProject::GetCurrent()->GetPathName();
    activate(frame);
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(CDocProject::GetCurrent()->IsModified()) << messages->texts().join(" | ").toStdString();
    activate(frame);
    QMenuBar* bar = frame->menuBar();
    for (QAction* a : bar->actions())
        if (a->text().remove(QLatin1Char('&')) == "File")
            click(bar, bar->actionGeometry(a).center());
    QAction* first = menuItem("1 ");
    ASSERT_NE(first, nullptr) << "the File menu lists recent files";
    EXPECT_EQ(first->text(), "&1 " + fresh);
    QAction* second = menuItem("2 ");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), "&2 " + older);
    closeMenu();

    program.reset();
    messages.reset();
    start();
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(CDocProject::GetCurrent()->GetPathName(), fresh) << "the last project is the new one";
}

// The page list shows each page's name under its picture, inside the frame.
TEST_F(ShellHands, ProjectListShowsPageNamesUnderThePictures)
{
    start();
    CMDIPage* page = newProject("Names");
    ASSERT_NE(page, nullptr);
    page->showNormal();
    router().execute(ID_VIEW_PROJECT);
    settle();
    auto* window = dynamic_cast<CMDIProject*>(frame->mdiArea()->activeSubWindow());
    ASSERT_NE(window, nullptr);
    auto* list = dynamic_cast<CViewProjectList*>(window->widget());
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0);
    EXPECT_EQ(window->width(), CMDIProject::kFrameWidth);
    const QImage shot = list->viewport()->grab().toImage();
    const QRect entry = list->visualItemRect(list->item(0));
    const QSize frameSize = CViewProjectList::kFrameSize;
    int inside = 0;
    int right = 0;
    for (int y = entry.top(); y <= entry.bottom() && y < shot.height(); ++y)
        for (int x = entry.left(); x < shot.width(); ++x) {
            if (qGray(shot.pixel(x, y)) > 90)
                continue;
            const bool underFrame = y >= entry.top() + 5 + frameSize.height() && x >= entry.left() + 5
                && x < entry.left() + 5 + frameSize.width();
            const bool rightOfFrame = x >= entry.left() + 5 + frameSize.width() + 2;
            inside += underFrame;
            right += rightOfFrame;
        }
    EXPECT_GT(inside, 15) << "the name's letters under the picture";
    EXPECT_EQ(right, 0) << "nothing right of the frame";
    EXPECT_LE(entry.width(), window->widget()->width());
}

// The frame may be placed by the window manager after the program placed
// the palette and the Object Editor: they follow it until the user acts.
TEST_F(ShellHands, FloatingWindowsFollowTheFrameTheWindowManagerPlaced)
{
    start();
    auto* editor = dynamic_cast<CPfrEdit*>(frame->GetObjectEditor());
    CWndObjectPalette* palette = frame->findChild<CWndObjectPalette*>();
    ASSERT_TRUE(editor && palette);
    ASSERT_TRUE(editor->isVisible());
    ASSERT_TRUE(palette->isVisible() && palette->isFloating());

    // As the window manager does when it maps the frame.
    frame->windowHandle()->setFramePosition(QPoint(260, 140));
    settle();
    ASSERT_EQ(frame->frameGeometry().topLeft(), QPoint(260, 140));
    const QRect f = frame->frameGeometry();
    const QRect g = frame->geometry();
    EXPECT_EQ(editor->frameGeometry().bottomRight(), f.bottomRight() - QPoint(6, 54));
    EXPECT_EQ(palette->geometry(), QRect(g.right() - 95, g.top() + 74, 95, 205));
    EXPECT_TRUE(f.contains(editor->frameGeometry()));
    const QRect editorTitle(editor->frameGeometry().topLeft(), QSize(editor->frameGeometry().width(), 24));
    EXPECT_FALSE(palette->frameGeometry().intersects(editorTitle)) << "the palette leaves the editor's title bar free";

    // Once the user has acted, the frame's moves are the user's own.
    const QPoint editorAt = editor->pos();
    click(frame->mdiArea(), frame->mdiArea()->rect().center());
    frame->windowHandle()->setFramePosition(QPoint(300, 160));
    settle();
    EXPECT_EQ(editor->pos(), editorAt);
}

// A failed save names the file and why; a failed open names its file once.
TEST_F(ShellHands, FailedSaveAndOpenNameTheFileAndWhy)
{
    start();
    ASSERT_NE(newProject("Blocked"), nullptr);
    const QString path = CDocProject::GetCurrent()->GetPathName();
    // Something that is not a project stands where the file goes.
    ASSERT_TRUE(QDir().mkpath(path + "/in the way"));
    activate(frame);
    messages->shown.clear();
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(messages->texts().size(), 1);
    const QString said = messages->texts().first();
    EXPECT_TRUE(said.startsWith("Failed to save document.\n\n")) << said.toStdString();
    EXPECT_EQ(count(said, path), 1) << said.toStdString();
    EXPECT_GT(said.size(), QString("Failed to save document.\n\n").size() + path.size() + 4) << "and why";
    EXPECT_TRUE(QFileInfo(path).isDir()) << "what stood there is left alone";
    EXPECT_EQ(QDir(folder).entryList({"*.plv", "*.PLV", "plv*"}, QDir::Files), QStringList()) << "no temporary file is left";
    EXPECT_TRUE(CDocProject::GetCurrent()->IsModified());
    messages->fallbackAnswer = IDNO;
    program.reset();
    messages.reset();

    const QString broken = folder + "/Broken.plv";
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a project at all");
    f.close();
    start({broken});
    ASSERT_EQ(messages->texts().size(), 1);
    const QString open = messages->texts().first();
    EXPECT_TRUE(open.startsWith("Failed to open document.\n\n")) << open.toStdString();
    EXPECT_EQ(count(open, broken), 1) << open.toStdString();
}

// Close All leaves no zoom in the status bar and no object's name on the Object Editor.
TEST_F(ShellHands, CloseAllLeavesNothingStale)
{
    start();
    CMDIPage* window = newProject("Closing");
    ASSERT_NE(window, nullptr);
    CDrawObj* button = draw(window, "PushBtn", {40, 40}, {160, 80});
    ASSERT_NE(button, nullptr);
    CViewPage* view = window->pageView();
    click(view->viewport(), view->LogicalToClient({100, 60}));
    settle();
    auto* editor = dynamic_cast<CPfrEdit*>(frame->GetObjectEditor());
    const QString name = button->GetName();
    ASSERT_EQ(editor->windowTitle(), name);
    ASSERT_FALSE(frame->statusPanes()->GetPaneText(CMainFrame::PaneZoom).isEmpty());

    messages->fallbackAnswer = IDNO;
    ASSERT_TRUE(chooseMenu("Window", "Close All"));
    settle();
    EXPECT_EQ(CDocProject::GetCurrent(), nullptr);
    EXPECT_TRUE(frame->mdiArea()->subWindowList().isEmpty() || !frame->mdiArea()->activeSubWindow());
    EXPECT_EQ(frame->statusPanes()->GetPaneText(CMainFrame::PaneZoom), "");
    EXPECT_EQ(editor->windowTitle(), "Object Editor");
    EXPECT_EQ(editor->currentObject(), nullptr);
}


// The program on an X display: with a child window maximised, the frame's
// title as the window system shows it names the program once.
TEST_F(ShellHands, MaximisedChildNamesTheProgramOnceInTheTitle)
{
    const QString korvex = TestEnv::binaryDir() + "/editor/korvex";
    if (!QFile::exists(korvex) || QStandardPaths::findExecutable("xdotool").isEmpty()
        || QStandardPaths::findExecutable("import").isEmpty())
        GTEST_SKIP() << "the program, xdotool and ImageMagick are needed";
    XvfbServer x;
    QString why;
    if (!x.start(&why, "1280x1024x24"))
        GTEST_SKIP() << why.toStdString();
    // A project to open, made here and saved.
    const QString path = savedProject("Titled");
    ASSERT_FALSE(path.isEmpty());
    setOption("Tip", "StartUp", 1); // no Tip of the Day over the window

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    const auto run = [&](const QString& tool, const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(tool, args);
        p.waitForFinished(20000);
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    };
    QProcess editor;
    editor.setProcessEnvironment(env);
    editor.start(korvex, {path});
    ASSERT_TRUE(editor.waitForStarted(10000));
    QString window;
    ASSERT_TRUE(pumpUntil([&] {
        window = run("xdotool", {"search", "--onlyvisible", "--name", "^Pivra"}).section('\n', 0, 0);
        return !window.isEmpty();
    }, 20000)) << "the main window comes up on " << x.display().toStdString()
                << "; the editor said: " << editor.readAllStandardError().toStdString();
    settle(1500);
    const QString before = run("xdotool", {"getwindowname", window});
    EXPECT_EQ(before, "Pivra");

    // The project's window is the one child: a double click on its title bar maximises it.
    const QString shot = folder + "/screen.png";
    run("import", {"-display", x.display(), "-window", "root", shot});
    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull());
    QPoint titleBar(-1, -1);
    for (int y = 0; y < screen.height() && titleBar.y() < 0; ++y) {
        int run = 0;
        for (int x = 0; x < screen.width(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            run = c.blue() > 150 && c.red() < 120 && c.blue() - c.red() > 60 ? run + 1 : 0;
            if (run == 120) {
                titleBar = QPoint(x - 60, y + 6);
                break;
            }
        }
    }
    ASSERT_GE(titleBar.y(), 0) << "the child window's title bar is on the screen";
    run("xdotool", {"mousemove", QString::number(titleBar.x()), QString::number(titleBar.y()), "click", "--repeat", "2",
                    "--delay", "60", "1"});
    QString after;
    pumpUntil([&] {
        after = run("xdotool", {"getwindowname", window});
        return after != before;
    }, 5000);
    EXPECT_TRUE(after.contains("[")) << "the child is maximised: " << after.toStdString();
    EXPECT_EQ(count(after, "Pivra"), 1) << after.toStdString();

    editor.terminate();
    if (!editor.waitForFinished(10000))
        editor.kill();
}

}

namespace {

// A window as an X client sees it: its client area on the screen and the
// frame the window manager put around it.
struct XWindow {
    QRect client;
    QMargins frame; // left, top, right, bottom
    QRect framed() const { return client.marginsAdded(frame); }
};

class PlacedByWindowManager : public ShellHands
{
protected:
    void TearDown() override
    {
        if (editorProcess.state() != QProcess::NotRunning) {
            editorProcess.terminate();
            if (!editorProcess.waitForFinished(10000))
                editorProcess.kill();
        }
        if (manager.state() != QProcess::NotRunning) {
            manager.terminate(); // by its own process id
            manager.waitForFinished(5000);
        }
        x.stop();
        ShellHands::TearDown();
    }
    // Xvfb with openbox on it; false (and why) when either cannot run here.
    bool startDisplay(QString* why)
    {
        for (const char* tool : {"openbox", "xdotool", "xwininfo", "xprop"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) {
                *why = QString("%1 is needed").arg(tool);
                return false;
            }
        if (!x.start(why, "1280x1024x24"))
            return false;
        env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", x.display());
        env.insert("QT_QPA_PLATFORM", "xcb");
        manager.setProcessEnvironment(env);
        manager.start("openbox", {});
        if (!manager.waitForStarted(5000)) {
            *why = "openbox does not start";
            return false;
        }
        // The manager owns the screen once it announces itself on the root window.
        return pumpUntil([&] { return !tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("not found"); }, 10000);
    }
    QString tool(const QString& program, const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        p.waitForFinished(20000);
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }
    QString windowNamed(const QString& pattern)
    {
        return tool("xdotool", {"search", "--onlyvisible", "--name", pattern}).section('\n', 0, 0);
    }
    XWindow geometry(const QString& id)
    {
        XWindow w;
        const QString info = tool("xwininfo", {"-id", id});
        const auto value = [&info](const QString& label) {
            const qsizetype at = info.indexOf(label);
            return at < 0 ? -1 : info.mid(at + label.size()).section('\n', 0, 0).trimmed().toInt();
        };
        w.client = QRect(value("Absolute upper-left X:"), value("Absolute upper-left Y:"), value("Width:"), value("Height:"));
        const QStringList extents = tool("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}).section('=', 1).split(',');
        if (extents.size() == 4)
            w.frame = QMargins(extents[0].trimmed().toInt(), extents[2].trimmed().toInt(), extents[1].trimmed().toInt(),
                               extents[3].trimmed().toInt());
        return w;
    }

    XvfbServer x;
    QProcessEnvironment env;
    QProcess manager;
    QProcess editorProcess;
};

// Under a reparenting window manager the palette and the Object Editor stand
// by the frame where the manager put it, though the manager framed and moved
// them as well; Tip of the Day opens centred on the frame when the start
// opens a project; and once the user has acted, moving the frame leaves
// them where they are.
TEST_F(PlacedByWindowManager, FloatingWindowsAndTipStandByTheFramedWindow)
{
    const QString korvex = TestEnv::binaryDir() + "/editor/korvex";
    if (!QFile::exists(korvex))
        GTEST_SKIP() << "the program is not built";
    QString why;
    if (!startDisplay(&why))
        GTEST_SKIP() << why.toStdString();
    // A project to open, made here and saved.
    const QString path = savedProject("Placed");
    ASSERT_FALSE(path.isEmpty());
    // As on a first start: no stored places of the Object Editor and the bars.
    RegistryStore::instance().deleteKey(kProfile + "\\Application");
    RegistryStore::instance().deleteKey(kProfile + "\\Toolbars");
    setOption("Tip", "StartUp", 0); // Tip of the Day at start, as by default

    editorProcess.setProcessEnvironment(env);
    editorProcess.start(korvex, {path});
    ASSERT_TRUE(editorProcess.waitForStarted(10000));
    QString main, palette, objectEditor, tip;
    ASSERT_TRUE(pumpUntil([&] {
        main = windowNamed("^Pivra");
        palette = windowNamed("^Object Palette$");
        objectEditor = windowNamed("^Object Editor$");
        tip = windowNamed("^Tip of the Day$");
        return !main.isEmpty() && !palette.isEmpty() && !objectEditor.isEmpty() && !tip.isEmpty();
    }, 20000)) << "the windows come up on " << x.display().toStdString() << "; the editor said: "
                << editorProcess.readAllStandardError().toStdString();
    // The manager and the program are done placing once two looks agree.
    const auto look = [&] {
        return QList<QRect>{geometry(main).framed(), geometry(palette).framed(), geometry(objectEditor).framed(),
                            geometry(tip).framed()};
    };
    QList<QRect> last = look();
    for (int i = 0; i < 30; ++i) {
        settle(300);
        const QList<QRect> now = look();
        if (now == last)
            break;
        last = now;
    }
    const XWindow f = geometry(main), p = geometry(palette), e = geometry(objectEditor), t = geometry(tip);
    ASSERT_FALSE(f.frame.isNull()) << "the manager frames the window";
    ASSERT_NE(f.framed().topLeft(), QPoint(0, 0)) << "the manager placed the frame";
    EXPECT_EQ(p.client.topLeft(), QPoint(f.client.right() - 95, f.client.top() + 74)) << "the palette by the frame's right edge";
    EXPECT_EQ(e.framed().bottomRight(), f.framed().bottomRight() - QPoint(6, 54)) << "the Object Editor in the frame's lower right";
    EXPECT_LE((t.framed().center() - f.client.center()).manhattanLength(), 2) << "Tip of the Day centred on the frame";

    // The tip answered with Escape, a click in the frame: the user has acted,
    // and the frame's moves from now on are the user's own.
    tool("xdotool", {"windowactivate", "--sync", tip});
    tool("xdotool", {"key", "Escape"});
    ASSERT_TRUE(pumpUntil([&] { return windowNamed("^Tip of the Day$").isEmpty(); }, 5000)) << "Escape closed the tip";
    const QPoint inFrame = f.client.center();
    tool("xdotool", {"mousemove", QString::number(inFrame.x()), QString::number(inFrame.y()), "click", "1"});
    settle(300);
    tool("xdotool", {"windowmove", "--sync", main, "40", "30"});
    settle(800);
    EXPECT_NE(geometry(main).client.topLeft(), f.client.topLeft()) << "the frame moved";
    EXPECT_EQ(geometry(palette).client, p.client);
    EXPECT_EQ(geometry(objectEditor).client, e.client);
}

}
