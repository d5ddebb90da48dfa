/*
 * Passes each message to the installed service, or to one that logs it when none is installed. box
 * looks its text up in the string table and joins boxText, which adds the shared caption and
 * returns the service's answer. The logging service, and the recording one when it has no queued
 * or fallback answer, reply through defaultAnswer.
 */
#include "platform/MessageService.h"

#include "platform/StringTable.h"

#include <QLoggingCategory>
#include <QStringList>

Q_LOGGING_CATEGORY(lcMessages, "morvane.messages", QtWarningMsg)

namespace {

class LoggingMessageService : public MessageService
{
public:
    int show(const QString& text, unsigned style, const QString&) override
    {
        qCWarning(lcMessages).noquote() << "message:" << text;
        return Messages::defaultAnswer(style);
    }
};

LoggingMessageService g_logging;
MessageService* g_current = nullptr;
QString g_caption;

}

MessageService* MessageService::current() { return g_current ? g_current : &g_logging; }
void MessageService::install(MessageService* service) { g_current = service; }

namespace Messages {

int box(int id, unsigned style, const QString& a1, const QString& a2)
{
    return boxText(StringTable::format(id, a1, a2), style);
}

int boxText(const QString& text, unsigned style) { return MessageService::current()->show(text, style, g_caption); }

void setCaption(const QString& caption) { g_caption = caption; }
QString caption() { return g_caption; }

int defaultAnswer(unsigned style)
{
    // MB_YESNO | MB_DEFBUTTON2 is 0x104: the mask leaves 0x4, the flag picks the second button,
    // and the answer is IDNO.
    const bool second = style & MB_DEFBUTTON2;
    switch (style & MB_BUTTONMASK) {
    case MB_OKCANCEL: return second ? IDCANCEL : IDOK;
    case MB_ABORTRETRYIGNORE: return second ? IDRETRY : IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return second ? IDNO : IDYES;
    case MB_RETRYCANCEL: return second ? IDCANCEL : IDRETRY;
    default: return IDOK;
    }
}

}

int RecordingMessageService::show(const QString& text, unsigned style, const QString&)
{
    shown.append({text, style});
    if (!answers.isEmpty())
        return answers.takeFirst();
    // Zero is no MessageAnswer, so it can stand for "no fallback set".
    return fallbackAnswer ? fallbackAnswer : Messages::defaultAnswer(style);
}

QStringList RecordingMessageService::texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out.append(s.text);
    return out;
}
