/*
 * Implements the members built into page objects: their names, ids, descriptions and setters.
 * Fixed name tables drive everything, an id being a base plus the position in its table. The name
 * lists are filtered by a runtime visibility flag refreshed from the control's class, whereas
 * lookups and descriptions by id work on the full tables. The Std functions describe built-in
 * members without virtual dispatch on the id query, which lets a derived class try them first and
 * then go on to its own members.
 */
#include "container/CScriptObjStd.h"

#include "container/KesControlItem.h"
#include "container/KesObjectManager.h"

namespace {
// How many leading table entries are listed even when the control is not visible at runtime:
// Create among the events; Enabled, Name and FamilyName among the properties. They count
// positions, so reordering a table changes what is listed.
const int AlwaysEvents = 1;
const int AlwaysProperties = 3;

// The id is the base plus the position: "width" sits at index 5 of the property table and gives
// 0x3005. On a miss the id is left as it was.
bool lookup(const QStringList& table, int base, const QString& name, int& id)
{
    for (int i = 0; i < table.size(); ++i) {
        if (table[i].compare(name, Qt::CaseInsensitive) == 0) {
            id = base + i;
            return true;
        }
    }
    return false;
}

// Leading-sign decimal reading as atoi does: digits after optional blanks and sign, 0 for none.
int atoiText(const QString& text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        neg = t[i++] == QLatin1Char('-');
    qint64 v = 0;
    // Stopping once the value reaches 0x80000000 keeps the 64-bit sum from overflowing on long
    // input. The limit below then fits it to int: "3000000000" gives 2147483647, "-3000000000"
    // gives -2147483648, and "12px" gives 12.
    for (; i < t.size() && t[i].isDigit() && v < 0x80000000LL; ++i)
        v = v * 10 + t[i].digitValue();
    v = qMin<qint64>(v, neg ? 0x80000000LL : 0x7FFFFFFFLL);
    return int(neg ? -v : v);
}
}

