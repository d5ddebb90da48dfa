#pragma once

#include "project/CCondition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class CAppletDataWriter;

// What one event of an object does: its enabled flag and its conditions.
class CObjectEvents
{
public:
    explicit CObjectEvents(const QString& name) : m_strName(name) {}

    CToDoList* GetActionList(const QString& condition, bool thenList) const;
    CToDoList* GetFirstActionList(QString& condition, bool& thenList) const;
    bool HasActions() const;
    // The number of conditions with at least one enabled action.
    int CountConditionsWithEnabledActions() const;
    void SetActionList(const QString& condition, bool thenList, CToDoList* list);
    void GetConditionNames(QStringList& names) const;
    void AddCondition(const QString& text, bool enabled, const QString* compiled);
    void AddDoAlways();
    void AddAction(const QString& condition, bool thenList, const QString& stored, const QString& display, const QString& classId);
    void AddDefaultAction(const QString& object, const QString& member, const QString& value, const QString& classId);
    void RemoveCondition(const QString& text);
    void SetConditionText(const QString& oldText, const QString& newText);
    void ReorderConditions(const QStringList& texts);
    bool CopyContentFiles(const QString& sourceProjectPath);
    // The stored form (no writer) or the applet form of the event.
    void Write(QStringList& lines, CAppletDataWriter* writer) const;

    bool m_bEnabled = true;
    // Shown expanded in the object tree (kept while the project is open).
    bool m_bExpanded = true;
    QString m_strName;
    CConditionList m_conditions;
};
