#pragma once

#include "animation/CEffectTrackArray.h"
#include "animation/CEventAction.h"
#include "animation/CPropRecord.h"
#include "animation/CStageTracker.h"
#include "platform/gdi/GdiTypes.h"

#include <algorithm>

class CAnimationTimeline;
class CDocAnimator;
class CMediaImporter;
class CObjectList;
class QPainter;

// Notification codes objects receive.
enum AnimNotify : int {
    NotifyPlay = 0,
    NotifyStop = 1,
    NotifyLoop = 2,
    NotifySizeChanged = 3,
    NotifyRotateFillChanged = 4,
};

// Update hints the objects send to the views through their document.
enum AnimHint : int { HintObjectReload = 0, HintRedrawObject = 1, HintRepaintNow = 14 };

// The common base of every object of an animation: identity, frame range,
// rectangles, the six effect tracks and the event actions; it computes the
// object's state at any frame and exports and imports it as property records.
class CAnimObject
{
public:
    // The largest width or height a stored object or stage may give: every
    // object renders into a picture of its size, so a damaged file must not
    // ask for pictures of gigabytes.
    static constexpr int kMaxExtent = 8000;
    static int BoundExtent(int n) { return std::clamp(n, 0, kMaxExtent); }
    enum ClassId : int { ClassStage = 1, ClassText, ClassGraphic, ClassImageStrip, ClassAudio, ClassFreehandPath,
                         ClassEllipsePath, ClassPolylinePath };
    enum Handles : int { HandlesNone, HandlesInside, HandlesOutside };
    static constexpr int kOpaque = 20;

    explicit CAnimObject(int id, const CRect& rect = CRect());
    CAnimObject(const CAnimObject&) = delete;
    CAnimObject& operator=(const CAnimObject&) = delete;
    virtual ~CAnimObject() = default;

    // --- slots ---
    virtual void SetRotation(int angle);
    virtual CAnimObject* Clone() const;
    virtual void GetEffectRecords(CPropRecordArray& records) const;
    virtual void GetEventRecords(CPropRecordArray& records) const;
    virtual void GetPropRecords(CPropRecordArray& records) const;
    virtual COLORREF GetBarColor() const { return 0xFF8080; }
    virtual const char* GetTypeName() const { return nullptr; }
    virtual bool IsVisibleAtFrame(int frame) const;
    virtual bool SetRect(const CRect& rect, bool byUser);
    virtual void FireEvent(int eventId);
    virtual bool Intersects(const CRect& rect) const;
    virtual void OnNotify(int code) { Q_UNUSED(code); }
    virtual void Delete() { delete this; }
    virtual bool SetPropRecords(const CPropRecordArray& records);
    virtual bool SetPropRecord(const CPropRecord& record);
    virtual void Draw(QPainter& painter, bool showSelection, bool lastSelected) = 0;
    virtual bool EditProperties(int startPage, bool recordTask);
    virtual void SetDefaults() = 0;

    // --- identity and state ---
    int GetId() const { return m_id; }
    int GetClassId() const { return m_classId; }
    void SetClassId(int classId) { m_classId = classId; }
    bool IsPathClass() const { return m_classId > ClassAudio; }
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    CDocAnimator* GetDocument() const { return m_document; }
    void SetDocument(CDocAnimator* document) { m_document = document; }
    CMediaImporter* GetMediaImporter() const { return m_mediaImporter; }
    void SetMediaImporter(CMediaImporter* importer) { m_mediaImporter = importer; }
    int GetFirstFrame() const { return m_firstFrame; }
    int GetLastFrame() const { return m_lastFrame; }
    void SetFirstFrame(int frame) { m_firstFrame = frame; }
    void SetLastFrame(int frame) { m_lastFrame = frame; }
    const CRect& GetRect() const { return m_rect; }
    const CRect& GetBaseRect() const { return m_baseRect; }
    const CRect& GetRotatedBounds() const { return m_rotatedBounds; }
    // Sets both rectangles without telling anyone (creation, tests).
    void PlaceAt(const CRect& rect) { m_rect = m_baseRect = rect; }
    void GetBounds(CRect& rect) const;
    CRect GetBounds() const { CRect r; GetBounds(r); return r; }
    bool IsDrawnWithObjects() const { return m_drawnWithObjects; }
    bool IsGhost() const { return m_ghost; }
    void SetGhost(bool ghost) { m_ghost = ghost; }
    bool IsExpanded() const { return m_expanded; }
    void SetExpanded(bool expanded) { m_expanded = expanded; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected);
    bool IsResizable() const { return m_resizable; }
    void SetResizable(bool resizable);
    Handles GetTrackerHandles() const { return m_handles; }
    CStageTracker& GetTracker() { return m_tracker; }
    const CStageTracker& GetTracker() const { return m_tracker; }
    // The selection outline and handles over what the object drew, in device
    // pixels whatever the painter's scale: dotted for the last selected
    // object, solid only for an object with nothing to show.
    void DrawTracker(QPainter& painter, bool showSelection, bool lastSelected);
    void SetTrackerSolid(bool solid);
    bool IsZoomed() const { return m_zoomed; }
    bool IsRotated() const { return m_rotated; }
    int GetLayerIndex() const { return m_layerIndex; }
    void SetLayerIndex(int index) { m_layerIndex = index; }
    bool SupportsEvents() const { return m_supportsEvents; }
    bool SupportsEffects() const { return m_supportsEffects; }
    CEffectTrackArray& GetTracks() { return m_tracks; }
    const CEffectTrackArray& GetTracks() const { return m_tracks; }
    CEventActionList& GetEventActions() { return m_events; }
    const CEventActionList& GetEventActions() const { return m_events; }
    int GetEffectCount() const { return m_tracks.GetEffectCount(); }
    bool CanMoveFreely() const;

