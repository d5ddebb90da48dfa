// The page object's events, its "ToDo List" text forms and its references
// to other objects by name.
#include "platform/KesString.h"
#include "project/CDocPage.h"
#include "project/CDrawObj.h"
#include "project/UpdateHints.h"
#include "publishing/ControlKindTable.h"

namespace {
// Names of the two properties whose text can mention other objects. ReplaceReferences looks both
// up by name, and an object that lacks one is simply passed over.
const QString kCanBeDraggedTo = QStringLiteral("CanBeDraggedTo");
const QString kFamilyName = QStringLiteral("FamilyName");

// Splits at the first ';'; the part before is returned, the rest stays in `text`.
QString takeField(QString& text)
{
    // Without a ';' the whole text is the field and `text` becomes empty, so further calls on a
    // short line give empty fields, which the readers below take as 0 or false. "2;T;Click"
    // returns "2" and leaves "T;Click".
    const int at = int(text.indexOf(QLatin1Char(';')));
    QString head = at < 0 ? text : text.left(at);
    text = at < 0 ? QString() : text.mid(at + 1);
    return head;
}

// Removes the name from a ";"-separated list of names; true when it was there.
bool removeFromNameList(QString& value, const QString& name)
{
    KesString v(value);
    if (!v.IsTokenFound(name, Qt::CaseInsensitive))
        return false;
    if (v.ReplaceUnquotedString(name, QString(), Qt::CaseInsensitive) == 0)
        return false;
    // Taking a name out leaves its separator behind: "A;B;C" becomes ";B;C" without A, "A;B;"
    // without C and "A;;C" without B. One ';' is dropped at whichever place applies, so the list
    // gets no empty entry.
    if (!v.isEmpty()) {
        if (v.startsWith(QLatin1Char(';')))
            v.remove(0, 1);
        else if (v.endsWith(QLatin1Char(';')))
            v.chop(1);
        else if (const int doubled = int(v.indexOf(QStringLiteral(";;"))); doubled >= 0)
            v.remove(doubled, 1);
    }
    value = v;
    return true;
}
}

// Matches the name exactly, case included. The result still belongs to m_events; it survives the
// adding of further events, but not ReadToDoList, which clears them all.
CObjectEvents* CDrawObj::FindEvents(const QString& event) const
{
    for (const std::unique_ptr<CObjectEvents>& e : m_events)
        if (e->m_strName == event)
            return e.get();
    return nullptr;
}

void CDrawObj::AddEvent(const QString& event)
{
    // An event that exists keeps its conditions and actions, so callers may add the same name
    // repeatedly, as the old-format reader does for each line.
    if (FindEvents(event))
        return;
    m_events.push_back(std::make_unique<CObjectEvents>(event));
    m_events.back()->AddDoAlways();
}

// Creates a missing event without the AddDoAlways step that AddEvent takes. ReadToDoList depends
// on this: the conditions come from the stored lines, and an extra one would not match them.
void CDrawObj::SetEventEnabled(const QString& event, bool enabled)
{
    CObjectEvents* e = FindEvents(event);
    if (!e) {
        m_events.push_back(std::make_unique<CObjectEvents>(event));
        e = m_events.back().get();
    }
    e->m_bEnabled = enabled;
}

bool CDrawObj::EventHasActions(const QString& event) const
{
    CObjectEvents* e = FindEvents(event);
    return e && e->HasActions();
}

void CDrawObj::GetConditionNames(const QString& event, QStringList& names) const
{
    if (CObjectEvents* e = FindEvents(event))
        e->GetConditionNames(names);
}

// The event must already exist, through AddEvent or SetEventEnabled. For an unknown event the call
// does nothing and reports nothing, and the other methods here that forward to an event behave
// alike.
void CDrawObj::AddCondition(const QString& event, const QString& text, bool enabled, const QString* compiled)
{
    if (CObjectEvents* e = FindEvents(event))
        e->AddCondition(text, enabled, compiled);
}

