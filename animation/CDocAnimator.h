#pragma once

#include "animation/CAnimObjectStore.h"
#include "animation/CAnimTaskList.h"
#include "animation/CAnimationTimeline.h"
#include "animation/CMediaImporter.h"
#include "animation/CObjectList.h"
#include "animation/UpdateHint.h"
#include "platform/gdi/GdiTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class CAnimObject;
class CAnimStage;
class CAnimationView;
class CEditorLink;
class CEffect;
class FoldedNameSet;
class CPathDialogLink;
class CPropRecord;
class QPainter;

// One item an Insert-effect popup lists after its fixed items.
struct CEffectMenuItem
{
    int id;
    QString label;
};

// The animator's one document: the animation with its timeline, its objects
// in layer and base order, the object and effect selections, the path-edit
// state and the two undo lists. Every change reaches the views as a numbered
// update hint. The document is filled and emptied as animations are created,
// opened and closed; it lives as long as the program.
class CDocAnimator
{
public:
    enum LayerMove : int { MoveForward, MoveBackward, SendToFront, SendToBack };

    CDocAnimator();
    CDocAnimator(const CDocAnimator&) = delete;
    CDocAnimator& operator=(const CDocAnimator&) = delete;
    virtual ~CDocAnimator();

    // --- parts ---
    CAnimationTimeline& GetTimeline() { return m_timeline; }
    const CAnimationTimeline& GetTimeline() const { return m_timeline; }
    CAnimObjectStore& GetObjectStore() { return m_store; }
    CObjectList& GetLayerList() { return m_store.GetLayerList(); }
    CObjectList& GetBaseList() { return m_store.GetBaseList(); }
    const CObjectList& GetBaseList() const { return m_store.GetBaseList(); }
    CMediaImporter& GetMediaImporter() { return m_importer; }
    CAnimStage* GetStage() const { return m_stage; }
    CObjectList& GetSelection() { return m_selection; }
    const QList<CEffect*>& GetEffectSelection() const { return m_effectSelection; }
    // The path undo list while a path is edited, else the main list.
    CAnimTaskList& GetTaskList() { return m_pathEditMode ? m_pathTasks : m_mainTasks; }
    CAnimTaskList& GetMainTaskList() { return m_mainTasks; }
    CAnimTaskList& GetPathTaskList() { return m_pathTasks; }

    // --- file and lifecycle ---
    // The folder of the animation file; also the media importer's folder.
    const QString& GetFolder() const { return m_folder; }
    void SetFolder(const QString& folder);
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // folder/name.pva
    QString GetAnimationPath() const;
    // Closes what is open (false when the user cancels), then sets up an
    // empty animation with a stage of the size.
    bool NewAnimation(const QString& folder, const QString& name, int stageWidth, int stageHeight);
    // Closes what is open, then reads the file through the installed file
    // reader. False when the user cancelled or the file could not be read
    // (then nothing is open).
    bool OpenAnimation(const QString& path);
    bool OnNewDocument();
    bool OnOpenDocument(const QString& path);
    // Writes the animation; false, with the modified flag kept and nothing
    // told to a linked editor, when it could not be written.
    bool OnSaveDocument(const QString& path);
    // The Save command: saves to the animation path and reports a failure.
    bool Save();
    // Stops playback and asks to save a modified animation; false when the
    // user cancels or a requested save fails. Empties the document otherwise.
    bool CloseAnimation(bool forReopen);
    // The Close command: false when cancelled.
    bool Close();
    void ResetEditState();
    bool SaveModified() { return true; }
    bool CanCloseFrame() { return CloseAnimation(false); }
    void OnCloseDocument();

    // --- flags ---
    virtual void SetModifiedFlag(bool modified = true);
    virtual bool IsModified() const { return m_modified; }
    bool IsChangedSinceBuild() const { return m_changedSinceBuild; }
    void SetChangedSinceBuild(bool changed) { m_changedSinceBuild = changed; }
    bool IsPreviewBuilt() const { return m_previewBuilt; }
    void SetPreviewBuilt(bool built) { m_previewBuilt = built; }
    bool IsOpen() const { return m_open; }
    // Whether an animation is open; the stage shows grey while none is.
    void SetOpen(bool open);
    bool IsBusy() const { return m_busy; }
    void SetBusy(bool busy) { m_busy = busy; }
    bool IsLoading() const { return m_loading; }
    void SetLoading(bool loading) { m_loading = loading; }
    bool IsBorderAdjustEnabled() const { return m_borderAdjust; }
    void EnableBorderAdjust(bool enable);

