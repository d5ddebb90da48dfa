/*
 * Holds the state that page objects have in common (flags, rectangle, names and notes) and
 * declares how their members are found by name. A caller goes from text to member in steps: a
 * Lookup call turns a name into an id, the matching info call fills a CPropInfo for that id, and
 * SetProperty takes a CPropInfo with the new value as text. The name tables are static, so they
 * belong to the class and not to one object.
 */
#pragma once

#include "container/CScriptObj.h"

// A page rectangle: edges in page units; -1 everywhere when never placed.
struct PageRect {
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;
    // Right and bottom lie just outside the area: edges 10 and 110 give a width of 100. A never
    // placed rectangle measures 0 (-1 minus -1), so its size alone does not tell it from an empty
    // one.
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const PageRect& a, const PageRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};

// The built-in members every page object has.
class CScriptObjStd : public CScriptObj
{
public:
    CScriptObjStd() = default;

    bool m_bEnabled = true;
    bool m_bVisibleAtRuntime = true;
    bool m_bVisible = true;
    PageRect m_rect;
    QString m_strName;
    QString m_strHowToShow;
    QString m_strHowToHide;
    QString m_strFamilyName;
    QStringList m_notes;

    int GetEventNames(QStringList& names) override;
    int GetMethodNames(QStringList& names) override;
    int GetPropertyNames(QStringList& names) override;
    int GetPropertyInfos(QList<CPropInfo*>& infos) override;
    bool LookupEvent(const QString& name, int& id) override;
    bool LookupMethod(const QString& name, int& id) override;
    bool LookupProperty(const QString& name, int& id) override;
    bool GetPropertyInfo(int id, CPropInfo& info) override;
    bool GetMethodInfo(int id, CPropInfo& info) override;
    bool SetProperty(CPropInfo& info, const QString& text) override;

    virtual const QStringList& GetNotes() const { return m_notes; }
    virtual void SetNotes(const QStringList& notes) { m_notes = notes; }
    virtual QString GetName() const { return m_strName; }
    virtual bool SetFamilyName(const QString& name);
    // Null at this level, so code working through this base must test the result before using it.
    virtual KesControlItem* GetControlItem() const { return nullptr; }
    // The page object's family-name check; it may rewrite the name.
    virtual bool CheckFamilyName(QString&) { return true; }

    bool UpdateVisibleAtRuntime();

    static const QStringList& EventTable();
    static const QStringList& MethodTable();
    static const QStringList& PropertyTable();
    // Splits a "|"-separated name list.
    static QStringList ParseNameList(const QString& list);

protected:
    // The built-in descriptions, whichever class asks.
    bool GetStdPropertyInfo(int id, CPropInfo& info);
    bool GetStdMethodInfo(int id, CPropInfo& info);
};
