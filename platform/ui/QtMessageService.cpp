#include "platform/ui/QtMessageService.h"

#include "platform/ui/KesWinApp.h"

#include <QApplication>
#include <QMessageBox>

int QtMessageService::show(const QString& text, unsigned style, const QString& caption)
{
    QWidget* parent = KesWinApp::instance() ? KesWinApp::instance()->mainWindow() : nullptr;
    QMessageBox box(parent);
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
    const int defIndex = (style & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defIndex].button);
    const int result = box.exec();
    for (const Button& b : buttons)
        if (result == b.button)
            return b.answer;
    return (style & MB_BUTTONMASK) == MB_OK ? IDOK : IDCANCEL;
}
