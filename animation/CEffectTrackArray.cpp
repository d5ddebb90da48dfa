/*
 * Sorts an object's effects into fixed tracks and turns property records into effects. The
 * record's id picks the effect class and the track, and its text supplies the values, so creating,
 * updating and removing all find their track through GetTrack. That lookup first translates
 * command ids to type ids, so a caller may pass either. Names tell effects apart within a track,
 * which is why an update must also keep the track's name set in step.
 */
#include "animation/CEffectTrackArray.h"

#include "animation/CEffect.h"
#include "animation/CEffectPath.h"
#include "animation/CPropRecord.h"
#include "animation/RecordText.h"

CEffectTrackArray::CEffectTrackArray()
{
    for (int i = 0; i < kTrackCount; ++i)
        m_tracks[size_t(i)] = std::make_unique<CEffectTrack>(i, true);
}

int CEffectTrackArray::CommandToType(int commandId)
{
    switch (commandId) {
    case 34000:
        return CEffect::TypeFade;
    case 34100:
        return CEffect::TypeLayerChange;
    case 34200:
        return CEffect::TypeZoom;
    case 34300:
        return CEffect::TypeEllipsePath;
    case 34301:
        return CEffect::TypeFreehandPath;
    case 34302:
        return CEffect::TypePolylinePath;
    case 34400:
        return CEffect::TypeHide;
    case 34500:
        return CEffect::TypeRotate;
    // Type ids pass through unchanged, and so does an unknown number; GetTrack then relies on
    // TrackIndexForType giving a negative index for it.
    default:
        return commandId;
    }
}

CEffectTrack* CEffectTrackArray::GetTrack(int typeOrCommandId)
{
    const int index = CEffect::TrackIndexForType(CommandToType(typeOrCommandId));
    return index < 0 ? nullptr : m_tracks[size_t(index)].get();
}

const CEffectTrack* CEffectTrackArray::GetTrack(int typeOrCommandId) const
{
    // The other overload changes nothing itself, so the cast just saves repeating the lookup.
    return const_cast<CEffectTrackArray*>(this)->GetTrack(typeOrCommandId);
}

CEffect* CEffectTrackArray::CreateEffect(CAnimObject* owner, const CPropRecord& record, bool addToTrack)
{
    CEffect* effect = CEffect::Create(record.GetId());
    if (!effect)
        return nullptr;
    // The owner comes first so that a path reads against the owner's size.
    effect->SetOwner(owner);
    if (!effect->ReadRecord(record)) {
        delete effect;
        return nullptr;
    }
    if (auto* path = dynamic_cast<CEffectPath*>(effect))
        path->SetTypeId(record.GetId());
    // When addToTrack is false no track is given the effect here, so the caller is left holding
    // the returned pointer.
    if (addToTrack)
        GetTrack(record.GetId())->AddEffect(effect);
    return effect;
}

bool CEffectTrackArray::RemoveEffect(CAnimObject*, const CPropRecord& record)
{
    CEffectTrack* track = GetTrack(record.GetId());
    RecordText::Scanner s(record.GetValue());
    QString name;
    return track && s.Word(name) && track->RemoveEffect(name);
}

CEffect* CEffectTrackArray::UpdateEffect(CAnimObject*, const QString& oldName, const CPropRecord& record)
{
    CEffectTrack* track = GetTrack(record.GetId());
    CEffect* effect = track ? track->FindEffect(oldName) : nullptr;
    // An effect whose record does not read is still returned, so a non-null result means it was
    // found, not that it was updated.
    if (!effect || !effect->ReadRecord(record))
        return effect;
    if (effect->GetName() != oldName)
        track->RenameInMap(oldName, effect->GetName());
    return effect;
}

int CEffectTrackArray::GetEffectCount() const
{
    int n = 0;
    for (const auto& t : m_tracks)
        n += t->GetCount();
    return n;
}

void CEffectTrackArray::RemoveAll()
{
    for (auto& t : m_tracks)
        t->RemoveAll();
}
