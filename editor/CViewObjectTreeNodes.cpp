// The object tree below the object items: events with actions, their
// conditions as Do Always, If/Then and Else branches, and the actions.

#include "editor/CMainFrame.h"
#include "editor/CViewObjectTree.h"
#include "editor/CViewPage.h"
#include "editor/ObjectTypeImages.h"
#include "project/CDocPage.h"
#include "project/CDrawObj.h"
#include "project/CToDoList.h"
#include "project/EventStrings.h"

#include <QKeyEvent>

namespace {
// Fixed image indexes. Object images are addressed by palette index plus 9, so indexes from 0 up
// land behind these.
constexpr int kEventImage = 5;
constexpr int kDoAlwaysImage = 6;
constexpr int kIfThenImage = 7;
constexpr int kElseImage = 8;
constexpr int kVariableImage = 3;

// The constructor appends the item under its parent, which then owns it. The object goes in as a
// plain integer pointer that keeps nothing alive, and rows below an object item carry that same
// owning object, so any of them can lead back to it.
QTreeWidgetItem* addChild(QTreeWidgetItem* parent, CDrawObj* obj, int kind, const QString& text, int image, const QString& detail = {})
{
    auto* item = new QTreeWidgetItem(parent, QStringList(text));
    item->setData(0, CViewObjectTree::kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(obj)));
    item->setData(0, CViewObjectTree::kKindRole, kind);
    item->setData(0, CViewObjectTree::kImageRole, image);
    item->setIcon(0, ObjectTypeImages::icon(image));
    item->setData(0, CViewObjectTree::kDetailRole, detail);
    return item;
}

QString actionText(const CToDoItem& action)
{
    // A variable action has no member, so it reads as name=value.
    if (action.m_bVariable)
        return QStringLiteral("%1=%2").arg(action.m_strObject, action.m_strValue);
    // A method's last two characters are dropped before the value is put in parentheses: member
    // "Show()" with value 1 gives "Name.Show(1)". The qMin keeps a member shorter than two
    // characters from being cut below zero.
    if (action.m_bMethod)
        return QStringLiteral("%1.%2(%3)").arg(action.m_strObject, action.m_strMember.chopped(qMin<qsizetype>(2, action.m_strMember.size())),
                                               action.m_strValue);
    return QStringLiteral("%1.%2=%3").arg(action.m_strObject, action.m_strMember, action.m_strValue);
}

// Adds one row per action in list order. OpenToDoAt relies on this, because it takes a row's index
// under its branch as the action's position in the list.
void addActionItems(QTreeWidgetItem* branch, CDrawObj* obj, CDocPage* doc, const CToDoList* list)
{
    if (!list)
        return;
    for (CToDoItem* action : *list) {
        int image = kVariableImage;
        if (!action->m_bVariable) {
            // The cached index follows the target as it is now.
            CDrawObj* target = doc ? doc->FindObject(action->m_strObject) : nullptr;
            // The page's own objects win over those of its background page when both have the
            // name.
            if (!target && doc && doc->GetBackgroundDoc())
                target = doc->GetBackgroundDoc()->FindObject(action->m_strObject);
            // When the target is found nowhere, the index cached earlier still supplies the
            // picture.
            if (target)
                action->m_nImage = target->GetPaletteIndex();
            image = action->m_nImage + 9;
        }
        addChild(branch, obj, CViewObjectTree::KindAction, actionText(*action), image);
    }
}
}

// Appends the rows without clearing old ones. The object item must already be in the tree, since
// setExpanded has no effect on an item outside a view.
void CViewObjectTree::insertEventNodes(QTreeWidgetItem* objectItem, CDrawObj* obj)
{
    CDocPage* doc = GetDocPage();
    QStringList names;
    obj->ListEventNames(names);
    objectItem->setData(0, kImageRole, obj->GetPaletteIndex() + 9);
    objectItem->setIcon(0, ObjectTypeImages::icon(obj->GetPaletteIndex() + 9));
    for (const QString& name : std::as_const(names)) {
        CObjectEvents* events = obj->FindEvents(name);
        if (!events || !obj->EventHasActions(name))
            continue;
        QTreeWidgetItem* eventItem = addChild(objectItem, obj, KindEvent, name, kEventImage, name);
        // Conditions without actions get no row, so a row's position says nothing about the
        // condition's index; later lookups go by the text kept in kDetailRole.
        for (CCondition* c : events->m_conditions) {
            if (!c->HasActions())
                continue;
            QList<QTreeWidgetItem*> branches;
            // The match ignores case. The label uses the standard wording, while the detail keeps
            // the stored text so that storeExpanded can find the condition by it.
            if (c->m_strText.compare(EventStrings::DoAlways(), Qt::CaseInsensitive) == 0) {
                branches << addChild(eventItem, obj, KindDoAlways, EventStrings::DoAlways(), kDoAlwaysImage, c->m_strText);
                addActionItems(branches.last(), obj, doc, c->GetList(true));
            } else {
                // The two branches are tested separately, so a condition with actions in its Else
                // list alone shows just an Else row.
                if (c->CountActions(true, false) > 0) {
                    branches << addChild(eventItem, obj, KindIfThen, QStringLiteral("If \"%1\" Then").arg(c->m_strText), kIfThenImage,
                                         c->m_strText);
                    addActionItems(branches.last(), obj, doc, c->GetList(true));
                }
                if (c->CountActions(false, false) > 0) {
                    branches << addChild(eventItem, obj, KindElse, QStringLiteral("Else"), kElseImage, c->m_strText);
                    addActionItems(branches.last(), obj, doc, c->GetList(false));
                }
            }
            // If/Then and Else share the condition's single flag, so after a rebuild both open or
            // both stay closed.
            for (QTreeWidgetItem* b : std::as_const(branches))
                b->setExpanded(c->m_bExpanded);
        }
        eventItem->setExpanded(events->m_bExpanded);
    }
}

