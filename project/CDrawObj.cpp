/*
 * Gives a page object its storage, geometry, drawing and class lookups, with a hosted control
 * doing the actual work. Saving and loading all pass through Serialize; the Store and Load methods
 * only choose which storage it works on. The control item can exist without a live control, so
 * methods ask GetControlItem first and fall back or do nothing when it gives null. Rectangle
 * changes reach the views through the page, and an object without a page skips those
 * notifications. Set the page before loading, because loading registers the family name with it
 * and creates the control item on it.
 */
#include "project/CDrawObj.h"

#include "container/KesObjectManager.h"
#include "controls/KesControlInterfaces.h"
#include "platform/MessageService.h"
#include "platform/storage/CompoundFile.h"
#include "platform/storage/Storage.h"
#include "project/CDocPage.h"
#include "project/CObjectPropSet.h"
#include "project/CProjectStorage.h"
#include "project/CShapePropSet.h"
#include "project/PageCommandHooks.h"
#include "project/PageStrings.h"
#include "project/UpdateHints.h"
#include "publishing/ControlKindTable.h"

#include <QPainter>

bool CDrawObj::s_bAutoExpand = true;

namespace {
std::function<CDrawObj::PaletteChoice()>& paletteProvider()
{
    // Built on the first call and returned by reference, so the setter and the reader share one
    // function object whatever the order of static initialisation.
    static std::function<CDrawObj::PaletteChoice()> p;
    return p;
}

QRect toQRect(const PageRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

// These ids belong to the object itself, so the control is not asked for a helper kind. The range
// test relies on the ids from Enabled to Visible being consecutive.
bool isStandardMember(int id)
{
    return (id >= ScriptIds::Enabled && id <= ScriptIds::Visible) || id == ScriptIds::MoveAndSize || id == ScriptIds::SlideTo;
}

const QString kInternal = QStringLiteral("Internal");
const QString kCommon = QStringLiteral("Common");
}

// Edges dragged past each other are swapped per axis: left 30 and right 10 become 10 and 30. The
// argument itself is unchanged.
PageRect NormalizedRect(const PageRect& r)
{
    PageRect n = r;
    if (n.left > n.right)
        std::swap(n.left, n.right);
    if (n.top > n.bottom)
        std::swap(n.top, n.bottom);
    return n;
}

// Reversed edges count as empty too, so normalize first if only the covered area matters.
bool IsRectEmpty(const PageRect& r) { return r.right <= r.left || r.bottom <= r.top; }

void CDrawObj::SetPaletteChoiceProvider(std::function<PaletteChoice()> provider) { paletteProvider() = std::move(provider); }

CDrawObj::PaletteChoice CDrawObj::CurrentPaletteChoice()
{
    // With no provider installed the result is an empty class id and index -1, the same as for a
    // fixed tool.
    return paletteProvider() ? paletteProvider()() : PaletteChoice();
}

// The auto-expand option is copied here, so changing it later leaves existing objects as they are.
CDrawObj::CDrawObj(quint32 id, const PageRect* rect) : m_bExpanded(s_bAutoExpand), m_nId(id)
{
    if (rect)
        m_rect = *rect;
    m_bEnabled = true;
    m_bVisible = true;
}

CDrawObj::~CDrawObj() = default;

KesControlItem* CDrawObj::GetControlItem() const
{
    // An item whose control could not be created is hidden from callers here, yet m_pControl still
    // holds it for its class id and state.
    return m_pControl && m_pControl->GetControlObject() ? m_pControl.get() : nullptr;
}

QString CDrawObj::GetClassIdText() const
{
    if (KesControlItem* item = GetControlItem())
        return item->GetClsidText();
    return m_pControl ? m_pControl->GetStoredClassIdText() : QString();
}

// --- storing and loading ---

bool CDrawObj::Serialize(Storage* storage, bool load)
{
    if (!load) {
        if (!storage)
            return false;
        if (m_pControl)
            m_pControl->SerializeState(false, storage);
        CShapePropSet internal;
        internal.SetShown(m_bShown ? 1 : 0);
        internal.SetExpanded(m_bExpanded ? 1 : 0);
        WriteInternalProperties();
        // The result is kept rather than returned at once, so the common set is still written when
        // this one fails.
        bool ok = internal.WriteToStorage(storage, kInternal);
        CObjectPropSet common;
        common.SetGuid(GetClassIdText());
        common.SetVisible(m_bVisible ? 1 : 0);
        common.SetEnabled(m_bEnabled ? 1 : 0);
        common.SetName(m_strName);
        common.SetHowToShow(m_strHowToShow);
        common.SetHowToHide(m_strHowToHide);
        common.SetFamilyName(m_strFamilyName);
        // The casts keep the bit pattern: an edge of -1 is stored as 4294967295 and the cast to
        // qint32 on loading gives -1 again.
        common.SetX(quint32(m_rect.left));
        common.SetY(quint32(m_rect.top));
        common.SetWidth(quint32(m_rect.width()));
        common.SetHeight(quint32(m_rect.height()));
        QStringList lines;
        WriteToDoList(lines);
        common.SetToDoList(lines);
        common.SetNotesArray(GetNotes());
        return common.WriteToStorage(storage, kCommon) && ok;
    }

    m_bLoaded = true;
    if (!storage)
        return false;
    CShapePropSet internal;
    // If this set cannot be read, the flags keep their present values and loading goes on with the
    // common set.
    if (internal.ReadFromStorage(storage, kInternal)) {
        m_bShown = internal.GetShown() != 0;
        m_bExpanded = internal.GetExpanded() != 0;
        ReadInternalProperties();
    }
    QString clsidText;
    CObjectPropSet common;
    if (common.ReadFromStorage(storage, kCommon)) {
        m_bVisible = common.GetVisible() != 0;
        m_bEnabled = common.GetEnabled() != 0;
        m_strName = common.GetName();
        m_strHowToShow = common.GetHowToShow();
        m_strHowToHide = common.GetHowToHide();
        m_strFamilyName = common.GetFamilyName();
        m_rect.left = qint32(common.GetX());
        m_rect.top = qint32(common.GetY());
        // Only the size is stored, so left and top must be read first: left 40 with width 100
        // gives right 140.
        m_rect.right = m_rect.left + qint32(common.GetWidth());
        m_rect.bottom = m_rect.top + qint32(common.GetHeight());
        clsidText = common.GetGuid();
        QStringList lines;
        if (common.GetToDoList(lines))
            ReadToDoList(lines);
        QStringList notes;
        if (common.GetNotesArray(notes))
            SetNotes(notes);
    }
    // Registering the name makes it known to the page, so CheckFamilyName later accepts it without
    // validating it again.
    if (m_pPage && !m_strFamilyName.isEmpty())
        m_pPage->AddFamilyName(m_strFamilyName);

    // Replaces, and so destroys, any item the object held. This must follow the reading of the
    // common set, which supplies the class id and the rectangle.
    m_pControl = std::make_unique<KesControlItem>(m_pPage, this);
    QRect rect = toQRect(m_rect);
    // A failed creation is reported but does not end the load; the object stays on the page with
    // its item.
    if (!m_pControl->CreateControl(Guid::fromString(clsidText), rect))
        Messages::box(PageStrings::IDS_FAILED_TO_CREATE_OBJECT, MB_OK);
    // Without a live control the item keeps the stored state for the next save.
    m_pControl->SerializeState(true, storage);

    // Sizable unless the class record says otherwise: a control that does not show at run time has
    // no size to set. SyncControlExtent below reads this flag.
    m_bSizable = true;
    if (KesControlItem* item = GetControlItem())
        if (KesObjectManager* manager = GetProjectObjectManager())
            if (const KesControlClass* record = manager->FindClass(item->GetClsidText()))
                m_bSizable = record->m_visibleAtRunTime;
    if (m_pPage)
        m_pPage->UpdateAllViews(nullptr, UpdateHint::ObjectLoaded, this);
    SyncControlExtent();
    // The qualified call runs Document's own version directly, without virtual dispatch.
    if (m_pPage)
        m_pPage->Document::SetModifiedFlag(false);
    return true;
}

bool CDrawObj::StoreInPage(Storage& pageStorage)
{
    // The id selects the sub-storage, so SetId before a store changes where the object is written.
    StoragePtr own = CProjectStorage::OpenItemStorage(m_nId, &pageStorage, true);
    return own && Serialize(own.get(), false);
}

bool CDrawObj::LoadFromPage(Storage& pageStorage)
{
    // An object without a storage has nothing to load: it is left out rather
    // than brought back as an empty object that the next save would store.
    StoragePtr own = CProjectStorage::OpenItemStorage(m_nId, &pageStorage, false);
    return own && Serialize(own.get(), true);
}

// The sets lie directly in the root and the id is not among them, so an image can be loaded into
// an object with a different id.
QByteArray CDrawObj::StoreFlat()
{
    StoragePtr root = Storage::create();
    if (!Serialize(root.get(), false))
        return QByteArray();
    return CompoundFile::toBytes(*root);
}

bool CDrawObj::LoadFlat(const QByteArray& image)
{
    CompoundFile::ReadResult read = CompoundFile::fromBytes(image);
    // An unreadable image stops here, before Serialize has touched the object.
    return read && Serialize(read.root.get(), true);
}

// --- geometry and drawing ---

void CDrawObj::Draw(QPainter* painter, bool withSelection, bool primary)
{
    Q_UNUSED(withSelection) Q_UNUSED(primary)
    if (KesControlItem* item = GetControlItem())
        item->Draw(painter, toQRect(NormalizedRect(m_rect)));
}

bool CDrawObj::Intersects(const PageRect& rect) const
{
    const PageRect a = NormalizedRect(m_rect);
    const PageRect b = NormalizedRect(rect);
    // Edges that merely touch do not intersect: spans 10 to 20 and 20 to 30 give 20 < 20, which is
    // false. An empty rectangle therefore intersects nothing.
    return qMax(a.left, b.left) < qMin(a.right, b.right) && qMax(a.top, b.top) < qMin(a.bottom, b.bottom);
}

bool CDrawObj::SetRect(const PageRect& rect)
{
    if (rect == m_rect)
        return false;
    // Views are notified twice, once while the object still has its old rectangle and once with
    // the new one, so both areas can be redrawn.
    Invalidate();
    m_rect = rect;
    Invalidate();
    if (m_pPage)
        m_pPage->SetModifiedFlag(true);
    return true;
}

bool CDrawObj::SyncControlExtent()
{
    KesControlItem* item = GetControlItem();
    if (!item)
        return false;
    if (!m_bSizable) {
        m_bResizable = false;
        return false;
    }
    // SetExtent's answer decides whether the frame's handles lie outside or inside. For a selected
    // solid frame, a change from resizable to not turns style 17 (1 + 16) into 9 (1 + 8).
    const bool resizable = item->SetExtent(toQRect(NormalizedRect(m_rect)), m_pTrackerView);
    if (resizable != m_bResizable) {
        m_bResizable = resizable;
        if (m_bSelected) {
            m_nTrackerStyle &= ~(ResizeInside | ResizeOutside);
            m_nTrackerStyle |= resizable ? ResizeOutside : ResizeInside;
        }
    }
    return resizable;
}

void CDrawObj::SetSelected(bool selected)
{
    m_bSelected = selected;
    // Both bits are cleared first, so a selected object has exactly one of them and an unselected
    // one has neither.
    m_nTrackerStyle &= ~(ResizeInside | ResizeOutside);
    if (selected)
        m_nTrackerStyle |= m_bResizable ? ResizeOutside : ResizeInside;
}

void CDrawObj::Invalidate()
{
    if (m_pPage)
        m_pPage->UpdateAllViews(nullptr, UpdateHint::RedrawObject, this);
}

void CDrawObj::InvalidatePage()
{
    if (m_pPage)
        m_pPage->UpdateAllViews(nullptr, UpdateHint::RedrawNow, nullptr);
}

void CDrawObj::SetItemRect(const QRect& rect)
{
    m_rect.left = rect.left();
    m_rect.top = rect.top();
    // QRect::right() is left + width - 1, so the edge is computed from the width: left 10 and
    // width 100 give 110, not 109. This setter neither redraws nor marks the page modified.
    m_rect.right = rect.left() + rect.width();
    m_rect.bottom = rect.top() + rect.height();
}

QRect CDrawObj::GetItemRect() const { return toQRect(m_rect); }

// --- the control's class ---

QString CDrawObj::GetTypeName() const
{
    QString clsid = GetClassIdText();
    // Without a live control the palette's current choice names the type, even if the item still
    // holds a stored class id.
    if (!GetControlItem())
        clsid = CurrentPaletteChoice().clsid;
    KesObjectManager* manager = GetProjectObjectManager();
    const KesControlClass* record = manager && !clsid.isEmpty() ? manager->FindClass(clsid) : nullptr;
    if (!record)
        return QString();
    return record->m_strShortName.isEmpty() ? ShortNameFromProgID(record->m_strProgId) : record->m_strShortName;
}

int CDrawObj::GetPaletteIndex() const
{
    return GetControlItem() ? m_nPaletteIndex : CurrentPaletteChoice().index;
}

void CDrawObj::UpdatePaletteIndex()
{
    KesControlItem* item = GetControlItem();
    if (!item) {
        m_nPaletteIndex = -1;
        return;
    }
    KesObjectManager* manager = GetProjectObjectManager();
    const int index = manager ? manager->m_classes.GetIndexOf(item->GetClsidText()) : -1;
    // -2 means a live control whose class is not in the list, while -1 above means no live
    // control. GetPaletteIndex returns this cached value, so call this again after the control or
    // the class list changes.
    m_nPaletteIndex = index < 0 ? -2 : index;
}

bool CDrawObj::IsAnimationObject() const
{
    KesControlItem* item = GetControlItem();
    return item && item->GetClsidText() == ControlKindTable::animatorClsid();
}

bool CDrawObj::IsImageStripObject() const
{
    KesControlItem* item = GetControlItem();
    return item && item->GetClsidText() == ControlKindTable::imageStripClsid();
}

bool CDrawObj::GetDefaultPropertyName(QString& name) const
{
    KesControlItem* item = GetControlItem();
    ComPtr<IKesControl> control = item ? item->QueryControl<IKesControl>() : ComPtr<IKesControl>();
    // A local string takes the answer, so the caller's name is unchanged on failure.
    QString text;
    if (!control || FAILED(control->GetDefaultPropertyName(&text)))
        return false;
    name = text;
    return true;
}

void CDrawObj::OnDoubleClick(bool openValueEditor)
{
    PageCommandHooks& hooks = PageCommandHooks::current();
    if (hooks.launchAnimator() && IsAnimationObject()) {
        EditAnimation();
        return;
    }
    QString property;
    // The result may be ignored: without a default property the name stays empty and the hook is
    // still called.
    GetDefaultPropertyName(property);
    hooks.showDefaultProperty(*this, property, openValueEditor);
}

void CDrawObj::EditAnimation() { PageCommandHooks::current().editAnimation(*this); }

// 0 stands for no answer, whether the control is absent, fails or reports 0; callers then keep the
// helper kind they already have.
int CDrawObj::helperKindOf(int id) const
{
    KesControlItem* item = GetControlItem();
    ComPtr<IKesControl> control = item ? item->QueryControl<IKesControl>() : ComPtr<IKesControl>();
    int kind = 0;
    if (!control || FAILED(control->GetHelperKind(id, &kind)))
        return 0;
    return kind;
}

// --- members ---

int CDrawObj::ListEventNames(QStringList& names)
{
    names.clear();
    CScriptObjControl::ListEventNames(names);
    if (IsAnimationObject()) {
        // GetControlItem cannot be null here, since IsAnimationObject is true only with a live
        // control. Empty pieces of the list are dropped, so "A;;B" adds A and B.
        ComPtr<IKesControl> control = GetControlItem()->QueryControl<IKesControl>();
        QString extra;
        if (control && SUCCEEDED(control->GetExtraEvents(&extra)))
            for (const QString& piece : extra.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                names.append(piece);
    }
    return int(names.size());
}

bool CDrawObj::GetPropertyInfo(int id, CPropInfo& info)
{
    if (!CScriptObjControl::GetPropertyInfo(id, info))
        return false;
    if (id == ScriptIds::FamilyName && m_pPage)
        info.SetValueNames(m_pPage->GetFamilyNames());
    // A control's own answer wins over what its type information suggested.
    if (!isStandardMember(id))
        if (const int kind = helperKindOf(id))
            info.m_helperKind = kind;
    return true;
}

bool CDrawObj::GetPropertyInfoByName(const QString& name, CPropInfo& info)
{
    if (!CScriptObjControl::GetPropertyInfoByName(name, info))
        return false;
    // The base lookup above fills in m_id, so this test has to come after it.
    if (!isStandardMember(info.m_id))
        if (const int kind = helperKindOf(info.m_id))
            info.m_helperKind = kind;
    return true;
}

bool CDrawObj::CheckFamilyName(QString& name)
{
    if (!m_pPage)
        return true;
    // The caller's name is rewritten with the prefix before any check, and it stays rewritten even
    // when validation refuses it.
    name = m_pPage->ApplyBackgroundPrefix(name);
    if (m_pPage->HasFamilyName(name))
        return true;
    QString message;
    if (!m_pPage->ValidateFamilyName(name, message)) {
        Messages::boxText(message, MB_OK);
        return false;
    }
    m_pPage->AddFamilyName(name);
    return true;
}

// --- the concrete object ---

bool CDrawRect::Intersects(const PageRect& rect) const { return CDrawObj::Intersects(rect); }

bool CDrawRect::SetRect(const PageRect& rect)
{
    if (rect == m_rect)
        return true;
    // Compared before the base call overwrites m_rect. Moving 0..100 to 20..120 keeps the width at
    // 100, so a pure move does not call SetExtent.
    const bool resized = rect.width() != m_rect.width() || rect.height() != m_rect.height();
    CDrawObj::SetRect(rect);
    if (resized)
        if (KesControlItem* item = GetControlItem())
            item->SetExtent(GetItemRect(), m_pTrackerView);
    return true;
}
