#pragma once

#include <QString>

#include <functional>

struct AppletProjectSource;

// The publish-on-save step, run by each successful project save after the
// project data are written and before the file is committed. With flag 1 it
// writes the applet data file and the HTML page and regenerates the cabinet
// directive file; any other flag does nothing. Its result is not used: a
// failure is logged and never fails the save.
int PublishOnSave(const QString& projectPath, int flag);

// Replaces the step (tests watch when and how often a save runs it); an
// empty function restores the step itself.
using PublishOnSaveHook = std::function<int(const QString& projectPath, int flag)>;
void SetPublishOnSaveHook(PublishOnSaveHook hook);

// How the step reaches the open project. The project model sits above
// publishing, so the layer that knows both installs this (see
// publishing/output/ProjectPublishing.h); false when no project is open.
using PublishSourceProvider = std::function<bool(const QString& projectPath, AppletProjectSource& source)>;
void SetPublishSourceProvider(PublishSourceProvider provider);

// The step itself for a given source: data file and page, then the
// directive file. Returns the writer's result, or 0 when the output files
// could not be opened.
int PublishProject(const QString& projectPath, const AppletProjectSource& source);
