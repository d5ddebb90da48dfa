/*
 * Keeps a page's objects in drawing order, lays out a selection, finds and names objects, and
 * works out which commands a selection allows. In a page's list the page object sits at index 0,
 * and the layer moves never displace it. They change list positions only, so RenumberZOrder has to
 * follow before code that reads m_nZIndex, such as GetBoundingRect and UpdateSelectionStats, sees
 * the new order. The layout methods do not touch the objects: they record old and new rectangles
 * and hand them as one task to the page's task list. Selection statistics are computed lazily,
 * after MarkSelectionDirty has flagged them.
 */
#include "project/CDrawObjList.h"

#include "container/KesControlItem.h"
#include "platform/FoldedNameSet.h"
#include "platform/StringTable.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CPageTask.h"
#include "project/PageStrings.h"
#include "project/UpdateHints.h"

namespace {
// Plain ASCII tests, because QChar's own letter and digit tests also accept other scripts, which
// object names must not contain.
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

constexpr int kMaxNameNumber = 999;
constexpr int kMaxNameLength = 128;
}

// --- layers ---

void CDrawObjList::MoveBackward(CDrawObj* obj)
{
    // indexOf gives -1 for an object that is not in the list, so `i < 2` covers that, the page
    // object at 0 and the object already lowest at 1.
    const int i = int(indexOf(obj));
    if (i < 2)
        return; // nothing goes behind the page object
    swapItemsAt(i, i - 1);
    obj->Invalidate();
}

void CDrawObjList::MoveForward(CDrawObj* obj)
{
    const int i = int(indexOf(obj));
    // Leaves the page object, an unknown object and the frontmost one where they are.
    if (i < 1 || i >= size() - 1)
        return;
    swapItemsAt(i, i + 1);
    obj->Invalidate();
}

void CDrawObjList::SendToBack(CDrawObj* obj)
{
    const int i = int(indexOf(obj));
    if (i < 1)
        return;
    // Index 1 is the lowest place open to an object, just above the page object. The objects in
    // between each move up by one and keep their relative order.
    move(i, 1);
    obj->Invalidate();
}

void CDrawObjList::BringToFront(CDrawObj* obj)
{
    const int i = int(indexOf(obj));
    if (i < 1)
        return;
    move(i, size() - 1);
    obj->Invalidate();
}

void CDrawObjList::RenumberZOrder()
{
    // Makes m_nZIndex equal to the list position, which gives the page object 0. Other methods
    // recognise the page object by that 0, even in a selection where it may stand anywhere.
    for (int i = 0; i < size(); ++i)
        at(i)->m_nZIndex = i;
}

void CDrawObjList::UpdatePaletteIndexes()
{
    for (CDrawObj* obj : std::as_const(*this))
        obj->UpdatePaletteIndex();
}

bool CDrawObjList::GetBoundingRect(PageRect& rect) const
{
    bool any = false;
    PageRect u{0, 0, 0, 0};
    for (const CDrawObj* obj : *this) {
        if (obj->m_nZIndex == 0)
            continue;
        const PageRect r = NormalizedRect(obj->m_rect);
        if (IsRectEmpty(r))
            continue;
        // The first rectangle is taken as it is; merging it with the initial zeros would stretch
        // the union to the page's corner. {10,20,30,40} and {25,5,60,35} give {10,5,60,40}.
        if (!any) {
            u = r;
            any = true;
        } else {
            u.left = qMin(u.left, r.left);
            u.top = qMin(u.top, r.top);
            u.right = qMax(u.right, r.right);
            u.bottom = qMax(u.bottom, r.bottom);
        }
    }
    rect = u;
    return any;
}

// --- alignment ---

void CDrawObjList::addAlignTask(QList<CAlignObjData*>& records, bool dropWhenEmpty)
{
    // Takes charge of the records: they are deleted if no task is made, so callers must not touch
    // them afterwards. Without m_pPage an alignment has no effect.
    if ((dropWhenEmpty && records.isEmpty()) || !m_pPage) {
        qDeleteAll(records);
        return;
    }
    m_pPage->taskList().AddTask(new CPageTaskAlignObj(records), true);
}

void CDrawObjList::align(Edge edge)
{
    if (size() < 2)
        return;
    // The object selected last is the reference and stays put, which is why the loop begins at the
    // one before it.
    const PageRect ref = last()->m_rect;
    QList<CAlignObjData*> records;
    for (int i = int(size()) - 2; i >= 0; --i) {
        const CDrawObj* obj = at(i);
        const PageRect old = obj->m_rect;
        PageRect r = old;
        // Each case moves one edge to the reference and shifts the opposite edge by the same
        // distance, so the size is kept. Aligning 10..30 to a left edge of 50 gives 50 and 30 + 50
        // - 10 = 70, still 20 wide.
        switch (edge) {
        case Edge::Left:
            r.left = ref.left;
            r.right = old.right + ref.left - old.left;
            break;
        case Edge::Top:
            r.top = ref.top;
            r.bottom = old.bottom + ref.top - old.top;
            break;
        case Edge::Right:
            r.right = ref.right;
            r.left = old.left + ref.right - old.right;
            break;
        case Edge::Bottom:
            r.bottom = ref.bottom;
            r.top = old.top + ref.bottom - old.bottom;
            break;
        }
        records.append(new CAlignObjData(obj->GetId(), old, r));
    }
    addAlignTask(records, false);
}

