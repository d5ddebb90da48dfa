// The editing commands of a page window: alignment, layers, Show/Hide
// Objects, Delete, Cut, Copy, Paste, Select All and Family Name.

#include "project/CDocPage.h"

#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/ui/CommandIds.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/CPageTask.h"
#include "project/CProjItemPage.h"
#include "project/PageCommandHooks.h"
#include "project/PageCommandIds.h"
#include "project/PageStrings.h"
#include "project/ProjectClipboard.h"
#include "project/ProjectHost.h"

namespace {
const QString kObjectFormat = QString::fromLatin1(CDocPage::kObjectClipboardFormat);
// Passed to ReplaceReferences as the new name when the user agrees to have the references to
// deleted objects changed.
const QString kDeleteMarker = QStringLiteral("~delete~");
// OnFamilyName looks this property up on each selected object and passes over the objects that do
// not have it.
constexpr int kFamilyNamePropertyId = 0x3002;

// Copy, Cut and Paste do nothing and show as disabled while this is true; the other commands here
// do not ask it.
bool editorActive() { return PageCommandHooks::current().isObjectEditorActive(); }
}

// Gives each command a handler and an update handler. Where a command has a condition, its handler
// tests it again instead of trusting the state last shown in the menu, because the selection may
// have changed since then.
void CDocPage::registerEditCommands()
{
    using namespace PageCommand;
    // The flags are stored in the selection list, so they are recalculated on every call before
    // one is read. The result is a reference to the live selection, not a copy.
    auto stats = [this]() -> CDrawObjList& {
        m_selection.UpdateSelectionStats();
        return m_selection;
    };
    // Alignment, same size and centring record their own undo task.
    struct Layout {
        int id;
        std::function<void(CDocPage*)> run;
        bool center;
    };
    // Centring needs the page size from the page item; without an item the size passed is 0. The
    // functions take the page as an argument, so the table itself captures nothing.
    const Layout layouts[] = {
        {ID_ALIGN_LEFT, [](CDocPage* p) { p->m_selection.AlignLeft(); }, false},
        {ID_ALIGN_TOP, [](CDocPage* p) { p->m_selection.AlignTop(); }, false},
        {ID_ALIGN_RIGHT, [](CDocPage* p) { p->m_selection.AlignRight(); }, false},
        {ID_ALIGN_BOTTOM, [](CDocPage* p) { p->m_selection.AlignBottom(); }, false},
        {ID_SAME_WIDTH, [](CDocPage* p) { p->m_selection.MakeSameWidth(); }, false},
        {ID_SAME_HEIGHT, [](CDocPage* p) { p->m_selection.MakeSameHeight(); }, false},
        {ID_SAME_SIZE, [](CDocPage* p) { p->m_selection.MakeSameSize(); }, false},
        {ID_CENTER_HORIZONTALLY,
         [](CDocPage* p) { p->m_selection.CenterHorizontally(p->m_pItem ? p->m_pItem->m_nWidth : 0); }, true},
        {ID_CENTER_VERTICALLY,
         [](CDocPage* p) { p->m_selection.CenterVertically(p->m_pItem ? p->m_pItem->m_nHeight : 0); }, true},
    };
    for (const Layout& layout : layouts) {
        // The table is local and gone by the time a command runs, so the handlers capture copies
        // of its values and not the entry.
        const bool center = layout.center;
        auto allowed = [stats, center] { return center ? stats().m_bCanCenter : stats().m_bCanAlign; };
        onCommand(layout.id, [this, allowed, run = layout.run] {
            if (!allowed())
                return;
            run(this);
            SetProjectModified(true);
        });
        onUpdate(layout.id, [allowed](CmdUI& ui) { ui.Enable(allowed()); });
    }

    struct Layer {
        int id;
        void (CDrawObjList::*operation)(CDrawObj*);
        bool forward;
    };
    const Layer layers[] = {
        {ID_MOVE_BACKWARD, &CDrawObjList::MoveBackward, false},
        {ID_SEND_TO_BACK, &CDrawObjList::SendToBack, false},
        {ID_MOVE_FORWARD, &CDrawObjList::MoveForward, true},
        {ID_BRING_TO_FRONT, &CDrawObjList::BringToFront, true},
    };
    for (const Layer& layer : layers) {
        // Picks the flag that guards the command: Move Forward and Bring to Front test
        // m_bCanMoveForward, the other two m_bCanMoveBackward.
        const bool forward = layer.forward;
        auto allowed = [stats, forward] { return forward ? stats().m_bCanMoveForward : stats().m_bCanMoveBackward; };
        onCommand(layer.id, [this, allowed, operation = layer.operation] {
            if (allowed())
                OnLayerCommand(operation);
        });
        onUpdate(layer.id, [allowed](CmdUI& ui) { ui.Enable(allowed()); });
    }

    onCommand(ID_SHOW_OBJECTS, [this, stats] {
        if (stats().m_bCanDelete)
            OnShowHideObjects();
    });
    onUpdate(ID_SHOW_OBJECTS, [stats](CmdUI& ui) {
        ui.Enable(stats().m_bCanDelete);
        // State 1 offers Hide and every other state offers Show, the same test OnShowHideObjects
        // makes. The two must stay in step or the label would announce the opposite of what
        // happens.
        ui.SetText(StringTable::text(stats().m_nShownState == 1 ? PageStrings::IDS_HIDE_OBJECTS
                                                                : PageStrings::IDS_SHOW_OBJECTS));
    });

    onCommand(ID_EDIT_CLEAR, [this, stats] {
        if (stats().m_bCanDelete)
            OnEditDelete();
    });
    onUpdate(ID_EDIT_CLEAR, [stats](CmdUI& ui) { ui.Enable(stats().m_bCanDelete); });
    onCommand(ID_EDIT_COPY, [this, stats] {
        if (!editorActive() && stats().m_bCanCopy)
            OnEditCopy();
    });
    onUpdate(ID_EDIT_COPY, [stats](CmdUI& ui) { ui.Enable(!editorActive() && stats().m_bCanCopy); });
    onCommand(ID_EDIT_CUT, [this, stats] {
        if (!editorActive() && stats().m_bCanCut)
            OnEditCut();
    });
    onUpdate(ID_EDIT_CUT, [stats](CmdUI& ui) { ui.Enable(!editorActive() && stats().m_bCanCut); });
    onCommand(ID_EDIT_PASTE, [this] {
        if (!editorActive())
            OnEditPaste();
    });
    onUpdate(ID_EDIT_PASTE, [](CmdUI& ui) {
        ui.Enable(!editorActive() && ProjectClipboard::current().hasFormat(kObjectFormat));
    });

    // The page's own object is in m_objects too, so a list that is not empty proves nothing: a
    // page holding only that object gives false.
    auto hasObjects = [this] {
        const CDrawPage* page = pageObject();
        for (const CDrawObj* obj : std::as_const(m_objects))
            if (obj != page)
                return true;
        return false;
    };
    onCommand(ID_EDIT_SELECT_ALL, [this, hasObjects] {
        if (hasObjects())
            SelectAll(nullptr);
    });
    onUpdate(ID_EDIT_SELECT_ALL, [hasObjects](CmdUI& ui) { ui.Enable(hasObjects()); });

    onCommand(ID_FAMILY_NAME, [this] {
        if (m_selection.size() >= 2)
            OnFamilyName();
    });
    onUpdate(ID_FAMILY_NAME, [this](CmdUI& ui) { ui.Enable(m_selection.size() >= 2); });

    // The page window's File/Close closes the whole project.
    onCommand(ID_FILE_CLOSE, [this] {
        if (m_pProject)
            m_pProject->OnFileClose();
    });
    onUpdate(ID_FILE_CLOSE, [](CmdUI& ui) { ui.Enable(true); });
}

