#pragma once

#include "project/ProjectHost.h"

class CEditorApp;

// What the project document asks of the editor: its settings, the
// prompt-before-saving switch, page documents from the page template, the
// palette and Run's start page on the main frame.
class CEditorProjectHost : public ProjectHost
{
public:
    explicit CEditorProjectHost(CEditorApp& app) : m_app(app) {}

    ProjectSettingsValues& projectSettings() override;
    bool promptBeforeSaving() const override;
    void setPromptBeforeSaving(bool on) override;
    CDocPage* createPageDocument(bool visible) override;
    void buildObjectPalette() override;
    void setRunPageInfo(const QString& name, int width, int height) override;
    bool saveProjectAs(CDocProject& project) override;
    void takeControlList(ProjectControlList& list) override;
    bool editSummary(KesSummaryInfo& info) override;
    void beginWaitCursor() override;
    void endWaitCursor() override;
    // The Object Editor's Variables tab follows the open project.
    void projectDestroyed(CDocProject* project) override;

private:
    CEditorApp& m_app;
};
