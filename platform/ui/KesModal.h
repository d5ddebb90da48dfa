#pragma once

#include <QObject>
#include <QRect>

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

// Moves a dialog so that its centre is over another window's centre, as far
// as the screen allows; a dialog not yet shown is laid out first.
void CentreDialogOn(QWidget* dialog, QWidget* over);
// A window's frame moved the least that puts it inside the area.
QRect KeptOnScreen(const QRect& frame, const QRect& area);
// Moves a shown window wholly onto its screen.
void KeepOnScreen(QWidget* window);
// The width a window needs to show its whole title beside the frame's
// buttons (0 without a title, at most 640), and a dialog widened to it, as
// every modal dialog is before it runs.
int TitleWidthNeeded(const QWidget& window);
void WidenForTitle(QDialog& dialog);

// Keeps every dialog of the application on its screen as it is shown and
// whenever it grows; the application object installs it.
class DialogScreenKeeper : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
