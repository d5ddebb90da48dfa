#pragma once

#include "project/CVariable.h"

#include <QList>
#include <QString>
#include <QStringList>

// The project's variables, in the order they were added. Owns its elements.
class CVariableList : public QList<CVariable*>
{
public:
    CVariableList() = default;
    CVariableList(const CVariableList&) = delete;
    CVariableList& operator=(const CVariableList&) = delete;
    ~CVariableList() { DeleteAll(); }

    void DeleteAll();
    // The name trimmed of blanks, compared without regard to case.
    bool HasVariable(const QString& name) const;
    CVariable* FindVariable(const QString& name) const;
    // The new variable's position.
    int AddVariable(const QString& name, const QString& value, const QString& comment);
    // The first variable named exactly `oldName` (case included); false when there is none.
    bool RenameVariable(const QString& oldName, const QString& newName);
    void RemoveVariable(const QString& name);

    // Every variable's stored line, and a list rebuilt from such lines (empty lines are skipped).
    QStringList GetTexts() const;
    void SetFromTexts(const QStringList& texts);
};
