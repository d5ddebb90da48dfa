#pragma once

#include <functional>

class QDialog;

// Every modal dialog of the editor's shell runs through here, so tests can
// drive a dialog's controls and close it instead of a user.
namespace EditorModal {
using Runner = std::function<int(QDialog&)>;
// Runs the dialog; returns its result (QDialog::Accepted or Rejected).
int run(QDialog& dialog);
// Replaces how dialogs run; an empty runner restores exec().
void setRunner(Runner runner);
}
