/*
 * Joins the standard members of a page object with those its control's class record lists. List
 * queries take the base class's entries first and append the control's; single queries try the
 * standard ids or names and search the class record only when those do not match. Descriptions
 * combine the static record with the current value, read from the live control through IDispatch.
 * SetProperty relies on such a description, because the type of the value stored there decides how
 * the new text is converted.
 */
#include "container/CScriptObjControl.h"

#include "container/KesControlItem.h"
#include "container/KesObjectManager.h"
#include "platform/com/FontObject.h"

namespace {
// "Play()" becomes "Play", and whatever follows the first "()" goes with it. "Play(1)" has no such
// pair and comes back whole.
QString cutAtParens(const QString& name)
{
    const int paren = name.indexOf(QLatin1String("()"));
    return paren >= 0 ? name.left(paren) : name;
}

using PropertyList = QList<KesPropertyMember>;
using FunctionList = QList<KesFunctionMember>;

// One of the control class's member lists, or null when the object has no
// class known to the project.
template <typename Member>
const QList<Member>* memberList(KesObjectManager* m, KesControlItem* item,
                                bool (KesObjectManager::*get)(KesControlItem*, const QList<Member>*&) const)
{
    // Null covers both a missing manager and a failed getter. appendNames and findMember take it
    // as an empty list, so their callers need no check of their own.
    const QList<Member>* list = nullptr;
    return m && (m->*get)(item, list) ? list : nullptr;
}

template <typename Member>
void appendNames(QStringList& names, const QList<Member>* list)
{
    if (list)
        for (const Member& member : *list)
            names.append(member.name);
}

// Returns the first match as a pointer into the list itself, so it must be used before that list
// changes; null when nothing matches.
template <typename Member, typename Match>
const Member* findMember(const QList<Member>* list, Match match)
{
    if (list)
        for (const Member& member : *list)
            if (match(member))
                return &member;
    return nullptr;
}
}

int CScriptObjControl::GetEventNames(QStringList& names)
{
    // The standard names go in ahead of the control's, and the count returned is that of the whole
    // list, including names the caller already had in it.
    CScriptObjStd::GetEventNames(names);
    appendNames(names, memberList(GetProjectObjectManager(), GetControlItem(), &KesObjectManager::GetClassEvents));
    return names.size();
}

int CScriptObjControl::GetMethodNames(QStringList& names)
{
    CScriptObjStd::GetMethodNames(names);
    appendNames(names, memberList(GetProjectObjectManager(), GetControlItem(), &KesObjectManager::GetClassMethods));
    return names.size();
}

int CScriptObjControl::GetPropertyNames(QStringList& names)
{
    CScriptObjStd::GetPropertyNames(names);
    appendNames(names, memberList(GetProjectObjectManager(), GetControlItem(), &KesObjectManager::GetClassProperties));
    return names.size();
}

int CScriptObjControl::GetPropertyInfos(QList<CPropInfo*>& infos)
{
    CScriptObjStd::GetPropertyInfos(infos);
    const PropertyList* props = memberList(GetProjectObjectManager(), GetControlItem(), &KesObjectManager::GetClassProperties);
    if (!props)
        return infos.size();
    for (const KesPropertyMember& p : *props) {
        // A member with dispid 0 gets no description here, although GetPropertyNames still lists
        // its name.
        if (p.dispid == 0)
            continue;
        auto* info = new CPropInfo;
        // Must run before the page fields are set: it ends in DescribeControlProperty, which
        // overwrites the helper kind and would undo the 11 given below to members with a property
        // page.
        GetPropertyInfo(p.dispid, *info);
        info->m_hasPropertyPage = p.hasPropertyPage;
        info->m_propertyPage = p.propertyPage;
        if (p.hasPropertyPage)
            info->m_helperKind = 11;
        // The list holds plain pointers, so the new description now belongs to whoever owns the
        // list. CPropInfoArray deletes its entries; a bare QList does not.
        infos.append(info);
    }
    return infos.size();
}

bool CScriptObjControl::GetPropertyInfo(int id, CPropInfo& info)
{
    // Standard ids win: 0x3000 to 0x3009 are answered here without a look at the class record.
    if (GetStdPropertyInfo(id, info))
        return true;
    const KesPropertyMember* p
        = findMember(memberList(GetProjectObjectManager(), GetControlItem(), &KesObjectManager::GetClassProperties),
                     [id](const KesPropertyMember& m) { return m.dispid == id; });
    if (p)
        DescribeControlProperty(*p, info);
    return p != nullptr;
}

