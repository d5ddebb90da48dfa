/*
 * Supplies the buttons of a yes/no-to-all question, maps a control id to its answer, and keeps one
 * process-wide prompt, with a fallback that logs a warning and answers Cancel.
 */
#include "publishing/YesToAll.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcYesToAll, "morvane.publishing.yestoall", QtWarningMsg)

QList<YesToAll::Button> YesToAll::Buttons(Layout layout)
{
    QList<Button> buttons = {
        {IDC_YES_TO_ALL, QStringLiteral("Yes to &All"), YesToAll},
        {IDC_NO, QStringLiteral("&No"), No},
        {IDC_NO_TO_ALL, QStringLiteral("N&o to All"), NoToAll},
        {IDC_CANCEL, QStringLiteral("Cancel"), Cancel},
        {IDC_YES, QStringLiteral("&Yes"), Yes},
    };
    // Yes stands last in the list above and moves to the front; the others keep their order.
    if (layout == Layout::Animator)
        buttons.move(buttons.size() - 1, 0);
    return buttons;
}

int YesToAll::AnswerFor(int controlId)
{
    for (const Button& b : Buttons())
        if (b.controlId == controlId)
            return b.answer;
    // An id that belongs to no button counts as Cancel.
    return Cancel;
}

namespace {

class UnansweredPrompt : public YesToAllPrompt
{
public:
    int ask(const QString& caption, const QString&) override
    {
        qCWarning(lcYesToAll) << "no one to answer" << caption << "- taken as Cancel";
        return YesToAll::Cancel;
    }
};

YesToAllPrompt*& installed()
{
    static YesToAllPrompt* p = nullptr;
    return p;
}

}

YesToAllPrompt* YesToAllPrompt::current()
{
    static UnansweredPrompt fallback;
    return installed() ? installed() : &fallback;
}

// The prompt is not owned and must stay alive while installed; null brings the fallback back.
void YesToAllPrompt::install(YesToAllPrompt* prompt) { installed() = prompt; }
