#pragma once

#include "platform/ui/Document.h"

#include <QTreeWidget>

class CDocPage;
class CDrawObj;

// The left pane of a page window: one item per page object, the page's
// own object first, in the page's z-order. Selecting items selects their
// objects on the page and the other way round; the expanded state of an
// item is kept in its object, so that it survives rebuilding and saving.
class CViewObjectTree : public QTreeWidget, public View
{
public:
    // What an item stands for.
    enum Kind { KindObject = 1, KindEvent = 2, KindDoAlways = 3, KindIfThen = 4, KindElse = 5, KindAction = 6 };
    static constexpr int kObjectRole = Qt::UserRole;
    static constexpr int kKindRole = Qt::UserRole + 1;
    enum SpeedMenu { kMenuTree = 175, kMenuObjects = 176 };
    enum Command { ID_SPEED_EXPAND_ITEM = 33182, ID_SPEED_COLLAPSE_ITEM = 33183 };

    explicit CViewObjectTree(QWidget* parent = nullptr);
    QWidget* widget() override { return this; }
    CDocPage* GetDocPage() const;

    void OnInitialUpdate() override;
    void OnUpdate(View* sender, int hint, void* object) override;

    void RebuildTree();
    void SyncSelectionMarks();
    void SyncObjectEditor(bool full);
    QTreeWidgetItem* FindObjectItem(const CDrawObj* obj) const;
    static CDrawObj* GetItemObject(const QTreeWidgetItem* item);
    QString GetItemObjectName(const QTreeWidgetItem* item, bool pageWhenNone) const;
    // 33178 expand all, 33179 events, 33180 conditions, 33181 collapse all.
    void ExpandByCommand(int id);

    static constexpr int kImageRole = Qt::UserRole + 2;
    // Kinds 2 to 5: the event's name or the condition's text.
    static constexpr int kDetailRole = Qt::UserRole + 3;
    // The To Do List page shown at a branch or action item (after the tree has settled).
    void OpenToDoAt(QTreeWidgetItem* item);
    // Commands 33182 and 33183 on the current item.
    void ExpandItem(bool expand);

    bool m_bLocked = false;
    bool m_bSyncing = false;
    bool m_bOpenPending = false;

protected:
    // The right button selects the object under it (unless several are
    // selected) and shows the speed menu; the tree itself never sees it.
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QTreeWidgetItem* makeObjectItem(CDrawObj* obj) const;
    void insertObjectNode(CDrawObj* obj, int index);
    void appendObjectNode(CDrawObj* obj);
    void removeObjectNode(CDrawObj* obj);
    // The Object Editor lets go of an object that left the page (an undone
    // paste or creation, a deletion) once the removal is over.
    void releaseRemovedObject(CDrawObj* obj);
    void rebuildObjectNode(CDrawObj* obj);
    void repositionObjectNode(CDrawObj* obj);
    void onSelectionChanged();
    // The events with actions under an object item, their conditions and actions.
    void insertEventNodes(QTreeWidgetItem* objectItem, CDrawObj* obj);
    void storeExpanded(QTreeWidgetItem* item, bool expanded);
    void openPendingToDo();
};
