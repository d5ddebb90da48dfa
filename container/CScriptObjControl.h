/*
 * Declares the layer that overrides the list, describe and set queries but not the lookups, so
 * name-to-id lookup stays with the base class and control members are matched by name inside the
 * ByName overrides.
 */
#pragma once

#include "container/CScriptObjStd.h"

struct KesPropertyMember;
struct KesFunctionMember;

// Adds the members of the object's control, from its class record, read
// and written through the control's dispatch interface.
class CScriptObjControl : public CScriptObjStd
{
public:
    int GetEventNames(QStringList& names) override;
    int GetMethodNames(QStringList& names) override;
    int GetPropertyNames(QStringList& names) override;
    int GetPropertyInfos(QList<CPropInfo*>& infos) override;
    bool GetPropertyInfoByName(const QString& name, CPropInfo& info) override;
    bool GetPropertyInfo(int id, CPropInfo& info) override;
    bool GetMethodInfoByName(const QString& name, CPropInfo& info) override;
    bool GetMethodInfo(int id, CPropInfo& info) override;
    bool SetProperty(CPropInfo& info, const QString& text) override;

    bool GetControlPropertyText(DISPID id, Variant* value, QString* text);
    // Overwrites name, id, helper kind, usage, value and value lists, but leaves the property page
    // fields to the caller.
    void DescribeControlProperty(const KesPropertyMember& member, CPropInfo& info);
    void DescribeControlMethod(const KesFunctionMember& member, CPropInfo& info);
};
