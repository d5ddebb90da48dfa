#pragma once

#include "platform/MessageService.h"

#include <QString>

class QWidget;

// Message boxes on screen, parented to the program's main window.
class QtMessageService : public MessageService
{
public:
    int show(const QString& text, unsigned style, const QString& caption) override;
    // The caption of a box that names none (by default the program's display name).
    void setDefaultCaption(const QString& caption) { m_defaultCaption = caption; }

private:
    QString m_defaultCaption;
};
