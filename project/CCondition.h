#pragma once

#include "project/CToDoList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CAppletDataWriter;

// One condition of an event: the text the user wrote, its applet form, and
// the actions run when it holds (Then) and when it does not (Else).
class CCondition
{
public:
    // Compiles the text.
    explicit CCondition(const QString& text);
    // Takes the compiled form as given (read from the stored lines).
    CCondition(const QString& text, const QString& compiled);
    CCondition(const CCondition&) = delete;
    CCondition& operator=(const CCondition&) = delete;

    // The validator's braced output when the text passes, else the text itself.
    static QString CompileText(const QString& text);
    void SetText(const QString& text);

    CToDoList* GetList(bool thenList) const { return thenList ? m_pThen.get() : m_pElse.get(); }
    // Replaces the Then or Else list (null removes it); the condition owns the new one.
    void SetList(bool thenList, CToDoList* list);
    void SetThenList(CToDoList* list) { SetList(true, list); }
    void SetElseList(CToDoList* list) { SetList(false, list); }
    void AddStoredAction(bool thenList, const QString& stored, const QString& display, const QString& classId);
    void AddAction(const QString& object, const QString& member, const QString& value, const QString& classId);
    void WriteList(bool thenList, QStringList& lines, CAppletDataWriter* writer) const;
    int CountActions(bool thenList, bool enabledOnly) const;
    bool HasActions() const { return CountActions(true, false) + CountActions(false, false) > 0; }
    bool HasEnabledActions() const { return CountActions(true, true) + CountActions(false, true) > 0; }

    QString m_strText;
    QString m_strCompiled;
    bool m_bDefault = false;
    bool m_bEnabled = true;
    // Shown expanded in the object tree (kept while the project is open).
    bool m_bExpanded = true;

private:
    CToDoList* ensureList(bool thenList);

    std::unique_ptr<CToDoList> m_pThen;
    std::unique_ptr<CToDoList> m_pElse;
};

// The conditions of one event, in order; owns them.
class CConditionList : public QList<CCondition*>
{
public:
    CConditionList() = default;
    CConditionList(const CConditionList&) = delete;
    CConditionList& operator=(const CConditionList&) = delete;
    ~CConditionList() { DeleteAll(); }

    void DeleteAll();
    // The first condition whose text is exactly `text`, and its position; null when none.
    CCondition* Find(const QString& text, int* position = nullptr) const;
};
