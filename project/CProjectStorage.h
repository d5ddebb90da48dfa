#pragma once

#include "platform/storage/Storage.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class CDocPage;
class CDocProject;
class CDrawObj;
class CDrawRect;
class CPagePropSet;
class CPageSummary;
class CProjItemPage;
class KesPropertySection;

// The open project file and the scratch storage of the pages being edited.
//
// The project file is read whole into a storage tree; every change of a
// save is made in that tree and reaches the disk only when the save commits
// (a temporary file beside the project file, renamed over it), so a save
// that fails part way leaves the previous file as it was. The scratch
// storage holds one storage per page that is or was open since the last
// save; it lives in memory and goes with this object.
class CProjectStorage
{
public:
    // Writes the bytes of a tree into a (temporary) file; replaceable so that
    // tests can make the disk fail.
    using FileWriter = std::function<bool(const QByteArray& bytes, const QString& path, QString* error)>;
    // Tells whether a control class (registry text of its class id) is an
    // animation object, whose files sit beside its animation file rather than
    // in a folder of their own. Set by the page-object layer.
    using AnimationClassTest = std::function<bool(const QString& classId)>;

    static const QString kProject;
    static const QString kControls;
    static const QString kApplication;
    static const QString kWindowRoot;
    static const QString kPageRoot;
    static const QString kContents;

    CProjectStorage();
    ~CProjectStorage();
    CProjectStorage(const CProjectStorage&) = delete;
    CProjectStorage& operator=(const CProjectStorage&) = delete;

    // Opens a project file for the document and lets it load; false after reporting a failure.
    bool Open(CDocProject* doc, const QString& path);
    // Saves the document into its project file (at `path` when given); false after reporting a failure.
    bool Save(CDocProject* doc, const QString& path);

    // Reads a project file and finds its five sub-storages; null (and `error`) on failure.
    StoragePtr OpenProjectFile(const QString& path, QString* error = nullptr);
    void ReleaseStorages();
    bool IsOpen() const { return m_pRoot != nullptr; }
    QString path() const { return m_strPath; }

    // The storage of `parent` named by the id in decimal; created when missing and `create` is set.
    static StoragePtr OpenItemStorage(quint32 id, Storage* parent, bool create);
    static StoragePtr OpenStorageByName(const QString& name, Storage* parent);
    static StoragePtr CreateStorageByName(const QString& name, Storage* parent);
    static QString IdToName(quint32 id);
    static QString IdToSignedName(qint32 id);

    // Pages: the scratch storage of open pages.
    bool LoadPage(CDocPage* doc, CProjItemPage* page);
    bool SavePage(CDocPage* doc, CProjItemPage* page);
    void ClosePageStorage(CProjItemPage* page);
    // Drops a removed page from the scratch map and its storages from the tree (committed with the save).
    bool DeletePage(CProjItemPage* page);
    // Forgets a page item that is being deleted without touching the file.
    void ForgetPage(CProjItemPage* page);
    bool HasScratchPage(quint32 id) const;

    // Relocation.
    QString MakeBackupName(const QString& path);
    void DeleteWorkFiles();
    // Points the content file names stored in `root` into `newFolder`.
    bool RelocateContentFiles(Storage& root, const QString& newFolder);
    QString backupName() const { return m_strBackupName; }

    // Renames the object storages of a page to fresh ids from `nextId`, in
    // two passes (to negated ids, then to the new ones) so that old and new
    // ids never clash. Every retry takes a new id and the retries are
    // bounded; an object whose storage is missing just gets its new id.
    static bool RenumberObjectStorages(Storage& pageStorage, QList<quint32>& objectIds,
                                       const std::function<quint32()>& nextId);

    void CreateScratchFile();
    void ReleaseScratchFile();