void CDrawObj::RemoveCondition(const QString& event, const QString& text)
{
    if (CObjectEvents* e = FindEvents(event))
        e->RemoveCondition(text);
}

void CDrawObj::SetConditionText(const QString& event, const QString& oldText, const QString& newText)
{
    if (CObjectEvents* e = FindEvents(event))
        e->SetConditionText(oldText, newText);
}

void CDrawObj::ReorderConditions(const QString& event, const QStringList& texts)
{
    if (CObjectEvents* e = FindEvents(event))
        e->ReorderConditions(texts);
}

CToDoList* CDrawObj::GetActionList(const QString& event, const QString& condition, bool thenList) const
{
    CObjectEvents* e = FindEvents(event);
    return e ? e->GetActionList(condition, thenList) : nullptr;
}

// For an unknown event the result is null and `condition` and `thenList` keep the caller's values,
// so test the pointer before using them.
CToDoList* CDrawObj::GetFirstActionList(const QString& event, QString& condition, bool& thenList) const
{
    CObjectEvents* e = FindEvents(event);
    return e ? e->GetFirstActionList(condition, thenList) : nullptr;
}

void CDrawObj::SetActionList(const QString& event, const QString& condition, bool thenList, CToDoList* list)
{
    // The caller gives the list away: with no such event it is deleted at once, so the pointer
    // must not be used after the call unless it is fetched again.
    if (CObjectEvents* e = FindEvents(event))
        e->SetActionList(condition, thenList, list);
    else
        delete list;
}

void CDrawObj::AddAction(const QString& event, const QString& condition, bool thenList, const QString& stored, const QString& display,
                         const QString& classId)
{
    if (CObjectEvents* e = FindEvents(event))
        e->AddAction(condition, thenList, stored, display, classId);
}

void CDrawObj::AddDefaultAction(const QString& event, const QString& object, const QString& member, const QString& value,
                                const QString& classId)
{
    if (CObjectEvents* e = FindEvents(event))
        e->AddDefaultAction(object, member, value, classId);
}

bool CDrawObj::CopyActionContentFiles(const QString& sourceProjectPath)
{
    bool any = false;
    // The copy call stands before `|| any` on purpose. The other way round, the first success
    // would short-circuit the test and the files of later events would not be copied.
    for (const std::unique_ptr<CObjectEvents>& e : m_events)
        if (e->HasActions())
            any = e->CopyContentFiles(sourceProjectPath) || any;
    return any;
}

// --- the "ToDo List" lines ---

void CDrawObj::WriteToDoList(QStringList& lines, CAppletDataWriter* writer) const
{
    int count = 0;
    QStringList written;
    // Events without actions are left out, so such an event, along with its enabled flag, does not
    // come back when the list is read again. The lines are gathered in `written` because the count
    // that precedes them is known only after the loop.
    for (const std::unique_ptr<CObjectEvents>& e : m_events) {
        if (!e->HasActions())
            continue;
        e->Write(written, writer);
        count += e->CountConditionsWithEnabledActions();
    }
    if (!writer)
        lines << QString::number(count);
    lines << written;
}

