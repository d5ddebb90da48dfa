/*
 * Computes what an object looks like at a given frame from its base state and effect tracks, and
 * moves that state in and out of property records. The base rectangle holds the user's placement,
 * while m_rect holds the result of path, rotation and zoom. For a frame, ApplyPathAtFrame has to
 * come first, as it resets the position; ApplyRotateAtFrame then centres the turned bounds there,
 * and ApplyZoomAtFrame scales those bounds. An effect covering the frame decides the state,
 * otherwise an ended one leaves its final value. With no document, the frame and media lookups
 * fall back to defaults.
 */
#include "animation/CAnimObject.h"

#include "animation/AnimObjectOptions.h"
#include "animation/CAnimObjectStore.h"
#include "animation/CObjectSheet.h"
#include "animation/CAnimationTimeline.h"
#include "animation/CDocAnimator.h"
#include "animation/CEffectFade.h"
#include "animation/CEffectLayerChange.h"
#include "animation/CEffectPath.h"
#include "animation/CEffectRotate.h"
#include "animation/CEffectZoom.h"
#include "animation/CObjectList.h"
#include "animation/CPropRecord.h"
#include "animation/PropIds.h"
#include "animation/RecordText.h"
#include "platform/KesString.h"
#include "platform/StringTable.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// The effect with the latest end frame among those that ended before `frame`;
// the first one found wins a tie.
const CEffect* latestEnded(const CEffectTrack& track, int frame)
{
    const CEffect* best = nullptr;
    // The end frame must lie strictly before `frame`: with effects ending at 10 and 20, frame 25
    // picks the second and frame 20 still picks the first.
    for (const CEffect* e : track)
        if (e->GetEndFrame() < frame && (!best || e->GetEndFrame() > best->GetEndFrame()))
            best = e;
    return best;
}

}

// Both rectangles start equal; they part once an effect moves, turns or scales the object.
CAnimObject::CAnimObject(int id, const CRect& rect) : m_rect(rect), m_baseRect(rect), m_id(id) {}

CAnimationTimeline* CAnimObject::GetTimeline() const
{
    return m_document ? &m_document->GetTimeline() : nullptr;
}

int CAnimObject::GetCurrentFrame() const
{
    return m_document ? m_document->GetTimeline().GetCurrentFrame() : m_firstFrame;
}

int CAnimObject::GetFrameCount() const
{
    // Without a document there is no upper limit, so the trimming against the frame count in
    // SetPropRecord changes nothing.
    return m_document ? m_document->GetTimeline().GetFrameCount() : INT_MAX;
}

bool CAnimObject::IsWysiwyg() const
{
    // An object without a document behaves as in WYSIWYG mode, so its effects apply.
    return !m_document || m_document->GetTimeline().IsWysiwyg();
}

QString CAnimObject::GetMediaFolder() const
{
    if (m_document)
        return m_document->GetFolder();
    return m_mediaImporter ? m_mediaImporter->GetFolder() : QString();
}

QString CAnimObject::MakeMediaPath(const QString& path, int folderStringId) const
{
    if (path.isEmpty())
        return path;
    // Any directory in `path` is dropped and only its file name is used, so the result lies in the
    // animation's own sub-folder.
    return KesString(GetMediaFolder()).AppendDir(StringTable::text(folderStringId)).AppendFile(KesString(path).GetFileName());
}

// For objects without a rotated picture. The empty bounds make GetBounds fall back to the base
// rectangle and ApplyRotateAtFrame skip its resizing.
void CAnimObject::SetRotation(int angle)
{
    Q_UNUSED(angle);
    m_rotatedBounds.SetRectEmpty();
}

void CAnimObject::SetRotatedBoundsForAngle(int angle)
{
    if (angle == 0) {
        m_rotatedBounds.SetRectEmpty();
        return;
    }
    QTransform turn;
    turn.rotate(angle);
    // Only the size of the turned box is used; the top left corner stays that of the base. A 100
    // by 50 rectangle gives 50 by 100 at 90 degrees and, rounded outwards to whole pixels, 107 by
    // 107 at 45.
    const QSize size = turn.mapRect(QRectF(0, 0, m_baseRect.Width(), m_baseRect.Height())).toAlignedRect().size();
    m_rotatedBounds = CRect(m_baseRect.left, m_baseRect.top, m_baseRect.left + size.width(), m_baseRect.top + size.height());
}

