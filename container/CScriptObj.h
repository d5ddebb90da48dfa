#pragma once

#include "container/CPropInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class KesControlItem;

// Member ids of the built-in members of every page object.
namespace ScriptIds {
constexpr int EventBase = 0x1000;
constexpr int MethodBase = 0x2000;
constexpr int PropertyBase = 0x3000;
constexpr int Enabled = 0x3000, Name = 0x3001, FamilyName = 0x3002, X = 0x3003, Y = 0x3004, Width = 0x3005,
              Height = 0x3006, HowToHide = 0x3007, HowToShow = 0x3008, Visible = 0x3009;
constexpr int MoveAndSize = 0x2000, SlideTo = 0x2001;
}

// What a page object can be asked about its events, methods and properties.
class CScriptObj
{
public:
    CScriptObj();
    // A copy is a new object with a life of its own.
    CScriptObj(const CScriptObj&) : CScriptObj() {}
    CScriptObj& operator=(const CScriptObj&) { return *this; }
    virtual ~CScriptObj() = default;

    // Expires when the object is destroyed: editors that keep a pointer to an
    // object they do not own check it before every use.
    std::weak_ptr<const void> LifeToken() const;

    virtual int GetEventNames(QStringList&) { return 0; }
    virtual int GetMethodNames(QStringList&) { return 0; }
    virtual int GetPropertyNames(QStringList&) { return 0; }
    virtual int GetPropertyInfos(QList<CPropInfo*>&) { return 0; }
    virtual bool LookupEvent(const QString&, int&) { return false; }
    virtual bool LookupMethod(const QString&, int&) { return false; }
    virtual bool LookupProperty(const QString&, int&) { return false; }
    virtual int ListEventNames(QStringList& names);
    virtual int ListMethodNames(QStringList& names);
    virtual int ListPropertyNames(QStringList& names);
    // Empties the list without deleting what it held, then fills it.
    virtual int ListPropertyInfos(QList<CPropInfo*>& infos);
    virtual bool GetPropertyInfoByName(const QString& name, CPropInfo& info);
    virtual bool GetPropertyInfo(int, CPropInfo&) { return false; }
    virtual bool GetMethodInfoByName(const QString& name, CPropInfo& info);
    virtual bool GetMethodInfo(int, CPropInfo&) { return false; }
    virtual bool SetProperty(CPropInfo&, const QString&) { return false; }

    static void BoolToText(bool value, QString& text);
    // Case-insensitive "True" or "False"; any other text answers false and leaves the flag.
    static bool TextToBool(const QString& text, bool& value);
    static QString TrueText();
    static QString FalseText();

private:
    mutable std::shared_ptr<const char> m_life;
};
