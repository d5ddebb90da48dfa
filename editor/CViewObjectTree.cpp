/*
 * Shows the objects of a page as top-level tree items with event nodes below them, and keeps the
 * tree, the document's selection and the object editor in step. Changes of the document arrive as
 * hints in OnUpdate, which patches one node or rebuilds the tree; picks by the user leave through
 * onSelectionChanged, which writes them to the document. Both directions share m_bSyncing: it is
 * set while code changes the tree, so that the resulting selection signal is not taken for a pick.
 * Items hold raw object pointers, so a node has to go when its object leaves the page.
 */
#include "editor/CViewObjectTree.h"

#include "editor/CMainFrame.h"
#include "editor/CViewPage.h"
#include "editor/EditorIds.h"
#include "platform/ui/CommandIds.h"
#include "project/CDocPage.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/UpdateHints.h"

#include <QMouseEvent>

CViewObjectTree::CViewObjectTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(false);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { onSelectionChanged(); });
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { storeExpanded(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { storeExpanded(item, false); });
    // Copy, Cut and Delete act on the page's selection: from the tree only while an object item is current.
    // The commands themselves stay the page document's.
    for (int id : {int(ID_EDIT_COPY), int(ID_EDIT_CUT), int(ID_EDIT_CLEAR)})
        onUpdate(id, [this, id](CmdUI& ui) {
            CDocPage* doc = GetDocPage();
            QTreeWidgetItem* item = currentItem();
            // A scratch CmdUI asks the document first; when it has no update handler for the
            // command, having a command handler counts as enabled.
            CmdUI page(id);
            const bool pageAllows = doc && (doc->OnUpdateCmdUI(page) ? page.enabled() : doc->HasCommandHandler(id));
            ui.Enable(pageAllows && item && item->data(0, kKindRole).toInt() == KindObject);
        });

}

// Null without a document or with one of another type, so callers test the result.
CDocPage* CViewObjectTree::GetDocPage() const { return dynamic_cast<CDocPage*>(GetDocument()); }

CDrawObj* CViewObjectTree::GetItemObject(const QTreeWidgetItem* item)
{
    // An item without object data yields zero, hence null.
    return item ? reinterpret_cast<CDrawObj*>(item->data(0, kObjectRole).value<quintptr>()) : nullptr;
}

QString CViewObjectTree::GetItemObjectName(const QTreeWidgetItem* item, bool pageWhenNone) const
{
    if (CDrawObj* obj = GetItemObject(item))
        return obj->GetName();
    CDocPage* doc = GetDocPage();
    return pageWhenNone && doc && doc->pageObject() ? doc->pageObject()->GetName() : QString();
}

void CViewObjectTree::OnInitialUpdate()
{
    // An empty page needs no build here: ObjectAdded or Activated fills the tree later.
    if (CDocPage* doc = GetDocPage(); doc && !doc->objects().isEmpty()) {
        RebuildTree();
        SyncSelectionMarks();
    }
}

