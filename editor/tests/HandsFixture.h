#pragma once

// The editor started as its program starts it and driven through the window
// system: mouse and key events go to the top-level windows and reach the
// widget under the point or the focus widget, as a user's would. Only modal
// dialogs are answered (by `answer`) and messages recorded.
#include "editor/CDlgNewProject.h"
#include "editor/CEditorApp.h"
#include "editor/CMDIPage.h"
#include "editor/CMainFrame.h"
#include "editor/CViewPage.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "editor/EditorProgram.h"
#include "editor/ObjectPaletteSource.h"
#include "editor/CWndObjectPalette.h"
#include "objecteditor/CPfrEdit.h"
#include "objecteditor/CPpgEditObjToDo.h"
#include "objecteditor/CPshEdit.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

class HandsTest : public ::testing::Test
{
protected:
    static inline const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");

    void SetUp() override
    {
        RegistryStore::instance().deleteKey(kProfile);
        setOption("Application", "Show splash screen", 0);
        setOption("Settings", "Show Startup Dialog", 0);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = TestEnv::scratchDir() + "/" + info->test_suite_name() + "." + info->name();
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        EditorModal::setRunner([this](QDialog& d) {
            asked << d.windowTitle();
            if (auto* dlg = dynamic_cast<CDlgNewProject*>(&d)) {
                dlg->nameEdit()->setText(projectName);
                dlg->folderEdit()->setText(projectFolder.isEmpty() ? folder : projectFolder);
                if (newProjectTyped)
                    newProjectTyped(*dlg);
                dlg->accept();
                return d.result();
            }
            if (answer)
                return answer(d);
            d.reject();
            return d.result();
        });
    }
    void TearDown() override
    {
        program.reset();
        messages.reset();
        EditorModal::setRunner({});
    }
    void setOption(const QString& section, const QString& key, int value)
    {
        RegistryStore::instance().writeInteger(kProfile + "\\" + section, key, quint32(value));
    }

