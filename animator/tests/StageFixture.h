/*
 * Drives the stage view of a fully started animator with synthetic mouse and key events and reads
 * the outcome from the document, the recorded menus or the written text. SetUp installs the
 * program parts, a private clipboard and answers for menus and dialogs, all before an app exists.
 * A test usually writes a file with WriteAnimation, passes its path to Start, and only then uses
 * frame(), doc(), view() or the input helpers. Input is given in stage pixels and converted by
 * At(). TearDown destroys the app first, then removes what was installed and restores the shared
 * settings.
 */
#pragma once

#include "animation/AnimObjectOptions.h"
#include "animation/CAnimClipboard.h"
#include "animation/CAnimObject.h"
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animator/AnimatorIds.h"
#include "animator/AnimatorModal.h"
#include "animator/AnimatorProgram.h"
#include "animator/CDlgStartup.h"
#include "animator/AnimatorProfile.h"
#include "animator/CAnimatorApp.h"
#include "animator/CMainFrame.h"
#include "animator/CStageTool.h"
#include "animator/CViewStage.h"
#include "animator/StageIds.h"
#include "animoutput/CAnimationTextFileIO.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/KesSpeedMenu.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <memory>

// A clipboard of our own, so tests neither read nor disturb the desktop's.
class MemoryClipboard : public ClipboardService
{
public:
    // Holds one format at a time: new data replaces everything. Listeners are told last, so they
    // find the new content.
    bool SetData(const QString& format, const QByteArray& data) override
    {
        m_data.clear();
        m_data.insert(format, data);
        NotifyChanged();
        return true;
    }
    bool HasFormat(const QString& format) const override
    {
        // Counted although the method is const, so a test can tell how often the clipboard was
        // asked. Data() does not add to the count.
        ++const_cast<MemoryClipboard*>(this)->reads;
        return m_data.contains(format);
    }
    // An unknown format gives an empty array, the same as a format stored with no bytes.
    QByteArray Data(const QString& format) const override { return m_data.value(format); }
    void Clear()
    {
        m_data.clear();
        NotifyChanged();
    }
    int reads = 0;

private:
    QHash<QString, QByteArray> m_data;
};

