/*
 * Carries out and reverses edits to the project: setting an item's property, deleting a page and
 * pasting one. Deleting and pasting mirror each other over the same two page commands. Taking an
 * item out fills m_nIndex and m_dependents, and a later insertion hands both back, so the removal
 * has to come first.
 */
#include "project/CProjectTask.h"

#include "platform/StringTable.h"
#include "project/CDocProject.h"
#include "project/CProjItemPage.h"
#include "project/PageStrings.h"

namespace {
// Null for a null project or one that does not derive from ProjectPageCommands; each caller tests
// for this and then does nothing.
ProjectPageCommands* commandsOf(CDocProject* project) { return dynamic_cast<ProjectPageCommands*>(project); }
}

CProjTaskSetProperty::CProjTaskSetProperty(ObjectPropertySetter* setter, quint32 itemId, const QString& property,
                                           const QString& newValue, const QString& oldValue)
    : m_change(setter, itemId, property, newValue, oldValue)
{
}

void CProjTaskSetProperty::Do(Document* document)
{
    // The null page tells the change that its id belongs to a project item.
    if (auto* project = dynamic_cast<CDocProject*>(document))
        m_change.Apply(project, nullptr, false);
}

void CProjTaskSetProperty::Undo(Document* document)
{
    if (auto* project = dynamic_cast<CDocProject*>(document))
        m_change.Apply(project, nullptr, true);
}

CProjTaskDeletePage::CProjTaskDeletePage(CProjItemPage* item, CDocProject* project)
    : CProjectTask(project), m_pItem(item), m_strName(StringTable::text(PageStrings::IDS_TASK_DELETE))
{
}

void CProjTaskDeletePage::Do(Document*)
{
    if (ProjectPageCommands* commands = commandsOf(m_pProject); commands && m_pItem)
        m_nIndex = commands->RemovePageItem(m_pItem, m_dependents);
}

void CProjTaskDeletePage::Undo(Document*)
{
    if (ProjectPageCommands* commands = commandsOf(m_pProject); commands && m_pItem)
        commands->InsertPageItem(m_pItem, m_nIndex, m_dependents);
}

bool CProjTaskDeletePage::CanRedo() const { return m_pItem && !m_pItem->GetDocument(); }

CProjTaskPastePage::CProjTaskPastePage(CDocProject* project)
    : CProjectTask(project), m_strName(StringTable::text(PageStrings::IDS_TASK_PASTE))
{
}

void CProjTaskPastePage::Do(Document*)
{
    ProjectPageCommands* commands = commandsOf(m_pProject);
    if (!commands)
        return;
    // Only a run without a stored index reads the clipboard. After an undo the index is set, so
    // redo puts back the same item, whatever the clipboard holds by then.
    if (m_pItem && m_nIndex != -1)
        commands->InsertPageItem(m_pItem, m_nIndex, m_dependents);
    else
        m_pItem = commands->PastePageFromClipboard();
}

void CProjTaskPastePage::Undo(Document*)
{
    if (ProjectPageCommands* commands = commandsOf(m_pProject); commands && m_pItem)
        m_nIndex = commands->RemovePageItem(m_pItem, m_dependents);
}

bool CProjTaskPastePage::CanUndo() const { return m_pItem && !m_pItem->GetDocument(); }
