/*
 * Opens dialogs as a user would, with simulated mouse and key input, and hands each one to a
 * callback while it is up. WalkDialogs makes one Walker per entry and installs it as an
 * application-wide event filter before the first step runs. Each newly shown dialog then triggers
 * the next step from within its own event loop, until the last one is visited and a timer closes
 * them all from the inside out. The UserInput functions are the building blocks for steps: they
 * look up a menu item or button, click it and report whether they could.
 */
#include "testsupport/DialogWalk.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Watches dialogs coming up while one entry is opened.
class Walker : public QObject
{
public:
    // Keeps references, so the entry and the callback must outlive the walker.
    Walker(const DialogEntry& entry, const DialogVisit& visit) : m_entry(entry), m_visit(visit) {}

    // Observes and returns false on each path, so no event is withheld from its receiver.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Show || m_visited)
            return false;
        auto* dialog = qobject_cast<QDialog*>(object);
        // Dialogs embedded in another window are ignored, and no more are taken than the entry has
        // steps, since each step is expected to open one.
        if (!dialog || !dialog->isWindow() || m_shown.size() >= m_entry.steps.size())
            return false;
        // A dialog that is hidden and shown again must not count as a further step.
        for (const QPointer<QDialog>& d : m_shown)
            if (d == dialog)
                return false;
        m_shown << dialog;
        // The count after appending is also the index of the next step. With two steps, the first
        // dialog gives 1 and runs steps[1]; the second gives 2, the size of the list, and is
        // visited.
        const int step = int(m_shown.size());
        QPointer<QDialog> guard(dialog);
        // The show event arrives before a modal dialog has entered its loop. The zero timer
        // postpones the step until that loop is running, and the guard covers a dialog deleted in
        // between.
        QTimer::singleShot(0, dialog, [this, guard, step] {
            if (guard)
                advance(guard, step);
        });
        return false;
    }

    // The dialogs are closed from inside their own loops, which the walk's
    // loop below them cannot reach until they end.
    void closeLater()
    {
        m_closer.setInterval(30);
        // Closes one dialog per tick, which lets the loop of the inner dialog end before the one
        // below it gets its turn.
        QObject::connect(&m_closer, &QTimer::timeout, this, [this] {
            if (anyVisible())
                closeOne();
            else
                m_closer.stop();
        });
        m_closer.start();
    }
    void start()
    {
        // Started from a timer, because the step may block inside a modal dialog until that is
        // closed, and start() has to return to WalkDialogs first.
        QTimer::singleShot(0, this, [this] { m_entry.steps.first()(nullptr); });
    }
    bool visited() const { return m_visited; }
    // Closes the innermost dialog still shown: Escape first, then its own reject.
    void closeOne()
    {
        // Dialogs are stored in the order they appeared, so going backwards finds the innermost.
        for (int i = int(m_shown.size()) - 1; i >= 0; --i) {
            QDialog* d = m_shown[i];
            if (!d || !d->isVisible())
                continue;
            // Escape has been tried on an earlier tick and the dialog is still there, so it is now
            // rejected directly.
            if (m_escaped.contains(d)) {
                d->reject();
            } else {
                m_escaped << d;
                // The key goes to the focused widget, as a real key press would, or to the dialog
                // when the focus lies outside it.
                QWidget* target = QApplication::focusWidget() && d->isAncestorOf(QApplication::focusWidget())
                                      ? QApplication::focusWidget()
                                      : static_cast<QWidget*>(d);
                QTest::keyClick(target, Qt::Key_Escape);
            }
            return;
        }
    }

    bool anyVisible() const
    {
        // The pointer turns null when a dialog is deleted, which counts as closed.
        for (const QPointer<QDialog>& d : m_shown)
            if (d && d->isVisible())
                return true;
        return false;
    }

private:
    void advance(QDialog* dialog, int step)
    {
        if (step < m_entry.steps.size()) {
            m_entry.steps[step](dialog);
            return;
        }
        // Lets pending layout and paint events run, so that the callback sees the dialog settled.
        QCoreApplication::processEvents();
        // Set before the callback runs, so that dialogs which the callback opens itself are not
        // recorded as part of the walk.
        m_visited = true;
        m_visit(*dialog, m_entry.name);
        closeLater();
    }

    const DialogEntry& m_entry;
    const DialogVisit& m_visit;
    QList<QPointer<QDialog>> m_shown;
    QList<QDialog*> m_escaped;
    bool m_visited = false;
    QTimer m_closer;
};

}

