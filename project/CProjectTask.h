#pragma once

#include "project/CTask.h"

#include <QList>

class CProjItemPage;

// What the page tasks of the project need of the project document's page
// commands: take a page item out of its folder and put it back (the item
// stays alive until the deleted pages are purged), and paste the page on
// the clipboard. A project document that offers these derives from it.
class ProjectPageCommands
{
public:
    virtual ~ProjectPageCommands() = default;
    // The item's old index in its folder; the ids of the pages that lost it as their background.
    virtual int RemovePageItem(CProjItemPage* item, QList<quint32>& dependents) = 0;
    virtual bool InsertPageItem(CProjItemPage* item, int index, const QList<quint32>& dependents) = 0;
    // The new item, or null when the clipboard holds no page.
    virtual CProjItemPage* PastePageFromClipboard() = 0;
};

// A property of a project item (a page's own properties) set by name.
class CProjTaskSetProperty : public CProjectTask
{
public:
    CProjTaskSetProperty(ObjectPropertySetter* setter, quint32 itemId, const QString& property, const QString& newValue,
                         const QString& oldValue);
    void Do(Document* document) override;
    void Undo(Document* document) override;
    bool IsEmpty(Document*) override { return m_change.IsEmpty(); }
    QString GetName() const override { return m_change.m_strName; }

private:
    PropertyChange m_change;
};

// The deletion of a page from the project list.
class CProjTaskDeletePage : public CProjectTask
{
public:
    CProjTaskDeletePage(CProjItemPage* item, CDocProject* project);
    void Do(Document* document) override;
    void Undo(Document* document) override;
    bool IsEmpty(Document*) override { return false; }
    QString GetName() const override { return m_strName; }
    // Not while the page is open again in a window.
    bool CanRedo() const override;

private:
    CProjItemPage* m_pItem;
    int m_nIndex = -1;
    QString m_strName;
    QList<quint32> m_dependents;
};

// A page pasted into the project list.
class CProjTaskPastePage : public CProjectTask
{
public:
    explicit CProjTaskPastePage(CDocProject* project);
    void Do(Document* document) override;
    void Undo(Document* document) override;
    bool IsEmpty(Document*) override { return false; }
    QString GetName() const override { return m_strName; }
    // Not while the pasted page is open, nor when nothing was pasted.
    bool CanUndo() const override;
    CProjItemPage* pastedItem() const { return m_pItem; }

private:
    CProjItemPage* m_pItem = nullptr;
    int m_nIndex = -1;
    QString m_strName;
    QList<quint32> m_dependents;
};
