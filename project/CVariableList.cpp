/*
 * Holds the project's variables as owned pointers and converts them to and from stored lines.
 * Lookup ignores case and outer blanks, while renaming and removing need the exact name, so give
 * those the name as it stands in the variable found.
 */
#include "project/CVariableList.h"

void CVariableList::DeleteAll()
{
    qDeleteAll(*this);
    clear();
}

CVariable* CVariableList::FindVariable(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (CVariable* v : *this)
        if (v->m_strName.compare(wanted, Qt::CaseInsensitive) == 0)
            return v;
    return nullptr;
}

bool CVariableList::HasVariable(const QString& name) const { return FindVariable(name) != nullptr; }

// Names are not compared here; among equal names, lookup, renaming and removal take the first.
int CVariableList::AddVariable(const QString& name, const QString& value, const QString& comment)
{
    append(new CVariable(name, value, comment));
    return int(size()) - 1;
}

bool CVariableList::RenameVariable(const QString& oldName, const QString& newName)
{
    for (CVariable* v : std::as_const(*this))
        if (v->m_strName == oldName) {
            v->m_strName = newName;
            return true;
        }
    return false;
}

void CVariableList::RemoveVariable(const QString& name)
{
    for (int i = 0; i < size(); ++i)
        if (at(i)->m_strName == name) {
            delete takeAt(i);
            return;
        }
}

QStringList CVariableList::GetTexts() const
{
    QStringList texts;
    for (const CVariable* v : *this)
        texts << v->GetText();
    return texts;
}

void CVariableList::SetFromTexts(const QStringList& texts)
{
    // The old variables are deleted first, so pointers obtained from FindVariable are invalid
    // after this call.
    DeleteAll();
    for (const QString& text : texts) {
        if (text.isEmpty())
            continue;
        auto* v = new CVariable;
        v->SetFromText(text);
        append(v);
    }
}