bool CScriptObjControl::GetPropertyInfoByName(const QString& name, CPropInfo& info)
{
    int id = 0;
    // A standard name hides a control property of the same name. The search by name below also
    // finds members that the id route does not reach.
    if (LookupProperty(name, id) && GetPropertyInfo(id, info))
        return true;
    const KesPropertyMember* p
        = findMember(memberList(GetProjectObjectManager(), GetControlItem(), &KesObjectManager::GetClassProperties),
                     [&name](const KesPropertyMember& m) { return m.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (!p)
        return false;
    DescribeControlProperty(*p, info);
    info.m_hasPropertyPage = p->hasPropertyPage;
    info.m_propertyPage = p->propertyPage;
    if (p->hasPropertyPage)
        info.m_helperKind = 11;
    return true;
}

bool CScriptObjControl::GetMethodInfo(int id, CPropInfo& info)
{
    if (GetStdMethodInfo(id, info))
        return true;
    const KesFunctionMember* f
        = findMember(memberList(GetProjectObjectManager(), GetControlItem(), &KesObjectManager::GetClassMethods),
                     [id](const KesFunctionMember& m) { return m.dispid == id; });
    if (f)
        DescribeControlMethod(*f, info);
    return f != nullptr;
}

bool CScriptObjControl::GetMethodInfoByName(const QString& name, CPropInfo& info)
{
    // LookupMethod cuts the parentheses for itself, but the search of the class record below
    // compares whole names and needs them gone.
    const QString n = cutAtParens(name);
    int id = 0;
    if (LookupMethod(n, id) && GetMethodInfo(id, info))
        return true;
    const KesFunctionMember* f
        = findMember(memberList(GetProjectObjectManager(), GetControlItem(), &KesObjectManager::GetClassMethods),
                     [&n](const KesFunctionMember& m) { return m.name.compare(n, Qt::CaseInsensitive) == 0; });
    if (f)
        DescribeControlMethod(*f, info);
    return f != nullptr;
}

void CScriptObjControl::DescribeControlProperty(const KesPropertyMember& p, CPropInfo& info)
{
    info.m_strName = p.name;
    info.m_id = p.dispid;
    // Kinds 1 to 3 are taken over from the record; any other number, such as 5, becomes 0.
    info.m_helperKind = (p.helperKind >= 1 && p.helperKind <= 3) ? p.helperKind : 0;
    info.m_usage = CPropInfo::UsageBoth;
    // Cleared first so that a failed read leaves an empty value and not the one from an earlier
    // use of the same description.
    info.m_value.clear();
    QString text;
    GetControlPropertyText(p.dispid, &info.m_value, &text);
    info.m_strValue = text;
    QStringList names;
    QList<quint32> ids;
    for (const KesPredefinedValue& v : p.predefinedValues) {
        // Names and ids are appended in step, so the same index in both lists means the same
        // predefined value.
        names.append(v.text);
        ids.append(v.cookie);
    }
    info.SetValueNames(names);
    info.SetValueIds(ids);
    bool isNumber = false;
    const qint64 n = text.toLongLong(&isNumber);
    // Shows a predefined value by its name: with cookie 2 named "Large", the text "2" becomes
    // "Large". Only plain decimal text qualifies, since "007" does not survive the round trip
    // through a number. The cookie is compared both as signed and as it stands, so 4294967295
    // matches "-1" as well as "4294967295". With duplicate cookies the last one wins.
    if (isNumber && QString::number(n) == text)
        for (const KesPredefinedValue& v : p.predefinedValues)
            if (qint64(qint32(v.cookie)) == n || qint64(v.cookie) == n)
                info.m_strValue = v.text;
}

void CScriptObjControl::DescribeControlMethod(const KesFunctionMember& f, CPropInfo& info)
{
    info.m_strName = f.name;
    info.m_id = f.dispid;
    info.m_usage = CPropInfo::UsageToDoTarget;
    // Methods that take parameters get helper kind 8, those without get -1.
    info.m_helperKind = f.parameterCount > 0 ? 8 : -1;
}

// Either output may be null. The value is stored before the text is made, so it can be set even
// when the font conversion then fails and the call answers false.
bool CScriptObjControl::GetControlPropertyText(DISPID id, Variant* value, QString* text)
{
    KesControlItem* item = GetControlItem();
    ComPtr<IDispatch> disp = item ? item->QueryControl<IDispatch>() : ComPtr<IDispatch>();
    if (!disp)
        return false;
    Variant v;
    if (FAILED(disp->Invoke(id, DISPATCH_PROPERTYGET, {}, &v)))
        return false;
    if (value)
        *value = v;
    if (!text)
        return true;
    if (v.type() == VT_DISPATCH)
        return CFontDispatch::GetFontCString(v.dispatchValue(), text);
    // A value with no text form yields empty text and still counts as a successful read.
    text->clear();
    bool ok = false;
    const QString s = v.toText(&ok);
    if (ok && !s.isEmpty())
        *text = s;
    return true;
}

bool CScriptObjControl::SetProperty(CPropInfo& info, const QString& text)
{
    // The base class goes first, and only when it answers false does the text reach the control.
    if (CScriptObjStd::SetProperty(info, text))
        return true;
    // A font is changed through the object held in the description, so no property put follows.
    if (info.m_value.type() == VT_DISPATCH && info.m_helperKind == 3)
        return CFontDispatch::SetFontCString(info.m_value.dispatchValue(), text);
    // A property typed as VT_VARIANT names no concrete type to convert to, so the text is sent as
    // a string.
    const VARTYPE type = info.m_value.type() == VT_VARIANT ? VARTYPE(VT_BSTR) : info.m_value.type();
    Variant arg;
    // Text that does not convert to the property's type is replaced by Variant::zeroOf for that
    // type, and the put still goes ahead.
    if (FAILED(Variant(text).changeType(type, &arg)))
        arg = Variant::zeroOf(type);
    KesControlItem* item = GetControlItem();
    ComPtr<IDispatch> disp = item ? item->QueryControl<IDispatch>() : ComPtr<IDispatch>();
    if (!disp)
        return false;
    return SUCCEEDED(disp->Invoke(info.m_id, DISPATCH_PROPERTYPUT, {arg}, nullptr));
}
