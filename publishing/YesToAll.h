#pragma once

#include <QList>
#include <QString>

// The five-button question "Yes / Yes to All / No / No to All / Cancel" that
// the distribution asks before replacing a file on a destination and after a
// file could not be copied. This is the question without its window: the
// buttons, their end codes and what each answer means; CDlgYesToAll shows it.
namespace YesToAll {

// End codes of the question; bit 1 or 2 set means "copy".
enum Answer : int { Cancel = 0, Yes = 1, YesToAll = 2, No = 4, NoToAll = 8 };

// Control ids of the buttons and of the message text.
enum Control : int {
    IDC_YES_TO_ALL = 6,
    IDC_NO = 1165,
    IDC_NO_TO_ALL = 1166,
    IDC_CANCEL = 2,
    IDC_YES = 3,
    IDC_MESSAGE = 1167,
};

struct Button {
    int controlId;
    QString text;
    int answer;
};

// The editor's dialog creates "Yes to &All" first; the animator's "&Yes".
enum class Layout { Editor, Animator };

// The buttons in their order of creation.
QList<Button> Buttons(Layout layout = Layout::Editor);
// The answer a button gives; Cancel for any other id (Escape and the close box too).
int AnswerFor(int controlId);
// Whether an answer stands for every later question of the same list.
inline bool IsSticky(int answer) { return answer == YesToAll || answer == NoToAll; }
inline bool MeansCopy(int answer) { return (answer & 3) != 0; }

}

// Asks the question and returns its answer. The programs install the one that
// shows CDlgYesToAll; tests install scripted ones.
class YesToAllPrompt
{
public:
    virtual ~YesToAllPrompt() = default;
    virtual int ask(const QString& caption, const QString& message) = 0;

    // The prompt in use; without one installed every question is answered
    // Cancel, which copies nothing and asks again next time.
    static YesToAllPrompt* current();
    // Installs `prompt` (not owned); null restores the default.
    static void install(YesToAllPrompt* prompt);
};
