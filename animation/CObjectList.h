#pragma once

#include "platform/gdi/GdiTypes.h"

#include <QList>
#include <QSet>
#include <QString>

class CAnimObject;
class CDocAnimator;
class FoldedNameSet;

// The icon of an object row in the timeline for a class id; -1 for others.
int ClassIdToImageIndex(int classId);
// Path objects (freehand, ellipse, polyline) have class ids above 5.
inline bool IsPathClass(int classId) { return classId > 5; }

// One object's rectangles around an alignment, kept by the alignment task.
struct CAlignObjData
{
    int objectId = -1;
    CRect oldRect;
    CRect newRect;
};

// A list of objects that does not own them: the layer order, the base order
// and the selection. Used as the selection, it caches which editing commands
// the selection allows.
class CObjectList
{
public:
    void AddTail(CAnimObject* object) { m_objects.append(object); }
    void AddHead(CAnimObject* object) { m_objects.prepend(object); }
    bool RemoveObject(CAnimObject* object) { return m_objects.removeOne(object); }
    // Removes every object the set holds in one pass; the number removed.
    qsizetype RemoveObjects(const QSet<CAnimObject*>& objects)
    {
        return m_objects.removeIf([&objects](CAnimObject* o) { return objects.contains(o); });
    }
    void RemoveAll() { m_objects.clear(); }
    bool Contains(const CAnimObject* object) const { return IndexOf(object) >= 0; }
    int IndexOf(const CAnimObject* object) const { return int(m_objects.indexOf(const_cast<CAnimObject*>(object))); }
    int GetCount() const { return int(m_objects.size()); }
    bool IsEmpty() const { return m_objects.isEmpty(); }
    CAnimObject* GetAt(int index) const { return index >= 0 && index < m_objects.size() ? m_objects[index] : nullptr; }
    CAnimObject* GetHead() const { return GetAt(0); }
    CAnimObject* GetTail() const { return GetAt(GetCount() - 1); }
    const QList<CAnimObject*>& Objects() const { return m_objects; }
    QList<CAnimObject*>::const_iterator begin() const { return m_objects.cbegin(); }
    QList<CAnimObject*>::const_iterator end() const { return m_objects.cend(); }

    CAnimObject* FindObjectById(int id) const;
    // Compared without regard to case.
    CAnimObject* FindObjectByName(const QString& name) const;
    void SetSelectedFlags(bool selected);
    // Every object's layer index becomes its position, from 0 at the head.
    void RenumberLayers();
    // Takes the other list's order when it differs anywhere, and renumbers.
    void SyncOrder(const CObjectList& other);
    // The same objects in the same order, without renumbering.
    void CopyOrder(const CObjectList& other) { m_objects = other.m_objects; }
    // The union of the current rectangles of all but the stage; false when empty.
    bool GetBoundingRect(CRect& rect) const;

    // Layer moves. The head (the stage) never moves and nothing goes below it.
    void MoveBackward(CAnimObject* object);
    void MoveForward(CAnimObject* object);
    void SendToBack(CAnimObject* object);
    void SendToFront(CAnimObject* object);
    // Puts the object right after the one named `name`, or at the tail when
    // none has the name.
    void MoveAbove(CAnimObject* object, const QString& name);

    // A name from `text` (letters, digits and "_" kept, a character after
    // white space upper-cased; "Object" when nothing is left) followed by the
    // first number from 1 to 999 no object of the list has, or by 999 when
    // all are taken.
    void MakeUniqueName(const QString& text, QString& result) const;
    QString MakeUniqueName(const QString& text) const { QString r; MakeUniqueName(text, r); return r; }
    // The same against names gathered beforehand.
    static QString MakeUniqueName(const QString& text, const FoldedNameSet& taken);
    // The name without its trailing digits; a name of digits only stays whole.
    static void StripTrailingDigits(const QString& name, QString& result);
    static QString StripTrailingDigits(const QString& name) { QString r; StripTrailingDigits(name, r); return r; }

    // --- selection state (when the list is the selection) ---
    void MarkStale(const CObjectList& layers);
    void UpdateSelectionState();
    bool IsStale() const { return m_stale; }
    int GetTopLayerIndex() const { return m_topLayer; }
    bool CanCut() { UpdateSelectionState(); return m_canCut; }
    bool CanCopy() { UpdateSelectionState(); return m_canCopy; }
    bool CanDelete() { UpdateSelectionState(); return m_canDelete; }
    bool CanMoveForward() { UpdateSelectionState(); return m_canMoveForward; }
    bool CanMoveBackward() { UpdateSelectionState(); return m_canMoveBackward; }
    bool CanAlign() { UpdateSelectionState(); return m_canAlign; }
    bool CanCenter() { UpdateSelectionState(); return m_canCenter; }
    int GetDrawnKind() { UpdateSelectionState(); return m_drawnKind; }

    // Alignment of the selection to its anchor (the last selected object);
    // each executes one recorded alignment task on the document's task list
    // in use, and none when no object would move.
    void AlignLeft(CDocAnimator& document);
    void AlignRight(CDocAnimator& document);
    void AlignTop(CDocAnimator& document);
    void AlignBottom(CDocAnimator& document);
    void MakeSameWidth(CDocAnimator& document);
    void MakeSameHeight(CDocAnimator& document);
    void MakeSameSize(CDocAnimator& document);
    void CenterHorizontally(CDocAnimator& document, int stageWidth);
    void CenterVertically(CDocAnimator& document, int stageHeight);

private:
    void ApplyPathRestrictions();
    bool MoveTo(CAnimObject* object, int index);
    template <typename Rule>
    void AlignToAnchor(CDocAnimator& document, bool sizeOnly, Rule rule);
    void Center(CDocAnimator& document, int extent, bool horizontal);
    void ExecuteAlignment(CDocAnimator& document, QList<CAlignObjData>& records);

    QList<CAnimObject*> m_objects;
    bool m_stale = true;
    int m_topLayer = -1;
    bool m_canCut = false;
    bool m_canCopy = false;
    bool m_canDelete = false;
    bool m_canMoveForward = false;
    bool m_canMoveBackward = false;
    bool m_canAlign = false;
    bool m_canCenter = false;
    int m_drawnKind = 0;
};
