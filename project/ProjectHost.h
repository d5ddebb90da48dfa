#pragma once

#include "project/ProjectSettingsValues.h"

#include <QString>

class CDocPage;
class CDocProject;
class KesSummaryInfo;
class ProjectControlList;

// What the project document needs of the application and its main frame.
// The project model never reaches the editor directly: the editor installs
// its own host; without one a plain host keeps its own settings and makes
// page documents without frames.
class ProjectHost
{
public:
    virtual ~ProjectHost() = default;

    // The project settings of the application (defaults of new projects and
    // the values of the open project).
    virtual ProjectSettingsValues& projectSettings() { return m_settings; }

    // The prompt-before-saving switch: documents ask before saving only while it is set.
    virtual bool promptBeforeSaving() const { return m_bPrompt; }
    virtual void setPromptBeforeSaving(bool on) { m_bPrompt = on; }

    // A new empty page document from the page template, with its frame and
    // views when `visible`; null when none could be made.
    virtual CDocPage* createPageDocument(bool visible);
    // Closes an open page as its frame's close would (the page saves itself
    // into the scratch file first).
    virtual void closePageDocument(CDocPage* doc);
    // Throws away a page document whose attaching failed, with its half-built frame.
    virtual void destroyPageDocument(CDocPage* doc);

    // The main frame's object palette is rebuilt for the project's controls.
    virtual void buildObjectPalette() {}
    // The start page that Project/Run shows.
    virtual void setRunPageInfo(const QString& name, int width, int height)
    {
        Q_UNUSED(name) Q_UNUSED(width) Q_UNUSED(height)
    }
    // The closing project hands its control classes to the main frame.
    virtual void takeControlList(ProjectControlList& list) { Q_UNUSED(list) }
    // The File/Summary sheet on the project's summary information; true when
    // the user accepted it (the sheet has written its values back).
    virtual bool editSummary(KesSummaryInfo& info) { Q_UNUSED(info) return false; }
    // A project that has never been saved is given its file through Save As;
    // false when the user cancelled or the save failed.
    virtual bool saveProjectAs(CDocProject& project) { Q_UNUSED(project) return false; }
    // A project document was made or is going: the application keeps its
    // current-project state (running compile helpers, the Object Editor) in step.
    virtual void projectCreated(CDocProject* project) { Q_UNUSED(project) }
    virtual void projectDestroyed(CDocProject* project) { Q_UNUSED(project) }
    virtual void beginWaitCursor() {}
    virtual void endWaitCursor() {}

    // The host in use (never null). `install` does not take ownership; null restores the plain host.
    static ProjectHost& current();
    static void install(ProjectHost* host);

private:
    ProjectSettingsValues m_settings;
    bool m_bPrompt = true;
};

// Shows the wait cursor for a scope.
class ProjectWaitCursor
{
public:
    ProjectWaitCursor() { ProjectHost::current().beginWaitCursor(); }
    ~ProjectWaitCursor() { ProjectHost::current().endWaitCursor(); }
    ProjectWaitCursor(const ProjectWaitCursor&) = delete;
    ProjectWaitCursor& operator=(const ProjectWaitCursor&) = delete;
};
