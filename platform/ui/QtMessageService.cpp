/*
 * Shows a message box for a Windows-style set of flags and returns the matching Windows answer
 * code. show() first settles on the owner window and the widget to return to, then translates the
 * icon, buttons and default button, runs the box, and gives the keyboard back before it translates
 * the answer.
 */
#include "platform/ui/QtMessageService.h"

#include "platform/ui/KesWinApp.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

// Tries the active window, then the active modal dialog, then the window of the focused widget,
// and takes the first that is visible and not a popup. The main window is the last resort and is
// returned without that check.
QWidget* QtMessageService::OwnerWindow()
{
    const auto usable = [](QWidget* w) -> QWidget* {
        // A popup (a list's drop-down) stands for the window it drops from.
        while (w && w->windowType() == Qt::Popup && w->parentWidget())
            w = w->parentWidget()->window();
        return w && w->isVisible() && w->windowType() != Qt::Popup ? w : nullptr;
    };
    if (QWidget* w = usable(QApplication::activeWindow()))
        return w;
    if (QWidget* w = usable(QApplication::activeModalWidget()))
        return w;
    if (QWidget* focus = QApplication::focusWidget())
        if (QWidget* w = usable(focus->window()))
            return w;
    return KesWinApp::instance() ? KesWinApp::instance()->mainWindow() : nullptr;
}

int QtMessageService::show(const QString& text, unsigned style, const QString& caption)
{
    // The box runs its own event loop, during which either widget may be destroyed; a QPointer
    // then reads as null instead of dangling.
    QPointer<QWidget> owner = OwnerWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();
    // A focused widget in some other window is forgotten, as focusing it would not serve the
    // window that gets activated.
    if (focus && owner && focus->window() != owner)
        focus = nullptr;
    QMessageBox box(owner);
    // The caller's caption comes first, then the default caption, then the application's display
    // name.
    box.setWindowTitle(!caption.isEmpty() ? caption : !m_defaultCaption.isEmpty() ? m_defaultCaption : QApplication::applicationDisplayName());
    box.setText(text);
    switch (style & MB_ICONMASK) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Button {
        QMessageBox::StandardButton button;
        int answer;
    };
    // Pairs each Qt button with its answer code, so the same list serves to build the box and to
    // translate its result.
    QList<Button> buttons;
    switch (style & MB_BUTTONMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}}; break;
    case MB_YESNOCANCEL: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons all;
    for (const Button& b : buttons)
        all |= b.button;
    box.setStandardButtons(all);
    // The second button becomes the default only if there is one; with a lone OK button the flag
    // has no effect.
    const int defIndex = (style & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defIndex].button);
    const int result = box.exec();
    // The window system hands the keyboard to whichever window it chooses
    // (often the box's transient parent's main window); it goes back to the
    // window the box came from, and there to the widget that had it, unless
    // the caller moves it on (to the field the user corrects).
    if (owner && owner->isVisible()) {
        owner->activateWindow();
        if (focus && focus->isVisible() && focus->isEnabled())
            focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    for (const Button& b : buttons)
        if (result == b.button)
            return b.answer;
    // Reached when the box closes with none of the listed buttons. A plain OK box then answers
    // IDOK and the others IDCANCEL, even a Yes/No box that has no Cancel button, so callers should
    // be ready for it.
    return (style & MB_BUTTONMASK) == MB_OK ? IDOK : IDCANCEL;
}
