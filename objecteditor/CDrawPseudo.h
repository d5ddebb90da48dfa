#pragma once

#include "project/CDrawObj.h"

// Targets of actions that are no page objects. They belong to no page, have
// id 0, no rectangle and no control, and are never stored.

// The running applet itself: a fixed table of methods, no properties.
class CDrawApplication : public CDrawObj
{
public:
    CDrawApplication();
    QString GetName() const override { return m_strName; }
    int GetMethodNames(QStringList& names) override;
    int GetPropertyInfos(QList<CPropInfo*>&) override { return 0; }
    bool GetPropertyInfoByName(const QString& name, CPropInfo& info) override { return GetMethodInfoByName(name, info); }
    // `name` is the method followed by "()", in any letter case.
    bool GetMethodInfoByName(const QString& name, CPropInfo& info) override;
    bool SetProperty(CPropInfo&, const QString&) override { return false; }
    int GetPaletteIndex() const override { return -8; }

private:
    QString m_strName;
};

// A family of objects of a page (or of its background): the built-in
// members every object has, without those that only one object can carry.
class CDrawPageRef : public CDrawObj
{
public:
    CDrawPageRef() : CDrawObj(0) {}
    int GetPropertyInfos(QList<CPropInfo*>& infos) override;
    int GetPaletteIndex() const override { return -7; }
};
