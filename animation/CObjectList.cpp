/*
 * Keeps an ordered list of object pointers and works on it in two roles. As the layer order,
 * position 0 is the stage, the move methods rearrange what lies above it, and RenumberLayers
 * copies positions into the objects. As the selection, the tail is the anchor: MarkStale
 * invalidates the cached command flags, the next query recomputes them through
 * UpdateSelectionState, and the alignment methods collect old and new rectangles for one task. The
 * flags and the bounding rectangle read the objects' layer indexes, so renumbering has to come
 * before them.
 */
#include "animation/CObjectList.h"

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/CPageTaskAlignObj.h"
#include "animation/StringIds.h"
#include "platform/FoldedNameSet.h"
#include "platform/StringTable.h"

#include <climits>

int ClassIdToImageIndex(int classId)
{
    switch (classId) {
    case CAnimObject::ClassStage:
        return 0;
    case CAnimObject::ClassText:
        return 1;
    case CAnimObject::ClassGraphic:
        return 3;
    case CAnimObject::ClassImageStrip:
        return 2;
    case CAnimObject::ClassAudio:
        return 4;
    default:
        return -1;
    }
}

CAnimObject* CObjectList::FindObjectById(int id) const
{
    for (CAnimObject* o : m_objects)
        if (o->GetId() == id)
            return o;
    return nullptr;
}

CAnimObject* CObjectList::FindObjectByName(const QString& name) const
{
    for (CAnimObject* o : m_objects)
        if (o->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

void CObjectList::SetSelectedFlags(bool selected)
{
    for (CAnimObject* o : m_objects)
        o->SetSelected(selected);
}

void CObjectList::RenumberLayers()
{
    for (int i = 0; i < m_objects.size(); ++i)
        m_objects[i]->SetLayerIndex(i);
}

void CObjectList::SyncOrder(const CObjectList& other)
{
    // The pointers are compared position by position. When they all match, the layer indexes are
    // left as they are, even if they were out of step.
    if (m_objects != other.m_objects) {
        m_objects = other.m_objects;
        RenumberLayers();
    }
}

bool CObjectList::GetBoundingRect(CRect& rect) const
{
    rect.SetRectEmpty();
    bool any = false;
    for (const CAnimObject* o : m_objects) {
        if (o->GetLayerIndex() == 0)
            continue;
        CRect r = o->GetRect();
        r.NormalizeRect();
        // The first rectangle seeds the union, because starting from the empty one at 0,0 would
        // pull the left and top edges to 0. Objects spanning 10 to 20 and 30 to 40 across thus
        // give 10 to 40.
        if (!any) {
            rect = r;
            any = true;
        } else {
            rect.left = std::min(rect.left, r.left);
            rect.top = std::min(rect.top, r.top);
            rect.right = std::max(rect.right, r.right);
            rect.bottom = std::max(rect.bottom, r.bottom);
        }
    }
    return any && !rect.IsRectEmpty();
}

bool CObjectList::MoveTo(CAnimObject* object, int index)
{
    const int at = IndexOf(object);
    if (at < 0 || at == index)
        return false;
    m_objects.removeAt(at);
    // The index counts positions after the removal, when the size is one less, so the clamp's
    // upper end is the tail. Layer indexes are not rewritten here; the caller has to renumber.
    m_objects.insert(std::clamp(index, 0, int(m_objects.size())), object);
    object->InvalidateViews();
    return true;
}

void CObjectList::MoveBackward(CAnimObject* object)
{
    const int at = IndexOf(object);
    // Covers three cases at once: -1 for an object not in the list, 0 for the stage, and 1 for an
    // object already directly above it.
    if (at <= 1)
        return;
    MoveTo(object, at - 1);
}

void CObjectList::MoveForward(CAnimObject* object)
{
    const int at = IndexOf(object);
    if (at <= 0 || at == GetCount() - 1)
        return;
    MoveTo(object, at + 1);
}

void CObjectList::SendToBack(CAnimObject* object)
{
    if (IndexOf(object) > 0)
        MoveTo(object, 1);
}

void CObjectList::SendToFront(CAnimObject* object)
{
    if (IndexOf(object) > 0)
        MoveTo(object, GetCount() - 1);
}

void CObjectList::MoveAbove(CAnimObject* object, const QString& name)
{
    const int at = IndexOf(object);
    if (at <= 0)
        return;
    // Taking the object out first keeps it from matching its own name and makes i + 1 a correct
    // position in the shortened list.
    m_objects.removeAt(at);
    for (int i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i]->GetName().compare(name, Qt::CaseInsensitive) == 0) {
            m_objects.insert(i + 1, object);
            return;
        }
    }
    m_objects.append(object);
}

