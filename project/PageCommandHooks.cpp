/*
 * Holds the process-wide hooks pointer, with a plain object standing in while none is installed,
 * and provides the default scan that collects file names from a to-do text.
 */
#include "project/PageCommandHooks.h"

#include "platform/KesString.h"
#include "project/CCondition.h"
#include "project/CDrawObj.h"
#include "project/CObjectEvents.h"
#include "project/CToDoList.h"

namespace {
PageCommandHooks* g_installed = nullptr;
}

PageCommandHooks& PageCommandHooks::current()
{
    static PageCommandHooks plain;
    return g_installed ? *g_installed : plain;
}

void PageCommandHooks::install(PageCommandHooks* hooks) { g_installed = hooks; }

QStringList PageCommandHooks::toDoContentFiles(const QStringList& toDoLines)
{
    QStringList files;
    if (toDoLines.isEmpty())
        return files;
    // A temporary object serves as the parser: ReadToDoList fills its events, whose then and else
    // lists are both searched before it goes out of scope.
    CDrawRect actions(0);
    actions.ReadToDoList(toDoLines);
    for (const auto& event : actions.events())
        for (const CCondition* condition : event->m_conditions)
            for (bool thenList : {true, false})
                if (const CToDoList* list = condition->GetList(thenList))
                    for (const CToDoItem* item : *list)
                        if (item->m_strMember.compare(QLatin1String("filename"), Qt::CaseInsensitive) == 0
                            && !item->m_strValue.trimmed().isEmpty())
                            files.append(KesString(item->m_strValue).Unquote());
    // Two actions naming the same file yield one entry, at the position of its first mention.
    files.removeDuplicates();
    return files;
}
