/*
 * Keeps one animation's objects in step across the layer list, the base list, the selections and
 * the views. Edits change the lists first, then mark the document modified and send the views an
 * update hint; objects to be deleted leave the lists and selections before they are freed. The
 * stage is created once with the document, joins the lists while an animation is loaded and is
 * deleted only with the document. Undoable work runs through the task lists, whose save points
 * decide whether the content still matches the file.
 */
#include "animation/CDocAnimator.h"

#include "platform/FoldedNameSet.h"

#include "animation/CAnimClipboard.h"
#include "animation/CAnimObject.h"
#include "animation/CAnimStage.h"
#include "animation/CAnimationFileIO.h"
#include "animation/CAnimationView.h"
#include "animation/CEditorLink.h"
#include "animation/CEffect.h"
#include "animation/CObjectArchive.h"
#include "animation/CPageTaskCreateObj.h"
#include "animation/CPageTaskDeleteEffect.h"
#include "animation/CPageTaskDeleteObj.h"
#include "animation/CPathDialogLink.h"
#include "animation/CPropRecord.h"
#include "animation/RecordText.h"
#include "animation/DocStringIds.h"
#include "animation/StringIds.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <QPainter>

namespace {

constexpr int kMaxNameLength = 128;
// Tracker handles reach this far outside an object's rectangle.
constexpr int kHandleReach = 4;

// The range test comes first because isLetterOrNumber alone would also accept accented and other
// non-ASCII letters.
bool isNameChar(QChar c)
{
    return (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('_');
}

// An empty name passes here, so the name checks below test for emptiness before they call this.
bool hasOnlyNameChars(const QString& name)
{
    for (QChar c : name)
        if (!isNameChar(c))
            return false;
    return true;
}

// Names a file system cannot take as a file's base name on the systems the
// animations travel to.
bool isUsableFileName(const QString& name)
{
    for (QChar c : name)
        if (!isNameChar(c) && c != QLatin1Char(' ') && c != QLatin1Char('.'))
            return false;
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')) || name.startsWith(QLatin1Char(' ')))
        return false;
    static const QStringList reserved = {"CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                                         "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6",
                                         "LPT7", "LPT8", "LPT9"};
    // Only the part before the first dot counts, in any case: "con.old" yields CON and is refused,
    // while "console" passes.
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    return !reserved.contains(base);
}

}

CDocAnimator::CDocAnimator() : m_mainTasks(this), m_pathTasks(this), m_timeline(this)
{
    // The stage is in no list yet; OnNewDocument or the file reader adds it. It must exist before
    // ResetEditState, which sets its defaults and frame range.
    m_stage = static_cast<CAnimStage*>(m_store.CreateObject(CAnimObject::ClassStage, CRect(), &m_importer));
    m_stage->SetFirstFrame(m_timeline.GetCurrentFrame());
    m_stage->SetLastFrame(m_timeline.GetFrameCount());
    m_stage->SetDocument(this);
    ResetEditState();
}

CDocAnimator::~CDocAnimator()
{
    if (m_editorLink && m_editorLink->IsLinked())
        m_editorLink->NotifyEditor(CEditorLink::NoticeClosed);
    // Both selections are emptied before any object is deleted, so neither is left pointing at
    // freed objects or effects.
    m_selection.RemoveAll();
    m_effectSelection.clear();
    if (m_pathDialog)
        m_pathDialog->Close();
    m_pathDialog.reset();
    const CObjectList all = GetLayerList();
    DeleteObjects(all, false);
    m_mainTasks.RemoveAll();
    m_pathTasks.RemoveAll();
    // DeleteObjects skips the stage, so it leaves the lists and is deleted by hand, after
    // everything else that may refer to it.
    GetLayerList().RemoveObject(m_stage);
    GetBaseList().RemoveObject(m_stage);
    m_store.Release(m_stage);
    m_stage->Delete();
    m_stage = nullptr;
}

// --- file and lifecycle ---

void CDocAnimator::SetFolder(const QString& folder)
{
    m_folder = folder;
    m_importer.SetFolder(folder);
}

QString CDocAnimator::GetAnimationPath() const
{
    return m_folder + QLatin1Char('/') + m_name + QStringLiteral(".pva");
}

bool CDocAnimator::NewAnimation(const QString& folder, const QString& name, int stageWidth, int stageHeight)
{
    if (!CloseAnimation(true))
        return false;
    m_stage->SetSize(stageWidth, stageHeight);
    m_stage->PlaceAt(CRect(0, 0, stageWidth, stageHeight));
    // The name is set after CloseAnimation, whose ResetEditState clears it. The document must also
    // be open before OnNewDocument, which adds the stage only to an open animation.
    m_name = name;
    SetFolder(folder);
    SetOpen(true);
    return OnNewDocument();
}

bool CDocAnimator::OnNewDocument()
{
    // The Contains test keeps the stage from entering the lists twice when this runs for an
    // animation that already has it.
    if (m_open && !GetLayerList().Contains(m_stage)) {
        m_stage->SetLayerIndex(0);
        GetLayerList().AddTail(m_stage);
        GetBaseList().AddTail(m_stage);
        UpdateAllViews(UpdateHint::NewAnimation, nullptr);
    }
    SetPathEditMode(false);
    return true;
}

bool CDocAnimator::OnOpenDocument(const QString& path)
{
    SetPathEditMode(false);
    QString folder = KesString(path).GetPath();
    // The trailing separator is dropped because GetAnimationPath puts its own slash between folder
    // and name.
    if (!folder.isEmpty())
        folder.chop(1);
    SetFolder(folder);
    return true;
}

bool CDocAnimator::OpenAnimation(const QString& path)
{
    if (!CloseAnimation(true))
        return false;
    OnOpenDocument(path);
    // The reader adds the document's own stage with the file's first block.
    CAnimationFileIO* io = CAnimationFileIO::current();
    m_loading = true;
    const bool read = io && io->ReadAnimation(*this, path);
    m_loading = false;
    // A failed read may have added some objects already. They and the stage are removed without
    // hints, and the views get a single Closed hint once the lists are empty again.
    if (!read) {
        const CObjectList all = GetLayerList();
        DeleteObjects(all, false);
        RemoveObject(m_stage, false);
        SetOpen(false);
        UpdateAllViews(UpdateHint::Closed, nullptr);
        return false;
    }
    // Adding the objects marked the document modified, so the flag is cleared after the read. This
    // also makes the present position of both task lists the save point.
    SetModifiedFlag(false);
    m_name = KesString(path).GetFileBase();
    SetOpen(true);
    UpdateAllViews(UpdateHint::Opened, nullptr);
    // The views hear of the new animation before the frame change moves its objects.
    m_timeline.GoToFrame(1);
    return true;
}

bool CDocAnimator::OnSaveDocument(const QString& path)
{
    CAnimationFileIO* io = CAnimationFileIO::current();
    const QString target = KesString(path).ReplaceExt(QStringLiteral("pva"));
    if (!io || !io->WriteAnimation(*this, target))
        return false;
    // This is reached only after a successful write, so a failed save leaves the save points and
    // the modified flag as they were.
    SetModifiedFlag(false);
    if (m_editorLink && m_editorLink->IsLinked()) {
        m_editorLink->PostCloseMainWindow();
        m_editorLink->ShowEditorWindow();
        m_editorLink->NotifyEditor(CEditorLink::NoticeSaved);
    }
    return true;
}

bool CDocAnimator::Save()
{
    const QString path = GetAnimationPath();
    if (OnSaveDocument(path))
        return true;
    Messages::box(IDS_SAVE_FAILED, MB_OK | MB_ICONEXCLAMATION, path);
    return false;
}

bool CDocAnimator::CloseAnimation(bool forReopen)
{
    m_timeline.Stop();
    if (IsModified()) {
        // Cancel stops the closing with nothing removed. No goes on and drops the changes.
        const int answer = Messages::box(IDS_SAVE_CHANGES, MB_YESNOCANCEL, m_name);
        if (answer == IDCANCEL)
            return false;
        // A save that fails keeps the animation, so the changes are not lost.
        if (answer == IDYES && !Save())
            return false;
    }
    const CObjectList all = GetLayerList();
    DeleteObjects(all, true);
    m_mainTasks.RemoveAll();
    m_pathTasks.RemoveAll();
    ResetEditState();
    // The stage only leaves the lists here. The object lives on, with the defaults ResetEditState
    // gave it, for the next animation.
    RemoveObject(m_stage, true);
    // NewAnimation leaves this flag set, so a new animation counts as unsaved from the start;
    // OpenAnimation clears it after reading the file.
    if (forReopen)
        SetModifiedFlag(true);
    return true;
}

bool CDocAnimator::Close()
{
    if (!CloseAnimation(false))
        return false;
    // Removing the stage marked the document modified again, so the flag can be cleared only after
    // CloseAnimation.
    SetModifiedFlag(false);
    ResetEditState();
    SetOpen(false);
    UpdateAllViews(UpdateHint::Closed, nullptr);
    return true;
}

void CDocAnimator::ResetEditState()
{
    m_pathEditMode = false;
    m_activePoint = 0;
    m_insertIndex = 0;
    m_overFollowedObject = false;
    m_ellipseDrag = false;
    m_borderAdjust = true;
    SetOpen(false);
    m_busy = false;
    m_loading = false;
    m_currentObject = nullptr;
    m_changedSinceBuild = false;
    m_previewBuilt = false;
    m_name.clear();
    // The timeline is reset before the stage, because the stage's last frame is taken from the new
    // frame count below.
    m_timeline.SetDefaults();
    m_stage->SetDefaults();
    m_stage->SetFirstFrame(1);
    m_stage->SetLastFrame(m_timeline.GetFrameCount());
}

void CDocAnimator::OnCloseDocument()
{
    SetPathEditMode(false);
}

// --- flags ---

void CDocAnimator::SetModifiedFlag(bool modified)
{
    m_modified = modified;
    m_changedSinceBuild = modified;
    // Changes made while a task runs can be undone through the lists, so the save points must
    // survive them.
    if (m_taskDepth > 0)
        return;
    // Outside the task lists: a change no list position can undo, or the
    // content now matching the file.
    if (modified) {
        m_mainTasks.ForgetSavePoint();
        m_pathTasks.ForgetSavePoint();
    } else {
        m_mainTasks.MarkSavePoint();
        m_pathTasks.MarkSavePoint();
    }
}

void CDocAnimator::TaskListChanged(bool)
{
    // The content matches the file only when both lists stand at their save points. Undoing every
    // main task after a save still leaves the document modified while the path list is elsewhere.
    // SetModifiedFlag also writes m_changedSinceBuild, so that field is set after this call.
    SetModifiedFlag(!(m_mainTasks.IsAtSavePoint() && m_pathTasks.IsAtSavePoint()));
    // Any step along the lists changes what is on the stage; a build made
    // in between shows another state, even when the file matches again.
    m_changedSinceBuild = true;
}

void CDocAnimator::EnableBorderAdjust(bool enable)
{
    m_borderAdjust = enable;
    if (enable)
        UpdateAllViews(UpdateHint::BorderAdjust, nullptr);
}

// --- views ---

void CDocAnimator::AddView(CAnimationView* view)
{
    // A view is listed once, so it gets each hint once however often it is added.
    if (view && !m_views.contains(view))
        m_views.append(view);
}

void CDocAnimator::RemoveView(CAnimationView* view)
{
    m_views.removeAll(view);
}

void CDocAnimator::UpdateAllViews(CAnimationView* sender, int hint, CAnimObject* object, CEffect* effect)
{
    // A property edit's scratch object (id -1) is never shown: its changes
    // are no view's business, and it is gone before any view could use it.
    if (object && object->GetId() == -1 && GetLayerList().FindObjectById(-1) != object)
        return;
    // The loop runs over a copy, so a view may add or remove views while it handles the hint. The
    // listener is told after the views, without the sender or the effect.
    const QList<CAnimationView*> views = m_views;
    for (CAnimationView* v : views)
        v->OnUpdate(sender, hint, object, effect);
    if (m_viewListener)
        m_viewListener(hint, object);
}

// --- objects and layers ---

bool CDocAnimator::IsStageObject(const CAnimObject* object) const
{
    // The class test also catches a stage object other than the document's own. The object must
    // not be null.
    return object == m_stage || object->GetClassId() == CAnimObject::ClassStage;
}

CAnimObject* CDocAnimator::NewObject(int classId, const CRect& rect)
{
    CAnimObject* object = m_store.CreateObject(classId, rect, &m_importer);
    if (object) {
        // A new object lasts from the current frame to the end: made at frame 12 of 50, it covers
        // 12 to 50. It is in no list until AddObject is called.
        object->SetFirstFrame(m_timeline.GetCurrentFrame());
        object->SetLastFrame(m_timeline.GetFrameCount());
    }
    return object;
}

void CDocAnimator::AddObject(CAnimObject* object)
{
    if (!object)
        return;
    FoldedNameSet names;
    CollectObjectNames(names);
    AddObject(object, names);
}

// The set must hold the names already in use. The new name is added to it, so a caller adding many
// objects can pass the same set each time instead of collecting the names again.
void CDocAnimator::AddObject(CAnimObject* object, FoldedNameSet& names)
{
    if (!object)
        return;
    // A malformed or taken name is replaced: if "Ball3" is in use, the digits are stripped and a
    // free name is made from "Ball". An empty name is left for EnsureObjectName, which builds one
    // from the object's type.
    const QString name = object->GetName();
    if (!name.isEmpty() && (CheckObjectNameForm(name) != 0 || names.contains(name)))
        object->SetName(CObjectList::MakeUniqueName(CObjectList::StripTrailingDigits(name), names));
    EnsureObjectName(object, object->GetName(), names);
    names.insert(object->GetName());
    placeAddedObject(object);
}

void CDocAnimator::CollectObjectNames(FoldedNameSet& names) const
{
    const CObjectList& layers = m_store.GetLayerListConst();
    names.reserve(qsizetype(layers.GetCount()));
    for (const CAnimObject* o : layers)
        names.insert(o->GetName());
}

void CDocAnimator::placeAddedObject(CAnimObject* object)
{
    // The index is the count before the object is appended, so the first object after the stage
    // gets 1. The new object ends up last in the list, which is drawn last and hit first.
    object->SetLayerIndex(GetLayerList().GetCount());
    GetLayerList().AddTail(object);
    GetBaseList().AddTail(object);
    // The stage is not adopted by the store, as the document deletes it itself.
    if (object != m_stage)
        m_store.Adopt(object);
    object->SetDocument(this);
    m_currentObject = object;
    SetModifiedFlag(true);
    // While a file is being read the animation is not open yet, so its objects go in without hints
    // and the views wait for Opened. Path objects are not announced here at all.
    if (m_open && !object->IsPathClass())
        UpdateAllViews(UpdateHint::ObjectAdded, object);
}

void CDocAnimator::RemoveObject(CAnimObject* object, bool notify)
{
    // The object is only taken out, not deleted. Whether it was in the layer list is remembered,
    // so that removing an unlisted object does not mark the document modified.
    const bool listed = GetLayerList().RemoveObject(object);
    GetBaseList().RemoveObject(object);
    // Out of the lists, the object is the caller's to keep or delete.
    m_store.Release(object);
    if (m_selection.RemoveObject(object))
        object->SetSelected(false);
    // Selected effects may belong to this object, so they are deselected while it still exists.
    DeselectAllEffects(nullptr, false);
    GetLayerList().RenumberLayers();
    m_selection.MarkStale(GetLayerList());
    if (listed)
        SetModifiedFlag(true);
    if (notify)
        UpdateAllViews(UpdateHint::ObjectRemoved, object);
    m_currentObject = nullptr;
}

void CDocAnimator::DeleteObjects(const CObjectList& objects, bool notify)
{
    DeleteEditPath();
    // The caller's list may still name the edit path deleted above: only
    // the pointer is compared until the object is known to live.
    const QList<CAnimObject*>& layers = GetLayerList().Objects();
    const QSet<CAnimObject*> listed(layers.cbegin(), layers.cend());
    QList<CAnimObject*> doomed;
    QSet<CAnimObject*> doomedSet;
    // The membership test must come first: IsStageObject reads the object, which may already be
    // freed. Stages and repeated entries are left out, so each object is deleted once.
    for (CAnimObject* o : objects)
        if (listed.contains(o) && !IsStageObject(o) && !doomedSet.contains(o)) {
            doomed.append(o);
            doomedSet.insert(o);
        }
    // Nothing is left to delete, but the edit path may have gone above, so the views are still
    // asked to repaint.
    if (doomed.isEmpty()) {
        if (notify)
            UpdateAllViews(UpdateHint::RepaintNow, nullptr);
        m_selection.MarkStale(GetLayerList());
        return;
    }
    // Out of every list in one pass each, so closing a large animation
    // takes time in proportion to its objects, not to their square.
    GetLayerList().RemoveObjects(doomedSet);
    GetBaseList().RemoveObjects(doomedSet);
    m_selection.RemoveObjects(doomedSet);
    for (CAnimObject* o : doomed) {
        m_store.Release(o);
        o->SetSelected(false);
    }
    // This calls into the selected effects, so it has to run before their owners are deleted
    // below.
    DeselectAllEffects(nullptr, false);
    GetLayerList().RenumberLayers();
    m_selection.MarkStale(GetLayerList());
    SetModifiedFlag(true);
    m_currentObject = nullptr;
    // The views hear of each object while it still lives.
    if (notify)
        for (CAnimObject* o : doomed)
            UpdateAllViews(UpdateHint::ObjectRemoved, o);
    for (CAnimObject* o : doomed)
        o->Delete();
    if (notify)
        UpdateAllViews(UpdateHint::RepaintNow, nullptr);
    m_selection.MarkStale(GetLayerList());
}

void CDocAnimator::DuplicateSelection()
{
    // The selection works as a queue: each original is taken from the head and its clone goes to
    // the tail. With A and B selected it becomes B, A' and then A', B'. The count is fixed
    // beforehand so the clones are not cloned in turn. An object that cannot be cloned just loses
    // its selection.
    const int count = m_selection.GetCount();
    for (int i = 0; i < count; ++i) {
        CAnimObject* first = m_selection.GetHead();
        m_selection.RemoveObject(first);
        first->SetSelected(false);
        if (CAnimObject* clone = first->Clone()) {
            m_selection.AddTail(clone);
            clone->SetSelected(true);
            AddObject(clone);
        }
    }
    m_selection.MarkStale(GetLayerList());
    UpdateAllViews(UpdateHint::Selection, nullptr);
}

CAnimObject* CDocAnimator::HitTestObject(const CPoint& point) const
{
    const CRect probe(point.x, point.y, point.x + 1, point.y + 1);
    const int frame = m_timeline.GetCurrentFrame();
    const CObjectList& layers = m_store.GetLayerListConst();
    // The list is walked from its end because later objects are drawn over earlier ones, so the
    // topmost visible object under the point wins.
    for (int i = layers.GetCount() - 1; i >= 0; --i) {
        CAnimObject* o = layers.GetAt(i);
        if (o->Intersects(probe) && o->IsVisibleAtFrame(frame))
            return o;
    }
    return nullptr;
}

void CDocAnimator::DrawObjects(QPainter& painter, const CRect& clip, bool showSelection)
{
    // The object selected last is drawn with a flag of its own, so changing the end of the
    // selection also changes how objects look.
    CAnimObject* last = m_selection.GetTail();
    for (CAnimObject* o : GetLayerList()) {
        if (IsStageObject(o))
            continue;
        // A rectangle dragged past its opposite edge is put in order first, or the widening would
        // shrink it. An object from 10 to 50 is tested as 6 to 54, so a clip that touches only its
        // handles still redraws it. Audio objects are drawn whatever the clip is.
        CRect tracker = o->GetRect();
        tracker.NormalizeRect();
        tracker = CRect(tracker.left - kHandleReach, tracker.top - kHandleReach, tracker.right + kHandleReach,
                        tracker.bottom + kHandleReach);
        CRect meet;
        if (o->GetClassId() == CAnimObject::ClassAudio || meet.IntersectRect(tracker, clip))
            o->Draw(painter, showSelection, o == last);
    }
}

bool CDocAnimator::SetObjectRect(CAnimObject* object, const CRect& rect, bool byUser)
{
    // The first hint covers the place the object leaves, the second the place it takes.
    UpdateAllViews(UpdateHint::ObjectChanged, object);
    const bool result = object->SetRect(rect, byUser);
    UpdateAllViews(UpdateHint::ObjectChanged, object);
    return result;
}

void CDocAnimator::NotifyObjects(int code)
{
    // The copy lets an object change the base list while it handles the notice.
    const CObjectList base = GetBaseList();
    for (CAnimObject* o : base)
        o->OnNotify(code);
}

void CDocAnimator::PlaceObjectsOnPaths(int frame, bool notify)
{
    // All objects are moved before the one FrameChanged hint, so no view handles that hint with
    // some of them still at their old places.
    for (CAnimObject* o : GetLayerList())
        if (!IsStageObject(o))
            o->ApplyPathAtFrame(frame, notify);
    if (notify)
        UpdateAllViews(UpdateHint::FrameChanged, nullptr);
}

bool CDocAnimator::EditPathEffectAtFrame(CAnimObject* object)
{
    const int frame = m_timeline.GetCurrentFrame();
    // Among the path effects that have begun by the current frame, the one ending last is edited.
    // At frame 20, with effects on 1 to 10, 12 to 30 and 25 to 40, it is 12 to 30, since the third
    // has not begun. An effect that has already ended can also be chosen, and on equal ends the
    // earlier in the track stays.
    CEffect* best = nullptr;
    for (CEffect* e : object->GetTracks().GetTrackAt(CEffect::TrackPath))
        if (e->GetStartFrame() <= frame && (!best || e->GetEndFrame() > best->GetEndFrame()))
            best = e;
    if (!best)
        return false;
    if (m_pathMoveNotice)
        m_pathMoveNotice();
    return best->Edit();
}

void CDocAnimator::MoveLayer(CAnimObject* object, LayerMove move)
{
    if (!object)
        return;
    // Both lists get the same move. Changing only one would let their orders drift apart.
    for (CObjectList* list : {&GetLayerList(), &GetBaseList()}) {
        switch (move) {
        case MoveForward:
            list->MoveForward(object);
            break;
        case MoveBackward:
            list->MoveBackward(object);
            break;
        case SendToFront:
            list->SendToFront(object);
            break;
        case SendToBack:
            list->SendToBack(object);
            break;
        }
    }
    GetLayerList().RenumberLayers();
    m_selection.MarkStale(GetLayerList());
    UpdateAllViews(UpdateHint::LayerOrder, nullptr);
    UpdateAllViews(UpdateHint::RepaintNow, nullptr);
    UpdateAllViews(UpdateHint::ObjectChanged, object);
    UpdateAllViews(UpdateHint::RepaintNow, nullptr);
    SetModifiedFlag(true);
}

void CDocAnimator::DeleteSelection()
{
    // Leaving path editing deletes the edit path and takes it out of the selection, so the delete
    // task below cannot include it.
    SetPathEditMode(false);
    // Selected effects take precedence: while there are some, only they are deleted and the
    // selected objects stay.
    if (!m_effectSelection.isEmpty()) {
        // SelectEffect keeps the selected effects on one object, so the first one's owner stands
        // for all of them.
        CAnimObject* owner = m_effectSelection.first()->GetOwner();
        QList<const CEffect*> effects;
        for (const CEffect* e : m_effectSelection)
            effects.append(e);
        if (owner)
            GetTaskList().Execute(new CPageTaskDeleteEffect(owner->GetId(), effects));
        DeselectAllEffects(nullptr, false);
    } else {
        // The stage cannot be deleted, so it leaves the selection before the task is given its
        // objects.
        if (m_selection.Contains(m_stage))
            DeselectObject(m_stage, nullptr, false);
        if (!m_selection.IsEmpty()) {
            // The task gets a copy, because deleting objects changes the selection itself.
            const CObjectList doomed = m_selection;
            GetTaskList().Execute(new CPageTaskDeleteObj(doomed));
        }
        DeselectAllObjects(nullptr, false);
    }
    // The stage is selected at the end, so the selection is not left empty while an animation is
    // loaded.
    if (GetLayerList().Contains(m_stage))
        SelectObject(m_stage);
}

bool CDocAnimator::RemoveEffect(CAnimObject* object, const CPropRecord& record)
{
    CEffectTrack* track = object->GetTracks().GetTrack(record.GetId());
    // The record's id picks the track and the first word of its value names the effect; a missing
    // track, word or effect returns false.
    RecordText::Scanner s(record.GetValue());
    QString name;
    if (!track || !s.Word(name))
        return false;
    CEffect* effect = track->FindEffect(name);
    if (!effect)
        return false;
    // The effect leaves the selection before the track removes it, so no pointer to it stays
    // behind.
    m_effectSelection.removeAll(effect);
    return track->RemoveEffect(name);
}

// --- object copy format ---

QByteArray CDocAnimator::CopyObjects(const CObjectList& objects) const
{
    return CObjectArchive::Write(objects);
}

bool CDocAnimator::PasteObjects(const QByteArray& data, bool record)
{
    DeselectAllObjects(nullptr, false);
    DeselectAllEffects(nullptr, false);
    QList<CObjectArchive::Entry> entries;
    // Entries that could be read are pasted even when the data is incomplete; the return value
    // reports that afterwards.
    const bool complete = CObjectArchive::Read(data, entries);
    CObjectList pasted;
    for (const CObjectArchive::Entry& entry : entries) {
        if (entry.classId == CAnimObject::ClassStage)
            continue;
        // Restored objects take their old ids back; the counter only grows,
        // so no other object can hold them.
        CAnimObject* object = record
            ? m_store.CreateObject(entry.classId, CRect(), &m_importer)
            : CAnimObjectStore::CreateObjectOfClass(entry.classId, entry.objectId, CRect(), &m_importer);
        if (!object)
            continue;
        object->SetDocument(this);
        m_loading = true;
        CObjectArchive::ApplyRecords(*object, entry.records);
        m_loading = false;
        // An object that would begin after the animation ends is dropped, such as one starting at
        // frame 60 when there are 50 frames.
        if (object->GetFirstFrame() > m_timeline.GetFrameCount()) {
            object->Delete();
            continue;
        }
        if (record)
            GetTaskList().Execute(new CPageTaskCreateObj(object->GetId()));
        pasted.AddTail(object);
    }
    for (CAnimObject* o : pasted) {
        m_selection.AddTail(o);
        o->SetSelected(true);
        AddObject(o);
    }
    m_selection.MarkStale(GetLayerList());
    UpdateAllViews(UpdateHint::Selection, nullptr);
    return complete;
}

QByteArray CDocAnimator::CopyEffects(const QList<CEffect*>& effects) const
{
    return CAnimClipboard::CopyEffects(effects);
}

bool CDocAnimator::PasteEffects(const QByteArray& data)
{
    return CAnimClipboard::PasteEffects(*this, data);
}

// --- selection ---

void CDocAnimator::SelectObject(CAnimObject* object, CAnimationView* sender)
{
    if (!object || m_selection.Contains(object))
        return;
    DeselectAllEffects(nullptr, false);
    // DrawObjects marks the end of the selection specially, so the object about to lose that place
    // is repainted as well.
    if (CAnimObject* previous = m_selection.GetTail()) {
        UpdateAllViews(UpdateHint::ObjectChanged, previous);
        UpdateAllViews(UpdateHint::RepaintNow, previous);
    }
    m_selection.AddTail(object);
    object->SetSelected(true);
    m_selection.MarkStale(GetLayerList());
    UpdateAllViews(sender, UpdateHint::Selection, object, nullptr);
}

void CDocAnimator::DeselectObject(CAnimObject* object, CAnimationView* sender, bool notify)
{
    if (object && m_selection.Contains(object)) {
        // This is sent while the object still counts as selected, so the views can include its
        // handles in the area to redraw.
        UpdateAllViews(UpdateHint::ObjectChanged, object);
        object->SetSelected(false);
        DeselectAllEffects(nullptr, false);
        m_selection.RemoveObject(object);
        m_selection.MarkStale(GetLayerList());
        if (notify)
            UpdateAllViews(sender, UpdateHint::Selection, object, nullptr);
        else
            UpdateAllViews(UpdateHint::RepaintNow, object);
    } else if (notify) {
        UpdateAllViews(sender, UpdateHint::Selection, object, nullptr);
    }
}

void CDocAnimator::DeselectAllObjects(CAnimationView* sender, bool notify)
{
    // DeselectObject removes entries from m_selection, so the loop needs a copy.
    const CObjectList selected = m_selection;
    for (CAnimObject* o : selected)
        DeselectObject(o, sender, notify);
}

void CDocAnimator::SelectEffect(CEffect* effect, CAnimationView* sender)
{
    if (!effect || m_effectSelection.contains(effect))
        return;
    // Effects of only one object can be selected together; choosing one on another object starts a
    // new selection. DeleteSelection relies on this.
    if (!m_effectSelection.isEmpty() && m_effectSelection.first()->GetOwner() != effect->GetOwner())
        DeselectAllEffects(nullptr, false);
    m_effectSelection.append(effect);
    effect->SetSelected(true);
    UpdateAllViews(sender, UpdateHint::Selection, nullptr, nullptr);
}

void CDocAnimator::DeselectEffect(CEffect* effect, CAnimationView* sender, bool notify)
{
    // The effect is touched only if it was in the selection, so null or an unselected effect
    // passes harmlessly.
    if (m_effectSelection.removeAll(effect) > 0)
        effect->SetSelected(false);
    if (notify)
        UpdateAllViews(sender, UpdateHint::Selection, nullptr, nullptr);
}

void CDocAnimator::DeselectAllEffects(CAnimationView* sender, bool notify)
{
    // Every selected effect must still exist here, which is why code that deletes objects calls
    // this first.
    for (CEffect* e : m_effectSelection)
        e->SetSelected(false);
    m_effectSelection.clear();
    if (notify)
        UpdateAllViews(sender, UpdateHint::Selection, nullptr, nullptr);
}

void CDocAnimator::AddSelectedQuietly(CAnimObject* object)
{
    // No hint is sent and duplicates are not checked. Callers make sure the object is not yet
    // selected, and afterwards mark the selection stale and send one Selection hint for all.
    m_selection.AddTail(object);
    object->SetSelected(true);
}

void CDocAnimator::SelectObjectsInRect(const CRect& rect, bool extend)
{
    UpdateAllViews(UpdateHint::RedrawOff, nullptr);
    // During path editing the selection is extended even without the extend flag.
    if (!extend && !m_pathEditMode)
        DeselectAllObjects(nullptr, false);
    bool any = false;
    for (CAnimObject* o : GetLayerList()) {
        if (IsStageObject(o) || !o->Intersects(rect))
            continue;
        any = true;
        if (!m_selection.Contains(o))
            AddSelectedQuietly(o);
    }
    // A rectangle that meets no object selects the stage instead.
    if (!any && GetLayerList().Contains(m_stage) && !m_selection.Contains(m_stage))
        AddSelectedQuietly(m_stage);
    DeselectAllEffects(nullptr, false);
    m_selection.MarkStale(GetLayerList());
    UpdateAllViews(UpdateHint::Selection, nullptr);
    UpdateAllViews(UpdateHint::RedrawOn, nullptr);
}

void CDocAnimator::SelectAll(CAnimationView* sender)
{
    // The flags are cleared through the list, so this must happen before the list is emptied.
    m_selection.SetSelectedFlags(false);
    m_selection.RemoveAll();
    for (CAnimObject* o : GetLayerList())
        if (!IsStageObject(o))
            AddSelectedQuietly(o);
    m_selection.MarkStale(GetLayerList());
    UpdateAllViews(sender, UpdateHint::Selection, nullptr, nullptr);
}

bool CDocAnimator::IsEffectSelected(const CEffect* effect) const
{
    return m_effectSelection.contains(const_cast<CEffect*>(effect));
}

bool CDocAnimator::IsObjectSelected(const CAnimObject* object) const
{
    return m_selection.Contains(object);
}

// --- path editing ---

void CDocAnimator::SetPathEditMode(bool enter, bool keepDialog)
{
    if (enter) {
        m_pathEditMode = true;
        UpdateAllViews(UpdateHint::PathEditBegins, nullptr);
        return;
    }
    // The views hear that path editing ends while the edit path still exists. This branch runs in
    // full even when the mode was off, so other methods can call it at any time to get a known
    // state.
    UpdateAllViews(UpdateHint::PathEditEnds, nullptr);
    DeleteEditPath();
    if (!keepDialog && m_pathDialog)
        m_pathDialog->Close();
    m_pathEditMode = false;
    m_insertIndex = 0;
    m_activePoint = 0;
    UpdateAllViews(UpdateHint::NewAnimation, nullptr);
}

CPathDialogLink* CDocAnimator::GetPathDialog()
{
    // The dialog is made on first request and then kept; without a factory the result is null.
    if (!m_pathDialog && m_pathDialogFactory)
        m_pathDialog.reset(m_pathDialogFactory(*this));
    return m_pathDialog.get();
}

CAnimObject* CDocAnimator::NewEditPath(int classId)
{
    // There is at most one edit path. The old one goes even when the class is not a path class and
    // null is returned.
    DeleteEditPath();
    if (!IsPathClass(classId))
        return nullptr;
    m_editPath = NewObject(classId, CRect());
    if (m_editPath)
        AddObject(m_editPath);
    return m_editPath;
}

void CDocAnimator::DeleteEditPath()
{
    CAnimObject* path = m_editPath;
    if (!path)
        return;
    // The member is cleared first, so nothing called during the removal can reach the path through
    // it. The removal sends no ObjectRemoved hint, just as AddObject does not announce paths.
    m_editPath = nullptr;
    RemoveObject(path, false);
    path->Delete();
}

// --- names ---

int CDocAnimator::CheckObjectNameForm(const QString& name)
{
    // The result is 0 or the id of the message to show. A name of spaces alone counts as empty.
    if (name.trimmed().isEmpty())
        return IDS_NAME_EMPTY;
    if (name.size() > kMaxNameLength)
        return IDS_NAME_TOO_LONG;
    if (!hasOnlyNameChars(name))
        return IDS_OBJECT_NAME_INVALID;
    return 0;
}

int CDocAnimator::CheckObjectName(const QString& name, const CAnimObject* object, bool showMessage) const
{
    int result = CheckObjectNameForm(name);
    if (result == 0) {
        // Without an object, the current one counts as the name's owner, so keeping its own name
        // is no clash. Case is ignored: "ball" clashes with another object's "Ball".
        const CAnimObject* self = object ? object : m_currentObject;
        for (const CAnimObject* o : m_store.GetLayerListConst())
            if (o != self && o->GetName().compare(name, Qt::CaseInsensitive) == 0) {
                result = IDS_NAME_IN_USE;
                break;
            }
    }
    if (result != 0 && showMessage)
        Messages::box(result, MB_OK | MB_ICONEXCLAMATION);
    return result;
}

int CDocAnimator::CheckAnimationName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return IDS_NAME_EMPTY;
    // Unlike object and effect names, an animation name may hold spaces and dots, since it becomes
    // the file's base name.
    if (!isUsableFileName(name))
        return IDS_ANIMATION_NAME_INVALID;
    return 0;
}

