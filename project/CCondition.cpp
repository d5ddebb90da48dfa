/*
 * Keeps a condition's text and compiled form in step and hands its actions to a Then and an Else
 * list. SetText and the constructor with one argument go through CompileText, while the other
 * constructor takes both strings as they are. The lists are made when the first action is added;
 * writing and counting treat a missing list as empty.
 */
#include "project/CCondition.h"

#include "project/CExprValidator.h"

CCondition::CCondition(const QString& text) : m_strText(text), m_strCompiled(CompileText(text)) {}

CCondition::CCondition(const QString& text, const QString& compiled) : m_strText(text), m_strCompiled(compiled) {}

QString CCondition::CompileText(const QString& text)
{
    CExprValidator validator;
    QString compiled = text;
    if (validator.Check(text))
        validator.GetCompiledText(compiled);
    return compiled;
}

void CCondition::SetText(const QString& text)
{
    m_strText = text;
    m_strCompiled = CompileText(text);
}

// The former list is deleted at once, so pointers got from GetList become invalid, and the list
// passed in must not be the one already held.
void CCondition::SetList(bool thenList, CToDoList* list) { (thenList ? m_pThen : m_pElse).reset(list); }

CToDoList* CCondition::ensureList(bool thenList)
{
    std::unique_ptr<CToDoList>& list = thenList ? m_pThen : m_pElse;
    if (!list)
        list = std::make_unique<CToDoList>();
    return list.get();
}

void CCondition::AddStoredAction(bool thenList, const QString& stored, const QString& display, const QString& classId)
{
    ensureList(thenList)->AddStored(stored, display, classId);
}

void CCondition::AddAction(const QString& object, const QString& member, const QString& value, const QString& classId)
{
    // New actions go to the Then list; the Else list is filled through AddStoredAction or SetList.
    ensureList(true)->AddAction(object, member, value, classId);
}

void CCondition::WriteList(bool thenList, QStringList& lines, CAppletDataWriter* writer) const
{
    if (CToDoList* list = GetList(thenList))
        list->Write(lines, writer);
}

int CCondition::CountActions(bool thenList, bool enabledOnly) const
{
    CToDoList* list = GetList(thenList);
    if (!list)
        return 0;
    return enabledOnly ? list->CountEnabled() : int(list->size());
}

// --- CConditionList ---

void CConditionList::DeleteAll()
{
    // QList does not delete what its pointers refer to, so the conditions are destroyed before the
    // list is emptied.
    qDeleteAll(*this);
    clear();
}

CCondition* CConditionList::Find(const QString& text, int* position) const
{
    for (int i = 0; i < size(); ++i)
        if (at(i)->m_strText == text) {
            // The position stays untouched when no condition matches.
            if (position)
                *position = i;
            return at(i);
        }
    return nullptr;
}
