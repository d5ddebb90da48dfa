#pragma once

class QWidget;

// The effect dialogs and the object property sheets the model opens through
// its editor interfaces; the application installs them with its main window.
namespace AnimatorEditing {
void Install(QWidget* mainWindow);
void Uninstall();
}