int CDocAnimator::CheckEffectName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return IDS_NAME_EMPTY;
    if (name.size() > kMaxNameLength)
        return IDS_NAME_TOO_LONG;
    if (!hasOnlyNameChars(name))
        return IDS_EFFECT_NAME_INVALID;
    return 0;
}

void CDocAnimator::EnsureObjectName(CAnimObject* object, const QString& name, const FoldedNameSet& names)
{
    // A given name is taken as it is; the caller must have checked that it is well formed and
    // free.
    if (!name.isEmpty()) {
        object->SetName(name);
        return;
    }
    const char* type = object->GetTypeName();
    object->SetName(CObjectList::MakeUniqueName(type ? QString::fromLatin1(type) : QString(), names));
}

bool CDocAnimator::FillEffectMenu(int firstItemId, bool& separator, QList<CEffectMenuItem>& items)
{
    separator = false;
    items.clear();
    // The number of ids to skip before the effects' own items: with 34300 the first effect gets
    // 34303, with 34100 it gets 34101. Only an id not listed here returns false.
    int fixed = 0;
    switch (firstItemId) {
    case 34000:
    case 34100:
    case 34200:
    case 34400:
    case 34500:
        fixed = 1;
        break;
    case 34300:
    case 34301:
    case 34302:
        fixed = 3;
        break;
    default:
        return false;
    }
    // Only the first selected object counts. With no object, no track or an empty track the result
    // is still true, with no items and no separator.
    CAnimObject* object = m_selection.GetHead();
    const CEffectTrack* track = object ? object->GetTracks().GetTrack(firstItemId) : nullptr;
    if (!track || track->GetCount() == 0)
        return true;
    separator = true;
    int index = 0;
    for (const CEffect* e : *track)
        items.append({firstItemId + fixed + index++, e->GetName()});
    return true;
}

void CDocAnimator::SetOpen(bool open)
{
    // The stage has to be told of each change, so the open state is set through here rather than
    // by writing m_open.
    m_open = open;
    if (m_stage)
        m_stage->SetAnimationOpen(open);
}
