/*
 * Finds the help page that fits a widget and opens the help window there. A single Help object,
 * held by current(), lives from one install to the next and filters the application's events: it
 * wires dialogs as they are shown, or in context mode waits for the click that picks a widget. The
 * KesHelp functions hand their work to it and do nothing, or return null or empty, when no book is
 * installed. A request runs from showFor through pageFor, which climbs the widget's parents, to
 * Help::show, which creates the window on first use.
 */
#include "platform/ui/KesHelp.h"

#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/HelpBook.h"
#include "platform/ui/HelpWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QWindow>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace {
const char* const kPrepared = "kesHelpPrepared";

// The name of the object's real class. typeid also tells apart classes without Q_OBJECT, for which
// metaObject() would name a base class. If demangling fails, the raw name is used; the demangled
// buffer comes from malloc, so it is released with free, which accepts null.
QString className(const QWidget* w)
{
    const char* mangled = typeid(*w).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && plain ? plain : mangled);
    std::free(plain);
    return name;
}

// Drops the mnemonic mark, so "&Help" compares equal to "Help".
QString strippedText(const QAbstractButton* b)
{
    QString t = b->text();
    t.remove(QLatin1Char('&'));
    return t.trimmed();
}

// The program's help: the book, the window, the keys and Help buttons of every
// dialog (wired when it is first shown) and the context-help mode.
class Help : public QObject
{
public:
    Help(const HelpBook& book, const QString& title) : m_book(book), m_title(title) { qApp->installEventFilter(this); }
    ~Help() override
    {
        // The override cursor belongs to the application and would outlive this object if it were
        // not restored.
        endContextMode();
        // The pointer has become null if the window was destroyed elsewhere, and deleting null
        // does nothing.
        delete m_window;
    }

    const HelpBook& book() const { return m_book; }
    HelpWindow* window() const { return m_window; }

    void show(const QString& name)
    {
        const bool first = !m_window;
        if (!m_window)
            m_window = new HelpWindow(m_book, m_title);
        m_window->showPage(name);
        // The first time, the window opens in the middle of the screen of the window it was asked from.
        if (first)
            if (QWidget* from = QApplication::activeWindow(); from && from->screen()) {
                QRect frame = m_window->frameGeometry();
                frame.moveCenter(from->screen()->availableGeometry().center());
                m_window->move(frame.topLeft());
            }
        // Opened over a modal dialog, the window is the dialog's own, so it
        // answers the hand while the dialog waits.
        QWidget* modal = QApplication::activeModalWidget();
        // Asking for the id forces the native window into being; before the first show,
        // windowHandle() would otherwise be null.
        m_window->winId();
        m_window->windowHandle()->setTransientParent(modal && modal != m_window ? modal->windowHandle() : nullptr);
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }

    void enterContextMode()
    {
        if (m_contextMode)
            return;
        // The flag pairs each override cursor with one restore, since Qt keeps these cursors on a
        // stack.
        m_contextMode = true;
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    }
    void endContextMode()
    {
        if (!m_contextMode)
            return;
        m_contextMode = false;
        QApplication::restoreOverrideCursor();
    }
    bool contextMode() const { return m_contextMode; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (m_contextMode)
            return contextEvent(watched, e);
        if (e->type() == QEvent::Show && watched->isWidgetType())
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
                prepare(*dialog);
        return false;
    }

private:
    bool contextEvent(QObject* watched, QEvent* e)
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A press is delivered to the QWindow before the widget. That object is not a widget,
            // so its event passes on and the mode lasts until the widget under the mouse gets it.
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                // The mode ends before the page opens, so the help window comes up with the
                // ordinary cursor and ordinary clicks. Returning true then keeps the press from
                // the widget, so a button picked this way is not pushed.
                endContextMode();
                show(KesHelp::pageFor(w));
                return true;
            }
            return false;
        case QEvent::MouseButtonRelease:
            // A release picks nothing; widgets do not receive it and the mode stays on.
            return watched->isWidgetType();
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
                endContextMode();
                return true;
            }
            return false;
        case QEvent::ApplicationDeactivate:
            endContextMode();
            return false;
        default:
            return false;
        }
    }

    // Help buttons and F1 / Shift+F1 of a dialog, whatever runs it.
    void prepare(QDialog& dialog)
    {
        // A dialog can be shown many times. Wiring it twice would open help twice per click and
        // make F1 ambiguous, so that neither shortcut would fire its activated signal.
        if (dialog.property(kPrepared).toBool())
            return;
        dialog.setProperty(kPrepared, true);
        // The connections below have this object as their context, not the dialog, so the lambda
        // checks that the dialog still exists.
        QPointer<QDialog> d(&dialog);
        auto helpOfDialog = [d] {
            if (d)
                KesHelp::showFor(d);
        };
        for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
            connect(box, &QDialogButtonBox::helpRequested, this, helpOfDialog);
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
            auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget());
            // Such a button already raises its box's helpRequested, connected above; connecting
            // its click too would show the page twice.
            if (box && box->buttonRole(b) == QDialogButtonBox::HelpRole)
                continue;
            if (strippedText(b) == QLatin1String("Help"))
                connect(b, &QAbstractButton::clicked, this, helpOfDialog);
        }
        KesHelp::addKeys(&dialog);
    }

    const HelpBook& m_book;
    QString m_title;
    QPointer<HelpWindow> m_window;
    bool m_contextMode = false;
};

