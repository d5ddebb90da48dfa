#pragma once

#include "platform/storage/Storage.h"
#include "project/CPagePropSet.h"
#include "project/CProjItem.h"

#include <QImage>

#include <memory>

class CDocPage;
class CDrawPage;

// A page or background page of the project tree: its stored page
// properties, to-do text, notes, thumbnail and the ids of its objects, so
// that pages can be listed and saved without being open.
class CProjItemPage : public CProjItem
{
public:
    explicit CProjItemPage(quint32 id);
    ~CProjItemPage() override;

    void SetObjectIds(const QList<quint32>& ids) { m_objectIds = ids; }
    // The name of the page registered under the background id; "" when there is none.
    QString GetBackgroundName() const;
    // Background id := the id of the item of that name, 0 when the name is empty or unknown.
    void SetBackgroundByName(const QString& name);
    // Attaches (or with null detaches) the open page document; style bit 0x1 is set while attached.
    void SetDocument(CDocPage* doc);
    CDocPage* GetDocument() const { return m_pDocument; }
    // The page seen as an object from the project's page list, made on first
    // use and living as long as the item: the Object Editor edits the page's
    // properties and notes through it while the page is not open.
    CDrawPage* GetRefObject();

    CProjItem* CreateChild(quint32 id, CProjectStorage& storage, bool loading) override;
    bool SerializeItem(CProjectStorage& storage, bool loading) override;

    CPagePropSet m_propSet;
    QList<quint32> m_objectIds;
    // The id of the page's own object (the page background object made with the item).
    quint32 m_nPageObjectId = 0;
    QStringList m_toDoList;
    QStringList m_notes;
    // The page's storage in the scratch file while the page is open.
    StoragePtr m_pOpenStorage;
    int m_nIndex = 0;
    int m_bBackground = 0;
    quint32 m_nBackgroundId = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    QImage m_thumbnail;
    quint32 m_backgroundColor = 0xFFFFFF;
    int m_nDrawStyle = 0;
    QString m_strFileName;
    int m_nPreserveState = 1;
    int m_nEnabled = 1;
    int m_nDragDropTarget = 0;
    int m_nCursorName = 0;

private:
    CDocPage* m_pDocument = nullptr;
    std::unique_ptr<CDrawPage> m_pRefObject;
};
