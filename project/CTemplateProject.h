#pragma once

#include "platform/ui/DocTemplate.h"

// Template of project documents; stores each document's frame in it before
// the first view update so the document can reach its own window.
class CTemplateProject : public DocTemplate
{
public:
    static constexpr int kResourceId = 128;
    static QString DocString();
    explicit CTemplateProject(FrameFactory frames = {});
    void InitialUpdateFrame(QWidget* frame, Document* doc, bool makeVisible = true) override;
};

// Template of page documents: pages have no files of their own.
class CTemplatePage : public DocTemplate
{
public:
    static constexpr int kResourceId = 129;
    explicit CTemplatePage(FrameFactory frames = {});
    void InitialUpdateFrame(QWidget* frame, Document* doc, bool makeVisible = true) override;
};