Help*& current()
{
    static Help* h = nullptr;
    return h;
}
}

void KesHelp::install(const HelpBook* book, const QString& windowTitle)
{
    // The old object goes first, taking its window and event filter with it. A Help keeps a
    // reference to its book, so the book must live until the next install.
    delete current();
    current() = book ? new Help(*book, windowTitle) : nullptr;
}

const HelpBook* KesHelp::book() { return current() ? &current()->book() : nullptr; }

// Tries the helpTopic property, then the class name, then the object name at each step up from the
// widget, and takes the first key the book knows. The climb stops at a dialog that is a window, so
// its owner's page is not used; a null widget goes straight to the start page.
QString KesHelp::pageFor(const QWidget* widget)
{
    const HelpBook* b = book();
    if (!b)
        return QString();
    auto pageOf = [b](const QWidget* w) {
        // A dialog laid into another window (a file chooser inside Import Page) is a part of that window.
        if (!w->isWindow() && qobject_cast<const QDialog*>(w))
            return QString();
        for (const QString& key : {w->property("helpTopic").toString(), className(w), w->objectName()})
            if (!key.isEmpty())
                if (const QString page = b->pageForTopic(key); !page.isEmpty())
                    return page;
        return QString();
    };
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // From a sheet's tabs, the page on show speaks first.
        if (auto* tabs = qobject_cast<const QTabWidget*>(w); tabs && tabs->currentWidget())
            if (const QString page = pageOf(tabs->currentWidget()); !page.isEmpty())
                return page;
        if (const QString page = pageOf(w); !page.isEmpty())
            return page;
        // A window's own page comes before that of the window that owns it.
        if (w->isWindow() && qobject_cast<const QDialog*>(w))
            break;
    }
    return b->startPage();
}

void KesHelp::showPage(const QString& name)
{
    if (current())
        current()->show(name);
}

void KesHelp::showContents()
{
    if (const HelpBook* b = book())
        showPage(b->startPage());
}

void KesHelp::showFor(const QWidget* widget)
{
    if (!widget)
        widget = QApplication::focusWidget();
    if (!widget)
        widget = QApplication::activeWindow();
    showPage(pageFor(widget));
}

void KesHelp::enterContextMode()
{
    if (current())
        current()->enterContextMode();
}

bool KesHelp::inContextMode() { return current() && current()->contextMode(); }

void KesHelp::addKeys(QWidget* window)
{
    QPointer<QWidget> w(window);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    QObject::connect(f1, &QShortcut::activated, window, [w] {
        QWidget* focus = QApplication::focusWidget();
        // Focus in another window does not count; this window itself is then the subject.
        showFor(focus && w->isAncestorOf(focus) ? focus : w.data());
    });
    auto* shiftF1 = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), window);
    QObject::connect(shiftF1, &QShortcut::activated, window, [] { enterContextMode(); });
}

HelpWindow* KesHelp::window() { return current() ? current()->window() : nullptr; }

void KesHelp::registerCommands(CommandTarget& target)
{
    for (int id : {int(ID_HELP_FINDER), int(ID_HELP_INDEX), int(ID_DEFAULT_HELP)})
        target.onCommand(id, [] { showContents(); });
    target.onCommand(ID_HELP, [] { showFor(); });
    target.onCommand(ID_CONTEXT_HELP, [] { enterContextMode(); });
    // The book is looked up at each update, so commands may be registered before install and
    // follow later changes.
    for (int id : {int(ID_HELP_FINDER), int(ID_HELP_INDEX), int(ID_DEFAULT_HELP), int(ID_HELP), int(ID_CONTEXT_HELP)})
        target.onUpdate(id, [](CmdUI& ui) { ui.Enable(book() != nullptr); });
}
