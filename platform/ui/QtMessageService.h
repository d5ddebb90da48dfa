#pragma once

#include "platform/MessageService.h"

#include <QString>

class QWidget;

// Message boxes on screen. A box belongs to the window the user is working
// in when it is raised (a dialog, a property sheet, a tool window, else the
// program's main window): it is centred on that window, and when it closes
// that window has the keyboard again, on the widget that had it, so a
// caller that opens a field for correcting the refused value types into it.
class QtMessageService : public MessageService
{
public:
    int show(const QString& text, unsigned style, const QString& caption) override;
    // The caption of a box that names none (by default the program's display name).
    void setDefaultCaption(const QString& caption) { m_defaultCaption = caption; }

    // The window a box raised now belongs to (null when the program has none).
    static QWidget* OwnerWindow();

private:
    QString m_defaultCaption;
};