// Moves only the first selected object, even when several are selected.
void CDocPage::OnLayerCommand(void (CDrawObjList::*operation)(CDrawObj*))
{
    if (m_selection.isEmpty())
        return;
    CDrawObj* obj = m_selection.first();
    (m_objects.*operation)(obj);
    // The move changes the list order, so the numbers are brought in line with it before the views
    // are told.
    m_objects.RenumberZOrder();
    m_selection.MarkSelectionDirty(m_objects);
    UpdateAllViews(nullptr, UpdateHint::ZOrderChanged, obj);
    UpdateAllViews(nullptr, UpdateHint::RedrawNow);
    if (isBackgroundPage())
        UpdateDependents(UpdateHint::RedrawObject, obj);
    SetProjectModified(true);
}

void CDocPage::OnShowHideObjects()
{
    m_selection.UpdateSelectionStats();
    // Decided once before the loop, so the whole selection ends up in one state: with state 1
    // everything is hidden, with any other state everything is shown, including objects that
    // already were.
    const bool show = m_selection.m_nShownState != 1;
    const CDrawPage* page = pageObject();
    for (CDrawObj* obj : std::as_const(m_selection)) {
        // Hiding the page's own object would leave the page without its background.
        if (obj == page)
            continue;
        obj->m_bShown = show;
        UpdateAllViews(nullptr, UpdateHint::RedrawObject, obj);
        if (isBackgroundPage())
            UpdateDependents(UpdateHint::RedrawObject, obj);
    }
    m_selection.MarkSelectionDirty(m_objects);
    SetProjectModified(true);
    UpdateAllViews(nullptr, UpdateHint::ShownChanged);
    UpdateDependents(UpdateHint::RedrawNow);
}