    // --- views and the editor link ---
    void AddView(CAnimationView* view);
    void RemoveView(CAnimationView* view);
    virtual void UpdateAllViews(CAnimationView* sender, int hint, CAnimObject* object, CEffect* effect);
    void UpdateAllViews(int hint, CAnimObject* object) { UpdateAllViews(nullptr, hint, object, nullptr); }
    // A plain listener of every hint, beside the views.
    void SetViewListener(std::function<void(int, CAnimObject*)> listener) { m_viewListener = std::move(listener); }
    void SetEditorLink(CEditorLink* link) { m_editorLink = link; }
    void SetPathDialogFactory(std::function<CPathDialogLink*(CDocAnimator&)> factory) { m_pathDialogFactory = std::move(factory); }
    // Shown before a path effect is opened because the user tried to move
    // the object that follows it.
    void SetPathMoveNotice(std::function<void()> notice) { m_pathMoveNotice = std::move(notice); }

    // --- objects and layers ---
    CAnimObject* GetCurrentObject() const { return m_currentObject; }
    void SetCurrentObject(CAnimObject* object) { m_currentObject = object; }
    // A new object of the class from the store, framed from the current frame
    // to the frame count; not yet added. Null for an unknown class.
    CAnimObject* NewObject(int classId, const CRect& rect);
    // Makes the object part of the animation with a valid unique name, on top.
    void AddObject(CAnimObject* object);
    // The same for many objects in a row (reading a file): `names` holds the
    // name of every object of the animation, filled by CollectObjectNames
    // and kept up to date here, so each name is checked in constant time
    // rather than against every object.
    void AddObject(CAnimObject* object, FoldedNameSet& names);
    void CollectObjectNames(FoldedNameSet& names) const;
    // Takes the object out of both orders and the selection; it is not
    // deleted, and the caller owns it from then on.
    void RemoveObject(CAnimObject* object, bool notify);
    // Removes and deletes every object of the list but the stage.
    void DeleteObjects(const CObjectList& objects, bool notify);
    void DuplicateSelection();
    CAnimObject* HitTestObject(const CPoint& point) const;
    void DrawObjects(QPainter& painter, const CRect& clip, bool showSelection);
    bool SetObjectRect(CAnimObject* object, const CRect& rect, bool byUser);
    void NotifyObjects(int code);
    void PlaceObjectsOnPaths(int frame, bool notify);
    bool EditPathEffectAtFrame(CAnimObject* object);
    // The layer commands: move the object in both orders. They are not undo
    // tasks, so they mark the document modified for good.
    void MoveLayer(CAnimObject* object, LayerMove move);
    // The Delete command: the selected effects, else the selected objects but the stage.
    void DeleteSelection();
    // Removes the effect the record names (by name, in the track of the
    // record's kind), dropping it from the effect selection first.
    bool RemoveEffect(CAnimObject* object, const CPropRecord& record);

    // --- object copy format ---
    QByteArray CopyObjects(const CObjectList& objects) const;
    // `record` true records one Create task per object (pasting); false keeps
    // the stored ids (restoring by undo). The objects become the selection.
    bool PasteObjects(const QByteArray& data, bool record);
    // The effect copy format: the effects in order, each as its record.
    QByteArray CopyEffects(const QList<CEffect*>& effects) const;
    // Adds the effects to the first selected object as recorded tasks.
    bool PasteEffects(const QByteArray& data);

    // --- selection ---
    void SelectObject(CAnimObject* object, CAnimationView* sender = nullptr);
    void DeselectObject(CAnimObject* object, CAnimationView* sender = nullptr, bool notify = true);
    void DeselectAllObjects(CAnimationView* sender = nullptr, bool notify = true);
    void SelectEffect(CEffect* effect, CAnimationView* sender = nullptr);
    void DeselectEffect(CEffect* effect, CAnimationView* sender = nullptr, bool notify = true);
    void DeselectAllEffects(CAnimationView* sender = nullptr, bool notify = true);
    void SelectObjectsInRect(const CRect& rect, bool extend);
    void SelectAll(CAnimationView* sender = nullptr);
    virtual bool IsEffectSelected(const CEffect* effect) const;
    virtual bool IsObjectSelected(const CAnimObject* object) const;

