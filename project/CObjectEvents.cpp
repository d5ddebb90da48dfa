/*
 * Manages the conditions of one event, each with a then list and an else list of actions, and
 * writes them out as text. Conditions are addressed by their text through Find, so calls that name
 * an unknown condition change nothing. The event owns its conditions and deletes those it removes.
 * Write has two forms, one that records everything and one for the applet that leaves out
 * conditions without actions to write.
 */
#include "project/CObjectEvents.h"

#include "project/CExprValidator.h"
#include "project/EventStrings.h"

namespace {
QString tf(bool b) { return b ? QStringLiteral("T") : QStringLiteral("F"); }
}

// --- CObjectEvents ---

CToDoList* CObjectEvents::GetActionList(const QString& condition, bool thenList) const
{
    CCondition* c = m_conditions.Find(condition);
    return c ? c->GetList(thenList) : nullptr;
}

// Takes the first condition that has a list at all and prefers its then list. When nothing is
// found, both output parameters keep their old values.
CToDoList* CObjectEvents::GetFirstActionList(QString& condition, bool& thenList) const
{
    for (CCondition* c : m_conditions) {
        if (c->GetList(true) || c->GetList(false)) {
            condition = c->m_strText;
            thenList = c->GetList(true) != nullptr;
            return c->GetList(thenList);
        }
    }
    return nullptr;
}

bool CObjectEvents::HasActions() const
{
    for (const CCondition* c : m_conditions)
        if (c->HasActions())
            return true;
    return false;
}

int CObjectEvents::CountConditionsWithEnabledActions() const
{
    int n = 0;
    for (const CCondition* c : m_conditions)
        n += c->HasEnabledActions() ? 1 : 0;
    return n;
}

void CObjectEvents::SetActionList(const QString& condition, bool thenList, CToDoList* list)
{
    if (CCondition* c = m_conditions.Find(condition))
        c->SetList(thenList, list);
    else
        delete list; // handed over, but nothing takes it
}

void CObjectEvents::GetConditionNames(QStringList& names) const
{
    for (const CCondition* c : m_conditions)
        names << c->m_strText;
}

// Duplicates are not checked for; a second condition with the same text is simply appended.
void CObjectEvents::AddCondition(const QString& text, bool enabled, const QString* compiled)
{
    auto* c = compiled ? new CCondition(text, *compiled) : new CCondition(text);
    c->m_bEnabled = enabled;
    m_conditions.append(c);
}

void CObjectEvents::AddDoAlways()
{
    auto* c = new CCondition(EventStrings::DoAlways());
    c->m_bDefault = true;
    m_conditions.append(c);
}

void CObjectEvents::AddAction(const QString& condition, bool thenList, const QString& stored, const QString& display,
                              const QString& classId)
{
    if (CCondition* c = m_conditions.Find(condition))
        c->AddStoredAction(thenList, stored, display, classId);
}

// Relies on AddDoAlways having been called before; without that condition the action is dropped
// silently.
void CObjectEvents::AddDefaultAction(const QString& object, const QString& member, const QString& value, const QString& classId)
{
    if (CCondition* c = m_conditions.Find(EventStrings::DoAlways()))
        c->AddAction(object, member, value, classId);
}

void CObjectEvents::RemoveCondition(const QString& text)
{
    int position = -1;
    if (m_conditions.Find(text, &position))
        delete m_conditions.takeAt(position);
}

void CObjectEvents::SetConditionText(const QString& oldText, const QString& newText)
{
    if (CCondition* c = m_conditions.Find(oldText))
        c->SetText(newText);
}

// `texts` is both the new order and the list of what to keep. With conditions A, B, C and texts C,
// A, the C moves to the front, A already stands at place 1, and B is left behind the placed ones
// and deleted. Texts that match nothing are skipped.
void CObjectEvents::ReorderConditions(const QStringList& texts)
{
    int current = 0;
    for (const QString& text : texts) {
        // Looking from the current place on keeps conditions already placed
        // where they are, even when two conditions share a text.
        int found = -1;
        for (int i = current; i < m_conditions.size() && found < 0; ++i)
            if (m_conditions.at(i)->m_strText == text)
                found = i;
        if (found < 0)
            continue;
        if (found != current)
            m_conditions.insert(current, m_conditions.takeAt(found));
        ++current;
    }
    while (m_conditions.size() > current)
        delete m_conditions.takeLast();
}

bool CObjectEvents::CopyContentFiles(const QString& sourceProjectPath)
{
    bool any = false;
    // The copy call stands to the left of ||, so that it runs for each list even after an earlier
    // one has returned true.
    for (const CCondition* c : m_conditions)
        for (bool thenList : {true, false})
            if (CToDoList* list = c->GetList(thenList))
                any = list->CopyContentFiles(sourceProjectPath) || any;
    return any;
}

void CObjectEvents::Write(QStringList& lines, CAppletDataWriter* writer) const
{
    if (!writer) {
        // Built by joining: texts holding "%" must reach the lines unchanged.
        const QChar sep = QLatin1Char(';');
        // The name here and the condition text below stand last on their lines, so a semicolon in
        // them cannot shift the fields before. Both counts precede the actions, in the order then,
        // else, which the two WriteList calls must keep.
        lines << QString::number(m_conditions.size()) + sep + tf(m_bEnabled) + sep + m_strName;
        for (const CCondition* c : m_conditions) {
            lines << QString::number(c->CountActions(true, false)) + sep + QString::number(c->CountActions(false, false)) + sep +
                         tf(c->m_bEnabled) + sep + c->m_strText;
            lines << c->m_strCompiled;
            c->WriteList(true, lines, nullptr);
            c->WriteList(false, lines, nullptr);
        }
        return;
    }
    for (const CCondition* c : m_conditions) {
        const int t = c->CountActions(true, true);
        const int e = c->CountActions(false, true);
        if (t == 0 && e == 0)
            continue;
        // The number covers the condition line as well as the actions: 2 then and 1 else actions
        // give 4 here and "2 1" at the end of the next line.
        lines << QStringLiteral("Event ") + m_strName + QLatin1Char(' ') + QString::number(t + e + 1) + QLatin1Char('\n');
        // The unconditional entry is recognised by its text, not by m_bDefault, and gets the
        // constant {T} in place of its stored compiled text.
        const bool always = c->m_strText.compare(EventStrings::DoAlways(), Qt::CaseInsensitive) == 0;
        lines << QStringLiteral("  ?") + (always ? QStringLiteral("{T}") : c->m_strCompiled) + QLatin1Char(' ') + QString::number(t) +
                     QLatin1Char(' ') + QString::number(e) + QLatin1Char('\n');
        c->WriteList(true, lines, writer);
        c->WriteList(false, lines, writer);
    }
}
