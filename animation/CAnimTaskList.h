#pragma once

#include "animation/CPageTask.h"

#include <memory>
#include <vector>

#include <QString>

class CDocAnimator;

// The tasks of one document in order, with the position of the last one
// done; tasks after it are the redo tail. It also remembers which position
// matches the saved file, so that the document's modified flag says whether
// the content differs from the file after any Undo or Redo.
class CAnimTaskList
{
public:
    explicit CAnimTaskList(CDocAnimator* document = nullptr) : m_document(document) {}
    CAnimTaskList(const CAnimTaskList&) = delete;
    CAnimTaskList& operator=(const CAnimTaskList&) = delete;
    ~CAnimTaskList();

    void SetDocument(CDocAnimator* document) { m_document = document; }

    // Takes the task. `run` false records an edit that was already made;
    // `record` false performs the edit without offering it for undo. A task
    // that would change nothing after an undoable one is performed and dropped.
    void Execute(CTask* task, bool run = true, bool hints = true, bool record = true);
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    QString GetUndoName() const;
    QString GetRedoName() const;
    void RemoveAll();
    // Makes the last `count` tasks done one step of Undo and Redo, so an
    // edit recorded as several tasks (effects fitted to an object's new
    // range, then the range itself) goes back whole. Needs no redo tail.
    void JoinLast(int count);

    int GetCount() const { return int(m_tasks.size()); }
    int GetDoneCount() const { return m_done; }
    const CTask* GetCurrent() const { return m_done > 0 ? m_tasks[size_t(m_done - 1)].get() : nullptr; }

    // The current position is the content of the saved file.
    void MarkSavePoint() { m_savePoint = m_done; }
    // No position matches the file any more (an edit outside the list).
    void ForgetSavePoint() { m_savePoint = -1; }
    bool IsAtSavePoint() const { return m_savePoint == m_done; }

private:
    void DropRedoTail();

    std::vector<std::unique_ptr<CTask>> m_tasks;
    int m_done = 0;
    int m_savePoint = -1;
    CDocAnimator* m_document;
};