    void start(const QStringList& args = {})
    {
        program = std::make_unique<EditorProgram>(args);
        if (!realMessages)
            messages = std::make_unique<RecordingMessageService>();
        ASSERT_TRUE(program->Start());
        frame = program->app().mainFrame();
        settle();
    }
    // Lets queued work run (first showing, idle updates, deferred calls).
    static void settle(int ms = 50)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    template <typename Done>
    static bool pumpUntil(Done done, int ms = 3000)
    {
        QDeadlineTimer deadline(ms);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    CommandRouter& router() { return *frame->router(); }
    CMDIPage* activePageWindow() const { return dynamic_cast<CMDIPage*>(frame->mdiArea()->activeSubWindow()); }

    // --- input through the window system ---
    static QWindow* windowOf(QWidget* w)
    {
        QWidget* top = w->window();
        return top->windowHandle();
    }
    static QPoint inWindow(QWidget* w, QPoint at) { return w->mapTo(w->window(), at); }
    static void click(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(windowOf(w), button, mods, inWindow(w, at));
        QCoreApplication::processEvents();
    }
    static void click(QWidget* w) { click(w, w->rect().center()); }
    static void doubleClick(QWidget* w, QPoint at)
    {
        QTest::mouseDClick(windowOf(w), Qt::LeftButton, {}, inWindow(w, at));
        QCoreApplication::processEvents();
    }
    static void drag(QWidget* w, QPoint from, QPoint to)
    {
        QWindow* win = windowOf(w);
        QTest::mousePress(win, Qt::LeftButton, {}, inWindow(w, from));
        QTest::mouseMove(win, inWindow(w, (from + to) / 2));
        QTest::mouseMove(win, inWindow(w, to));
        QTest::mouseRelease(win, Qt::LeftButton, {}, inWindow(w, to));
        QCoreApplication::processEvents();
    }
    // A key as the keyboard gives it: to the window that has the focus.
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = {})
    {
        QWindow* target = QGuiApplication::focusWindow();
        ASSERT_NE(target, nullptr) << "no window has the keyboard";
        QTest::keyClick(target, k, mods);
        QCoreApplication::processEvents();
    }
    static void type(const QString& text)
    {
        for (QChar c : text) {
            QWindow* target = QGuiApplication::focusWindow();
            ASSERT_NE(target, nullptr) << "no window has the keyboard";
            QTest::sendKeyEvent(QTest::KeyAction::Click, target, Qt::Key(0), c.toLatin1(), {});
        }
        QCoreApplication::processEvents();
    }
    // Gives a top-level window the keyboard, as clicking its title bar does.
    static void activate(QWidget* w)
    {
        w->window()->activateWindow();
        QCoreApplication::processEvents();
    }
    // The context menu that is up, and a click on its item of that text.
    static bool clickMenuItem(const QString& text)
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction* a : menu->actions())
            if (a->text().remove(QLatin1Char('&')).startsWith(text)) {
                if (!a->isEnabled())
                    return false;
                QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(a).center());
                QCoreApplication::processEvents();
                return true;
            }
        return false;
    }
    static QAction* menuItem(const QString& text)
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            if (a->text().remove(QLatin1Char('&')).startsWith(text))
                return a;
        return nullptr;
    }
    static void closeMenu()
    {
        if (QWidget* menu = QApplication::activePopupWidget())
            menu->close();
        QCoreApplication::processEvents();
    }

    // A new project through File/New, with its start page open and maximised.
    CMDIPage* newProject(const QString& name = QStringLiteral("Hands"))
    {
        projectName = name;
        key(Qt::Key_N, Qt::ControlModifier);
        CMDIPage* page = activePageWindow();
        EXPECT_NE(page, nullptr) << "File/New opens the start page";
        if (!page)
            return nullptr;
        page->showMaximized();
        settle();
        return page;
    }
    // The palette's button of a class.
    QWidget* paletteButton(const QString& className)
    {
        ObjectPaletteSource* classes = frame->paletteClasses();
        CWndObjectPalette* palette = frame->findChild<CWndObjectPalette*>();
        for (int i = 0; classes && palette && i < classes->classCount(); ++i)
            if (classes->classAt(i).name.compare(className, Qt::CaseInsensitive) == 0)
                for (QAction* a : palette->buttons())
                    if (a->text() == classes->classAt(i).name)
                        for (QToolButton* b : palette->findChildren<QToolButton*>())
                            if (b->defaultAction() == a)
                                return b;
        ADD_FAILURE() << "no palette button " << className.toStdString();
        return nullptr;
    }
    // Draws an object of a class on the page with the palette and the mouse; the new object.
    // A project made through File/New and saved with Ctrl+S, the program
    // then ended: the project's file, or empty when that failed.
    QString savedProject(const QString& name)
    {
        start();
        if (!newProject(name))
            return QString();
        const QString path = CDocProject::GetCurrent()->GetPathName();
        activate(frame);
        key(Qt::Key_S, Qt::ControlModifier);
        program.reset();
        messages.reset();
        return QFile::exists(path) ? path : QString();
    }

    CDrawObj* draw(CMDIPage* window, const QString& className, QPoint from, QPoint to)
    {
        CDocPage* doc = window->pageView()->GetDocPage();
        const int before = int(doc->objects().size());
        QWidget* button = paletteButton(className);
        if (!button)
            return nullptr;
        click(button);
        CViewPage* view = window->pageView();
        drag(view->viewport(), view->LogicalToClient(from), view->LogicalToClient(to));
        settle();
        EXPECT_EQ(int(doc->objects().size()), before + 1);
        return int(doc->objects().size()) > before ? doc->objects().last() : nullptr;
    }

    QString folder;
    QString projectFolder;
    QString projectName = QStringLiteral("Hands");
    std::function<void(CDlgNewProject&)> newProjectTyped;
    std::function<int(QDialog&)> answer;
    QStringList asked;
    std::unique_ptr<EditorProgram> program;
    // Set before start(): the program's own message boxes come up and are answered with keys.
    bool realMessages = false;
    std::unique_ptr<RecordingMessageService> messages;
    CMainFrame* frame = nullptr;
};

// The same with the floating Object Editor at hand.
class ObjectEditorHandsTest : public HandsTest
{
protected:
    CPfrEdit* editor() const { return dynamic_cast<CPfrEdit*>(frame->GetObjectEditor()); }
    CPshEdit* sheet() const { return editor()->sheet(); }
    CPpgEditObjToDo* todo() const { return sheet()->toDoPage(); }
    // A click on a tab of the Object Editor.
    void clickTab(int index)
    {
        QTabBar* bar = sheet()->tabs()->tabBar();
        click(bar, bar->tabRect(index).center());
        settle();
    }
    // The page with one push button, selected and shown in the Object Editor.
    CDrawObj* pageWithButton()
    {
        window = newProject();
        if (!window)
            return nullptr;
        CDrawObj* button = draw(window, "PushBtn", {40, 40}, {160, 80});
        CViewPage* view = window->pageView();
        click(view->viewport(), view->LogicalToClient({100, 60}));
        settle();
        EXPECT_EQ(editor()->currentObject(), button);
        return button;
    }

    CMDIPage* window = nullptr;
};
