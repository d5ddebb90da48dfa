#pragma once

#include "animation/CEffectTrack.h"

#include <array>
#include <memory>

class CAnimObject;
class CEffect;
class CPropRecord;

// The six tracks of an object, in the order path, fade, layer change, rotate,
// hide, zoom; each owns its effects.
class CEffectTrackArray
{
public:
    CEffectTrackArray();

    static constexpr int kTrackCount = 6;
    CEffectTrack& GetTrackAt(int index) { return *m_tracks[size_t(index)]; }
    const CEffectTrack& GetTrackAt(int index) const { return *m_tracks[size_t(index)]; }
    // The track of a type id, or of an Insert command id; null for others.
    CEffectTrack* GetTrack(int typeOrCommandId);
    const CEffectTrack* GetTrack(int typeOrCommandId) const;
    static int CommandToType(int commandId);

    // A new effect read from the record, owned by `owner` and appended to its
    // track when asked. Null for an id that names no effect kind, and for a
    // record that does not read, so no effect is made from garbage.
    CEffect* CreateEffect(CAnimObject* owner, const CPropRecord& record, bool addToTrack);
    // Removes (and deletes) the effect named by the first word of the record text.
    bool RemoveEffect(CAnimObject* owner, const CPropRecord& record);
    // Gives the effect named `oldName` the record's values; null when none.
    CEffect* UpdateEffect(CAnimObject* owner, const QString& oldName, const CPropRecord& record);

    int GetEffectCount() const;
    void RemoveAll();

private:
    std::array<std::unique_ptr<CEffectTrack>, kTrackCount> m_tracks;
};
