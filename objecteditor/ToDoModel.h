#pragma once

#include "project/CPageTask.h"

#include <QString>
#include <QStringList>

#include <functional>

class CDocPage;
class CDrawObj;
class CToDoList;

// The text clipboard the list pages read and write. The desktop's by
// default; tests put one of their own in its place.
class TextClipboard
{
public:
    virtual ~TextClipboard() = default;
    virtual bool hasText() const = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
};

// The properties of an object that an action can set or a condition test,
// in the object's own order.
QStringList ToDoTargetProperties(CDrawObj& object);

namespace ToDoClipboard {
// Null puts the desktop clipboard back.
void SetClipboard(TextClipboard* clipboard);
TextClipboard& clipboard();

// Text taken from elsewhere is read only this far.
constexpr int kMaxLines = 1000;
constexpr int kMaxLineLength = 4096;

// Lines end at CR LF or at LF alone; a last empty line is not one.
// Lines longer than the bound, and lines past the line bound, are counted in `dropped`.
QStringList SplitLines(const QString& text, int* dropped = nullptr);
QStringList ReadClipboardLines(int* dropped = nullptr);
// Every line followed by CR LF.
void PutLinesOnClipboard(const QStringList& lines);
// One message for all the lines a paste could not take (none when zero).
void ReportSkippedLines(int count);
}

class KesListCtrl;
class QEvent;

// A shortcut check for a key the list pages take themselves: Insert, Delete,
// and C, V or X with Ctrl.
bool IsListEditKey(QEvent* e);

// What a key press on a list page's list asks for. C, V and X without Ctrl
// are taken too (and do nothing), so that typing never reaches the page.
enum class ListKey { None, Insert, Delete, Copy, Paste, Cut, Taken };
ListKey ListKeyOf(QEvent* e);

// The three column widths of a list page, kept in the profile under `keys`:
// read the first time (when all three are stored), the last column taking
// the rest of the width, and written back at every resize of a shown list.
void FitListColumns(KesListCtrl& list, bool& loaded, const QStringList& keys);

// The stored lines of a to-do list (three per item), and a list made from them.
QStringList ToDoListLines(const CToDoList* list);
CToDoList* ToDoListFromLines(const QStringList& lines);

// Installs an object's to-do list for its page's undo tasks. It works on the
// model alone, so that a task undone after the Object Editor is gone still
// has something to call; the editor's page hears of each change afterwards.
class ToDoListModel : public ToDoListApplier
{
public:
    static ToDoListModel& instance();
    void ApplyToDoList(CDocPage* page, quint32 id, const QString& event, const QString& condition, bool thenList,
                       const QStringList& list, int row) override;

    // Tells the listeners that an object's conditions changed (the event name is then empty).
    void ConditionsChanged(CDocPage* page, CDrawObj* obj);

    // Told after a list was installed: the page, the object, where, and the row to select.
    using Listener = std::function<void(CDocPage*, CDrawObj*, const QString&, const QString&, bool, int)>;
    void SetListener(void* owner, Listener listener);
    void RemoveListener(void* owner);

private:
    QList<QPair<void*, Listener>> m_listeners;
};

// A condition added to an event, or a condition's text changed: undoable
// edits of the page, found again by object id and the event's name.
class CPageTaskCondition : public CPageTask
{
public:
    // `oldText` empty: `newText` is added after the condition `after`.
    CPageTaskCondition(quint32 id, const QString& event, const QString& oldText, const QString& newText, const QString& after,
                       const QString& name);
    void Do(Document* document) override;
    void Undo(Document* document) override;
    bool IsEmpty(Document*) override { return m_strOld == m_strNew; }
    QString GetName() const override { return m_strName; }
    quint32 KeptEventTextsOf() const override { return m_nId; }

private:
    quint32 m_nId;
    QString m_strEvent;
    QString m_strOld;
    QString m_strNew;
    QString m_strAfter;
    QString m_strName;
};
