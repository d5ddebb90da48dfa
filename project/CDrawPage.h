#pragma once

#include "project/CDrawObj.h"

class CProjItemPage;

// The page itself seen as an object, always the first element of its
// page's object list. It has no control and no storage of its own: its
// name, notes, to-do list and properties live in the page's item of the
// project tree, and this object reads and writes them there.
class CDrawPage : public CDrawObj
{
public:
    explicit CDrawPage(quint32 id, const PageRect* rect = nullptr);

    void SetPageItem(CProjItemPage* item) { m_pItem = item; }
    CProjItemPage* GetPageItem() const { return m_pItem; }

    // Writes the page's events into the item's to-do lines, or reads them from there.
    void ExchangeToDoList(bool store);

    int GetEventNames(QStringList& names) override;
    int GetMethodNames(QStringList&) override { return 0; }
    int GetPropertyInfos(QList<CPropInfo*>& infos) override;
    bool GetPropertyInfoByName(const QString& name, CPropInfo& info) override;
    bool GetPropertyInfo(int id, CPropInfo& info) override;
    bool SetProperty(CPropInfo& info, const QString& text) override;
    const QStringList& GetNotes() const override;
    void SetNotes(const QStringList& notes) override;
    QString GetName() const override;
    QString GetTypeName() const override;
    int GetPaletteIndex() const override { return -5; }

    // The file filters of the page's background-image dialog, "description|patterns|...".
    static QString GraphicOpenFilters();
    // Set by the editor while the active child window is a page frame: the
    // page's name is then not offered among its properties.
    static bool s_bPageFrameActive;

private:
    CProjItemPage* m_pItem = nullptr;
    QStringList m_ownNotes;
};