// Copies through property and event records; the effect tracks are not part of either. Returns
// null when no object of the class can be created.
CAnimObject* CAnimObject::Clone() const
{
    CAnimObject* clone = m_document ? m_document->NewObject(m_classId, m_rect)
                                    : CAnimObjectStore::CreateObjectOfClass(m_classId, -1, m_rect, m_mediaImporter);
    if (!clone)
        return nullptr;
    // Set before the records are applied, because they use the document for media folders and for
    // the frame count limit.
    clone->SetDocument(m_document);
    CPropRecordArray records;
    GetPropRecords(records);
    clone->SetPropRecords(records);
    // This empties the array first, so the property records must already have been applied to the
    // clone.
    GetEventRecords(records);
    clone->SetPropRecords(records);
    return clone;
}

void CAnimObject::GetEffectRecords(CPropRecordArray& records) const
{
    // The array is emptied before it is filled, so the result replaces its contents instead of
    // adding to them.
    records.DeleteAll();
    for (int t = 0; t < CEffectTrackArray::kTrackCount; ++t) {
        for (const CEffect* e : m_tracks.GetTrackAt(t)) {
            auto* record = new CPropRecord;
            e->WriteRecord(*record);
            records.Add(record);
        }
    }
}

void CAnimObject::GetEventRecords(CPropRecordArray& records) const
{
    records.DeleteAll();
    for (const CEventAction* a : m_events) {
        auto* record = new CPropRecord;
        a->WriteRecord(*record);
        records.Add(record);
    }
}

void CAnimObject::GetPropRecords(CPropRecordArray& records) const
{
    records.DeleteAll();
}

// Position and size come from the base rectangle, so a path, rotation or zoom in effect at the
// current frame does not end up in the stored values.
bool CAnimObject::GetCommonPropRecord(CPropRecord& record) const
{
    switch (record.GetId()) {
    case PropId::Left:
        record.SetValue(QString::number(m_baseRect.left));
        return true;
    case PropId::Top:
        record.SetValue(QString::number(m_baseRect.top));
        return true;
    case PropId::Width:
        record.SetValue(QString::number(m_baseRect.Width()));
        return true;
    case PropId::Height:
        record.SetValue(QString::number(m_baseRect.Height()));
        return true;
    case PropId::Name:
        record.SetValue(m_name);
        return true;
    case PropId::FirstFrame:
        record.SetValue(QString::number(m_firstFrame));
        return true;
    case PropId::LastFrame:
        record.SetValue(QString::number(m_lastFrame));
        return true;
    default:
        return false;
    }
}

void CAnimObject::GetBounds(CRect& rect) const
{
    rect = m_rotatedBounds.IsRectEmpty() ? m_baseRect : m_rotatedBounds;
}

// A path effect covering the current frame dictates the position, so the user cannot drag the
// object there, except while paths are being edited.
bool CAnimObject::CanMoveFreely() const
{
    if (m_document && m_document->IsPathEditMode())
        return true;
    const int frame = m_document ? m_document->GetTimeline().GetCurrentFrame() : 1;
    for (const CEffect* e : m_tracks.GetTrackAt(CEffect::TrackPath))
        if (e->Covers(frame))
            return false;
    return true;
}

bool CAnimObject::IsVisibleAtFrame(int frame) const
{
    // Both ends of the range are inclusive. The range applies in every mode, while hide effects
    // count only in WYSIWYG mode.
    if (frame < m_firstFrame || frame > m_lastFrame)
        return false;
    if (!IsWysiwyg())
        return true;
    for (const CEffect* e : m_tracks.GetTrackAt(CEffect::TrackHide))
        if (e->Covers(frame))
            return false;
    return true;
}

static_assert(CAnimObject::kOpaque == CEffectFade::kLevels, "the object's opaque level is the fade's last");

int CAnimObject::GetFadeLevelAtFrame(int frame) const
{
    const CEffectTrack& fades = m_tracks.GetTrackAt(CEffect::TrackFade);
    if (!IsWysiwyg() || fades.GetCount() == 0)
        return kOpaque;
    const CEffectFade* lastEnded = nullptr;
    for (const CEffect* e : fades) {
        const auto* fade = static_cast<const CEffectFade*>(e);
        // The first covering fade in track order decides and ends the search, even if an ended one
        // was noted before.
        if (fade->Covers(frame))
            return CEffectFade::LevelAtFrame(fade->IsFadeOut(), fade->GetStartFrame(), fade->GetEndFrame(), frame);
        if (fade->GetEndFrame() > 0 && fade->GetEndFrame() < frame)
            lastEnded = fade;
    }
    if (lastEnded)
        return lastEnded->IsFadeOut() ? 0 : kOpaque;
    return kOpaque;
}

