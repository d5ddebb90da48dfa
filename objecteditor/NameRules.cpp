/*
 * Checks proposed names for objects and pages, answering with the string id of the message that
 * refuses the name, or 0 when it is accepted. Syntax is tested first, then clashes with names
 * already in use, and the first failure decides the answer.
 */
#include "objecteditor/NameRules.h"

#include "platform/StringTable.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObjList.h"
#include "project/PageStrings.h"

namespace {
using namespace PageStrings;

// The model's checks answer with a message text; the id is the entry that has that text.
int idOfMessage(const QString& message)
{
    // Matches by displayed text, so the model must take its messages from the same string table.
    // Text that matches none falls back to the bad-character id, so the refusal is not lost.
    for (int id : {IDS_NAME_EMPTY, IDS_NAME_TOO_LONG, IDS_NAME_STARTS_WITH_DIGIT, IDS_NAME_BAD_CHARACTER,
                   IDS_NAME_USED_BY_OBJECT, IDS_NAME_USED_BY_VARIABLE, IDS_NAME_USED_BY_PAGE, IDS_NAME_USED_BY_FAMILY})
        if (StringTable::text(id) == message)
            return id;
    return IDS_NAME_BAD_CHARACTER;
}

int syntax(const QString& name)
{
    if (name.isEmpty())
        return IDS_NAME_EMPTY;
    QString message;
    return CheckObjectNameSyntax(name, &message) ? 0 : idOfMessage(message);
}
}

namespace NameRules {

int CheckObjectName(const CDocPage* page, const QString& name, const CDrawObj* named)
{
    if (const int id = syntax(name))
        return id;
    // A missing page, or one without a project, falls back to the current project; the variable
    // check is skipped only if that is null too.
    const CDocProject* project = page && page->project() ? page->project() : CDocProject::GetCurrent();
    if (project && project->IsVariableName(name))
        return IDS_NAME_USED_BY_VARIABLE;
    QString message;
    if (page && !page->objects().ValidateObjectName(name, &message, named))
        return idOfMessage(message);
    return 0;
}

int CheckPageName(CDocProject* project, const QString& name)
{
    if (const int id = syntax(name))
        return id;
    if (!project)
        return 0;
    if (project->IsPageName(name))
        return IDS_NAME_USED_BY_PAGE;
    if (project->IsVariableName(name))
        return IDS_NAME_USED_BY_VARIABLE;
    bool asFamily = false;
    bool asObject = false;
    if (project->FindNameOnPages(name, &asFamily, &asObject))
        return asObject ? IDS_NAME_USED_BY_OBJECT : asFamily ? IDS_NAME_USED_BY_FAMILY : 0;
    return 0;
}
}