void CDrawObjList::makeSame(bool width, bool height)
{
    if (size() < 2)
        return;
    const PageRect ref = last()->m_rect;
    QList<CAlignObjData*> records;
    for (int i = int(size()) - 2; i >= 0; --i) {
        const CDrawObj* obj = at(i);
        // Objects that cannot be resized are skipped, so there may be no records at all; the
        // `true` passed below then prevents an empty task.
        if (!obj->m_bResizable)
            continue;
        // The top left corner stays fixed and only the right or bottom edge moves.
        PageRect r = obj->m_rect;
        if (width)
            r.right = r.left + ref.width();
        if (height)
            r.bottom = r.top + ref.height();
        records.append(new CAlignObjData(obj->GetId(), obj->m_rect, r));
    }
    addAlignTask(records, true);
}

void CDrawObjList::center(bool horizontally, int extent)
{
    if (isEmpty())
        return;
    int low = 32767;
    int high = 0;
    for (const CDrawObj* obj : std::as_const(*this)) {
        low = qMin(low, horizontally ? obj->m_rect.left : obj->m_rect.top);
        high = qMax(high, horizontally ? obj->m_rect.right : obj->m_rect.bottom);
    }
    // The selection moves as one block, so the gaps inside it are kept. For an extent of 600 and
    // objects spanning 100..300, the new start is (600 + 100 - 300) / 2 = 200, hence an offset of
    // 100 and a margin of 200 on both sides.
    const int offset = (extent + low - high) / 2 - low;
    QList<CAlignObjData*> records;
    for (const CDrawObj* obj : std::as_const(*this)) {
        PageRect r = obj->m_rect;
        if (horizontally) {
            r.left += offset;
            r.right += offset;
        } else {
            r.top += offset;
            r.bottom += offset;
        }
        records.append(new CAlignObjData(obj->GetId(), obj->m_rect, r));
    }
    addAlignTask(records, false);
}

void CDrawObjList::AlignLeft() { align(Edge::Left); }
void CDrawObjList::AlignTop() { align(Edge::Top); }
void CDrawObjList::AlignRight() { align(Edge::Right); }
void CDrawObjList::AlignBottom() { align(Edge::Bottom); }
void CDrawObjList::MakeSameWidth() { makeSame(true, false); }
void CDrawObjList::MakeSameHeight() { makeSame(false, true); }
void CDrawObjList::MakeSameSize() { makeSame(true, true); }
void CDrawObjList::CenterHorizontally(int pageWidth) { center(true, pageWidth); }
void CDrawObjList::CenterVertically(int pageHeight) { center(false, pageHeight); }

// --- finding ---

void CDrawObjList::SetSelectedAll(bool selected)
{
    for (CDrawObj* obj : std::as_const(*this))
        obj->SetSelected(selected);
}

CDrawObj* CDrawObjList::FindObjectById(quint32 id) const
{
    for (CDrawObj* obj : *this)
        if (obj->GetId() == id)
            return obj;
    return nullptr;
}

CDrawObj* CDrawObjList::FindObjectByName(const QString& name) const
{
    for (CDrawObj* obj : *this)
        if (obj->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return obj;
    return nullptr;
}

CDrawObj* CDrawObjList::FindObjectByControl(const KesControlItem* item) const
{
    // A null item must not be searched for, as it would match any object whose kept item is null.
    if (!item)
        return nullptr;
    for (CDrawObj* obj : *this)
        if (obj->GetKeptItem() == item)
            return obj;
    return nullptr;
}

CDocPage* CDrawObjList::GetDocument() const { return isEmpty() ? nullptr : first()->GetPage(); }

// --- names ---

bool CheckObjectNameSyntax(const QString& name, QString* message)
{
    int id = 0;
    if (name.isEmpty()) {
        id = PageStrings::IDS_NAME_EMPTY;
    } else if (name.size() > kMaxNameLength) {
        id = PageStrings::IDS_NAME_TOO_LONG;
    } else if (isAsciiDigit(name[0])) {
        id = PageStrings::IDS_NAME_STARTS_WITH_DIGIT;
    } else {
        // The loop need not stop at a bad character, since later ones set the same id. An
        // underscore passes in any position, the first included.
        for (QChar c : name)
            if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != QLatin1Char('_'))
                id = PageStrings::IDS_NAME_BAD_CHARACTER;
    }
    if (id == 0)
        return true;
    if (message)
        *message = StringTable::text(id);
    return false;
}

