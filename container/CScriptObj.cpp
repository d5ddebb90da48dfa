/*
 * Holds the default behaviour behind the member queries of a page object. The List functions empty
 * the caller's list and pass it to the virtual Get functions, so a derived class only has to
 * append. The ByName functions turn a name into an id through a virtual Lookup and then describe
 * that id.
 */
#include "container/CScriptObj.h"

#include "platform/StringTable.h"

namespace {
// The True/False names come from string entries 350 and 351 when the program has them.
QString tableText(int id, const char* fallback)
{
    const QString t = StringTable::text(id);
    return t.isEmpty() ? QString::fromLatin1(fallback) : t;
}
}

CScriptObj::CScriptObj()
{
    TrueText(); // the names are fixed at first use
}

std::weak_ptr<const void> CScriptObj::LifeToken() const
{
    // Made on the first request. The object holds the shared pointer and callers get weak ones, so
    // its destruction makes theirs expire.
    if (!m_life)
        m_life = std::make_shared<const char>('\0');
    return m_life;
}

QString CScriptObj::TrueText()
{
    static const QString t = tableText(350, "True");
    return t;
}

QString CScriptObj::FalseText()
{
    static const QString t = tableText(351, "False");
    return t;
}

int CScriptObj::ListEventNames(QStringList& names)
{
    names.clear();
    return GetEventNames(names);
}

int CScriptObj::ListMethodNames(QStringList& names)
{
    names.clear();
    return GetMethodNames(names);
}

int CScriptObj::ListPropertyNames(QStringList& names)
{
    names.clear();
    return GetPropertyNames(names);
}

int CScriptObj::ListPropertyInfos(QList<CPropInfo*>& infos)
{
    infos.clear();
    return GetPropertyInfos(infos);
}

bool CScriptObj::GetPropertyInfoByName(const QString& name, CPropInfo& info)
{
    int id = 0;
    return LookupProperty(name, id) && GetPropertyInfo(id, info);
}

bool CScriptObj::GetMethodInfoByName(const QString& name, CPropInfo& info)
{
    int id = 0;
    return LookupMethod(name, id) && GetMethodInfo(id, info);
}

void CScriptObj::BoolToText(bool value, QString& text)
{
    text = value ? TrueText() : FalseText();
}

// Compares with the texts BoolToText writes: if entry 350 holds "Ja", then "ja" reads as true and
// "True" is refused.
bool CScriptObj::TextToBool(const QString& text, bool& value)
{
    if (text.compare(TrueText(), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (text.compare(FalseText(), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    return false;
}