void CViewObjectTree::OnUpdate(View* sender, int hint, void* object)
{
    Q_UNUSED(sender)
    auto* obj = static_cast<CDrawObj*>(object);
    // What the pointer means depends on the hint: the selection hints compare it with a view, so
    // obj must not be dereferenced there.
    switch (hint) {
    case UpdateHint::SelectionChanged:
    case UpdateHint::SelectionAdded:
        // The tree's own change comes back with the tree as object; onSelectionChanged syncs marks
        // and editor once at its end. The cast is needed because the View base may have another
        // address than the object itself.
        if (object == static_cast<View*>(this))
            break;
        SyncSelectionMarks();
        SyncObjectEditor(true);
        break;
    case UpdateHint::ZOrderChanged:
        // No object means that the change is not tied to one node, so the whole tree is rebuilt.
        obj ? repositionObjectNode(obj) : RebuildTree();
        SyncObjectEditor(false);
        break;
    case UpdateHint::ObjectEventsChanged: obj ? rebuildObjectNode(obj) : RebuildTree(); break;
    case UpdateHint::ObjectAdded: appendObjectNode(obj); break;
    case UpdateHint::ObjectRemoved:
        removeObjectNode(obj);
        releaseRemovedObject(obj);
        break;
    case UpdateHint::NamesChanged:
        obj ? rebuildObjectNode(obj) : RebuildTree();
        SyncObjectEditor(false);
        break;
    case UpdateHint::ClassesChanged:
        if (CDocPage* doc = GetDocPage())
            doc->objects().UpdatePaletteIndexes();
        viewport()->update();
        break;
    case UpdateHint::Activated:
        RebuildTree();
        SyncSelectionMarks();
        SyncObjectEditor(true);
        break;
    // Painting stays off from BeginMultipleSelection until this hint, so the two must come in
    // pairs.
    case UpdateHint::EndMultipleSelection:
        setUpdatesEnabled(true);
        SyncSelectionMarks();
        break;
    case UpdateHint::BeginMultipleSelection: setUpdatesEnabled(false); break;
    // While locked, onSelectionChanged puts the document's marks back instead of accepting a pick.
    case UpdateHint::HelperOpened: m_bLocked = true; break;
    case UpdateHint::HelperClosed: m_bLocked = false; break;
    case UpdateHint::Resynchronise: SyncObjectEditor(true); break;
    case UpdateHint::CommitEdits:
        if (CMainFrame* frame = CViewPage::mainFrame(); frame && frame->GetObjectEditor())
            frame->GetObjectEditor()->CommitEdits();
        break;
    default: break;
    }
}

QTreeWidgetItem* CViewObjectTree::makeObjectItem(CDrawObj* obj) const
{
    auto* item = new QTreeWidgetItem(QStringList(obj->GetName()));
    item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(obj)));
    item->setData(0, kKindRole, int(KindObject));
    return item;
}

void CViewObjectTree::insertObjectNode(CDrawObj* obj, int index)
{
    // The old value is restored, not cleared: RebuildTree calls this in a loop, and a plain false
    // would let signals through halfway.
    const bool syncing = m_bSyncing;
    m_bSyncing = true;
    QTreeWidgetItem* item = makeObjectItem(obj);
    // An index out of range is clamped: with 3 items, 7 becomes 3 and -1 becomes 0.
    insertTopLevelItem(qBound(0, index, topLevelItemCount()), item);
    insertEventNodes(item, obj);
    // Expansion and selection have no effect on an item outside a tree, so both follow the
    // insertion.
    item->setExpanded(obj->m_bExpanded);
    item->setSelected(obj->m_bSelected);
    m_bSyncing = syncing;
}

void CViewObjectTree::RebuildTree()
{
    const bool syncing = m_bSyncing;
    m_bSyncing = true;
    clear();
    if (CDocPage* doc = GetDocPage())
        for (CDrawObj* obj : std::as_const(doc->objects()))
            insertObjectNode(obj, topLevelItemCount());
    m_bSyncing = syncing;
}

QTreeWidgetItem* CViewObjectTree::FindObjectItem(const CDrawObj* obj) const
{
    // Searches top-level items only, by pointer and not by name, so objects with equal names stay
    // distinct.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (GetItemObject(topLevelItem(i)) == obj)
            return topLevelItem(i);
    return nullptr;
}

void CViewObjectTree::appendObjectNode(CDrawObj* obj)
{
    // An object that already has a node does not get a second one.
    if (obj && !FindObjectItem(obj))
        insertObjectNode(obj, topLevelItemCount());
}

void CViewObjectTree::releaseRemovedObject(CDrawObj* obj)
{
    CMainFrame* frame = CViewPage::mainFrame();
    ObjectEditorWindow* editor = frame ? frame->GetObjectEditor() : nullptr;
    if (!editor || !obj || editor->currentObject() != obj)
        return;
    // The object still lives while it leaves the page (it is deleted right
    // after, or kept by an undo task); nothing is written into it: the
    // editor follows the page's selection once the removal has ended.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Looked up again because this runs later from the event loop, when the window or
            // editor may have changed. With the tree as context, the call is dropped if the tree
            // is destroyed first.
            CMainFrame* f = CViewPage::mainFrame();
            ObjectEditorWindow* e = f ? f->GetObjectEditor() : nullptr;
            CDocPage* doc = GetDocPage();
            if (!e || !doc)
                return;
            auto* shown = dynamic_cast<CDrawObj*>(e->currentObject());
            // The editor is left alone when it shows something other than a draw object, an object
            // of another page, or one that is on this page, for instance put back by undo.
            if (e->currentObject() && (!shown || shown->GetPage() != doc || doc->objects().contains(shown)))
                return;
            SyncObjectEditor(true);
        },
        Qt::QueuedConnection);
}