void CDrawObj::ReadToDoList(const QStringList& lines)
{
    // An empty list leaves the current events untouched; they are replaced only when there is
    // something to read.
    if (lines.isEmpty())
        return;
    m_events.clear();
    const QString graphic = ControlKindTable::graphicClsid();
    const int n = int(lines.size());

    // Older lists hold one "event;object.member=value" line per action.
    if (lines[0].contains(QLatin1Char(';'))) {
        bool allRead = true;
        // "Click;Button1.Visible=True" has its marks at 5, 13 and 21, giving the event "Click",
        // object "Button1", member "Visible" and value "True". Each search starts behind the
        // previous mark, so a '.' or '=' inside the value does no harm.
        for (const QString& line : lines) {
            const int semi = int(line.indexOf(QLatin1Char(';')));
            const int dot = semi < 0 ? -1 : int(line.indexOf(QLatin1Char('.'), semi + 1));
            const int equals = dot < 0 ? -1 : int(line.indexOf(QLatin1Char('='), dot + 1));
            if (equals < 0) {
                allRead = false;
                break;
            }
            const QString event = line.left(semi);
            // The event has to exist first, as AddDefaultAction ignores unknown ones.
            AddEvent(event);
            AddDefaultAction(event, line.mid(semi + 1, dot - semi - 1), line.mid(dot + 1, equals - dot - 1), line.mid(equals + 1), graphic);
        }
        if (allRead)
            return;
    }

    // Line 0 holds a count that is not needed to read the rest.
    int i = 1;
    // Reads `count` actions at the shared position `i`, each of them a stored line, a display line
    // and perhaps a class id. False means the lines ran out.
    auto readActions = [&](const QString& event, const QString& condition, bool thenList, int count) {
        for (int k = 0; k < count; ++k) {
            // An action needs both lines i and i + 1. Moving `i` to the end on a cut-off list also
            // stops the outer loops, so a half-read action is not taken for an event header.
            if (i + 1 >= n) {
                i = n;
                return false;
            }
            const QString stored = lines[i];
            const QString display = lines[i + 1];
            i += 2;
            // Used when the next line neither starts with '{' nor is empty; that line is then left
            // for the next action, condition or event.
            QString classId = graphic;
            // An action written without a class id leaves an empty line, which belongs to it.
            if (i < n && (lines[i].startsWith(QLatin1Char('{')) || lines[i].isEmpty()))
                classId = lines[i++];
            AddAction(event, condition, thenList, stored, display, classId);
        }
        return true;
    };
    while (i < n) {
        // An event header is "conditions;enabled;name": "2;T;Click" announces two conditions for
        // the enabled event "Click". The name comes last and is whatever remains, so it may itself
        // hold a ';'.
        QString rest = lines[i++];
        const int conditions = takeField(rest).toInt();
        const bool enabled = takeField(rest) == QLatin1String("T");
        const QString event = rest;
        SetEventEnabled(event, enabled);
        for (int c = 0; c < conditions && i < n; ++c) {
            // A condition header is "then count;else count;enabled;text". With "2;1;T;A = 1" two
            // then-actions and one else-action follow the compiled line. The text is the unsplit
            // remainder, so a ';' in it is kept.
            QString line = lines[i++];
            const int thenCount = takeField(line).toInt();
            const int elseCount = takeField(line).toInt();
            const bool conditionEnabled = takeField(line) == QLatin1String("T");
            const QString text = line;
            const QString compiled = i < n ? lines[i] : QString();
            // Steps over the compiled line even at the end of the list; readActions copes with a
            // position past the end.
            ++i;
            // The condition must be added before its actions, which are filed under its text.
            AddCondition(event, text, conditionEnabled, &compiled);
            if (!readActions(event, text, true, thenCount) || !readActions(event, text, false, elseCount))
                break;
        }
    }
}

// --- references ---

bool CDrawObj::ReplaceReferences(int kind, const QString& oldName, const QString& newName)
{
    // Kind 0 and the delete marker as new name both mean that the object is going away. References
    // are then removed or marked instead of renamed.
    const bool deleting = kind == 0 || newName == DeleteMarker();
    bool changed = false;
    // Every event the object holds, listed by the control or not: a stale
    // holder must not keep a reference to a deleted object.
    QStringList names;
    for (const std::unique_ptr<CObjectEvents>& e : m_events)
        names << e->m_strName;
    for (const QString& event : std::as_const(names))
        changed = ReplaceEventReferences(!deleting, event, oldName, deleting ? DeleteMarker() : newName) || changed;

    for (const QString& property : {kCanBeDraggedTo, kFamilyName}) {
        CPropInfo info;
        if (!GetPropertyInfoByName(property, info) || info.m_strValue.isEmpty())
            continue;
        QString value = info.m_strValue;
        bool replaced = false;
        if (!deleting) {
            // Renaming replaces the name in place and leaves the separators alone, so only the
            // deleting branch has to tidy the list.
            KesString v(value);
            replaced = v.ReplaceUnquotedString(oldName, newName, Qt::CaseInsensitive) > 0;
            value = v;
        } else {
            replaced = removeFromNameList(value, oldName);
        }
        // The property is set only if its text changed, which avoids needless updates from
        // SetProperty.
        if (replaced) {
            SetProperty(info, value);
            changed = true;
        }
    }
    // Views are told once, after all events and properties are done, and only when something
    // changed.
    if (changed && m_pPage)
        m_pPage->UpdateAllViews(nullptr, UpdateHint::ObjectEventsChanged, this);
    return changed;
}

