#pragma once

#include <QList>
#include <QString>

// Message box styles and answers, with the values the message texts' callers use.
enum MessageStyle : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_BUTTONMASK = 0xF,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON2 = 0x100,
};
enum MessageAnswer : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows a message and returns the answer. The programs install a dialog-based
// service; tests install RecordingMessageService.
class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual int show(const QString& text, unsigned style, const QString& caption) = 0;

    // The service in use (never null: a logging one answers with the first button
    // when nothing else is installed).
    static MessageService* current();
    // Installs `service` (not owned); null restores the logging default.
    static void install(MessageService* service);
};

namespace Messages {
// Shows string-table message `id` with "%1"/"%2" filled in.
int box(int id, unsigned style = MB_OK, const QString& a1 = QString(), const QString& a2 = QString());
int boxText(const QString& text, unsigned style = MB_OK);
// The caption message boxes carry (the program's name).
void setCaption(const QString& caption);
QString caption();
// The answer a box would give if the user just pressed Enter.
int defaultAnswer(unsigned style);
}

// Records every message and answers from a queue (then the default answer).
class RecordingMessageService : public MessageService
{
public:
    struct Shown {
        QString text;
        unsigned style;
    };
    RecordingMessageService() { MessageService::install(this); }
    ~RecordingMessageService() override { MessageService::install(nullptr); }

    int show(const QString& text, unsigned style, const QString& caption) override;

    QList<Shown> shown;
    QList<int> answers;
    int fallbackAnswer = 0; // 0: the box's default button
    QStringList texts() const;
};
