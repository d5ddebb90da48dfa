/*
 * Inserts animation effects on the selected object and opens the effects it already has for
 * editing. Insert ids get fixed handlers in the constructor, while ids of listed effects are
 * decoded on the spot into a type and an index and looked up on the selected object's track. The
 * popups have these items rebuilt each time they open, so the ids given to them and the decoding
 * must follow the same numbering. The effect dialogs take their fields from a values object and
 * write back to it only when accepted.
 */
#include "animator/CEffectCommands.h"

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffectEditing.h"
#include "animation/CEffectTrack.h"
#include "animation/CObjectList.h"
#include "animator/AnimatorModal.h"
#include "animator/CDlgEffects.h"
#include "animator/EditingIds.h"
#include "platform/ui/CommandRouter.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <memory>

namespace {
// The Insert commands and the effect type each makes.
struct InsertCommand {
    int id;
    int type;
};
constexpr InsertCommand kInserts[] = {
    {34000, CEffect::TypeFade},        {34100, CEffect::TypeLayerChange},  {34200, CEffect::TypeZoom},
    {34400, CEffect::TypeHide},        {34500, CEffect::TypeRotate},       {34300, CEffect::TypeEllipsePath},
    {34301, CEffect::TypeFreehandPath}, {34302, CEffect::TypePolylinePath},
};

int typeForInsert(int id)
{
    for (const InsertCommand& c : kInserts)
        if (c.id == id)
            return c.type;
    // 0 stands for no such command, and decodeEditItem tests for it.
    return 0;
}

// The edit-existing item's kind and its index in the kind's track.
bool decodeEditItem(int id, int& type, int& index)
{
    if (id >= ID_PATH_ITEMS_FIRST && id <= ID_PATH_ITEMS_LAST) {
        type = CEffect::TypePolylinePath;
        index = id - ID_PATH_ITEMS_FIRST;
        return true;
    }
    // The hundred below the id names the kind, and the rest is the index plus one: 34103 gives
    // first 34100, a layer change, and index 2. The Insert id 34100 itself gives index -1 and is
    // refused. 34300 is refused because path items have their own id range, handled above.
    const int first = id / 100 * 100;
    type = typeForInsert(first);
    index = id - first - 1;
    return id >= ID_EFFECT_ITEMS_FIRST && id <= ID_EFFECT_ITEMS_LAST && type != 0 && index >= 0 && first != 34300;
}
}

CEffectCommands::CEffectCommands(CDocAnimator& document) : m_doc(document)
{
    for (const InsertCommand& c : kInserts) {
        const int type = c.type;
        onCommand(c.id, [this, type] {
            // The selection can change after the last menu update, so the target is looked up
            // again when the command runs.
            CAnimObject* object = effectTarget();
            if (!object)
                return;
            // Path effects send no view update from here; the other kinds do so only when
            // InsertEffect reports success.
            if (CEffect::TrackIndexForType(type) == CEffect::TrackPath) {
                CEffectEditing::InsertPathEffect(*object, type);
            } else if (CEffectEditing::InsertEffect(*object, type)) {
                m_doc.UpdateAllViews(UpdateHint::EffectAdded, object);
            }
        });
        onUpdate(c.id, [this](CmdUI& ui) { ui.Enable(effectTarget() && idleNoPath()); });
    }
}

CEffect* CEffectCommands::listedEffect(int id) const
{
    int type = 0, index = 0;
    // Takes the head of the selection whatever its count, whereas inserting needs exactly one
    // object.
    CAnimObject* object = m_doc.GetSelection().GetHead();
    if (!object || !decodeEditItem(id, type, index))
        return nullptr;
    const CEffectTrack* track = object->GetTracks().GetTrack(type);
    return track ? track->GetAt(index) : nullptr;
}

// The edit-existing ids share their ranges with other commands of the
// program, so only an id that names an effect the popup lists is taken.
bool CEffectCommands::OnCmdMsg(int id)
{
    if (CommandTarget::OnCmdMsg(id))
        return true;
    CEffect* effect = listedEffect(id);
    if (!effect)
        return false;
    // While the document is busy or in path edit mode the id still counts as handled, so it does
    // not go on to another target that uses the same number.
    if (idleNoPath()) {
        int type = 0, index = 0;
        decodeEditItem(id, type, index);
        CEffectEditing::EditEffectAt(*m_doc.GetSelection().GetHead(), type, index);
    }
    return true;
}