QStringList WalkDialogs(const QList<DialogEntry>& entries, const DialogVisit& visit)
{
    QStringList problems;
    for (const DialogEntry& entry : entries) {
        // An entry without steps is skipped without a line in the result.
        if (entry.steps.isEmpty())
            continue;
        Walker walker(entry, visit);
        qApp->installEventFilter(&walker);
        walker.start();
        QDeadlineTimer deadline(8000);
        // When a step opens a modal dialog, this call does not return until that dialog has
        // closed; the deadline is checked between calls and cannot interrupt one.
        while (!walker.visited() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The walk got stuck on the way, so the dialogs that did come up still have to be closed.
        if (!walker.visited())
            walker.closeLater();
        QDeadlineTimer closing(4000);
        // Dialogs that are not modal do not hold up the loop above, so their closing is awaited
        // here.
        while (walker.anyVisible() && !closing.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        qApp->removeEventFilter(&walker);
        if (!walker.visited())
            problems << entry.name + QStringLiteral(": did not come up");
        // Leave the program idle before the next entry.
        QCoreApplication::processEvents();
    }
    return problems;
}

namespace UserInput {

namespace {
// Searches depth first and leaves in `path` the actions to click below `menu`, ending with the
// command; on failure `path` is as it was before. An action without data reads as 0, so ids must
// not be 0.
bool findPath(QMenu* menu, int id, QList<QAction*>& path)
{
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            path << a;
            if (findPath(a->menu(), id, path))
                return true;
            path.removeLast();
        } else if (!a->isSeparator() && a->data().toInt() == id) {
            path << a;
            return true;
        }
    }
    return false;
}

template <typename Done>
bool waitFor(Done done, int ms = 2000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks once more, so a condition met just as the time runs out still counts.
    return done();
}

void closeMenus()
{
    // Submenus are popups of their own, so closing goes on until none is active.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}
}

bool ChooseMenuCommand(QMainWindow* window, int commandId)
{
    QMenuBar* bar = window->menuBar();
    QList<QAction*> path;
    QAction* top = nullptr;
    for (QAction* a : bar->actions()) {
        path.clear();
        if (a->menu() && findPath(a->menu(), commandId, path)) {
            top = a;
            break;
        }
    }
    if (!top)
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
    QMenu* menu = top->menu();
    if (!waitFor([menu] { return menu->isVisible(); })) {
        closeMenus();
        return false;
    }
    // Menus may refill themselves as they open: each level is looked up again once shown.
    while (true) {
        path.clear();
        if (!findPath(menu, commandId, path)) {
            closeMenus();
            return false;
        }
        // The first entry of the path is the item to click at this level: [submenu, command] in
        // the outer menu, then [command] once the submenu is shown.
        QAction* a = path.first();
        if (!a->isEnabled() || !a->isVisible()) {
            closeMenus();
            return false;
        }
        if (!a->menu()) {
            // The command runs inside this click, its dialog's loop too.
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
            return true;
        }
        QTest::mouseMove(menu, menu->actionGeometry(a).center());
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
        QMenu* sub = a->menu();
        if (!waitFor([sub] { return sub->isVisible(); })) {
            closeMenus();
            return false;
        }
        menu = sub;
    }
}

bool ChooseMenuItem(QMainWindow* window, const QString& title, const QString& containing)
{
    QMenuBar* bar = window->menuBar();
    for (QAction* top : bar->actions()) {
        if (!top->menu() || QString(top->text()).remove(QLatin1Char('&')) != title)
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
        QMenu* menu = top->menu();
        if (!waitFor([menu] { return menu->isVisible(); }))
            break;
        for (QAction* a : menu->actions()) {
            // Submenus are not searched; their own entries are passed over even if the text fits.
            if (a->isSeparator() || a->menu() || !a->isVisible() || !a->isEnabled() || !a->text().contains(containing))
                continue;
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
            return true;
        }
        // Titles are taken as unique: after the first menu with this title no other is tried.
        break;
    }
    closeMenus();
    return false;
}

bool ClickToolButton(QToolBar* bar, int commandId)
{
    for (QAction* a : bar->actions()) {
        if (a->data().toInt() != commandId)
            continue;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        if (button && !button->isVisible()) {
            // Behind the bar's overflow arrow, whose menu offers it.
            auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            if (!more || !more->isVisible() || !a->isEnabled())
                return false;
            // Set up before the click on the arrow, because the menu it pops up may hold that
            // click until it is closed. The delay gives the menu time to appear.
            QTimer::singleShot(50, [a] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (menu && menu->actions().contains(a))
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                else
                    closeMenus();
            });
            QTest::mouseClick(more, Qt::LeftButton, Qt::NoModifier, more->rect().center());
            return true;
        }
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        return true;
    }
    return false;
}

bool ClickButton(QWidget* within, const QString& text)
{
    for (QAbstractButton* b : within->findChildren<QAbstractButton*>()) {
        // The text must match in full and in letter case; the first such button is clicked.
        if (!b->isVisible() || !b->isEnabled() || QString(b->text()).remove(QLatin1Char('&')) != text)
            continue;
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        return true;
    }
    return false;
}

void Click(QWidget* widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at); }

void DoubleClick(QWidget* widget, QPoint at) { QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at); }

void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(widget, Qt::Key(key), modifiers); }

void Pump(int ms)
{
    // Keeps going for the whole time even when no events are waiting; with 0 it runs none.
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}
