#include "objecteditor/CDrawPseudo.h"

#include "objecteditor/ObjectEditorIds.h"
#include "platform/StringTable.h"
#include "project/CProjItem.h"

namespace {
// The method table: "name\nhelper kind" per string, ending at the first missing string.
QList<QPair<QString, int>> applicationMethods()
{
    QList<QPair<QString, int>> methods;
    for (int id = IDS_APP_METHOD_FIRST; id <= IDS_APP_METHOD_LAST; ++id) {
        const QString text = StringTable::text(id);
        if (text.isEmpty())
            break;
        // "Name\n6" becomes the pair Name and 6; a string without a number gets kind 0.
        methods.append({text.section(QLatin1Char('\n'), 0, 0), text.section(QLatin1Char('\n'), 1).toInt()});
    }
    return methods;
}
constexpr int kPageListKind = 6;
}

CDrawApplication::CDrawApplication() : CDrawObj(0), m_strName(StringTable::text(IDS_APPLICATION)) {}

int CDrawApplication::GetMethodNames(QStringList& names)
{
    for (const auto& m : applicationMethods())
        names << m.first;
    return int(names.size());
}

bool CDrawApplication::GetMethodInfoByName(const QString& name, CPropInfo& info)
{
    for (const auto& m : applicationMethods()) {
        // The caller's name must include the brackets, as in "Name()", while the table and the
        // returned info hold it without them.
        if ((m.first + QStringLiteral("()")).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        info.m_strName = m.first;
        info.m_helperKind = m.second;
        if (m.second == kPageListKind) {
            QStringList pages;
            CProjItem::GetPageNames(pages, true, false);
            info.SetValueNames(pages);
        }
        return true;
    }
    // With no match only the helper kind is set, to -1.
    info.m_helperKind = -1;
    return false;
}

int CDrawPageRef::GetPropertyInfos(QList<CPropInfo*>& infos)
{
    QStringList names;
    CScriptObjStd::GetPropertyNames(names);
    for (const QString& name : std::as_const(names)) {
        int id = 0;
        // Names that cannot be looked up are left out, as are the object's names and its show and
        // hide effects.
        if (!LookupProperty(name, id) || id == ScriptIds::Name || id == ScriptIds::FamilyName || id == ScriptIds::HowToHide || id == ScriptIds::HowToShow)
            continue;
        auto* info = new CPropInfo;
        CDrawObj::GetPropertyInfo(id, *info);
        infos.append(info);
    }
    // Counts the whole list, including entries the caller had in it before.
    return int(infos.size());
}