// The animator as main() starts it, reading and writing animations as their
// text file, with the main window shown offscreen and its stage view driven
// through real mouse and key events.
class StageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegistryStore::instance().deleteKey(QString::fromLatin1(AnimatorProfile::kBaseKey));
        // What main() installs before the application starts.
        AnimatorProgram::Install();
        ClipboardService::install(&clipboard);
        // Context menus: the menu's resource id is noted, and the test's answer chosen.
        KesSpeedMenu::SetRunner([this](QMenu& menu, const QPoint&) -> QAction* {
            menus << menu.objectName().toInt();
            // Looked up each time a menu opens, so a test may set or change menuAnswer after
            // SetUp. Without one the menu counts as dismissed.
            QAction* chosen = menuAnswer ? menuAnswer(menu) : nullptr;
            // A disabled item is still returned as the choice but not triggered.
            if (chosen && chosen->isEnabled())
                chosen->trigger();
            return chosen;
        });
        // The tool state is static and outlasts an app, so a tool picked in an earlier test would
        // otherwise still be active.
        CStageTool::State() = StageToolState();
        // Property sheets and other windows are confirmed as they come up;
        // the start-up dialog is closed, as a user who wants the empty window would.
        AnimatorModal::setRunner([](QDialog& dialog) {
            // Has to come before the general case, which would accept the start-up dialog like any
            // other.
            if (dynamic_cast<CDlgStartup*>(&dialog)) {
                dialog.reject();
                return int(IDCANCEL);
            }
            dialog.accept();
            // Read back from the dialog, since accept() is virtual and a dialog may decline to
            // close.
            return dialog.result();
        });
    }
    void TearDown() override
    {
        // The app goes while the clipboard, the menu runner and the program parts are still
        // installed, so its shutdown can still use them.
        m_app.reset();
        AnimatorModal::setRunner({});
        KesSpeedMenu::SetRunner({});
        ClipboardService::install(nullptr);
        AnimatorProgram::Uninstall();
        // These two are static as well; without the reset a changed grid or option would carry
        // over into the next test.
        CViewStage::Settings() = StageSettings();
        AnimObjectOptions::current() = AnimObjectOptions();
    }

    // An animation of text objects with these rectangles, written by the
    // animation text file layer.
    static QString WriteAnimation(const QString& name, const QList<CRect>& rects, int width = 400, int height = 300,
                                  const std::function<void(CDocAnimator&)>& extra = {})
    {
        // The name serves as both folder and file: "a" gives a/a.pva under the scratch folder.
        const QString folder = TestEnv::scratchDir() + "/" + name;
        QDir().mkpath(folder);
        CDocAnimator d;
        d.NewAnimation(folder, name, width, height);
        for (const CRect& r : rects) {
            CAnimObject* o = d.NewObject(CAnimObject::ClassText, r);
            d.AddObject(o);
            o->PlaceAt(r);
        }
        // Runs after the objects are placed and before the file is written, so whatever it changes
        // ends up in the file.
        if (extra)
            extra(d);
        const QString path = folder + "/" + name + ".pva";
        CAnimationTextFileIO io;
        EXPECT_TRUE(io.WriteAnimation(d, path));
        d.SetModifiedFlag(false);
        return path;
    }

    // An empty path starts the app without a file; the start-up dialog that follows is cancelled
    // by the runner from SetUp.
    CAnimatorApp& Start(const QString& path)
    {
        m_app = std::make_unique<CAnimatorApp>();
        m_app->setArguments(path.isEmpty() ? QStringList() : QStringList{path});
        EXPECT_TRUE(m_app->InitInstance());
        frame().resize(900, 700);
        frame().show();
        // Gives the resize and show time to arrive, so that the view has its final size before
        // At() converts points.
        Pump(50);
        return *m_app;
    }

    CMainFrame& frame() { return *m_app->mainFrame(); }
    CDocAnimator& doc() { return *m_app->document(); }
    CViewStage& view() { return *frame().stageView(); }
    QWidget* port() { return view().viewport(); }

    // The animation as its file would now be written.
    QByteArray Text()
    {
        const QString path = TestEnv::scratchDir() + "/now.pva";
        // Removed first, so a failed write cannot pass off the text of an earlier call as the
        // current one.
        QFile::remove(path);
        CAnimationTextFileIO io;
        EXPECT_TRUE(io.WriteAnimation(doc(), path));
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // The index is a position in the layer list and is not checked here.
    CAnimObject* Object(int index) { return doc().GetLayerList().GetAt(index); }
    CRect Rect(int index) { return Object(index)->GetRect(); }

    // Converted on every call, so a scroll or zoom between two events is taken into account.
    QPointF At(int x, int y)
    {
        const CPoint p = view().StageToView(CPoint(x, y));
        return QPointF(p.x, p.y);
    }

    // Delivered synchronously: the view has handled the event on return. As in Qt, `buttons` is
    // the state after the event, so a press includes its own button and a release does not.
    void Send(QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods)
    {
        QMouseEvent e(type, at, port()->mapToGlobal(at), button, buttons, mods);
        QApplication::sendEvent(port(), &e);
    }
    void Press(int x, int y, Qt::KeyboardModifiers mods = {})
    {
        Send(QEvent::MouseButtonPress, At(x, y), Qt::LeftButton, Qt::LeftButton, mods);
    }
    // With held false this is a hover, a move with no button down.
    void Move(int x, int y, Qt::KeyboardModifiers mods = {}, bool held = true)
    {
        Send(QEvent::MouseMove, At(x, y), Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton, mods);
    }
    void Release(int x, int y, Qt::KeyboardModifiers mods = {})
    {
        Send(QEvent::MouseButtonRelease, At(x, y), Qt::LeftButton, Qt::NoButton, mods);
    }
    // Sends only the second half of a double click, with no press and release before it.
    void DoubleClick(int x, int y)
    {
        Send(QEvent::MouseButtonDblClick, At(x, y), Qt::LeftButton, Qt::LeftButton, {});
        Release(x, y);
    }
    // A drag in stage pixels, moving in steps as a hand would.
    void Drag(int x0, int y0, int x1, int y1, Qt::KeyboardModifiers mods = {})
    {
        Press(x0, y0, mods);
        // Multiplies before dividing so the last step lands on the target. Across 10 pixels the
        // offsets are 2, 5, 7 and 10; dividing first would give 2, 4, 6 and 8.
        for (int i = 1; i <= 4; ++i)
            Move(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4, mods);
        Release(x1, y1, mods);
    }
    void Click(int x, int y, Qt::KeyboardModifiers mods = {})
    {
        Press(x, y, mods);
        Release(x, y, mods);
    }
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers mods = {}, bool repeat = false)
    {
        QKeyEvent e(type, key, mods, QString(), repeat);
        // Goes straight to the view, not its viewport, and does not depend on keyboard focus.
        QApplication::sendEvent(&view(), &e);
    }
    bool Run(int id) { return frame().router()->execute(id); }
    bool Enabled(int id) { return frame().router()->query(id).enabled(); }

    // Has no condition to end it early, so it lasts the full time even when nothing is pending.
    static void Pump(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    RecordingMessageService messages;
    MemoryClipboard clipboard;
    QList<int> menus;
    std::function<QAction*(QMenu&)> menuAnswer;
    // Finds an item by the id in its data, looking at the top level only; null when there is none.
    // An item without data reads as 0, so 0 is no use as an id here.
    static QAction* ItemOf(QMenu& menu, int id)
    {
        for (QAction* a : menu.actions())
            if (a->data().toInt() == id)
                return a;
        return nullptr;
    }
    std::unique_ptr<CAnimatorApp> m_app;
};

// Lets googletest print a CRect when a comparison fails. The last two numbers are the right and
// bottom edges, not width and height.
inline std::ostream& operator<<(std::ostream& os, const CRect& r)
{
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
