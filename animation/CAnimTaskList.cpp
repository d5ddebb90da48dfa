/*
 * Runs edits on a document and steps back and forth through them. Execute() cuts off the undone
 * tasks, appends the new one and runs it; Undo() and Redo() move m_done by one and call the task
 * they pass. Each of these changes happens inside a TaskScope on the document. The save point is a
 * value of m_done, so whatever removes or merges tasks has to correct it too.
 */
#include "animation/CAnimTaskList.h"

#include "animation/CDocAnimator.h"
#include "animation/CPageTask.h"

namespace {

// Several tasks done and undone as one, undone last first.
class CTaskGroup : public CTask
{
public:
    explicit CTaskGroup(std::vector<std::unique_ptr<CTask>> tasks) : m_tasks(std::move(tasks)) {}
    void Do(CDocAnimator& document, bool hints) override
    {
        for (const auto& t : m_tasks)
            t->Do(document, hints);
    }
    void Undo(CDocAnimator& document) override
    {
        for (auto it = m_tasks.rbegin(); it != m_tasks.rend(); ++it)
            (*it)->Undo(document);
    }
    bool IsEmpty(CDocAnimator&, const CTask*) const override { return false; }
    QString GetName() const override { return m_tasks.back()->GetName(); }
    bool CanRedo() const override
    {
        for (const auto& t : m_tasks)
            if (!t->CanRedo())
                return false;
        return true;
    }
    bool CanUndo() const override
    {
        for (const auto& t : m_tasks)
            if (!t->CanUndo())
                return false;
        return true;
    }

private:
    std::vector<std::unique_ptr<CTask>> m_tasks;
};

}

CAnimTaskList::~CAnimTaskList()
{
    RemoveAll();
}

void CAnimTaskList::DropRedoTail()
{
    // With five tasks and three done, the last two go. A save point of 4 or 5 can then no longer
    // be reached and becomes -1, which m_done never equals.
    while (int(m_tasks.size()) > m_done)
        m_tasks.pop_back();
    if (m_savePoint > m_done)
        m_savePoint = -1;
}

void CAnimTaskList::Execute(CTask* task, bool run, bool hints, bool record)
{
    std::unique_ptr<CTask> owned(task);
    if (!owned || !m_document)
        return;
    // This comes before the test for an empty task, so even a task that is not kept ends the
    // chance to redo.
    DropRedoTail();
    if (record && CanUndo() && owned->IsEmpty(*m_document, GetCurrent())) {
        // Run outside the list: should it change anything after all, that
        // change is one no list position can undo.
        if (run)
            owned->Do(*m_document, hints);
        return;
    }
    CDocAnimator::TaskScope scope(m_document, this);
    // The list takes over ownership below, so the plain pointer is what remains for running the
    // task in both cases.
    CTask* raw = owned.get();
    if (record) {
        m_tasks.push_back(std::move(owned));
        ++m_done;
    } else {
        // The content changes with no position of the list matching it.
        m_savePoint = -1;
    }
    if (run)
        raw->Do(*m_document, hints);
    scope.Finish(true);
}

void CAnimTaskList::Undo()
{
    if (!CanUndo())
        return;
    CDocAnimator::TaskScope scope(m_document, this);
    // The index of the task to undo is the lowered count: with three done, task 2 is undone and
    // two remain.
    --m_done;
    m_tasks[size_t(m_done)]->Undo(*m_document);
    scope.Finish(false);
}

void CAnimTaskList::Redo()
{
    if (!CanRedo())
        return;
    CDocAnimator::TaskScope scope(m_document, this);
    ++m_done;
    m_tasks[size_t(m_done - 1)]->Do(*m_document, true);
    scope.Finish(true);
}

bool CAnimTaskList::CanUndo() const
{
    return m_done > 0 && m_tasks[size_t(m_done - 1)]->CanUndo();
}

bool CAnimTaskList::CanRedo() const
{
    return m_done < int(m_tasks.size()) && m_tasks[size_t(m_done)]->CanRedo();
}

QString CAnimTaskList::GetUndoName() const
{
    return CanUndo() ? m_tasks[size_t(m_done - 1)]->GetName() : QString();
}

QString CAnimTaskList::GetRedoName() const
{
    return CanRedo() ? m_tasks[size_t(m_done)]->GetName() : QString();
}

void CAnimTaskList::JoinLast(int count)
{
    if (count < 2 || count > m_done || m_done != int(m_tasks.size()))
        return;
    // Joining two of five done tasks gives first = 3, and the group becomes the fourth task. A
    // save point of 5 moves to 4, one of 4 lay inside the group and is lost, and one of 3 or less
    // stays.
    const int first = m_done - count;
    std::vector<std::unique_ptr<CTask>> parts;
    for (int i = first; i < m_done; ++i)
        parts.push_back(std::move(m_tasks[size_t(i)]));
    // The slots left empty by the moves must go before the group takes their place.
    m_tasks.resize(size_t(first));
    m_tasks.push_back(std::make_unique<CTaskGroup>(std::move(parts)));
    if (m_savePoint == m_done)
        m_savePoint = first + 1;
    else if (m_savePoint > first)
        m_savePoint = -1;
    m_done = first + 1;
}

void CAnimTaskList::RemoveAll()
{
    while (!m_tasks.empty())
        m_tasks.pop_back();
    m_done = 0;
    m_savePoint = -1;
}
