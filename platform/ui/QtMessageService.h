#pragma once

#include "platform/MessageService.h"

class QWidget;

// Message boxes on screen, parented to the program's main window.
class QtMessageService : public MessageService
{
public:
    int show(const QString& text, unsigned style, const QString& caption) override;
};
