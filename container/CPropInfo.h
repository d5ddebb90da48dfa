#pragma once

#include "platform/com/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

// The description of one property or method of a page object, for the
// editors: its id, where it is offered, which value helper edits it, its
// allowed values and its current value.
class CPropInfo
{
public:
    enum Usage { UsageInspector = 1, UsageToDoTarget = 16, UsageBoth = 17 };

    int m_id = 0;
    int m_usage = 0;
    int m_helperKind = 0;
    QString m_strName;
    QStringList m_valueNames;
    QList<quint32> m_valueIds;
    QString m_strValue;
    Variant m_value;
    bool m_hasPropertyPage = false;
    CLSID m_propertyPage;

    void SetValueNames(const QStringList& names) { m_valueNames = names; }
    void SetValueIds(const QList<quint32>& ids) { m_valueIds = ids; }
};

// Owns the descriptions it holds.
class CPropInfoArray : public QList<CPropInfo*>
{
public:
    CPropInfoArray() = default;
    CPropInfoArray(const CPropInfoArray&) = delete;
    CPropInfoArray& operator=(const CPropInfoArray&) = delete;
    ~CPropInfoArray() { qDeleteAll(*this); }
};
