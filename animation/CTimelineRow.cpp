/*
 * Builds the flat list of score rows from the layer list and forwards each row's queries and frame
 * changes to its object or effect. Rebuild walks the layers in order, adds an object row and, if
 * the object is expanded, its effect rows, which remember the object row by index. Values such as
 * frames, label and selection are read live through the pointer; only the effect count, parent
 * index and last marks are fixed at build time.
 */
#include "animation/CTimelineRow.h"

#include "animation/CAnimObject.h"
#include "animation/CEffect.h"
#include "animation/CEffectTrack.h"
#include "animation/CObjectList.h"

CTimelineObjectRow::CTimelineObjectRow(CAnimObject* object, int effectCount)
    : CTimelineRow(KindObject), m_object(object), m_effectCount(effectCount)
{
}

int CTimelineObjectRow::GetImageIndex() const { return m_object ? ClassIdToImageIndex(m_object->GetClassId()) : -1; }
int CTimelineObjectRow::GetStartFrame() const { return m_object ? m_object->GetFirstFrame() : -1; }
int CTimelineObjectRow::GetEndFrame() const { return m_object ? m_object->GetLastFrame() : -1; }
QString CTimelineObjectRow::GetLabel() const { return m_object ? m_object->GetName() : QString(); }
COLORREF CTimelineObjectRow::GetBarColor() const { return m_object ? m_object->GetBarColor() : 0; }
bool CTimelineObjectRow::IsSelected() const { return m_object && m_object->IsSelected(); }

bool CTimelineObjectRow::SetStartFrame(int frame)
{
    if (m_object)
        m_object->SetFirstFrame(frame);
    return true;
}

bool CTimelineObjectRow::SetEndFrame(int frame)
{
    if (m_object)
        m_object->SetLastFrame(frame);
    return true;
}

CTimelineEffectRow::CTimelineEffectRow(CEffect* effect, int parentRow)
    : CTimelineRow(KindEffect), m_effect(effect), m_parentRow(parentRow)
{
}

// The owner is asked for at each call, so the row holds no object pointer of its own.
CAnimObject* CTimelineEffectRow::GetObject() const { return m_effect ? m_effect->GetOwner() : nullptr; }
int CTimelineEffectRow::GetImageIndex() const { return m_effect ? CEffect::ImageIndexForType(m_effect->GetTypeId()) : -1; }
int CTimelineEffectRow::GetStartFrame() const { return m_effect ? m_effect->GetStartFrame() : -1; }
int CTimelineEffectRow::GetEndFrame() const { return m_effect ? m_effect->GetEndFrame() : -1; }
QString CTimelineEffectRow::GetLabel() const { return m_effect ? m_effect->GetName() : QString(); }
COLORREF CTimelineEffectRow::GetBarColor() const { return m_effect ? m_effect->GetBarColor() : 0; }
bool CTimelineEffectRow::IsSelected() const { return m_effect && m_effect->IsSelected(); }

bool CTimelineEffectRow::SetStartFrame(int frame)
{
    if (m_effect)
        m_effect->SetStartFrame(frame);
    return true;
}

bool CTimelineEffectRow::SetEndFrame(int frame)
{
    if (m_effect)
        m_effect->SetEndFrame(frame);
    return true;
}

int CTimelineRowArray::Add(std::unique_ptr<CTimelineRow> row)
{
    m_rows.push_back(std::move(row));
    // The index stays valid as a parent reference because rows are only appended until the next
    // DeleteAll.
    return GetSize() - 1;
}

void CTimelineRowArray::Rebuild(const CObjectList& layers)
{
    // Frees every old row, so row pointers and indexes taken earlier are void from here on.
    DeleteAll();
    // Only a capacity hint: effect rows beyond the spare 100 make the vector grow.
    m_rows.reserve(size_t(layers.GetCount()) + 100);
    const int count = layers.GetCount();
    for (int n = 1; n < count; ++n) {
        CAnimObject* object = layers.GetAt(n);
        const bool lastObject = n == count - 1;
        if (!object)
            continue;
        const int classId = object->GetClassId();
        if (classId >= CAnimObject::ClassStage && classId <= CAnimObject::ClassAudio) {
            auto row = std::make_unique<CTimelineObjectRow>(object, object->GetEffectCount());
            row->SetLast(lastObject);
            const int objectRow = Add(std::move(row));
            // A collapsed object still carries its effect count in its row, though no effect rows
            // follow.
            if (!object->IsExpanded())
                continue;
            int lastEffectRow = -1;
            for (int t = 0; t < CEffectTrackArray::kTrackCount; ++t) {
                const CEffectTrack& track = object->GetTracks().GetTrackAt(t);
                for (int e = 0; e < track.GetCount(); ++e) {
                    const int index = Add(std::make_unique<CTimelineEffectRow>(track.GetAt(e), objectRow));
                    // Each non-empty track overwrites the index, so the last one wins. With the
                    // object at row 4 and tracks of 2, 0 and 1 effects, the effects take rows 5 to
                    // 7 and the index goes from 6 to 7.
                    if (e == track.GetCount() - 1)
                        lastEffectRow = index;
                }
            }
            // An expanded object without effects leaves the index at -1, for which GetAt gives
            // null, and nothing is marked.
            if (CTimelineRow* r = GetAt(lastEffectRow))
                r->SetLast(true);
        } else if (lastObject && !IsEmpty()) {
            // A path being drawn is on top but has no row: the row above it
            // closes the tree instead.
            CTimelineRow* last = GetAt(GetSize() - 1);
            // If the row above is an effect, its object's row has to close the object level as
            // well: with an object at row 4 and its last effect at row 7, both become last.
            last->SetLast(true);
            if (auto* effectRow = dynamic_cast<CTimelineEffectRow*>(last))
                if (CTimelineRow* parent = GetAt(effectRow->GetParentRow()))
                    parent->SetLast(true);
        }
    }
}
