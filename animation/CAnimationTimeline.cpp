#include "animation/CAnimationTimeline.h"

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CObjectList.h"
#include "animation/CPropRecord.h"
#include "animation/PropIds.h"
#include "animation/RecordText.h"
#include "platform/gdi/ColorText.h"

#include <QSet>

void CAnimationTimeline::SetDefaults(int frameCount, int frameRate)
{
    m_events.RemoveAll();
    SetFrameCount(frameCount);
    SetFrameRate(frameRate);
    m_currentFrame = 1;
    m_previousFrame = 1;
    m_loop = true;
    m_autostart = true;
    m_playing = false;
    m_exporting = false;
    m_appletColor = 0xC0C0C0;
    m_appletTextColor = 0;
    m_appletText.clear();
}

void CAnimationTimeline::GetPropRecords(CPropRecordArray& records) const
{
    records.DeleteAll();
    records.Add(PropId::FrameCount, QString::number(m_frameCount));
    records.Add(PropId::FrameRate, QString::number(m_frameRate));
    records.Add(PropId::Loop, QString::number(int(m_loop)));
    records.Add(PropId::AppletColor, ColorToRecordText(m_appletColor));
    records.Add(PropId::AppletText, m_appletText);
    records.Add(PropId::AppletTextColor, ColorToRecordText(m_appletTextColor));
    records.Add(PropId::Autostart, QString::number(int(m_autostart)));
}

void CAnimationTimeline::GetEventRecords(CPropRecordArray& records) const
{
    records.DeleteAll();
    for (const CTimelineEvent* e : m_events) {
        auto* record = new CPropRecord;
        e->WriteRecord(*record);
        records.Add(record);
    }
}

bool CAnimationTimeline::SetPropRecords(const CPropRecordArray& records)
{
    for (int i = 0; i < records.GetSize(); ++i) {
        const CPropRecord* r = records.GetAt(i);
        if (!r)
            continue;
        const QString& v = r->GetValue();
        switch (r->GetId()) {
        case PropId::TimelineEvent: {
            auto* event = new CTimelineEvent;
            if (m_document)
                event->SetMediaFolder(m_document->GetFolder());
            if (event->ReadRecord(*r))
                m_events.InsertSorted(event);
            else
                delete event;
            break;
        }
        case PropId::FrameRate:
            SetFrameRate(RecordText::LeadingInt(v));
            break;
        case PropId::FrameCount:
            SetFrameCount(RecordText::LeadingInt(v));
            break;
        case PropId::Loop:
            m_loop = RecordText::LeadingInt(v) != 0;
            break;
        case PropId::Autostart:
            m_autostart = RecordText::LeadingInt(v) != 0;
            break;
        case PropId::AppletColor:
            m_appletColor = ColorFromText(v);
            break;
        case PropId::AppletTextColor:
            m_appletTextColor = ColorFromText(v);
            break;
        case PropId::AppletText:
            m_appletText = v;
            break;
        default:
            break;
        }
    }
    return true;
}

void CAnimationTimeline::SetLoop(bool loop)
{
    m_loop = loop;
    if (m_document)
        m_document->SetModifiedFlag(true);
}

void CAnimationTimeline::SetAutostart(bool autostart)
{
    m_autostart = autostart;
    if (m_document)
        m_document->SetModifiedFlag(true);
}

void CAnimationTimeline::SetWysiwyg(bool wysiwyg)
{
    m_wysiwyg = wysiwyg;
    GoToFrame(m_currentFrame);
}

void CAnimationTimeline::SetEvent(CTimelineEvent* event)
{
    m_events.PutEvent(event);
    if (m_document)
        m_document->SetModifiedFlag(true);
}

void CAnimationTimeline::GoToFrame(int frame)
{
    if (frame > m_frameCount)
        frame = 1;
    else if (frame <= 0)
        frame = m_frameCount;
    m_previousFrame = m_currentFrame;
    m_currentFrame = frame;
    if (!m_document)
        return;
    CObjectList& layers = m_document->GetLayerList();
    layers.SyncOrder(m_document->GetBaseList());
    QSet<const CAnimObject*> handled;
    for (int i = 0; i < layers.GetCount(); ++i) {
        const CAnimObject* object = layers.GetAt(i);
        if (handled.contains(object))
            continue;
        handled.insert(object);
        object->ApplyLayerChanges(frame, layers);
        // The object may have moved up; the walk goes on from the same place.
        if (layers.GetAt(i) != object)
            --i;
    }
    layers.RenumberLayers();
    for (CAnimObject* object : layers) {
        object->ApplyPathAtFrame(frame, true);
        object->ApplyRotateAtFrame(frame);
        object->ApplyZoomAtFrame(frame);
        m_document->UpdateAllViews(HintRedrawObject, object);
    }
    m_document->UpdateAllViews(27, nullptr);
}

bool CAnimationTimeline::FireTimelineEvent(const CEventAction& action)
{
    switch (action.GetActionId()) {
    case CEventAction::ActionPlayAudio:
        action.PlaySound(false);
        return true;
    case CEventAction::ActionGotoFrame: {
        const int target = RecordText::LeadingInt(action.GetData());
        if (target == m_frameCount && m_frameCount == m_currentFrame)
            m_jumped = true;
        m_playPosition = target;
        return true;
    }
    default:
        return false;
    }
}

int CAnimationTimeline::CheckEffectRange(const CEffect& effect, int first, int last) const
{
    int result = 0;
    if (first <= 0 || last <= 0)
        result = 1;
    else if (first > m_frameCount || last > m_frameCount)
        result = 2;
    const CAnimObject* owner = effect.GetOwner();
    if (!owner)
        return result;
    if (first < owner->GetFirstFrame() || last > owner->GetLastFrame() || last < first)
        return 4;
    if (result != 0)
        return result;
    const CEffectTrack* track = owner->GetTracks().GetTrack(effect.GetTypeId());
    if (track && track->Overlaps(effect.GetName(), first, last))
        return 5;
    return 0;
}

bool CAnimationTimeline::ClampToFrameCount(int& first, int& last) const
{
    const int oldFirst = first;
    const int oldLast = last;
    if (first <= 0 || first > m_frameCount)
        first = 1;
    if (last <= 0 || last > m_frameCount)
        last = m_frameCount;
    if (last < first)
        first = 1;
    return first == oldFirst && last == oldLast;
}

bool CAnimationTimeline::ClampToObjectRange(int& first, int& last, const CAnimObject& object)
{
    const int oldFirst = first;
    const int oldLast = last;
    if (first < object.GetFirstFrame() || first > object.GetLastFrame())
        first = object.GetFirstFrame();
    if (last < object.GetFirstFrame() || last > object.GetLastFrame())
        last = object.GetLastFrame();
    if (last < first)
        first = object.GetFirstFrame();
    return first == oldFirst && last == oldLast;
}

bool CAnimationTimeline::GetNewEffectRange(const CAnimObject& object, int& first, int& last) const
{
    first = (m_currentFrame >= object.GetFirstFrame() && m_currentFrame <= object.GetLastFrame())
        ? m_currentFrame
        : object.GetFirstFrame();
    last = object.GetLastFrame();
    return true;
}