int CAnimObject::GetLayerAtFrame(int frame) const
{
    if (!m_document || m_document->GetBaseList().GetCount() == 0)
        return -1;
    // The moves are made on a copy, so the document keeps its base order. The loop below walks the
    // base list, as the copy is being reordered meanwhile. Later objects move within the order
    // that earlier ones have left.
    CObjectList scratch;
    scratch.CopyOrder(m_document->GetBaseList());
    for (const CAnimObject* object : m_document->GetBaseList())
        object->ApplyLayerChanges(frame, scratch);
    return scratch.IndexOf(this);
}

void CAnimObject::ApplyLayerChanges(int frame, CObjectList& layers) const
{
    if (!IsWysiwyg())
        return;
    // Several covering changes are applied one after the other in track order, so the last one has
    // the final word.
    for (const CEffect* e : m_tracks.GetTrackAt(CEffect::TrackLayerChange))
        if (e->Covers(frame))
            layers.MoveAbove(const_cast<CAnimObject*>(this), static_cast<const CEffectLayerChange*>(e)->GetTargetName());
}

// Returns the angle in effect and leaves m_rotatedBounds describing it. The centring starts from
// the top left of m_rect and moves it, so repeated calls would drift unless ApplyPathAtFrame
// resets the position in between.
int CAnimObject::ApplyRotateAtFrame(int frame)
{
    m_rotated = false;
    int angle = 0;
    if (IsWysiwyg()) {
        const CEffectTrack& rotations = m_tracks.GetTrackAt(CEffect::TrackRotate);
        const CEffectRotate* covering = nullptr;
        for (const CEffect* e : rotations)
            if (e->Covers(frame)) {
                covering = static_cast<const CEffectRotate*>(e);
                break;
            }
        if (covering) {
            angle = CEffectRotate::AngleAtFrame(covering->GetFromAngle(), covering->GetToAngle(),
                                                covering->GetStartFrame(), covering->GetEndFrame(), frame);
        } else if (const CEffect* ended = latestEnded(rotations, frame)) {
            angle = static_cast<const CEffectRotate*>(ended)->GetToAngle();
        }
        // A full turn looks like none, so the object counts as unrotated and needs no rotated
        // picture.
        if (angle == 360)
            angle = 0;
    }
    m_rotated = angle != 0;
    // Derived classes build their rotated picture here and set m_rotatedBounds, which the code
    // below relies on.
    SetRotation(angle);
    if (angle != 0 && !m_rotatedBounds.IsRectEmpty()) {
        const int rw = m_rotatedBounds.Width();
        const int rh = m_rotatedBounds.Height();
        if (rw != m_baseRect.Width() || rh != m_baseRect.Height()) {
            // Keeps the centre in place. A base of 100 by 50 at (10, 20) with turned bounds of 50
            // by 100 moves to left 10 + 25 = 35 and top 20 - 25 = -5, so the centre stays at (60,
            // 45).
            const int left = m_rect.left + (m_baseRect.Width() - rw) / 2;
            const int top = m_rect.top + (m_baseRect.Height() - rh) / 2;
            m_rotatedBounds = CRect(left, top, left + rw, top + rh);
            SetRect(m_rotatedBounds, false);
        }
    }
    // Gives the zoom step the plain base size to work from.
    if (angle == 0)
        m_rotatedBounds = m_baseRect;
    return angle;
}

