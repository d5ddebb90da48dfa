#include "platform/ui/KesModal.h"

#include <QApplication>
#include <QDialog>
#include <QLayout>
#include <QScreen>

namespace {
KesModal::Runner& runner()
{
    static KesModal::Runner r;
    return r;
}

// The space the window manager leaves around a window: known once a window
// has been shown, else taken from the window it is placed over.
QMargins frameMargins(QWidget* window, QWidget* over)
{
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    if (window->isVisible() && frame != inner)
        return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                frame.bottom() - inner.bottom()};
    if (over) {
        QWidget* top = over->window();
        const QRect f = top->frameGeometry(), g = top->geometry();
        return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
    }
    return {};
}
}

int KesModal::run(QDialog& dialog)
{
    WidenForTitle(dialog);
    return runner() ? runner()(dialog) : dialog.exec();
}

int TitleWidthNeeded(const QWidget& window)
{
    if (window.windowTitle().isEmpty())
        return 0;
    // The title bar also holds the window menu's icon and three buttons; a
    // title longer than a sensible dialog is left to the window manager.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    return qMin(metrics.horizontalAdvance(window.windowTitle()) + 120, 640);
}

void WidenForTitle(QDialog& dialog)
{
    // A small dialog (a one-line prompt) would show only the start of a
    // longer title; it is made as wide as its title needs.
    const int needed = TitleWidthNeeded(dialog);
    if (needed > dialog.minimumWidth() && needed > dialog.sizeHint().width())
        dialog.setMinimumWidth(needed);
}

void KesModal::setRunner(Runner r) { runner() = std::move(r); }

QRect KeptOnScreen(const QRect& frame, const QRect& area)
{
    QRect r = frame;
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    // A window larger than the screen keeps its title bar and left edge on it.
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

void CentreDialogOn(QWidget* dialog, QWidget* over)
{
    if (!dialog || !over)
        return;
    // Before its first showing a dialog has not been laid out: its size is
    // that of its layout only once the layout has run.
    if (!dialog->isVisible()) {
        dialog->ensurePolished();
        if (QLayout* layout = dialog->layout())
            layout->activate();
        if (!dialog->testAttribute(Qt::WA_Resized))
            dialog->adjustSize();
    }
    const QPoint centre = over->mapToGlobal(over->rect().center());
    const QMargins margins = frameMargins(dialog, over);
    QRect frame = dialog->geometry().marginsAdded(margins);
    frame.moveCenter(centre);
    if (QScreen* screen = QGuiApplication::screenAt(centre) ? QGuiApplication::screenAt(centre) : over->screen())
        frame = KeptOnScreen(frame, screen->availableGeometry());
    dialog->move(frame.topLeft());
}

void KeepOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect kept = KeptOnScreen(frame, screen->availableGeometry());
    if (kept != frame)
        window->move(window->pos() + (kept.topLeft() - frame.topLeft()));
}

bool DialogScreenKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && dialog->isVisible())
            KeepOnScreen(dialog);
    }
    return false;
}