// Writes an item's state back to the object, event or condition it stands for. Nothing is stored
// while m_bSyncing is set, nor for action rows.
void CViewObjectTree::storeExpanded(QTreeWidgetItem* item, bool expanded)
{
    CDrawObj* obj = GetItemObject(item);
    if (!obj || m_bSyncing)
        return;
    const int kind = item->data(0, kKindRole).toInt();
    const QString detail = item->data(0, kDetailRole).toString();
    if (kind == KindObject) {
        obj->m_bExpanded = expanded;
    } else if (kind == KindEvent) {
        if (CObjectEvents* e = obj->FindEvents(detail))
            e->m_bExpanded = expanded;
    } else if (kind >= KindDoAlways && kind <= KindElse && item->parent()) {
        // A branch row knows its condition text; the event name has to come from the parent row.
        if (CObjectEvents* e = obj->FindEvents(item->parent()->data(0, kDetailRole).toString()))
            if (CCondition* c = e->m_conditions.Find(detail))
                c->m_bExpanded = expanded;
    }
}

// Works on the current item and its whole subtree, whatever else is selected. The lambda is held
// in a std::function so that it can call itself.
void CViewObjectTree::ExpandItem(bool expand)
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    // The descendants first, then the item, each keeping its state in the model.
    const std::function<void(QTreeWidgetItem*)> apply = [&](QTreeWidgetItem* i) {
        for (int c = 0; c < i->childCount(); ++c)
            apply(i->child(c));
        i->setExpanded(expand);
    };
    apply(item);
}

void CViewObjectTree::openPendingToDo()
{
    m_bOpenPending = false;
    QTreeWidgetItem* item = currentItem();
    const QList<QTreeWidgetItem*> picked = selectedItems();
    // A single selected item takes precedence; with none or several selected the current item is
    // used.
    if (picked.size() == 1)
        item = picked.first();
    OpenToDoAt(item);
}

void CViewObjectTree::OpenToDoAt(QTreeWidgetItem* item)
{
    CDocPage* doc = GetDocPage();
    CDrawObj* obj = GetItemObject(item);
    if (!doc || !obj)
        return;
    // The former value is put back rather than false, so a sync already running further out stays
    // in force.
    const bool syncing = m_bSyncing;
    m_bSyncing = true;
    doc->DeselectAll(this, true);
    doc->SelectObject(obj, this, false);
    m_bSyncing = syncing;
    SyncObjectEditor(true);
    const int kind = item->data(0, kKindRole).toInt();
    CMainFrame* frame = CViewPage::mainFrame();
    ObjectEditorWindow* editor = frame ? frame->GetObjectEditor() : nullptr;
    // An object row ends here, with its object selected and the editor synced.
    if (!editor || kind < KindEvent)
        return;
    ObjectEditorWindow::ToDoPosition position;
    // An action's branch is its parent and its event the grandparent. A branch row is its own
    // branch, and an event row has none.
    QTreeWidgetItem* branch = kind == KindAction ? item->parent() : kind == KindEvent ? nullptr : item;
    QTreeWidgetItem* event = kind == KindEvent ? item : branch ? branch->parent() : nullptr;
    if (event)
        position.event = event->data(0, kDetailRole).toString();
    if (branch) {
        position.condition = branch->data(0, kDetailRole).toString();
        // Do Always counts as branch 0, like If/Then.
        position.branch = branch->data(0, kKindRole).toInt() == KindElse ? 1 : 0;
    }
    if (kind == KindAction && branch)
        position.row = branch->indexOfChild(item);
    editor->PositionToDoPage(position);
}

void CViewObjectTree::keyPressEvent(QKeyEvent* e)
{
    // Enter opens or closes the current item on the screen only; the model keeps its state.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
        // With m_bSyncing set, storeExpanded returns before it writes anything.
        const bool syncing = m_bSyncing;
        m_bSyncing = true;
        currentItem()->setExpanded(!currentItem()->isExpanded());
        m_bSyncing = syncing;
        e->accept();
        return;
    }
    QTreeWidget::keyPressEvent(e);
}
