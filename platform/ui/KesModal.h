#pragma once

#include <functional>

class QDialog;
class QWidget;

// Every modal dialog of both programs runs through here, so tests can drive
// a dialog's controls and close it instead of a user.
namespace KesModal {
using Runner = std::function<int(QDialog&)>;
// Runs the dialog; returns its result (QDialog::Accepted, Rejected or the
// value it was ended with).
int run(QDialog& dialog);
// Replaces how dialogs run; an empty runner restores exec().
void setRunner(Runner runner);
}

// Moves a dialog so that its centre is over another window's centre.
void CentreDialogOn(QWidget* dialog, QWidget* over);