bool CEffectCommands::OnUpdateCmdUI(CmdUI& ui)
{
    if (CommandTarget::OnUpdateCmdUI(ui))
        return true;
    if (!listedEffect(ui.id()))
        return false;
    ui.Enable(idleNoPath());
    return true;
}

bool CEffectCommands::HasCommandHandler(int id) const
{
    return CommandTarget::HasCommandHandler(id) || listedEffect(id);
}

CAnimObject* CEffectCommands::effectTarget() const
{
    const CObjectList& selection = m_doc.GetSelection();
    CAnimObject* object = selection.GetCount() == 1 ? selection.GetHead() : nullptr;
    return object && object->SupportsEffects() ? object : nullptr;
}

bool CEffectCommands::idleNoPath() const { return !m_doc.IsBusy() && !m_doc.IsPathEditMode(); }

void CEffectCommands::FillEffectPopup(QMenu* popup, CDocAnimator& document, CommandRouter* router)
{
    const QList<QAction*> actions = popup->actions();
    if (actions.isEmpty())
        return;
    // The first item's id tells which kind of effect the popup is for. When FillEffectMenu returns
    // false the popup stays as it is.
    const int firstId = actions.first()->data().toInt();
    bool separator = false;
    QList<CEffectMenuItem> items;
    if (!document.FillEffectMenu(firstId, separator, items))
        return;
    // The path popup keeps its three Insert items, the others keep one. Whatever follows is left
    // from the last opening and must go before the new items are added. The list is a copy, so the
    // indexes hold while actions are deleted.
    const int fixed = firstId >= 34300 && firstId <= 34302 ? 3 : 1;
    for (int i = fixed; i < actions.size(); ++i)
        delete actions[i];
    if (separator)
        popup->addSeparator();
    for (const CEffectMenuItem& item : items) {
        QAction* a = popup->addAction(item.label);
        if (router)
            router->bind(a, item.id);
    }
    // The popup is about to show, so the new items need their state now and not at the next
    // scheduled update.
    if (router && !items.isEmpty())
        router->updateAll();
}

void CEffectCommands::WatchEffectPopups(const QList<QMenu*>& popups, CDocAnimator& document, CommandRouter* router)
{
    for (QMenu* popup : popups) {
        // The popup is the context of the connection, which therefore ends with it. The document
        // is held by reference and must still exist whenever the popup opens.
        QObject::connect(popup, &QMenu::aboutToShow, popup,
                         [popup, &document, router] { FillEffectPopup(popup, document, router); });
        QList<QMenu*> children;
        for (QAction* a : popup->actions())
            if (a->menu())
                children << a->menu();
        WatchEffectPopups(children, document, router);
    }
}

bool CAnimatorEffectEditor::RunEffectDialog(CEffect& effect, CEffect& values, bool isNew)
{
    CAnimObject* owner = effect.GetOwner();
    CDocAnimator* document = owner ? owner->GetDocument() : nullptr;
    if (!document)
        return false;
    CAnimationTimeline& timeline = document->GetTimeline();
    std::unique_ptr<CDlgEffect> dialog;
    switch (effect.GetTypeId()) {
    case CEffect::TypeFade:
        dialog = std::make_unique<CDlgEffectFade>(timeline, effect, isNew, m_parent);
        break;
    case CEffect::TypeLayerChange:
        dialog = std::make_unique<CDlgEffectLayerChange>(timeline, effect, isNew, *document, m_parent);
        break;
    case CEffect::TypeRotate:
        dialog = std::make_unique<CDlgEffectRotate>(timeline, effect, isNew, m_parent);
        break;
    case CEffect::TypeHide:
        dialog = std::make_unique<CDlgEffectHide>(timeline, effect, isNew, m_parent);
        break;
    case CEffect::TypeZoom:
        dialog = std::make_unique<CDlgEffectZoom>(timeline, effect, isNew, m_parent);
        break;
    // Kinds without a case, the paths among them, give the same answer as a cancelled dialog.
    default:
        return false;
    }
    // The fields come from values, not from effect, and return there only after the dialog is
    // accepted.
    dialog->LoadFrom(values);
    dialog->OnInitDialog();
    if (AnimatorModal::run(*dialog) != QDialog::Accepted)
        return false;
    dialog->StoreInto(values);
    return true;
}