void CObjectList::MakeUniqueName(const QString& text, QString& result) const
{
    FoldedNameSet taken;
    taken.reserve(qsizetype(m_objects.size()));
    for (const CAnimObject* o : m_objects)
        taken.insert(o->GetName());
    result = MakeUniqueName(text, taken);
}

QString CObjectList::MakeUniqueName(const QString& text, const FoldedNameSet& taken)
{
    QString base;
    bool afterSpace = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            afterSpace = true;
            continue;
        }
        // Only ASCII letters and digits and "_" survive, so "my ball" becomes "myBall" and its
        // first candidate is "myBall1". A dropped character also ends the effect of a blank before
        // it: "a -b" gives "ab", not "aB".
        if ((c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('_'))
            base += afterSpace ? c.toUpper() : c;
        afterSpace = false;
    }
    if (base.isEmpty())
        base = StringTable::text(IDS_OBJECT_BASE);
    for (int n = 1; n <= 999; ++n) {
        const QString result = base + QString::number(n);
        if (!taken.contains(result))
            return result;
    }
    return base + QStringLiteral("999");
}

void CObjectList::StripTrailingDigits(const QString& name, QString& result)
{
    int end = int(name.size());
    while (end > 0 && name[end - 1].isDigit())
        --end;
    // "Ball12" gives "Ball", while "123" would leave nothing and is returned whole.
    result = end == 0 ? name : name.left(end);
}

void CObjectList::MarkStale(const CObjectList& layers)
{
    m_stale = true;
    // The top layer is remembered here because UpdateSelectionState has no access to the layer
    // list. Call this again after a change to the selection or the layers, or the old answers stay
    // in use.
    m_topLayer = layers.GetCount() - 1;
}

void CObjectList::UpdateSelectionState()
{
    if (!m_stale)
        return;
    m_stale = false;
    m_drawnKind = 0;
    // All flags start out false, so the early returns for an empty list and for the stage alone
    // leave no command allowed. Moving forward or backward also stays off when several objects are
    // selected.
    m_canCut = m_canCopy = m_canDelete = m_canMoveForward = m_canMoveBackward = m_canAlign = m_canCenter = false;
    if (m_objects.isEmpty())
        return;
    if (m_objects.size() == 1) {
        const CAnimObject* o = m_objects.first();
        if (o->GetLayerIndex() == 0)
            return;
        m_canCut = m_canCopy = m_canDelete = m_canCenter = true;
        m_canMoveForward = o->GetLayerIndex() < m_topLayer;
        m_canMoveBackward = o->GetLayerIndex() != 1;
        if (o->IsDrawnWithObjects())
            m_drawnKind = 1;
    } else {
        m_canCut = m_canCopy = m_canDelete = m_canAlign = m_canCenter = true;
        bool flagged = false;
        bool unflagged = false;
        for (const CAnimObject* o : m_objects) {
            // The stage among several objects rules out aligning and centering but leaves cut,
            // copy and delete on. It takes no part in the drawn kind, which is 0 when no other
            // object is drawn with objects, 1 when all are and 2 for a mixture.
            if (o->GetLayerIndex() == 0) {
                m_canAlign = m_canCenter = false;
                continue;
            }
            (o->IsDrawnWithObjects() ? flagged : unflagged) = true;
        }
        m_drawnKind = flagged && unflagged ? 2 : (flagged ? 1 : 0);
    }
    ApplyPathRestrictions();
}

void CObjectList::ApplyPathRestrictions()
{
    // An object with entries in track 0 may not be moved by these commands. One of them anywhere
    // prevents centering, but alignment stays possible if it is the anchor, which keeps its place.
    const CAnimObject* anchor = GetTail();
    for (const CAnimObject* o : m_objects) {
        if (o->GetTracks().GetTrackAt(0).GetCount() == 0)
            continue;
        m_canCenter = false;
        if (o != anchor)
            m_canAlign = false;
    }
}

