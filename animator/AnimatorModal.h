#pragma once

#include <functional>

class QDialog;

// Every modal dialog of the animator's shell runs through here, so tests can
// drive a dialog's controls and close it instead of a user.
namespace AnimatorModal {
using Runner = std::function<int(QDialog&)>;
int run(QDialog& dialog);
// An empty runner restores exec().
void setRunner(Runner runner);
}
