/*
 * Keeps the undo history as one list split by m_nDone: tasks before that position are done, those
 * from it on can be redone. Adding a task cuts off the redo part, and undo and redo move the
 * position by one. The list owns its tasks and deletes them without undoing them.
 */
#include "project/CTaskList.h"

#include "platform/StringTable.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/Document.h"
#include "project/CTask.h"
#include "project/PageStrings.h"
#include "project/ProjectHost.h"

CTaskList::~CTaskList() { RemoveAll(); }

// Takes ownership, and may delete the task before returning, so the caller must not rely on the
// pointer afterwards. With perform false, the edit is recorded without being run.
void CTaskList::AddTask(CTask* task, bool perform)
{
    if (!task)
        return;
    // With five tasks and m_nDone at 3, the last two go. This happens before the test for an empty
    // task, so even a dropped task ends the chance to redo.
    while (m_nDone < m_tasks.size())
        delete m_tasks.takeLast();
    if (CanUndo() && task->IsEmpty(m_pOwner)) {
        if (perform)
            task->Do(m_pOwner);
        delete task;
        return;
    }
    m_tasks.append(task);
    ++m_nDone;
    if (perform)
        task->Do(m_pOwner);
    if (m_pOwner)
        m_pOwner->SetModifiedFlag(true);
}

// The count is tested first, so current() is not asked for a task when none is done.
bool CTaskList::CanUndo() const { return m_nDone > 0 && current()->CanUndo(); }

bool CTaskList::CanRedo() const { return m_nDone < m_tasks.size() && next()->CanRedo(); }

// Undoing never clears the modified flag: edits that are not recorded (and
// those before the last save) stay unsaved whatever the list holds.
void CTaskList::Undo()
{
    if (!CanUndo())
        return;
    CTask* task = current();
    --m_nDone;
    task->Undo(m_pOwner);
}

void CTaskList::Redo()
{
    if (!CanRedo())
        return;
    CTask* task = next();
    ++m_nDone;
    task->Do(m_pOwner);
    if (m_pOwner)
        m_pOwner->SetModifiedFlag(true);
}

QString CTaskList::GetUndoName() const { return CanUndo() ? current()->GetName() : QString(); }

QString CTaskList::GetRedoName() const { return CanRedo() ? next()->GetName() : QString(); }

void CTaskList::RemoveAll()
{
    while (!m_tasks.isEmpty())
        delete m_tasks.takeLast();
    m_nDone = 0;
}

void CTaskList::RemoveTasksKeepingEventTextsOf(const QSet<quint32>& objects)
{
    if (objects.isEmpty())
        return;
    // Going backwards keeps the indexes still to be visited valid after a removal.
    for (int i = int(m_tasks.size()) - 1; i >= 0; --i) {
        if (!objects.contains(m_tasks[i]->KeptEventTextsOf()))
            continue;
        delete m_tasks.takeAt(i);
        // Removing a done task moves the split down: with m_nDone at 2, taking out index 1 leaves
        // 1, while taking out index 3 leaves 2.
        if (i < m_nDone)
            --m_nDone;
    }
}

QString CTaskList::UndoMenuText() const
{
    return StringTable::format(StringTable::text(PageStrings::IDS_UNDO_MENU), GetUndoName());
}

QString CTaskList::RedoMenuText() const
{
    return StringTable::format(StringTable::text(PageStrings::IDS_REDO_MENU), GetRedoName());
}

// The handlers capture this, so the list must live as long as the target can call them.
void CTaskList::AttachCommands(CommandTarget& target)
{
    target.onCommand(ID_EDIT_UNDO, [this] {
        ProjectWaitCursor wait;
        Undo();
    });
    target.onCommand(ID_EDIT_REDO, [this] {
        ProjectWaitCursor wait;
        Redo();
    });
    target.onUpdate(ID_EDIT_UNDO, [this](CmdUI& ui) {
        ui.SetText(UndoMenuText());
        ui.Enable(CanUndo());
    });
    target.onUpdate(ID_EDIT_REDO, [this](CmdUI& ui) {
        ui.SetText(RedoMenuText());
        ui.Enable(CanRedo());
    });
}