void CObjectList::ExecuteAlignment(CDocAnimator& document, QList<CAlignObjData>& records)
{
    if (!records.isEmpty())
        document.GetTaskList().Execute(new CPageTaskAlignObj(records));
}

template <typename Rule>
void CObjectList::AlignToAnchor(CDocAnimator& document, bool sizeOnly, Rule rule)
{
    const CAnimObject* anchor = GetTail();
    if (!anchor)
        return;
    // The new rectangles are all computed from the current ones; nothing moves until the finished
    // records reach the task. With a single object selected the loop has no turns and no task is
    // made.
    const CRect a = anchor->GetRect();
    QList<CAlignObjData> records;
    // From the one selected just before the anchor back to the first.
    for (int i = GetCount() - 2; i >= 0; --i) {
        const CAnimObject* o = m_objects[i];
        if (sizeOnly && (!o->IsResizable() || o->IsZoomed() || o->IsRotated()))
            continue;
        const CRect r = o->GetRect();
        records.append({o->GetId(), r, rule(a, r)});
    }
    ExecuteAlignment(document, records);
}

void CObjectList::AlignLeft(CDocAnimator& document)
{
    AlignToAnchor(document, false, [](const CRect& a, const CRect& r) {
        // With the anchor's left edge at 10, an object from 30 to 50 becomes 10 to 30: the right
        // edge shifts by the same amount, so the width stays 20. The other three edge rules work
        // alike.
        return CRect(a.left, r.top, r.right + a.left - r.left, r.bottom);
    });
}

void CObjectList::AlignRight(CDocAnimator& document)
{
    AlignToAnchor(document, false, [](const CRect& a, const CRect& r) {
        return CRect(r.left + a.right - r.right, r.top, a.right, r.bottom);
    });
}

void CObjectList::AlignTop(CDocAnimator& document)
{
    AlignToAnchor(document, false, [](const CRect& a, const CRect& r) {
        return CRect(r.left, a.top, r.right, r.bottom + a.top - r.top);
    });
}

void CObjectList::AlignBottom(CDocAnimator& document)
{
    AlignToAnchor(document, false, [](const CRect& a, const CRect& r) {
        return CRect(r.left, r.top + a.bottom - r.bottom, r.right, a.bottom);
    });
}

void CObjectList::MakeSameWidth(CDocAnimator& document)
{
    AlignToAnchor(document, true, [](const CRect& a, const CRect& r) {
        return CRect(r.left, r.top, r.left + a.Width(), r.bottom);
    });
}

void CObjectList::MakeSameHeight(CDocAnimator& document)
{
    AlignToAnchor(document, true, [](const CRect& a, const CRect& r) {
        return CRect(r.left, r.top, r.right, r.top + a.Height());
    });
}

void CObjectList::MakeSameSize(CDocAnimator& document)
{
    AlignToAnchor(document, true, [](const CRect& a, const CRect& r) {
        return CRect(r.left, r.top, r.left + a.Width(), r.top + a.Height());
    });
}

void CObjectList::Center(CDocAnimator& document, int extent, bool horizontal)
{
    int low = 32767;
    int high = 0;
    for (const CAnimObject* o : m_objects) {
        const CRect& r = o->GetRect();
        low = std::min(low, horizontal ? r.left : r.top);
        high = std::max(high, horizontal ? r.right : r.bottom);
    }
    // The selection is centered as one block, so one offset serves all objects and their spacing
    // is kept. For an extent of 400 and a block from 50 to 150, (50 + 400 - 150) / 2 - 50 is 100,
    // which puts the block at 150 to 250.
    const int d = (low + extent - high) / 2 - low;
    QList<CAlignObjData> records;
    for (int i = GetCount() - 1; i >= 0; --i) {
        const CAnimObject* o = m_objects[i];
        CRect r = o->GetRect();
        if (horizontal)
            r.OffsetRect(d, 0);
        else
            r.OffsetRect(0, d);
        records.append({o->GetId(), o->GetRect(), r});
    }
    ExecuteAlignment(document, records);
}

void CObjectList::CenterHorizontally(CDocAnimator& document, int stageWidth)
{
    Center(document, stageWidth, true);
}

void CObjectList::CenterVertically(CDocAnimator& document, int stageHeight)
{
    Center(document, stageHeight, false);
}