void CViewObjectTree::removeObjectNode(CDrawObj* obj)
{
    const bool syncing = m_bSyncing;
    m_bSyncing = true;
    // Deleting an item also takes it and its children out of the tree; for an object without a
    // node this deletes null, which does nothing.
    delete FindObjectItem(obj);
    m_bSyncing = syncing;
}

void CViewObjectTree::rebuildObjectNode(CDrawObj* obj)
{
    QTreeWidgetItem* item = FindObjectItem(obj);
    if (!item)
        return;
    // Taken before the removal, so that the new node lands in the same place.
    const int index = indexOfTopLevelItem(item);
    removeObjectNode(obj);
    insertObjectNode(obj, index);
    const bool syncing = m_bSyncing;
    m_bSyncing = true;
    // The old item is gone, hence the new search. NoUpdate moves the current item without touching
    // the selection.
    setCurrentItem(FindObjectItem(obj), 0, QItemSelectionModel::NoUpdate);
    m_bSyncing = syncing;
}

void CViewObjectTree::repositionObjectNode(CDrawObj* obj)
{
    // Removed first, so that the positions below are counted without it. If A, B, C becomes B, C,
    // A, then A is at 2 on the page; C now has tree index 1, so A goes in at 2.
    removeObjectNode(obj);
    CDocPage* doc = GetDocPage();
    if (!doc)
        return;
    const int at = int(doc->objects().indexOf(obj));
    // An object no longer on the page stays out of the tree.
    if (at < 0)
        return;
    // After the item of the object that precedes it on the page.
    int index = 0;
    if (at > 0)
        if (QTreeWidgetItem* before = FindObjectItem(doc->objects().at(at - 1)))
            index = indexOfTopLevelItem(before) + 1;
    insertObjectNode(obj, index);
}

void CViewObjectTree::SyncSelectionMarks()
{
    CDocPage* doc = GetDocPage();
    if (!doc)
        return;
    const bool syncing = m_bSyncing;
    m_bSyncing = true;
    QTreeWidgetItem* caret = nullptr;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = topLevelItem(i);
        // The document decides: marks that differ from its selection are overwritten.
        const bool selected = doc->IsSelected(GetItemObject(item));
        item->setSelected(selected);
        if (selected && !caret)
            caret = item;
    }
    if (caret) {
        // With a plain setCurrentItem, a selection of several objects would shrink to this one.
        setCurrentItem(caret, 0, QItemSelectionModel::NoUpdate);
        scrollToItem(caret);
    }
    m_bSyncing = syncing;
}

void CViewObjectTree::onSelectionChanged()
{
    CDocPage* doc = GetDocPage();
    if (m_bSyncing || !doc)
        return;
    if (m_bLocked) {
        SyncSelectionMarks();
        return;
    }
    // An event, branch or action: the To Do List page opens there once the tree has settled.
    const QList<QTreeWidgetItem*> picked = selectedItems();
    // This path leaves the document's selection as it is; the flag keeps repeated signals from
    // queueing the call twice.
    if (picked.size() == 1 && picked.first()->parent()) {
        if (!m_bOpenPending) {
            m_bOpenPending = true;
            QMetaObject::invokeMethod(this, [this] { openPendingToDo(); }, Qt::QueuedConnection);
        }
        return;
    }
    // Collected before the document is touched, in tree order and not in the order of clicking.
    // Event nodes picked along with objects are skipped.
    QList<CDrawObj*> chosen;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            if (CDrawObj* obj = GetItemObject(topLevelItem(i)))
                chosen << obj;
    // The page's own object is chosen only alone.
    if (chosen.size() > 1)
        chosen.removeAll(static_cast<CDrawObj*>(doc->pageObject()));
    m_bSyncing = true;
    // Edits are committed while the old selection still stands, so this must precede DeselectAll.
    doc->UpdateAllViews(nullptr, UpdateHint::CommitEdits);
    doc->DeselectAll(this, true);
    // For A and B the last argument is false, then true: the first starts the selection and the
    // second extends it.
    for (int i = 0; i < chosen.size(); ++i)
        doc->SelectObject(chosen[i], this, i > 0);
    // With no object chosen, the selection falls back to the page's own object.
    if (chosen.isEmpty() && doc->pageObject())
        doc->SelectObject(doc->pageObject(), this, false);
    m_bSyncing = false;
    // Shows what the document really selected, such as the fallback or a page object dropped from
    // a larger choice.
    SyncSelectionMarks();
    SyncObjectEditor(true);
}

