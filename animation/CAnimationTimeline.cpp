/*
 * Holds the current frame of an animation, plays it, and checks where bars and effects may lie.
 * GoToFrame() brings the objects of the document to a frame; Play() calls it in a loop timed by
 * the tick count and fires the events of each frame shown. Events, commands and Stop() steer that
 * loop through m_playPosition, m_jumped and m_stopRequest, which it reads again on each turn. The
 * range methods work on frames counted from 1, with both ends included, and mostly answer with
 * codes or corrected values.
 */
#include "animation/CAnimationTimeline.h"

#include "animation/CAnimObject.h"
#include "animation/CAnimTaskList.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffect.h"
#include "animation/CObjectList.h"
#include "animation/CPageTaskDeleteEffect.h"
#include "animation/CPageTaskEditEffect.h"
#include "animation/CTimelineRow.h"
#include "animation/DocStringIds.h"
#include "animation/CPropRecord.h"
#include "animation/PropIds.h"
#include "animation/RecordText.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/gdi/ColorText.h"
#include "platform/media/SoundOutput.h"

#include <QSet>

#include <algorithm>
#include <climits>

namespace {

int s_defaultFrameCount = 50;
int s_defaultFrameRate = 10;

quint32 now()
{
    return TickClock::current()->tickCount();
}

// Milliseconds from `base` to now; the tick count wraps, so the difference does too.
qint64 since(quint32 base)
{
    // The cast back to 32 bits makes the wrap harmless: from 0xFFFFFFF0 to 0x10 gives 32.
    return qint64(quint32(now() - base));
}

struct Range
{
    int start;
    int end;
};

}

CAnimationTimeline::CAnimationTimeline(CDocAnimator* document) : m_document(document)
{
    // Fills 216 entries of three bytes with every mix of six levels, the first byte changing
    // fastest. For i = 1, j = 2, k = 3 the entry is 36 + 12 + 3 = 51 and holds 153, 102, 51.
    static const int levels[6] = {0, 51, 102, 153, 204, 255};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k) {
                const size_t at = size_t(36 * i + 6 * j + k) * 3;
                m_colorTable[at] = quint8(levels[k]);
                m_colorTable[at + 1] = quint8(levels[j]);
                m_colorTable[at + 2] = quint8(levels[i]);
            }
    SetDefaults();
}

void CAnimationTimeline::SetNewAnimationDefaults(int frameCount, int frameRate)
{
    // These values are shared by all timelines and are held at 1 or more. A timeline that already
    // exists takes them up only when its SetDefaults() is called.
    s_defaultFrameCount = std::max(1, frameCount);
    s_defaultFrameRate = std::max(1, frameRate);
}

int CAnimationTimeline::DefaultFrameCount()
{
    return s_defaultFrameCount;
}

int CAnimationTimeline::DefaultFrameRate()
{
    return s_defaultFrameRate;
}

void CAnimationTimeline::SetDefaults()
{
    SetDefaults(s_defaultFrameCount, s_defaultFrameRate);
}

void CAnimationTimeline::SetDefaults(int frameCount, int frameRate)
{
    m_events.RemoveAll();
    SetFrameCount(frameCount);
    SetFrameRate(frameRate);
    m_currentFrame = 1;
    m_previousFrame = 1;
    m_loop = true;
    m_autostart = true;
    m_rest = true;
    m_playing = false;
    m_exporting = false;
    m_appletColor = 0xC0C0C0;
    m_appletTextColor = 0;
    m_appletText.clear();
}