// Checks for clashes first and for syntax last, so a name already in use gets the more specific
// message. `named` is the object being named; leaving it out lets it keep its name or change only
// the case. The message is written only on failure and may be null.
bool CDrawObjList::ValidateObjectName(const QString& name, QString* message, const CDrawObj* named) const
{
    int id = 0;
    if (name.isEmpty()) {
        id = PageStrings::IDS_NAME_EMPTY;
    } else {
        // The first clash ends the loop. Index 0 selects the page's message, so this is meant for
        // a page's list, not a selection.
        for (int i = 0; i < size() && id == 0; ++i)
            if (at(i) != named && at(i)->GetName().compare(name, Qt::CaseInsensitive) == 0)
                id = i == 0 ? PageStrings::IDS_NAME_USED_BY_PAGE : PageStrings::IDS_NAME_USED_BY_OBJECT;
        CDocPage* page = m_pPage ? m_pPage : GetDocument();
        if (id == 0 && page && page->HasFamilyName(name))
            id = PageStrings::IDS_NAME_USED_BY_FAMILY;
    }
    if (id == 0)
        return CheckObjectNameSyntax(name, message);
    if (message)
        *message = StringTable::text(id);
    return false;
}

QString CDrawObjList::MakeUniqueName(const QString& typeName, bool checkAnimations) const
{
    QString base;
    bool afterSpace = false;
    // Spaces vanish and the next character kept is made upper case, while characters not allowed
    // in names are dropped: "Text box" becomes "TextBox", and the first candidate is "TextBox1".
    for (QChar c : typeName) {
        if (c.isSpace()) {
            afterSpace = true;
            continue;
        }
        if (isAsciiLetter(c) || isAsciiDigit(c) || c == QLatin1Char('_')) {
            base += afterSpace ? c.toUpper() : c;
            afterSpace = false;
        }
    }
    if (base.isEmpty())
        base = StringTable::text(PageStrings::IDS_OBJECT);
    CDocProject* project = checkAnimations ? CDocProject::GetCurrent() : nullptr;
    CDocPage* page = m_pPage ? m_pPage : GetDocument();
    // The names are collected once, so that testing up to 999 candidates does not scan all objects
    // each time.
    FoldedNameSet taken;
    taken.reserve(size());
    for (const CDrawObj* obj : *this)
        taken.insert(obj->GetName());
    QString candidate;
    for (int n = 1; n <= kMaxNameNumber; ++n) {
        candidate = base + QString::number(n);
        if (taken.contains(candidate))
            continue;
        if (project && project->IsAnimationNameUsed(candidate, page))
            continue;
        break;
    }
    return candidate;
}

// --- selection statistics ---

void CDrawObjList::MarkSelectionDirty(const CDrawObjList& pageObjects)
{
    m_bStatsDirty = true;
    // The highest z-index on the page, which tells whether an object is already in front. It has
    // to come from the page's own list, and goes stale when objects are added or removed until
    // this is called again.
    m_nLargestZ = int(pageObjects.size()) - 1;
}

void CDrawObjList::UpdateSelectionStats()
{
    if (!m_bStatsDirty)
        return;
    m_bStatsDirty = false;
    m_nShownState = 0;
    // Everything starts as not allowed, so the branches below only have to grant what applies.
    m_bCanCut = m_bCanCopy = m_bCanDelete = m_bCanMoveForward = m_bCanMoveBackward = m_bCanAlign = m_bCanCenter = false;
    if (isEmpty())
        return;
    // The page object alone allows nothing. With z-indexes 0 to 3, object 3 cannot move forward
    // and object 1 cannot move backward. Aligning stays off because it needs a second object.
    if (size() == 1) {
        const CDrawObj* obj = first();
        if (obj->m_nZIndex == 0)
            return;
        m_bCanCut = m_bCanCopy = m_bCanDelete = m_bCanCenter = true;
        m_bCanMoveForward = obj->m_nZIndex < m_nLargestZ;
        m_bCanMoveBackward = obj->m_nZIndex != 1;
        m_nShownState = obj->m_bShown ? 1 : 0;
        return;
    }
    m_bCanCut = m_bCanCopy = m_bCanDelete = true;
    bool hasPage = false;
    int shown = 0;
    int others = 0;
    for (const CDrawObj* obj : std::as_const(*this)) {
        if (obj->m_nZIndex == 0) {
            hasPage = true;
            continue;
        }
        ++others;
        if (obj->m_bShown)
            ++shown;
    }
    // The page object cannot be aligned or centred, so its presence rules both out for the whole
    // selection. Moving between layers stays off for several objects.
    m_bCanAlign = m_bCanCenter = !hasPage;
    // 0 means none shown, 1 all shown, 2 mixed; two shown out of three gives 2. The page object is
    // not counted.
    m_nShownState = shown == 0 ? 0 : shown == others ? 1 : 2;
}