void CViewObjectTree::SyncObjectEditor(bool full)
{
    CMainFrame* frame = CViewPage::mainFrame();
    ObjectEditorWindow* editor = frame ? frame->GetObjectEditor() : nullptr;
    CDocPage* doc = GetDocPage();
    if (!editor || !doc)
        return;
    if (!full) {
        // A partial sync refreshes the page on show and keeps the current object.
        editor->RefreshActivePage();
        return;
    }
    const int count = int(doc->selection().size());
    if (count == 0)
        editor->ShowNoSelection(IDS_NO_ITEMS_SELECTED);
    else if (count > 1)
        editor->ShowNoSelection(IDS_MULTIPLE_ITEMS_SELECTED);
    else
        editor->SetCurrentObject(doc->selection().first());
}

namespace {
// The item's descendants first, then the item itself.
void setSubtreeExpanded(QTreeWidgetItem* item, bool expand)
{
    for (int i = 0; i < item->childCount(); ++i)
        setSubtreeExpanded(item->child(i), expand);
    item->setExpanded(expand);
}
}

void CViewObjectTree::ExpandByCommand(int id)
{
    const int level = id - ID_VIEW_TREE_EXPAND_ALL;
    switch (id) {
    case ID_VIEW_TREE_EXPAND_ALL:
    case ID_VIEW_TREE_COLLAPSE_ALL:
        for (int i = 0; i < topLevelItemCount(); ++i)
            setSubtreeExpanded(topLevelItem(i), id == ID_VIEW_TREE_EXPAND_ALL);
        break;
    case ID_VIEW_TREE_EXPAND_ALL + 1: // the objects' events
    case ID_VIEW_TREE_EXPAND_ALL + 2: // and the events' conditions
        for (int i = 0; i < topLevelItemCount(); ++i) {
            QTreeWidgetItem* object = topLevelItem(i);
            // Closing everything first removes deeper levels left open earlier. Level 1 then opens
            // just the object; level 2 opens its direct children too.
            setSubtreeExpanded(object, false);
            object->setExpanded(true);
            for (int e = 0; level >= 2 && e < object->childCount(); ++e)
                object->child(e)->setExpanded(true);
        }
        break;
    default: break;
    }
}

void CViewObjectTree::mousePressEvent(QMouseEvent* e)
{
    // A right press bypasses the base class, which could otherwise reduce a multiple selection
    // before the menu opens.
    if (e->button() != Qt::RightButton)
        return QTreeWidget::mousePressEvent(e);
    CDocPage* doc = GetDocPage();
    if (!doc)
        return;
    if (doc->selection().size() <= 1)
        if (QTreeWidgetItem* item = itemAt(e->position().toPoint())) {
            // m_bSyncing is left unset on purpose of order: these signals run onSelectionChanged
            // at once, so the selection size is read afresh for the menu below.
            clearSelection();
            item->setSelected(true);
            setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        }
    if (CMainFrame* frame = CViewPage::mainFrame())
        frame->ShowSpeedMenu(doc->selection().size() <= 1 ? kMenuTree : kMenuObjects, e->globalPosition().toPoint());
}

void CViewObjectTree::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class never saw the right press, so it does not get the release either.
    if (e->button() != Qt::RightButton)
        QTreeWidget::mouseReleaseEvent(e);
}
