#pragma once

#include "animation/CAnimObjectStore.h"
#include "animation/CAnimationTimeline.h"
#include "animation/CMediaImporter.h"

#include <QString>

#include <functional>

class CAnimObject;
class CObjectList;

// The animation document as far as its objects need it: the timeline, the
// object store with the layer and base orders, the media importer, the
// folder, the path-edit mode, the modified flag and the views' update hints.
class CDocAnimator
{
public:
    CDocAnimator();
    CDocAnimator(const CDocAnimator&) = delete;
    CDocAnimator& operator=(const CDocAnimator&) = delete;
    virtual ~CDocAnimator();

    CAnimationTimeline& GetTimeline() { return m_timeline; }
    const CAnimationTimeline& GetTimeline() const { return m_timeline; }
    CAnimObjectStore& GetObjectStore() { return m_store; }
    CObjectList& GetLayerList() { return m_store.GetLayerList(); }
    CObjectList& GetBaseList() { return m_store.GetBaseList(); }
    const CObjectList& GetBaseList() const { return m_store.GetBaseList(); }
    CMediaImporter& GetMediaImporter() { return m_importer; }

    // The folder of the animation file; also the media importer's folder.
    const QString& GetFolder() const { return m_folder; }
    void SetFolder(const QString& folder);

    bool IsPathEditMode() const { return m_pathEditMode; }
    void SetPathEditMode(bool on) { m_pathEditMode = on; }
    bool IsLoading() const { return m_loading; }
    void SetLoading(bool loading) { m_loading = loading; }
    virtual void SetModifiedFlag(bool modified = true);
    bool IsModified() const { return m_modified; }
    bool IsChangedSinceBuild() const { return m_changedSinceBuild; }

    // Tells the views; the listener stands in for the views until they exist.
    virtual void UpdateAllViews(int hint, CAnimObject* object);
    void SetViewListener(std::function<void(int, CAnimObject*)> listener) { m_viewListener = std::move(listener); }

    CAnimObject* GetCurrentObject() const { return m_currentObject; }
    void SetCurrentObject(CAnimObject* object) { m_currentObject = object; }

    // A new object of the class from the store, framed from the current frame
    // to the frame count; not yet added.
    CAnimObject* NewObject(int classId, const CRect& rect);
    // Makes the object part of the animation: layer index, both orders, owner.
    void AddObject(CAnimObject* object);

private:
    bool m_pathEditMode = false;
    CAnimObject* m_currentObject = nullptr;
    QString m_folder;
    CAnimObjectStore m_store;
    CMediaImporter m_importer;
    CAnimationTimeline m_timeline;
    bool m_loading = false;
    bool m_modified = false;
    bool m_changedSinceBuild = false;
    std::function<void(int, CAnimObject*)> m_viewListener;
};