void CAnimObject::ApplyZoomAtFrame(int frame)
{
    m_zoomed = false;
    if (IsPathClass())
        return;
    const CEffectTrack& zooms = m_tracks.GetTrackAt(CEffect::TrackZoom);
    if (zooms.GetCount() == 0 || !IsWysiwyg()) {
        // ApplyPathAtFrame keeps the current width and height, which may still be those of an
        // earlier zoom, so the unzoomed size is restored here without moving the top left corner.
        const CRect bounds = GetBounds();
        if (bounds.Width() != m_rect.Width() || bounds.Height() != m_rect.Height())
            SetRect(CRect(m_rect.left, m_rect.top, m_rect.left + bounds.Width(), m_rect.top + bounds.Height()), false);
        return;
    }
    // The first effect covering the frame wins, as with rotations and paths.
    for (const CEffect* e : zooms)
        if (e->Covers(frame)) {
            SetZoom(static_cast<const CEffectZoom*>(e)->PercentAt(frame));
            return;
        }
    // An ended effect leaves its to-percentage, also when it lasted one frame.
    if (const CEffect* ended = latestEnded(zooms, frame))
        SetZoom(static_cast<const CEffectZoom*>(ended)->GetToPercent());
    else
        SetZoom(100);
}

void CAnimObject::SetZoom(int percent)
{
    // Scaling starts from the unzoomed bounds and not from m_rect, so sizes do not compound from
    // frame to frame.
    const CRect bounds = GetBounds();
    const qint64 bw = bounds.Width();
    const qint64 bh = bounds.Height();
    CRect r;
    if (percent == 100) {
        r = CRect(m_rect.left, m_rect.top, m_rect.left + int(bw), m_rect.top + int(bh));
    } else {
        // Computed in 64 bits and limited to a quarter of the int range, which leaves room for the
        // offsets added below.
        const int w = int(std::clamp<qint64>(bw * percent / 100, INT_MIN / 4, INT_MAX / 4));
        const int h = int(std::clamp<qint64>(bh * percent / 100, INT_MIN / 4, INT_MAX / 4));
        // Half the difference on each side keeps the centre. Bounds of 100 by 50 at (10, 20)
        // become 50 by 25 at 50 percent, offset by 25 and 12, so the rectangle starts at (35, 32).
        // Above 100 percent the offsets are negative.
        const int dx = int((bw - w) / 2);
        const int dy = int((bh - h) / 2);
        r = CRect(m_rect.left + dx, m_rect.top + dy, m_rect.left + dx + w, m_rect.top + dy + h);
    }
    m_zoomed = percent != 100;
    SetRect(r, false);
}

bool CAnimObject::ApplyPathAtFrame(int frame, bool notifyViews)
{
    const CEffectTrack& paths = m_tracks.GetTrackAt(CEffect::TrackPath);
    // Without paths the whole base rectangle is restored, which also undoes the previous frame's
    // rotation and zoom.
    if (paths.GetCount() == 0) {
        if (!IsPathClass() && m_rect != m_baseRect)
            SetRect(m_baseRect, false);
        return true;
    }
    // Paths change the position only; the size is carried over and corrected by the rotation and
    // zoom steps.
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    // The base position holds until the first path starts.
    CPoint position = m_baseRect.TopLeft();
    const CEffectPath* covering = nullptr;
    for (const CEffect* e : paths)
        if (e->Covers(frame)) {
            covering = static_cast<const CEffectPath*>(e);
            break;
        }
    if (covering) {
        // A path without positions leaves the object at its base position.
        covering->GetPositionAt(frame - covering->GetStartFrame(), position);
    } else if (const CEffect* ended = latestEnded(paths, frame)) {
        static_cast<const CEffectPath*>(ended)->GetLastPosition(position);
    }
    const CRect r(position.x, position.y, position.x + w, position.y + h);
    // Without notification the rectangle is set directly, so no view is asked to redraw.
    if (notifyViews)
        SetRect(r, false);
    else
        m_rect = r;
    return true;
}

// A change by the user also updates the base rectangle, while effects pass false and leave it
// alone. The result is true only if m_rect changed.
bool CAnimObject::SetRect(const CRect& rect, bool byUser)
{
    bool sizeChanged = false;
    if (byUser) {
        if (!CanMoveFreely())
            return false;
        if (m_resizable && !m_zoomed && !m_rotated) {
            sizeChanged = rect.Width() != m_baseRect.Width() || rect.Height() != m_baseRect.Height();
            m_baseRect = rect;
        } else {
            // A zoomed, rotated or fixed-size object only passes on the distance moved, so its
            // temporary size never becomes the base size. Dragging it from left 40 to 50 takes a
            // base left of 20 to 30.
            m_baseRect.OffsetRect(rect.left - m_rect.left, rect.top - m_rect.top);
        }
    }
    if (rect == m_rect)
        return false;
    // Views are notified before and after the change, so that both the old and the new area are
    // redrawn.
    InvalidateViews();
    m_rect = rect;
    // Sent once m_rect holds the new size and before the second redraw request, so a handler can
    // adapt its picture in time.
    if (sizeChanged)
        OnNotify(NotifySizeChanged);
    InvalidateViews();
    if (byUser && m_document)
        m_document->SetModifiedFlag(true);
    return true;
}