    // --- page transfer and content files (CProjectStorageTransfer.cpp) ---
    // One summary per page stored in another project file, folder by folder;
    // nothing when the file cannot be read.
    static void ReadPageSummaries(const QString& path, QList<CPageSummary>& summaries);
    static void FillPageSummary(Storage* pageStorage, CPageSummary& summary, quint32 id);
    // The page of the summary's id from another project file into the
    // summary's destination item.
    bool ImportPage(const QString& path, CPageSummary& summary);
    // Copies a page storage into the destination item's storage, renumbers
    // its objects from this project's ids, copies its content files (also
    // the to-do files when a source project is given) and loads the item.
    // False, with nothing left behind, when the page cannot be imported.
    bool ImportPageStorage(Storage& source, CPageSummary& summary, const QString& sourcePath);
    // The page with its current item properties into `destination`.
    bool CopyPageTo(Storage& destination, CProjItemPage* page);
    static void GetStoredObjectNames(Storage& pageStorage, QStringList& names);
    // Puts one content file into this project's folder. True when the file
    // is in place afterwards; `newName` gets the file's name there. A
    // different file already of that name is never replaced: the copy gets
    // a free name beside it. Nothing is ever written outside the project folder.
    bool CopyContentFile(const QString& file, CDrawObj* obj, QString* newName, const QString& sourcePath);
    // A page object with a fresh id whose control (when the class id names
    // one) lives on a scratch page; the caller deletes it with Delete().
    CDrawRect* CreateTempControlObject(const QString& classId);

    StoragePtr root() const { return m_pRoot; }
    StoragePtr project() const { return m_pProject; }
    StoragePtr controls() const { return m_pControls; }
    StoragePtr application() const { return m_pApplication; }
    StoragePtr windowRoot() const { return m_pWindowRoot; }
    StoragePtr pageRoot() const { return m_pPageRoot; }
    StoragePtr scratch() const { return m_pScratch; }

    // Set when a new project has been given its path and by Save As: the next
    // save makes the file anew. Cleared only by a save that succeeded.
    bool m_bCreateOnSave = false;

    static void setFileWriter(FileWriter writer);
    static void setAnimationClassTest(AnimationClassTest test);

private:
    void copyPageContentFiles(Storage& pageStorage, CPagePropSet& section, const QString& sourcePath);
    bool copyControlFiles(KesPropertySection& state, Storage& objectStorage, const QString& sourcePath);
    // Copies the files the actions of `toDo` name and makes the actions name
    // the copies; true when `toDo` changed.
    bool takeOverToDoFiles(QStringList& toDo, const QString& sourcePath);
    void loadImportedPageItem(CPageSummary& summary, const QString& sourcePath);

    // The five sub-storages of `root` become the open ones; a null root releases them (the path stays).
    bool findSubStorages(const StoragePtr& root);
    static StoragePtr newProjectTree();
    // The page items removed from their folders but still held (by undo steps) until the next save.
    static QList<CProjItemPage*> removedPages();
    // The scratch pages into "Page Root"; the closed ones out of the scratch
    // storage once the save has succeeded.
    void copyScratchPages();
    void dropClosedScratchPages();
    bool relocate(CDocProject* doc, const QString& path);
    // A commit in two steps: the whole tree into a new temporary file beside
    // `path`, then one rename over it. Between the two the publish step runs.
    QString writeTemporaryFile(const Storage& root, const QString& path, QString* error);
    static bool replaceFile(const QString& temporary, const QString& path, QString* error);

    StoragePtr m_pPageRoot;
    StoragePtr m_pApplication;
    StoragePtr m_pWindowRoot;
    StoragePtr m_pControls;
    StoragePtr m_pProject;
    StoragePtr m_pRoot;
    QString m_strPath;
    StoragePtr m_pScratch;
    QMap<QString, CProjItemPage*> m_scratchPages;
    QString m_strBackupName;
    // The container of the controls of CreateTempControlObject's objects.
    std::unique_ptr<CDocPage> m_pTempPage;
};