void CDocPage::OnEditDelete()
{
    ProjectWaitCursor wait;
    // The page's own object must not be deleted with the rest, so it leaves the selection first.
    // That can empty the selection, which is why the empty test comes afterwards.
    if (CDrawPage* page = pageObject())
        DeselectObject(page, nullptr, false);
    UpdateAllViews(nullptr, UpdateHint::CommitEdits);
    if (m_selection.isEmpty())
        return;
    if (IsSelectionReferenced()) {
        // Cancel keeps everything, Yes rewrites the references and then deletes, and No deletes
        // while leaving the references as they are.
        const int answer = Messages::box(PageCommandStrings::IDS_CONFIRM_DELETE_REFERENCES, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES) {
            for (const CDrawObj* selected : std::as_const(m_selection)) {
                const QString name = selected->GetName();
                // Only the object being looked up is skipped. With A and B both selected, B's
                // references to A are still rewritten, and A's to B.
                for (CDrawObj* obj : std::as_const(m_objects))
                    if (obj != selected && obj->ReplaceReferences(0, name, kDeleteMarker))
                        UpdateAllViews(nullptr, UpdateHint::ObjectEventsChanged, obj);
            }
        }
    }
    // The deletion goes through a task on the page's undo list instead of being done here.
    m_tasks.AddTask(new CPageTaskDeleteObj(m_selection), true);
}

// Like Delete, this drops the page's own object from the selection, and it stays deselected
// afterwards. An empty image leaves the clipboard as it was.
void CDocPage::OnEditCopy()
{
    ProjectWaitCursor wait;
    if (CDrawPage* page = pageObject())
        DeselectObject(page, nullptr, false);
    UpdateAllViews(nullptr, UpdateHint::CommitEdits);
    if (m_selection.isEmpty())
        return;
    const QByteArray image = CopyObjectsToMemory(m_selection);
    if (!image.isEmpty())
        ProjectClipboard::current().setData(kObjectFormat, image);
}

// The copy has to come first, while the objects are still on the page. If the user then cancels
// the deletion, the clipboard keeps the copy.
void CDocPage::OnEditCut()
{
    ProjectWaitCursor wait;
    OnEditCopy();
    OnEditDelete();
}

void CDocPage::OnEditPaste()
{
    ProjectWaitCursor wait;
    const QByteArray image = ProjectClipboard::current().data(kObjectFormat);
    // New ids let the same image be pasted repeatedly, even onto the page it came from; with the
    // stored ids, objects already there would be passed over.
    if (!image.isEmpty())
        PasteObjects(image, true);
}

void CDocPage::OnFamilyName()
{
    PageCommandHooks& hooks = PageCommandHooks::current();
    QString name;
    // Asks until a name is valid or the user cancels. A rejected name is handed back to the next
    // round with its prefix applied. A rejection without a message ends the command silently.
    for (;;) {
        if (!hooks.askFamilyName(GetFamilyNames(), name))
            return;
        // The prefix goes on before validation, so the name checked is exactly the one stored.
        name = ApplyBackgroundPrefix(name);
        QString message;
        if (ValidateFamilyName(name, message))
            break;
        if (message.isEmpty())
            return;
        Messages::boxText(message, MB_OK | MB_ICONEXCLAMATION);
    }
    // A copy, so the loop does not depend on the selection staying unchanged while tasks are
    // added.
    const CDrawObjList selected = m_selection;
    for (CDrawObj* obj : selected) {
        CPropInfo info;
        if (!obj->GetPropertyInfo(kFamilyNamePropertyId, info))
            continue;
        // Each object gets its own task, carrying both the new name and the object's previous
        // value.
        m_tasks.AddTask(new CPageTaskSetProperty(nullptr, obj->GetId(), info.m_strName, name, info.m_strValue), true);
    }
    AddFamilyName(name);
}