void CAnimObject::FireEvent(int eventId)
{
    CAnimationTimeline* timeline = GetTimeline();
    // Events act only during playback; clicking an object while editing does not trigger its
    // actions.
    if (!timeline || !timeline->IsPlaying())
        return;
    if (CEventAction* action = m_events.FindFirst(eventId))
        timeline->FireTimelineEvent(*action);
}

bool CAnimObject::Intersects(const CRect& rect) const
{
    // Works on normalized copies, so rectangles with swapped sides are compared by the area they
    // span and m_rect itself is left alone.
    CRect a = m_rect;
    CRect b = rect;
    a.NormalizeRect();
    b.NormalizeRect();
    CRect meet;
    return meet.IntersectRect(a, b);
}

bool CAnimObject::SetPropRecords(const CPropRecordArray& records)
{
    const int oldFirst = m_firstFrame;
    const int oldLast = m_lastFrame;
    for (int i = 0; i < records.GetSize(); ++i) {
        const CPropRecord* record = records.GetAt(i);
        // Null entries are those ExportRecords could not fill. The result of a single record is
        // ignored, so one unreadable value does not stop the rest.
        if (record && record->GetId() != -1)
            SetPropRecord(*record);
    }
    // A range that moves at unchanged length takes its effects along: from 10-50 to 30-70 the
    // offset is 20, and an effect at 15-25 goes to 35-45. If the length changes, the effects stay.
    // The lengths are compared in 64 bits to avoid overflow.
    if (m_firstFrame != oldFirst && qint64(m_lastFrame) - m_firstFrame == qint64(oldLast) - oldFirst) {
        const int offset = m_firstFrame - oldFirst;
        for (int t = 0; t < CEffectTrackArray::kTrackCount; ++t)
            for (CEffect* e : m_tracks.GetTrackAt(t)) {
                e->SetStartFrame(e->GetStartFrame() + offset);
                e->SetEndFrame(e->GetEndFrame() + offset);
            }
    }
    return true;
}

bool CAnimObject::SetPropRecord(const CPropRecord& record)
{
    const int id = record.GetId();
    const int n = RecordText::LeadingInt(record.GetValue());
    switch (id) {
    case PropId::Fade:
    case PropId::LayerChange:
    case PropId::Rotate:
    case PropId::Hide:
    case PropId::Zoom:
    case PropId::PolylinePath:
    case PropId::FreehandPath:
    case PropId::EllipsePath: {
        CEffect* effect = m_tracks.CreateEffect(this, record, true);
        if (effect) {
            const int frames = GetFrameCount();
            if (effect->GetStartFrame() > frames) {
                // Wholly past the end of the animation: nothing of it can show.
                m_tracks.GetTrack(id)->RemoveEffect(effect->GetName());
            } else if (effect->GetEndFrame() > frames) {
                effect->SetEndFrame(frames);
            }
        }
        return true;
    }
    case PropId::ClickEvent:
    case PropId::SecondEvent: {
        auto* action = new CEventAction;
        action->SetMediaFolder(GetMediaFolder());
        // An action that cannot be read is deleted here, since only the list added to below would
        // keep it.
        if (!action->ReadRecord(record)) {
            delete action;
            return false;
        }
        m_events.AddAction(action);
        return true;
    }
    case PropId::Left:
        // Moves the left edge alone, so the width is right again only once a Width record follows.
        m_rect.left = m_baseRect.left = n;
        return true;
    case PropId::Top:
        m_rect.top = m_baseRect.top = n;
        return true;
    case PropId::Width:
        // The extent is limited to 0 through kMaxExtent, so -5 gives 0 and 9000 gives 8000. The
        // sum is made in 64 bits because a stored left edge may lie close to the int limit.
        m_rect.right = m_baseRect.right = int(std::clamp<qint64>(qint64(m_rect.left) + BoundExtent(n), INT_MIN, INT_MAX));
        return true;
    case PropId::Height:
        m_rect.bottom = m_baseRect.bottom = int(std::clamp<qint64>(qint64(m_rect.top) + BoundExtent(n), INT_MIN, INT_MAX));
        return true;
    case PropId::Name:
        m_name = record.GetValue();
        return true;
    case PropId::FirstFrame:
        m_firstFrame = n;
        return true;
    case PropId::LastFrame:
        // Capped at the length of the animation; the first frame is taken as given.
        m_lastFrame = std::min(n, GetFrameCount());
        return true;
    default:
        return false;
    }
}