bool CDrawObj::ReplaceEventReferences(bool rename, const QString& event, const QString& oldName, const QString& newName)
{
    CObjectEvents* e = FindEvents(event);
    if (!e)
        return false;
    bool changed = false;
    CConditionList& conditions = e->m_conditions;
    // Runs from the end because takeAt shifts the entries behind `i`, which have been visited
    // already.
    for (int i = int(conditions.size()) - 1; i >= 0; --i) {
        CCondition* c = conditions.at(i);
        // When deleting, a condition that names the object goes as a whole, together with its
        // actions, since its test has lost its subject. The list holds plain pointers, so the
        // condition taken out must be deleted here.
        if (!rename && KesString(c->m_strText).IsTokenFound(oldName, Qt::CaseInsensitive)) {
            delete conditions.takeAt(i);
            changed = true;
            continue;
        }
        // ReplaceName is called before `|| changed`, so both lists are processed even after a
        // change was found.
        for (bool thenList : {true, false})
            if (CToDoList* list = c->GetList(thenList))
                changed = list->ReplaceName(rename, oldName, newName) || changed;
        if (rename) {
            KesString text(c->m_strText);
            if (text.ReplaceUnquotedString(oldName, newName, Qt::CaseInsensitive) > 0) {
                c->SetText(text);
                changed = true;
            }
        }
    }
    return changed;
}

bool CDrawObj::ReferencesName(const QString& name) const
{
    // An object using its own name does not count as a reference to another object, and an empty
    // name refers to nothing.
    if (name.isEmpty() || GetName().compare(name, Qt::CaseInsensitive) == 0)
        return false;
    for (const std::unique_ptr<CObjectEvents>& e : m_events)
        if (EventReferencesName(e->m_strName, name))
            return true;
    CPropInfo info;
    auto* self = const_cast<CDrawObj*>(this); // the member lookup is not const, but only reads
    return self->GetPropertyInfoByName(kCanBeDraggedTo, info) && !info.m_strValue.isEmpty() &&
           KesString(info.m_strValue).IsTokenFound(name, Qt::CaseInsensitive);
}

// Looks in the condition's text first, then in its then and else lists, and stops at the first
// hit. A null list is skipped. Names match without regard to case, as in ReplaceEventReferences.
bool CDrawObj::EventReferencesName(const QString& event, const QString& name) const
{
    CObjectEvents* e = FindEvents(event);
    if (!e)
        return false;
    for (const CCondition* c : e->m_conditions) {
        if (KesString(c->m_strText).IsTokenFound(name, Qt::CaseInsensitive))
            return true;
        for (bool thenList : {true, false})
            if (CToDoList* list = c->GetList(thenList))
                if (list->References(name))
                    return true;
    }
    return false;
}

void CDrawObj::RefreshActions(CDocPage* page)
{
    for (const std::unique_ptr<CObjectEvents>& e : m_events)
        RefreshEventActions(page, e->m_strName);
}

void CDrawObj::RefreshEventActions(CDocPage* page, const QString& event)
{
    if (CObjectEvents* e = FindEvents(event))
        for (CCondition* c : e->m_conditions)
            if (CToDoList* list = c->GetList(true))
                list->Refresh(page);
}