QStringList CScriptObjStd::ParseNameList(const QString& list)
{
    return list.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

const QStringList& CScriptObjStd::EventTable()
{
    static const QStringList t = ParseNameList(QStringLiteral("Create")) + ParseNameList(QStringLiteral("Hide|Show|SlideToComplete"));
    return t;
}

const QStringList& CScriptObjStd::MethodTable()
{
    // The order must follow ScriptIds: MoveAndSize at index 0 is 0x2000, SlideTo at index 1 is
    // 0x2001.
    static const QStringList t = ParseNameList(QStringLiteral("MoveAndSize|SlideTo"));
    return t;
}

const QStringList& CScriptObjStd::PropertyTable()
{
    // The order must follow ScriptIds, from Enabled at index 0 (0x3000) to Visible at index 9
    // (0x3009). An entry put in the middle would shift the ids of all later names away from their
    // constants.
    static const QStringList t = ParseNameList(QStringLiteral("Enabled|Name|FamilyName"))
        + ParseNameList(QStringLiteral("X|Y|Width|Height|HowToHide|HowToShow|Visible"));
    return t;
}

// Refreshes the flag from the class record. Without an item, a manager or a known class, the last
// value stays and is returned.
bool CScriptObjStd::UpdateVisibleAtRuntime()
{
    if (KesControlItem* item = GetControlItem()) {
        if (KesObjectManager* manager = GetProjectObjectManager())
            if (const KesControlClass* r = manager->FindClass(item->GetClsidText()))
                m_bVisibleAtRuntime = r->m_visibleAtRunTime;
    }
    return m_bVisibleAtRuntime;
}

int CScriptObjStd::GetEventNames(QStringList& names)
{
    const bool visible = UpdateVisibleAtRuntime();
    const QStringList& t = EventTable();
    for (int i = 0; i < t.size(); ++i)
        if (i < AlwaysEvents || visible)
            names.append(t[i]);
    return names.size();
}

int CScriptObjStd::GetMethodNames(QStringList& names)
{
    if (UpdateVisibleAtRuntime())
        names.append(MethodTable());
    return names.size();
}

int CScriptObjStd::GetPropertyNames(QStringList& names)
{
    const bool visible = UpdateVisibleAtRuntime();
    const QStringList& t = PropertyTable();
    for (int i = 0; i < t.size(); ++i)
        if (i < AlwaysProperties || visible)
            names.append(t[i]);
    return names.size();
}

int CScriptObjStd::GetPropertyInfos(QList<CPropInfo*>& infos)
{
    QStringList names;
    // The qualified call keeps out a derived override. Names of control members are not in
    // PropertyTable, so indexOf would give -1 and the id 0x2FFF, which GetStdPropertyInfo refuses,
    // leaving an empty description in the list.
    CScriptObjStd::GetPropertyNames(names);
    for (int i = 0; i < names.size(); ++i) {
        auto* info = new CPropInfo;
        GetStdPropertyInfo(ScriptIds::PropertyBase + PropertyTable().indexOf(names[i]), *info);
        infos.append(info);
    }
    return infos.size();
}

bool CScriptObjStd::LookupEvent(const QString& name, int& id)
{
    return lookup(EventTable(), ScriptIds::EventBase, name, id);
}

bool CScriptObjStd::LookupMethod(const QString& name, int& id)
{
    // Accepts the name as written in a call: "SlideTo()" is cut to "SlideTo" and found as 0x2001.
    QString n = name;
    const int paren = n.indexOf(QLatin1String("()"));
    if (paren >= 0)
        n.truncate(paren);
    return lookup(MethodTable(), ScriptIds::MethodBase, n, id);
}

bool CScriptObjStd::LookupProperty(const QString& name, int& id)
{
    return lookup(PropertyTable(), ScriptIds::PropertyBase, name, id);
}

bool CScriptObjStd::GetPropertyInfo(int id, CPropInfo& info)
{
    return GetStdPropertyInfo(id, info);
}

bool CScriptObjStd::GetStdPropertyInfo(int id, CPropInfo& info)
{
    // Turns the id back into a table position. 0x300A gives index 10, one past the end, and is
    // refused with the description untouched.
    const int index = id - ScriptIds::PropertyBase;
    if (index < 0 || index >= PropertyTable().size())
        return false;
    info.m_strName = PropertyTable()[index];
    info.m_id = id;
    // The default for the cases below; Name and FamilyName narrow it to the inspector, and the
    // four geometry members to to-do targets.
    info.m_usage = CPropInfo::UsageBoth;
    const QStringList trueFalse{TrueText(), FalseText()};
    switch (id) {
    case ScriptIds::Enabled:
        BoolToText(m_bEnabled, info.m_strValue);
        info.m_helperKind = 4;
        info.SetValueNames(trueFalse);
        break;
    case ScriptIds::Name:
        info.m_strValue = GetName();
        info.m_helperKind = 8;
        info.m_usage = CPropInfo::UsageInspector;
        break;
    case ScriptIds::FamilyName:
        info.m_strValue = m_strFamilyName;
        info.m_helperKind = 6;
        info.m_usage = CPropInfo::UsageInspector;
        break;
    case ScriptIds::X:
    case ScriptIds::Y:
    case ScriptIds::Width:
    case ScriptIds::Height: {
        const int v = id == ScriptIds::X ? m_rect.left : id == ScriptIds::Y ? m_rect.top : id == ScriptIds::Width ? m_rect.width() : m_rect.height();
        info.m_strValue = QString::number(v);
        info.m_helperKind = 7;
        info.m_usage = CPropInfo::UsageToDoTarget;
        break;
    }
    case ScriptIds::HowToHide:
        info.m_strValue = m_strHowToHide;
        info.m_helperKind = 11;
        break;
    case ScriptIds::HowToShow:
        info.m_strValue = m_strHowToShow;
        info.m_helperKind = 11;
        break;
    case ScriptIds::Visible:
        BoolToText(m_bVisible, info.m_strValue);
        info.m_helperKind = 4;
        info.SetValueNames(trueFalse);
        break;
    }
    return true;
}

bool CScriptObjStd::GetMethodInfo(int id, CPropInfo& info)
{
    return GetStdMethodInfo(id, info);
}

bool CScriptObjStd::GetStdMethodInfo(int id, CPropInfo& info)
{
    const int index = id - ScriptIds::MethodBase;
    // Only 0x2000 and 0x2001 pass. Control method ids outside that range get false, which sends
    // CScriptObjControl on to the class record.
    if (index < 0 || index >= MethodTable().size())
        return false;
    info.m_strName = MethodTable()[index];
    info.m_id = id;
    info.m_usage = CPropInfo::UsageToDoTarget;
    info.m_helperKind = 11;
    return true;
}

bool CScriptObjStd::SetProperty(CPropInfo& info, const QString& text)
{
    switch (info.m_id) {
    case ScriptIds::Enabled:
        // Text that is neither the True nor the False name leaves the flag as it was, and the call
        // still answers true.
        TextToBool(text, m_bEnabled);
        return true;
    case ScriptIds::Visible:
        TextToBool(text, m_bVisible);
        return true;
    case ScriptIds::Name:
        m_strName = text;
        return true;
    case ScriptIds::HowToHide:
        m_strHowToHide = text;
        return true;
    case ScriptIds::HowToShow:
        m_strHowToShow = text;
        return true;
    case ScriptIds::FamilyName:
        return SetFamilyName(text);
    case ScriptIds::X: {
        // The width is saved before the left edge moves, so the object shifts without being
        // resized: edges 10 and 110 with the text "30" become 30 and 130.
        const int w = m_rect.width();
        m_rect.left = atoiText(text);
        m_rect.right = m_rect.left + w;
        return true;
    }
    case ScriptIds::Y: {
        const int h = m_rect.height();
        m_rect.top = atoiText(text);
        m_rect.bottom = m_rect.top + h;
        return true;
    }
    case ScriptIds::Width:
        // The left edge stays and the right one moves. Text without leading digits counts as 0 and
        // collapses the width.
        m_rect.right = m_rect.left + atoiText(text);
        return true;
    case ScriptIds::Height:
        m_rect.bottom = m_rect.top + atoiText(text);
        return true;
    default:
        return false;
    }
}

bool CScriptObjStd::SetFamilyName(const QString& name)
{
    // The check works on a copy, and that copy is what gets stored, so a refused name leaves the
    // present family name in place.
    QString checked = name;
    if (!CheckFamilyName(checked))
        return false;
    m_strFamilyName = checked;
    return true;
}
