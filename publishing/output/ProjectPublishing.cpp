/*
 * Hands the open project to the publish step as an AppletProjectSource. Install registers provide,
 * which fills the source with the storages, variables and settings of the current document. The
 * two remaining conversions, to-do lists and class names, go along as callbacks, so they run
 * later, while the project must still be open.
 */
#include "publishing/output/ProjectPublishing.h"

#include "container/KesControlClass.h"
#include "container/KesObjectManager.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CVariable.h"
#include "project/ProjectHost.h"
#include "publishing/CAppletDataWriter.h"
#include "publishing/PublishOnSave.h"

#include "platform/KesString.h"

namespace {

// Reads the stored lines into a temporary object and writes them out again with the applet writer
// passed along, which selects the applet form.
QStringList toDoToApplet(const QStringList& stored, CAppletDataWriter& writer)
{
    CDrawRect scratch(0);
    scratch.ReadToDoList(stored);
    QStringList lines;
    scratch.WriteToDoList(lines, &writer);
    return lines;
}

// Gives an empty string for an empty id, a missing object manager or an unregistered class.
QString registeredClassName(const QString& clsid)
{
    if (clsid.isEmpty())
        return QString();
    KesObjectManager* manager = GetProjectObjectManager();
    const KesControlClass* record = manager ? manager->FindClass(clsid) : nullptr;
    if (!record)
        return QString();
    // The name the page objects of that class give as their type.
    return record->m_strShortName.isEmpty() ? ShortNameFromProgID(record->m_strProgId) : record->m_strShortName;
}

// Returns false, with the source untouched, when no project is open or the open one was saved
// under another path; otherwise one project's data could be published under another's name.
bool provide(const QString& projectPath, AppletProjectSource& source)
{
    CDocProject* doc = CDocProject::GetCurrent();
    if (!doc || !KesString::PathsEqual(doc->storage().path(), projectPath))
        return false;
    CProjectStorage& storage = doc->storage();
    source.project = storage.project();
    source.application = storage.application();
    source.windowRoot = storage.windowRoot();
    source.pageRoot = storage.pageRoot();
    for (const CVariable* v : doc->m_variables)
        source.variables << qMakePair(v->m_strName, v->m_strValue);
    const ProjectSettingsValues& s = ProjectHost::current().projectSettings();
    source.settings.width = s.m_nWidth;
    source.settings.height = s.m_nHeight;
    source.settings.codeBase = s.m_nCodeBase != 0;
    source.settings.codeBasePath = s.m_strCodeBasePath;
    source.settings.progressiveRendering = s.m_nProgressiveRendering != 0;
    source.settings.framesPerSecond = s.m_nFramesPerSecond;
    source.settings.startupMessage = s.m_strStartupMessage;
    source.settings.appletColor = s.m_strStartupColor;
    source.settings.statusMessage = s.m_strStatusMessage;
    source.toDoToApplet = toDoToApplet;
    source.registeredClassName = registeredClassName;
    return true;
}

} // namespace

namespace ProjectPublishing {
void Install() { SetPublishSourceProvider(provide); }
void Uninstall() { SetPublishSourceProvider({}); }
}
