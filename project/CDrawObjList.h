#pragma once

#include "container/CScriptObjStd.h"

#include <QList>
#include <QString>

class CDocPage;
class CDrawObj;
class CAlignObjData;
class KesControlItem;

// The objects of one page in drawing order, back to front, or a page's
// selection in the order the objects were selected (the last one is the
// primary selection). It does not own its objects: the page document does.
// The selection keeps the statistics of what it allows.
class CDrawObjList : public QList<CDrawObj*>
{
public:
    CDrawObjList() = default;

    void MoveBackward(CDrawObj* obj);
    void MoveForward(CDrawObj* obj);
    void SendToBack(CDrawObj* obj);
    void BringToFront(CDrawObj* obj);
    void RenumberZOrder();
    void UpdatePaletteIndexes();
    // The union of every object's rectangle but the page object's; false when empty.
    bool GetBoundingRect(PageRect& rect) const;

    // Alignment and sizing of the selection to its primary object, as one undoable task.
    void AlignLeft();
    void AlignTop();
    void AlignRight();
    void AlignBottom();
    void MakeSameWidth();
    void MakeSameHeight();
    void MakeSameSize();
    void CenterHorizontally(int pageWidth);
    void CenterVertically(int pageHeight);

    void SetSelectedAll(bool selected);
    void RemoveObject(CDrawObj* obj) { removeOne(obj); }
    CDrawObj* FindObjectById(quint32 id) const;
    CDrawObj* FindObjectByName(const QString& name) const;
    CDrawObj* FindObjectByControl(const KesControlItem* item) const;
    CDocPage* GetDocument() const;

    bool ValidateObjectName(const QString& name, QString* message, const CDrawObj* named) const;
    // A default object name: the base made of the type name plus the first free number up to 999.
    QString MakeUniqueName(const QString& typeName, bool checkAnimations) const;

    void MarkSelectionDirty(const CDrawObjList& pageObjects);
    void UpdateSelectionStats();

    bool m_bStatsDirty = true;
    int m_nLargestZ = -1;
    bool m_bCanCut = false;
    bool m_bCanCopy = false;
    bool m_bCanDelete = false;
    bool m_bCanMoveForward = false;
    bool m_bCanMoveBackward = false;
    bool m_bCanAlign = false;
    bool m_bCanCenter = false;
    int m_nShownState = 0;
    // The page whose task list receives the alignment tasks.
    CDocPage* m_pPage = nullptr;

private:
    enum class Edge { Left, Top, Right, Bottom };
    void align(Edge edge);
    void makeSame(bool width, bool height);
    void center(bool horizontally, int extent);
    void addAlignTask(QList<CAlignObjData*>& records, bool dropWhenEmpty);
};

// The syntax of object names: not empty, at most 128 characters, starting
// with a letter or "_", of letters, digits and "_" only. The message gets
// the text of the first rule broken.
bool CheckObjectNameSyntax(const QString& name, QString* message);
