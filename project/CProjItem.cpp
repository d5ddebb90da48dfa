#include "project/CProjItem.h"

#include "project/CDocProject.h"
#include "project/CItemPropSet.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"

#include <QMap>

namespace {
// Ordered by id, so that walks over it are repeatable.
QMap<quint32, CProjItem*>& idMap()
{
    static QMap<quint32, CProjItem*> map;
    return map;
}
}

CProjItem::CProjItem(int kind) : m_nKind(kind) {}

CProjItem::~CProjItem()
{
    SetId(0);
    DeleteChildren();
}

void CProjItem::SetId(quint32 id)
{
    // Only forget the old id while it still names this item: a file that
    // repeats an id must not leave the map pointing at a deleted item.
    if (m_nId != 0) {
        auto it = idMap().find(m_nId);
        if (it != idMap().end() && it.value() == this)
            idMap().erase(it);
    }
    m_nId = id;
    if (id != 0)
        idMap().insert(id, this);
}

void CProjItem::AddChild(CProjItem* item, const QString& name, bool atHead)
{
    item->m_strName = name;
    if (atHead)
        m_children.prepend(item);
    else
        m_children.append(item);
}

void CProjItem::RemoveChild(CProjItem* item) { m_children.removeAll(item); }

void CProjItem::DeleteChildren()
{
    while (!m_children.isEmpty())
        delete m_children.takeLast();
}

bool CProjItem::SerializeSection(CProjectStorage& storage, bool loading, CItemPropSet& set, Storage* itemStorage)
{
    if (!loading) {
        set.SetName(m_strName);
        set.SetVersion(m_nVersion);
        set.SetStyle(m_nStyle);
        set.SetUserData(m_nUserData);
        bool ok = true;
        if (set.HasChildren()) {
            QList<quint32> ids;
            for (CProjItem* child : std::as_const(m_children)) {
                ids << child->GetId();
                ok = child->SerializeItem(storage, false) && ok;
            }
            set.WriteChildIds(ids);
        }
        return set.WriteContents(itemStorage) && ok;
    }

    const bool read = set.ReadContents(itemStorage);
    set.SetNames();
    if (!read)
        return true; // a missing or foreign section leaves the item as it was made
    m_strName = set.GetName();
    m_nVersion = set.GetVersion();
    m_nStyle = set.GetStyle();
    m_nUserData = set.GetUserData();
    QList<quint32> ids;
    if (set.HasChildren() && set.ReadChildIds(ids)) {
        for (quint32 id : std::as_const(ids)) {
            // An id the tree already holds (or 0) would make two items share
            // one storage; such entries of a damaged file are passed over.
            if (id == 0 || id == kNoProjectId || FindById(id))
                continue;
            CreateChild(id, storage, true);
        }
    }
    return true;
}

CProjItem* CProjItem::FindById(quint32 id) { return idMap().value(id, nullptr); }

CProjItem* CProjItem::FindByName(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    for (CProjItem* item : std::as_const(idMap()))
        if (item->m_strName.compare(name, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

void CProjItem::GetAllIds(QList<quint32>& ids)
{
    ids = idMap().keys();
}

void CProjItem::GetPageNames(QStringList& names, bool wantPages, bool wantBackgrounds)
{
    names.clear();
    for (CProjItem* item : std::as_const(idMap())) {
        if (item->m_nKind != KindPage)
            continue;
        const auto* page = static_cast<CProjItemPage*>(item);
        if (page->m_nIndex == -1)
            continue;
        if ((page->m_bBackground ? wantBackgrounds : wantPages))
            names << page->GetName();
    }
}

CProjItemWindow* CProjItem::FindFolder(int folderType)
{
    for (CProjItem* item : std::as_const(idMap()))
        if (item->m_nKind == KindWindow && static_cast<CProjItemWindow*>(item)->m_nFolderType == folderType)
            return static_cast<CProjItemWindow*>(item);
    return nullptr;
}

quint32 CProjItem::NextProjectId()
{
    CDocProject* project = CDocProject::GetCurrent();
    return project ? project->TakeNextId() : kNoProjectId;
}