void CAnimationTimeline::GetPropRecords(CPropRecordArray& records) const
{
    // The events are left out here; GetEventRecords() delivers them separately.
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
    // Records are applied in the order given, and a setting without a record keeps its value.
    // Event records add to the events already present, so a caller that wants to replace them has
    // to empty the list first. Unlike SetLoop() and its like, this does not mark the document as
    // modified.
    for (int i = 0; i < records.GetSize(); ++i) {
        const CPropRecord* r = records.GetAt(i);
        if (!r)
            continue;
        const QString& v = r->GetValue();
        switch (r->GetId()) {
        case PropId::TimelineEvent: {
            auto* event = new CTimelineEvent;
            // The folder is set before the record is read, so it is already known while the event
            // takes in its data.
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
    // This change goes through no task, so the document has to be marked as modified here.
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
    // Going to the same frame again applies the new mode to the objects and refreshes the views.
    // It also makes the previous frame equal to the current one.
    GoToFrame(m_currentFrame);
}

void CAnimationTimeline::SetEvent(CTimelineEvent* event)
{
    m_events.PutEvent(event);
    if (m_document)
        m_document->SetModifiedFlag(true);
}

bool CAnimationTimeline::AddEventFromRecord(const CPropRecord& record)
{
    auto* event = new CTimelineEvent;
    if (m_document)
        event->SetMediaFolder(m_document->GetFolder());
    if (!event->ReadRecord(record)) {
        delete event;
        return false;
    }
    SetEvent(event);
    return true;
}

void CAnimationTimeline::GoToFrame(int frame)
{
    // Frames past either end wrap around: with 50 frames, 51 leads to 1 and 0 leads to 50.
    if (frame > m_frameCount)
        frame = 1;
    else if (frame <= 0)
        frame = m_frameCount;
    m_previousFrame = m_currentFrame;
    m_currentFrame = frame;
    if (!m_document)
        return;
    CObjectList& layers = m_document->GetLayerList();
    // The order is first taken from the base list again, so the layer changes of this frame are
    // not piled on those of the frame shown before.
    layers.SyncOrder(m_document->GetBaseList());
    // Objects can change places during the walk, and the set keeps each from being applied twice.
    // If A in A, B, C moves to the end, index 0 now holds B; the index is stepped back so that B
    // comes next, and A is passed over when met again at index 2.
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
    // The flag is up only while the objects are moved, turned and zoomed for the frame. The views
    // hear of each object after its three steps, and of the frame itself once the flag is down.
    m_changingFrame = true;
    for (CAnimObject* object : layers) {
        object->ApplyPathAtFrame(frame, true);
        object->ApplyRotateAtFrame(frame);
        object->ApplyZoomAtFrame(frame);
        m_document->UpdateAllViews(UpdateHint::ObjectChanged, object);
    }
    m_changingFrame = false;
    m_document->UpdateAllViews(UpdateHint::FrameChanged, nullptr);
}

void CAnimationTimeline::Stop()
{
    // Play() may be deep in a wait when this is called. The request ends its loop and breakWait()
    // cuts the wait short; the sound is stopped by Play() on its way out.
    m_stopRequest = true;
    m_playing = false;
    MessagePump::breakWait();
}

void CAnimationTimeline::Play()
{
    // A second Play from inside the playback loop would nest another loop.
    if (m_playing)
        return;
    const qint64 period = GetPeriod();
    m_playing = true;
    m_rest = false;
    if (m_document) {
        m_document->GetObjectStore().NotifyClass(-1, NotifyPlay);
        // In path edit mode the selection is left alone during playback.
        if (!m_document->IsPathEditMode())
            m_document->DeselectAllObjects(nullptr, false);
    }
    // Frames that must be shown even when playback runs late: those with a sound or a jump, and
    // the last one. The list is gathered once, before the loop starts.
    QList<int> noSkip;
    for (const CTimelineEvent* e : m_events)
        if (e->GetActionId() == CEventAction::ActionPlayAudio || e->GetActionId() == CEventAction::ActionGotoFrame)
            noSkip.append(e->GetFrame());
    noSkip.append(m_frameCount);

    m_stopRequest = false;
    m_playPosition = m_currentFrame;
    // The base is the moment at which frame 0 would have ended, so frame n gives way to the next
    // at base + n * period. With a period of 100 ms and a start at frame 5, the base lies 500 ms
    // back and frame 6 is held until 600. The subtraction may wrap, which since() allows for.
    quint32 base = now() - quint32(period * m_playPosition);
    while (!m_stopRequest) {
        int shown = m_playPosition;
        m_jumped = false;
        // A position one past the last frame means the run is over. The sound stops and the clock
        // starts afresh, with frame 1 due to end one period from now.
        if (shown > m_frameCount) {
            SoundOutput::current()->stop();
            base = now();
            shown = m_playPosition = 1;
            // The loop is left before frame 1 is shown, so the last frame stays on display.
            if (!m_loop) {
                m_stopRequest = true;
                break;
            }
            if (m_document)
                m_document->GetObjectStore().NotifyClass(-1, NotifyLoop);
        }
        // While m_rest is set, the clock runs on but no frame is shown and no event fires.
        if (!m_rest) {
            GoToFrame(shown);
            FireEventsAtFrame();
        }
        // Commands served here may stop playback or move the position, which is why both are
        // looked at again below.
        MessagePump::current()->processMessages();

        qint64 elapsed = since(base);
        const qint64 due = period * shown;
        qint64 next = shown + 1;
        if (elapsed > due) {
            // Late playback skips to the frame that belongs to the present moment. With a period
            // of 100, frame 5 shown and 780 ms passed, 280 ms are too many, so target is 7 and
            // frame 8 is next. A sound on frame 6 makes 6 next instead; the base stays, so the
            // rest of the delay is made up afterwards.
            const qint64 target = shown + (elapsed - due) / period;
            // The earliest frame of the skipped stretch that must show, so
            // that none of them is ever passed over.
            qint64 mustShow = 0;
            for (int m : noSkip)
                if (m > shown && m <= target && (mustShow == 0 || m < mustShow))
                    mustShow = m;
            next = mustShow != 0 ? mustShow : target + 1;
        } else {
            // Commands and paints are served while waiting; between them
            // the wait sleeps until the frame is due.
            while (elapsed < due && !m_stopRequest) {
                // The wait can end early, so the time is measured again and the loop decides
                // whether to go on waiting.
                MessagePump::current()->wait(int(std::min<qint64>(due - elapsed, INT_MAX)));
                elapsed = since(base);
            }
        }
        // After a jump the clock is set to fit the new position, or the loop would take the
        // distance for a delay or a long wait. The comparison cannot see a jump from the last
        // frame to itself; m_jumped reports that one, so playback stays there instead of running
        // on past the end.
        if (m_jumped || m_playPosition != shown)
            base = now() - quint32(period * m_playPosition);
        else
            m_playPosition = int(std::min<qint64>(next, qint64(m_frameCount) + 1));
    }
    if (!m_rest && m_document)
        m_document->GetObjectStore().NotifyClass(-1, NotifyStop);
    SoundOutput::current()->stop();
    m_playing = false;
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
        // Only the position is changed here. Play() shows the target on its next turn, after it
        // has set its clock to match.
        m_playPosition = target;
        return true;
    }
    default:
        return false;
    }
}

bool CAnimationTimeline::FireEventsAtFrame()
{
    // The first event found on the frame is fired and ends the search. The frame compared is the
    // playback position, which Play() has set before it calls this.
    for (const CTimelineEvent* e : m_events)
        if (e->GetFrame() == m_playPosition)
            return FireTimelineEvent(*e);
    return false;
}

// The result is 0 for a usable range, 1 for a frame below 1, 2 for one past the end, 4 for a range
// that is reversed or leaves the owner's frames, and 5 for an overlap in the track of the same
// type. With an owner, 4 outranks 1 and 2: for an owner on 10 to 20, the range 0 to 15 gives 4,
// while without an owner it gives 1.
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

int CAnimationTimeline::CheckBarRange(const CTimelineRow& row, int first, int last) const
{
    if (first <= 0 || last <= 0)
        return 1;
    if (first > m_frameCount || last > m_frameCount)
        return 2;
    // The bar of an object has no neighbours to respect, so only the timeline's ends limit it.
    return row.GetEffect() ? CheckEffectRange(*row.GetEffect(), first, last) : 0;
}

void CAnimationTimeline::GetBarDragLimits(const CTimelineRow& row, int& low, int& high) const
{
    const CEffect* effect = row.GetEffect();
    const CAnimObject* object = row.GetObject();
    if (!effect || !object) {
        low = 1;
        high = m_frameCount;
        return;
    }
    // The limits start at the object's own frames and are drawn in by the nearest effects on
    // either side. In an object on 1 to 50, an effect on 20 to 30 between others on 5 to 10 and 40
    // to 45 may move within 11 to 39.
    low = object->GetFirstFrame();
    high = object->GetLastFrame();
    const CEffectTrack* track = object->GetTracks().GetTrack(effect->GetTypeId());
    if (track) {
        for (const CEffect* e : *track) {
            if (e->GetName() == effect->GetName())
                continue;
            if (e->GetEndFrame() < effect->GetStartFrame())
                low = std::max(low, e->GetEndFrame() + 1);
            if (e->GetStartFrame() > effect->GetEndFrame())
                high = std::min(high, e->GetStartFrame() - 1);
        }
    }
    // The limits are widened to take in where the effect lies now, even if that is outside the
    // object's frames.
    low = std::min(low, effect->GetStartFrame());
    high = std::max(high, effect->GetEndFrame());
}

bool CAnimationTimeline::CanDragWholeBar(const CTimelineRow& row) const
{
    const CAnimObject* object = row.GetObject();
    const CEffect* effect = row.GetEffect();
    if (!object)
        return false;
    // A bar that fills all the frames open to it has no room to move as a whole. For an object
    // that means the timeline, for an effect the object's range.
    if (!effect)
        return !(object->GetFirstFrame() == 1 && object->GetLastFrame() == m_frameCount);
    return !(effect->GetStartFrame() == object->GetFirstFrame() && effect->GetEndFrame() == object->GetLastFrame());
}

bool CAnimationTimeline::ClampToFrameCount(int& first, int& last) const
{
    const int oldFirst = first;
    const int oldLast = last;
    // A value out of range goes to its own end of the timeline, not to the nearest one. With 50
    // frames, 60 to 70 becomes 1 to 50, and the reversed 30 to 20 becomes 1 to 20. True means that
    // nothing had to be changed.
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
    // The same rule within an object's frames: for an object on 10 to 20, the range 5 to 30
    // becomes 10 to 20, and 25 to 18 becomes 10 to 18.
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
    // A new effect runs from the current frame to the object's end, or over the whole object when
    // the current frame lies outside it.
    first = (m_currentFrame >= object.GetFirstFrame() && m_currentFrame <= object.GetLastFrame())
        ? m_currentFrame
        : object.GetFirstFrame();
    last = object.GetLastFrame();
    return true;
}

bool CAnimationTimeline::FindFreeEffectRange(const CEffect& effect, int& first, int& last, bool ask) const
{
    const CAnimObject* owner = effect.GetOwner();
    if (!owner)
        return false;
    // The wanted range comes in through first and last and is cut to the owner before its length
    // is taken, so n never exceeds the owner's own length.
    ClampToObjectRange(first, last, *owner);
    const int n = last - first + 1;
    const CEffectTrack* track = owner->GetTracks().GetTrack(effect.GetTypeId());
    if (!track || track->GetCount() == 0)
        return true;
    QList<Range> others;
    for (const CEffect* e : *track)
        if (e->GetName() != effect.GetName())
            others.append({e->GetStartFrame(), e->GetEndFrame()});
    std::stable_sort(others.begin(), others.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
    // Only an overlap, code 5, calls for a search; otherwise the range is kept as it is.
    if (others.isEmpty() || CheckEffectRange(effect, first, last) != 5)
        return true;

    // Gaps between the other effects. An effect that starts inside or
    // before the stretch already passed leaves no gap, and the cursor never
    // moves back, so every gap runs forward.
    QList<Range> gaps;
    // For an owner on 1 to 50 with others on 10 to 20 and 15 to 30, the cursor goes from 1 to 21
    // and then 31, leaving the gaps 1 to 9 and 31 to 50.
    int cursor = owner->GetFirstFrame();
    for (const Range& r : others) {
        if (cursor < r.start)
            gaps.append({cursor, r.start - 1});
        cursor = std::max(cursor, r.end + 1);
    }
    if (cursor <= owner->GetLastFrame())
        gaps.append({cursor, owner->GetLastFrame()});

    for (const Range& g : gaps)
        if (g.start <= first && last <= g.end) {
            first = g.start;
            last = g.start + n - 1;
            return true;
        }
    // The full length is tried in every gap before a shorter one, and the earliest gap that fits
    // wins. With gaps 1 to 9 and 31 to 50, a length of 15 gives 31 to 45, and a length of 25
    // shrinks to 20 and gives 31 to 50.
    for (int k = n; k >= 1; --k)
        for (const Range& g : gaps)
            if (g.end - g.start + 1 >= k) {
                first = g.start;
                last = g.start + k - 1;
                return true;
            }
    if (ask)
        Messages::box(IDS_NO_EFFECT_SLOT, MB_OK | MB_ICONEXCLAMATION);
    // Not one frame is free, and first and last keep the values cut to the owner.
    return false;
}

// Returns 1 when there is nothing to fit, 2 when the user cancels and 0 when effects were changed.
// It compares with the object's present range, so it has to run before the new range is set.
int CAnimationTimeline::FitEffectsToObjectRange(CAnimObject& object, int newFirst, int newLast)
{
    const int a = newFirst;
    const int b = newLast;
    // A range of equal length, such as 10 to 20 becoming 15 to 25, returns before any effect is
    // looked at. The 64-bit difference cannot overflow.
    if (qint64(b) - a == qint64(object.GetLastFrame()) - object.GetFirstFrame())
        return 1;
    struct Change
    {
        CEffect* effect;
        bool outside;
    };
    // The effects are gathered first, so the user is asked once before anything changes, and no
    // track is altered while it is being walked. For a new range of 10 to 20, an effect on 1 to 5
    // is to be removed and one on 5 to 15 is to be cut to 10 to 15.
    QList<Change> changes;
    for (int t = 0; t < CEffectTrackArray::kTrackCount; ++t)
        for (CEffect* e : object.GetTracks().GetTrackAt(t)) {
            if (e->GetStartFrame() > b || e->GetEndFrame() < a)
                changes.append({e, true});
            else if (e->GetStartFrame() < a || e->GetEndFrame() > b)
                changes.append({e, false});
        }
    if (changes.isEmpty())
        return 1;
    if (Messages::box(IDS_EFFECTS_OUT_OF_RANGE, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDCANCEL)
        return 2;
    for (const Change& c : changes) {
        CEffect* e = c.effect;
        CPropRecord before;
        // The old state has to be written down before the effect changes: it identifies the effect
        // to remove, or serves as the state to undo to.
        e->WriteRecord(before);
        if (c.outside) {
            if (m_document) {
                // The task is built while the effect still exists, as it is given its pointer. It
                // is only recorded, with run false, and the next line does the removal; the effect
                // must not be touched after that.
                m_document->GetTaskList().Execute(new CPageTaskDeleteEffect(object.GetId(), {e}), false, true, true);
                m_document->RemoveEffect(&object, before);
            } else {
                object.GetTracks().RemoveEffect(&object, before);
            }
            continue;
        }
        if (e->GetStartFrame() < a)
            e->SetStartFrame(a);
        // Set again even when unchanged, so that a path resamples its positions.
        e->SetEndFrame(std::min(e->GetEndFrame(), b));
        CPropRecord after;
        e->WriteRecord(after);
        // The edit is already made, so it is only recorded. Each effect gets a task of its own,
        // which JoinLast() can merge into one step.
        if (m_document)
            m_document->GetTaskList().Execute(new CPageTaskEditEffect(object.GetId(), before, after), false, true, true);
    }
    return 0;
}

bool CAnimationTimeline::CheckSmoothness(int value)
{
    // Both 1 and 100 are accepted; any other value brings up the message and returns false.
    if (value >= 1 && value <= 100)
        return true;
    Messages::box(IDS_INVALID_SMOOTHNESS, MB_OK | MB_ICONEXCLAMATION);
    return false;
}
