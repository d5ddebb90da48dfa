#pragma once

#include "platform/ui/Document.h"

// A page of the open project, edited in the project's scratch file.
class CDocPage : public Document
{
public:
    CDocPage();
    ~CDocPage() override;
};