    // --- the state at a frame ---
    int GetFadeLevelAtFrame(int frame) const;
    int GetLayerAtFrame(int frame) const;
    void ApplyLayerChanges(int frame, CObjectList& layers) const;
    int ApplyRotateAtFrame(int frame);
    void ApplyZoomAtFrame(int frame);
    void SetZoom(int percent);
    bool ApplyPathAtFrame(int frame, bool notifyViews);

    void InvalidateViews();
    void UpdateViewsNow();
    // Fills records 100, 101, 103, 104 (from the base rectangle), 124, 125 and
    // 126 for the record's id; false for any other id.
    bool GetCommonPropRecord(CPropRecord& record) const;

protected:
    // Sizes `records` to `ids` and fills each entry through `fill`, then the
    // common records, leaving null the entries neither gives.
    template <typename Fill>
    void ExportRecords(CPropRecordArray& records, std::initializer_list<int> ids, Fill fill) const;
    // The rotated bounds of the base rectangle turned by `angle`, as a picture
    // grown to its turned bounding box would have them.
    void SetRotatedBoundsForAngle(int angle);
    CAnimationTimeline* GetTimeline() const;
    // A picture object's answer to a changed rotation fill option: the fill
    // follows the option unless the picture is transparent (its own key
    // colour keeps its transparent parts masked), then the frame is shown again.
    void FollowRotateFillOption(bool transparent, COLORREF& fill);
    // The timeline's current frame; the first frame without a document.
    int GetCurrentFrame() const;
    int GetFrameCount() const;
    bool IsWysiwyg() const;
    // The animation folder, and a file name joined to its sub-folder.
    QString GetMediaFolder() const;
    QString MakeMediaPath(const QString& path, int folderStringId) const;

    CStageTracker m_tracker;
    CDocAnimator* m_document = nullptr;
    CRect m_rect;
    CRect m_baseRect;
    CRect m_rotatedBounds;
    QString m_name;
    bool m_drawnWithObjects = true;
    bool m_ghost = false;
    int m_id;
    int m_firstFrame = -1;
    int m_lastFrame = -1;
    bool m_expanded = true;
    bool m_selected = false;
    bool m_resizable = true;
    bool m_zoomed = false;
    bool m_rotated = false;
    int m_layerIndex = -1;
    CMediaImporter* m_mediaImporter = nullptr;
    int m_classId = -1;
    CEffectTrackArray m_tracks;
    CEventActionList m_events;
    bool m_supportsEvents = true;
    bool m_supportsEffects = true;
    Handles m_handles = HandlesNone;
};

template <typename Fill>
void CAnimObject::ExportRecords(CPropRecordArray& records, std::initializer_list<int> ids, Fill fill) const
{
    records.DeleteAll();
    records.SetSize(int(ids.size()));
    int index = 0;
    for (int id : ids) {
        auto* record = new CPropRecord(id, QString());
        if (fill(*record) || GetCommonPropRecord(*record))
            records.SetAt(index, record);
        else
            delete record;
        ++index;
    }
}
