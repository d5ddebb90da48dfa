#pragma once

#include <QList>
#include <QString>

#include <QSet>

class CommandTarget;
class CTask;
class Document;

// The undo list of one document: the tasks in order, the first done-count
// of them done, the rest undone and waiting to be redone. The list owns its
// tasks; the owner document is handed to every task and has its modified
// flag set by recorded edits.
class CTaskList
{
public:
    CTaskList() = default;
    ~CTaskList();
    CTaskList(const CTaskList&) = delete;
    CTaskList& operator=(const CTaskList&) = delete;

    void SetOwner(Document* owner) { m_pOwner = owner; }
    Document* owner() const { return m_pOwner; }

    // Records a new task, dropping the redo tail; performs it when `perform`
    // (false when the edit is already on the screen). A task that would
    // change nothing is performed but not recorded while something can be
    // undone. The list owns the task in every case.
    void AddTask(CTask* task, bool perform);
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    QString GetUndoName() const;
    QString GetRedoName() const;
    void RemoveAll();
    // Drops every task, done or undone, that keeps the event texts of one of
    // the objects; the others keep their order and state.
    void RemoveTasksKeepingEventTextsOf(const QSet<quint32>& objects);

    int count() const { return int(m_tasks.size()); }
    int doneCount() const { return m_nDone; }

    // Edit/Undo and Edit/Redo with their menu texts, handled by `target` on this list.
    void AttachCommands(CommandTarget& target);
    // The Edit menu texts for the current state ("&Undo Move \tCtrl+Z").
    QString UndoMenuText() const;
    QString RedoMenuText() const;

private:
    CTask* current() const { return m_nDone > 0 ? m_tasks[m_nDone - 1] : nullptr; }
    CTask* next() const { return m_nDone < m_tasks.size() ? m_tasks[m_nDone] : nullptr; }

    QList<CTask*> m_tasks;
    int m_nDone = 0;
    Document* m_pOwner = nullptr;
};