bool CAnimObject::EditProperties(int startPage, bool recordTask)
{
    if (m_document)
        m_document->SetCurrentObject(this);
    return CObjectPropertyEdit::Edit(*this, startPage, recordTask);
}

void CAnimObject::SetSelected(bool selected)
{
    m_selected = selected;
    if (!selected)
        m_handles = HandlesNone;
    else
        m_handles = (!m_resizable || m_zoomed || m_rotated) ? HandlesInside : HandlesOutside;
}

void CAnimObject::SetResizable(bool resizable)
{
    m_resizable = resizable;
    m_tracker.SetResizable(resizable);
    // An unselected object has no handles to change; SetSelected picks them later from
    // m_resizable.
    if (m_selected)
        m_handles = resizable ? HandlesOutside : HandlesInside;
}

void CAnimObject::InvalidateViews()
{
    if (m_document)
        m_document->UpdateAllViews(HintRedrawObject, this);
}

void CAnimObject::UpdateViewsNow()
{
    if (m_document)
        m_document->UpdateAllViews(HintRepaintNow, this);
}

void CAnimObject::SetTrackerSolid(bool solid)
{
    // Only the solid bit is touched, and DrawTracker carries just this bit over from the stored
    // style.
    if (solid)
        m_tracker.m_nStyle |= CRectTracker::SolidLine;
    else
        m_tracker.m_nStyle &= ~CRectTracker::SolidLine;
}

void CAnimObject::DrawTracker(QPainter& painter, bool showSelection, bool lastSelected)
{
    // Outlines and handles are editing aids and do not belong on paper.
    if (painter.device() && painter.device()->devType() == QInternal::Printer)
        return;
    // Style and rectangle are borrowed for this drawing and put back at the end, so the tracker
    // keeps its resting state.
    const int style = m_tracker.m_nStyle;
    const CRect rest = m_tracker.m_rect;
    int drawStyle = style & CRectTracker::SolidLine;
    if (showSelection && m_selected) {
        if (lastSelected)
            drawStyle |= CRectTracker::DottedLine;
        if (m_handles == HandlesInside)
            drawStyle |= CRectTracker::ResizeInside;
        else if (m_handles == HandlesOutside)
            drawStyle |= CRectTracker::ResizeOutside;
    }
    // The whole pixels of the translation are added after the mapping, so that
    // a half pixel of a zoomed view rounds alike wherever the picture starts.
    const QTransform world = painter.transform();
    // Rounding down also suits negative offsets: -0.5 splits into -1 and a remaining 0.5, so the
    // fraction left in the mapping is never negative.
    const QPoint move(int(std::floor(world.dx())), int(std::floor(world.dy())));
    const QTransform scaled = world * QTransform::fromTranslate(-move.x(), -move.y());
    CRect device = CRect::fromQRect(scaled.mapRect(m_rect.toQRect()).translated(move));
    device.NormalizeRect();
    m_tracker.m_rect = device;
    m_tracker.m_nStyle = drawStyle;
    // Objects that cannot be resized still show their handles; they only
    // offer none to the mouse.
    m_tracker.SetHandlesForced(true);
    // When direct drawing is not possible the painter does it, with its transform reset because
    // the rectangle is already in device pixels.
    if (!m_tracker.DrawDirectInDevicePixels(painter)) {
        painter.save();
        painter.resetTransform();
        m_tracker.Draw(painter);
        painter.restore();
    }
    m_tracker.SetHandlesForced(false);
    m_tracker.m_nStyle = style;
    m_tracker.m_rect = rest;
}

void CAnimObject::FollowRotateFillOption(bool transparent, COLORREF& fill)
{
    // The colour is set before the frame is shown again, so a picture turned anew for that frame
    // can use it.
    if (!transparent)
        fill = AnimObjectOptions::current().rotateFillColor;
    if (CAnimationTimeline* timeline = GetTimeline())
        timeline->GoToFrame(timeline->GetCurrentFrame());
}
