#pragma once

#include "platform/gdi/GdiTypes.h"

#include <QString>

#include <memory>
#include <vector>

class CAnimObject;
class CEffect;
class CObjectList;

// One row of the timeline score: an object, or one effect of an expanded
// object. Rows point into the animation without owning anything; the row
// list is rebuilt as a whole whenever the animation changes, so a row must
// never be kept across a rebuild.
class CTimelineRow
{
public:
    enum Kind : int { KindNone = -1, KindObject = 0, KindEffect = 1 };

    virtual ~CTimelineRow() = default;

    int GetKind() const { return m_kind; }
    bool IsObjectRow() const { return m_kind == KindObject; }
    bool IsEffectRow() const { return m_kind == KindEffect; }
    bool IsLast() const { return m_last; }
    void SetLast(bool last) { m_last = last; }

    // The object the row belongs to (an effect row: the effect's owner) and
    // the effect of an effect row (null for an object row).
    virtual CAnimObject* GetObject() const = 0;
    virtual CEffect* GetEffect() const { return nullptr; }

    // Each tolerates a missing object or effect and then answers -1, -1, -1,
    // an empty label, colour 0 or false.
    virtual int GetImageIndex() const = 0;
    virtual int GetStartFrame() const = 0;
    virtual int GetEndFrame() const = 0;
    virtual QString GetLabel() const = 0;
    virtual COLORREF GetBarColor() const = 0;
    virtual bool IsSelected() const = 0;
    virtual bool SetStartFrame(int frame) = 0;
    virtual bool SetEndFrame(int frame) = 0;

protected:
    explicit CTimelineRow(int kind) : m_kind(kind) {}

private:
    int m_kind = KindNone;
    bool m_last = false;
};

class CTimelineObjectRow : public CTimelineRow
{
public:
    explicit CTimelineObjectRow(CAnimObject* object, int effectCount = 0);

    CAnimObject* GetObject() const override { return m_object; }
    // The object's effect count when the row was built; 0: no expand box.
    int GetEffectCount() const { return m_effectCount; }

    int GetImageIndex() const override;
    int GetStartFrame() const override;
    int GetEndFrame() const override;
    QString GetLabel() const override;
    COLORREF GetBarColor() const override;
    bool IsSelected() const override;
    // Stores the frame as the object's own, without moving its effects.
    bool SetStartFrame(int frame) override;
    bool SetEndFrame(int frame) override;

private:
    CAnimObject* m_object;
    int m_effectCount;
};

class CTimelineEffectRow : public CTimelineRow
{
public:
    explicit CTimelineEffectRow(CEffect* effect, int parentRow = -1);

    CAnimObject* GetObject() const override;
    CEffect* GetEffect() const override { return m_effect; }
    // The index in the row list of the row of the effect's object.
    int GetParentRow() const { return m_parentRow; }
    void SetParentRow(int row) { m_parentRow = row; }

    int GetImageIndex() const override;
    int GetStartFrame() const override;
    int GetEndFrame() const override;
    QString GetLabel() const override;
    COLORREF GetBarColor() const override;
    bool IsSelected() const override;
    bool SetStartFrame(int frame) override;
    bool SetEndFrame(int frame) override;

private:
    CEffect* m_effect;
    int m_parentRow;
};

// The rows of the score in display order; owns them.
class CTimelineRowArray
{
public:
    CTimelineRowArray() = default;
    CTimelineRowArray(const CTimelineRowArray&) = delete;
    CTimelineRowArray& operator=(const CTimelineRowArray&) = delete;

    void DeleteAll() { m_rows.clear(); }
    int GetSize() const { return int(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    // Null past either end.
    CTimelineRow* GetAt(int index) const
    {
        return index >= 0 && index < GetSize() ? m_rows[size_t(index)].get() : nullptr;
    }
    int Add(std::unique_ptr<CTimelineRow> row);

    // The rows for a layer list: the stage (the list's head) has none; every
    // object of class 1 to 5 one row, followed, when it is expanded, by one
    // row per effect, track by track; path objects being drawn have none.
    void Rebuild(const CObjectList& layers);

private:
    std::vector<std::unique_ptr<CTimelineRow>> m_rows;
};
