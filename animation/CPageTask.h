#pragma once

#include <QString>

class CDocAnimator;

// An undoable edit of an animation. Tasks hold no pointers into the
// animation: they find objects again by id, effects by name and timeline
// events by frame, so a task stays valid while other tasks delete and
// restore what it names. A task that finds nothing does nothing.
class CTask
{
public:
    virtual ~CTask() = default;
    // Performs the edit (also for Redo); `hints` asks for the view hints the task sends.
    virtual void Do(CDocAnimator& document, bool hints) = 0;
    virtual void Undo(CDocAnimator& document) = 0;
    // True when this task would change nothing and need not be recorded.
    virtual bool IsEmpty(CDocAnimator& document, const CTask* current) const = 0;
    // The caption for the Edit menu.
    virtual QString GetName() const = 0;
    virtual bool CanRedo() const { return true; }
    virtual bool CanUndo() const { return true; }
};

// The base of every task of the animator: keeps the caption.
class CPageTask : public CTask
{
public:
    QString GetName() const override { return m_name; }

protected:
    CPageTask() = default;
    explicit CPageTask(int captionId);
    explicit CPageTask(const QString& caption) : m_name(caption) {}

    QString m_name;
};