    // --- path editing ---
    bool IsPathEditMode() const { return m_pathEditMode; }
    // Entering announces the mode; leaving drops the edit path, closes the
    // Path dialog unless kept and clears the point state.
    void SetPathEditMode(bool enter, bool keepDialog = false);
    CPathDialogLink* GetPathDialog();
    CAnimObject* NewEditPath(int classId);
    void DeleteEditPath();
    CAnimObject* GetEditPath() const { return m_editPath; }
    int GetActivePoint() const { return m_activePoint; }
    void SetActivePoint(int point) { m_activePoint = point; }
    int GetInsertIndex() const { return m_insertIndex; }
    void SetInsertIndex(int index) { m_insertIndex = index; }
    bool IsOverFollowedObject() const { return m_overFollowedObject; }
    void SetOverFollowedObject(bool on) { m_overFollowedObject = on; }
    bool IsEllipseDrag() const { return m_ellipseDrag; }
    void SetEllipseDrag(bool on) { m_ellipseDrag = on; }
    const CPoint& GetRememberedPoint() const { return m_rememberedPoint; }
    void SetRememberedPoint(const CPoint& point) { m_rememberedPoint = point; }

    // --- names: 0 when valid, else the id of the message that says why ---
    int CheckObjectName(const QString& name, const CAnimObject* object, bool showMessage) const;
    // The same without looking at the other objects' names.
    static int CheckObjectNameForm(const QString& name);
    static int CheckAnimationName(const QString& name);
    static int CheckEffectName(const QString& name);
    void EnsureObjectName(CAnimObject* object, const QString& name, const FoldedNameSet& names);

    // The items an Insert-effect popup lists after its fixed ones, for the
    // first selected object; false when the popup is not an effect popup.
    bool FillEffectMenu(int firstItemId, bool& separator, QList<CEffectMenuItem>& items);

    // Keeps changes made by a task apart from changes made outside the task
    // lists, so the modified flag can follow the lists' save points.
    class TaskScope
    {
    public:
        explicit TaskScope(CDocAnimator* document, CAnimTaskList*) : m_document(document)
        {
            if (m_document)
                ++m_document->m_taskDepth;
        }
        ~TaskScope()
        {
            if (m_document)
                --m_document->m_taskDepth;
        }
        TaskScope(const TaskScope&) = delete;
        TaskScope& operator=(const TaskScope&) = delete;
        void Finish(bool forward)
        {
            if (m_document)
                m_document->TaskListChanged(forward);
        }

    private:
        CDocAnimator* m_document;
    };

private:
    // The object goes on top of both orders and into the store's keeping.
    void placeAddedObject(CAnimObject* object);
    void TaskListChanged(bool forward);
    void AddSelectedQuietly(CAnimObject* object);
    bool IsStageObject(const CAnimObject* object) const;

    bool m_pathEditMode = false;
    int m_activePoint = 0;
    int m_insertIndex = 0;
    bool m_overFollowedObject = false;
    bool m_ellipseDrag = false;
    std::unique_ptr<CPathDialogLink> m_pathDialog;
    CAnimObject* m_editPath = nullptr;
    CPoint m_rememberedPoint;
    CAnimObject* m_currentObject = nullptr;
    CAnimTaskList m_mainTasks;
    CAnimTaskList m_pathTasks;
    QString m_folder;
    QString m_name;
    CAnimObjectStore m_store;
    CMediaImporter m_importer;
    CAnimationTimeline m_timeline;
    CObjectList m_selection;
    QList<CEffect*> m_effectSelection;
    bool m_borderAdjust = true;
    bool m_open = false;
    bool m_busy = false;
    bool m_loading = false;
    bool m_changedSinceBuild = false;
    bool m_previewBuilt = false;
    bool m_modified = false;
    CAnimStage* m_stage = nullptr;

    int m_taskDepth = 0;
    QList<CAnimationView*> m_views;
    std::function<void(int, CAnimObject*)> m_viewListener;
    CEditorLink* m_editorLink = nullptr;
    std::function<CPathDialogLink*(CDocAnimator&)> m_pathDialogFactory;
    std::function<void()> m_pathMoveNotice;
};
