#include "project/CProjectStorage.h"

#include "platform/KesFile.h"
#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/KesTempName.h"
#include "platform/MessageService.h"
#include "platform/storage/CompoundFile.h"
#include "project/CApplicationPropSet.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CObjectPropSet.h"
#include "project/CPagePropSet.h"
#include "project/CProjItemPage.h"
#include "project/CProjectPropSet.h"
#include "project/CWindowPropSet.h"
#include "platform/StringTable.h"
#include "project/ProjectStrings.h"
#include "publishing/PublishOnSave.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcProjectStorage, "morvane.project.storage", QtWarningMsg)

const QString CProjectStorage::kProject = QStringLiteral("Project");
const QString CProjectStorage::kControls = QStringLiteral("Controls");
const QString CProjectStorage::kApplication = QStringLiteral("Application");
const QString CProjectStorage::kWindowRoot = QStringLiteral("Window Root");
const QString CProjectStorage::kPageRoot = QStringLiteral("Page Root");
const QString CProjectStorage::kContents = QStringLiteral("Contents");

namespace {
CProjectStorage::FileWriter g_writer;
CProjectStorage::AnimationClassTest g_isAnimationClass;

const QString kFileNameProperty = QStringLiteral("filename");

// "graphics/a.gif" of "C:\old\graphics\a.gif": the last folder and the file name.
QString fileNameAndLastDir(const QString& path)
{
    const KesString p(path);
    const QString dir = p.GetLastDir();
    return dir.isEmpty() ? QString(p.GetFileName()) : dir + QLatin1Char('/') + p.GetFileName();
}
}

CProjectStorage::CProjectStorage() { CreateScratchFile(); }

CProjectStorage::~CProjectStorage()
{
    DeleteWorkFiles();
    m_scratchPages.clear();
    ReleaseScratchFile();
    ReleaseStorages();
    m_pTempPage.reset();
}

void CProjectStorage::setFileWriter(FileWriter writer) { g_writer = std::move(writer); }
void CProjectStorage::setAnimationClassTest(AnimationClassTest test) { g_isAnimationClass = std::move(test); }

namespace {
// Why no file can be made in `folder`, in the system's words.
QString folderReason(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return qt_error_string(ENOENT);
    if (!info.isDir())
        return qt_error_string(ENOTDIR);
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return qt_error_string(errno);
    return QString();
}

// Writes every byte or says why not: a write that stops short on a nearly
// full disk sets no error of the file's own, so the system's is taken.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    int failure = fd < 0 ? errno : 0;
    for (qint64 done = 0; !failure && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failure = n < 0 ? errno : ENOSPC;
        else
            done += n;
    }
    if (!failure && ::fsync(fd) != 0)
        failure = errno;
    if (fd >= 0 && ::close(fd) != 0 && !failure)
        failure = errno;
    if (failure && error)
        *error = qt_error_string(failure);
    return !failure;
}
}

QString CProjectStorage::writeTemporaryFile(const Storage& root, const QString& path, QString* error)
{
    const QByteArray bytes = CompoundFile::toBytes(root, error);
    if (bytes.isEmpty())
        return QString();
    const QString folder = QFileInfo(path).absolutePath();
    // A project file that is a link out of its folder is someone else's file:
    // the save is refused rather than replacing the link.
    if (KesFile::LinkLeavesFolder(path)) {
        if (error)
            *error = KesFile::LinkRefusal(path, folder);
        return QString();
    }
    const QString temporary = KesFile::GetTempFileName(folder, QStringLiteral("plv"));
    if (temporary.isEmpty()) {
        if (error) {
            const QString why = folderReason(folder);
            *error = why.isEmpty() ? QStringLiteral("cannot create a temporary file in %1").arg(folder)
                                   : QStringLiteral("cannot create a file in %1: %2").arg(folder, why);
        }
        return QString();
    }
    const bool ok = g_writer ? g_writer(bytes, temporary, error) : writeWhole(temporary, bytes, error);
    if (!ok) {
        QFile::remove(temporary);
        return QString();
    }
    return temporary;
}

bool CProjectStorage::replaceFile(const QString& temporary, const QString& path, QString* error)
{
    if (KesFile::ReplaceWithTemporary(temporary, path))
        return true;
    const int why = errno;
    QFile::remove(temporary);
    if (error)
        *error = why ? QStringLiteral("cannot replace %1: %2").arg(path, qt_error_string(why))
                     : QStringLiteral("cannot replace %1").arg(path);
    return false;
}

// --- the project file ---

StoragePtr CProjectStorage::newProjectTree()
{
    StoragePtr root = Storage::create();
    for (const QString& name : {kProject, kControls, kApplication, kWindowRoot, kPageRoot})
        if (!root->createStorage(name))
            return nullptr;
    return root;
}

StoragePtr CProjectStorage::OpenProjectFile(const QString& path, QString* error)
{
    CompoundFile::ReadResult read = CompoundFile::readFile(path);
    if (!read) {
        if (error)
            *error = read.error;
        return nullptr;
    }
    for (const QString& name : {kProject, kControls, kApplication, kWindowRoot, kPageRoot}) {
        if (!read.root->hasStorage(name)) {
            if (error)
                *error = QStringLiteral("the storage \"%1\" is missing").arg(name);
            return nullptr;
        }
    }
    return read.root;
}

bool CProjectStorage::findSubStorages(const StoragePtr& root)
{
    if (!root) {
        const QString path = m_strPath;
        ReleaseStorages();
        m_strPath = path;
        return false;
    }
    m_pProject = root->openStorage(kProject);
    m_pControls = root->openStorage(kControls);
    m_pApplication = root->openStorage(kApplication);
    m_pWindowRoot = root->openStorage(kWindowRoot);
    m_pPageRoot = root->openStorage(kPageRoot);
    m_pRoot = root;
    return m_pProject && m_pControls && m_pApplication && m_pWindowRoot && m_pPageRoot;
}

void CProjectStorage::ReleaseStorages()
{
    m_pPageRoot.reset();
    m_pApplication.reset();
    m_pWindowRoot.reset();
    m_pControls.reset();
    m_pProject.reset();
    m_pRoot.reset();
    m_strPath.clear();
}

namespace {
// A failure as the user is told it: what failed, the file and why. A reason
// that names the file already is not given the file again in front.
void reportFileFailure(int stringId, const QString& path, const QString& reason)
{
    const QString what = StringTable::text(stringId);
    QString text;
    if (reason.isEmpty())
        text = QStringLiteral("%1\n\n%2").arg(what, path);
    else if (!path.isEmpty() && reason.contains(path))
        text = QStringLiteral("%1\n\n%2").arg(what, reason);
    else
        text = QStringLiteral("%1\n\n%2: %3").arg(what, path, reason);
    Messages::boxText(text, MB_OK | MB_ICONEXCLAMATION);
}
}

bool CProjectStorage::Open(CDocProject* doc, const QString& path)
{
    // What an earlier run of either program left in the folder when it died goes first.
    KesTempName::Sweep(KesString(path).GetPath());
    QString error;
    StoragePtr root = OpenProjectFile(path, &error);
    if (!root || !findSubStorages(root)) {
        qCWarning(lcProjectStorage) << "cannot open" << path << error;
        ReleaseStorages();
        // The user is told which file and why, not only that opening failed.
        if (error.isEmpty())
            error = QStringLiteral("the file holds no project");
        reportFileFailure(ProjectStrings::IDS_FAILED_TO_OPEN_DOC, path, error);
        return false;
    }
    m_strPath = path;

    CProjectPropSet set;
    set.ReadContents(m_pProject.get());
    if (!KesString::PathsEqual(set.GetProjectFolder(), KesString(path).GetPath()))
        relocate(doc, path);
    return doc->SerializeProject(true);
}

// The project moved: its content file names are pointed into the new folder
// and the file is rewritten. The work is done on a copy of the tree; the
// file on disk is replaced in one rename only once that copy is complete,
// and a copy of the original is kept beside it until the next save. Every
// failure keeps the project as it was read.
bool CProjectStorage::relocate(CDocProject* doc, const QString& path)
{
    Q_UNUSED(doc)
    DeleteWorkFiles();
    StoragePtr copy = Storage::create();
    bool ok = m_pRoot->copyTo(*copy) && RelocateContentFiles(*copy, KesString(path).GetPath());
    if (ok) {
        m_strBackupName = MakeBackupName(path);
        ok = !m_strBackupName.isEmpty() && KesFile::CopyFile(path, m_strBackupName, true);
    }
    QString error;
    if (ok) {
        const QString temporary = writeTemporaryFile(*copy, path, &error);
        ok = !temporary.isEmpty() && replaceFile(temporary, path, &error);
    }
    if (ok && findSubStorages(copy))
        return true;
    qCWarning(lcProjectStorage) << "relocation of" << path << "failed" << error;
    findSubStorages(m_pRoot);
    Messages::box(ProjectStrings::IDS_RELOCATION_FAILED, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

QString CProjectStorage::MakeBackupName(const QString& path)
{
    // The backup is made afresh (an existing file of any similar name may be
    // the only good copy of an earlier project) and carries this process's
    // mark, so that it is removed when the program dies before the next save.
    const KesString folder = KesString(path).GetPath();
    return KesFile::GetTempFileName(folder.isEmpty() ? QStringLiteral(".") : QString(folder),
                                    QStringLiteral("Backup of ") + KesString(path).GetFileName(), QString());
}

void CProjectStorage::DeleteWorkFiles()
{
    if (!m_strBackupName.isEmpty() && KesFile::IsFile(m_strBackupName))
        QFile::remove(m_strBackupName);
    m_strBackupName.clear();
}

bool CProjectStorage::RelocateContentFiles(Storage& root, const QString& newFolder)
{
    const KesString folder(newFolder);
    StoragePtr projectStorage = root.openStorage(kProject);
    CProjectPropSet project;
    project.ReadContents(projectStorage.get());
    project.SetProjectFolder(folder);
    if (!project.WriteContents(projectStorage.get()))
        return false;

    StoragePtr windowRoot = root.openStorage(kWindowRoot);
    StoragePtr pageRoot = root.openStorage(kPageRoot);
    CApplicationPropSet app;
    QList<quint32> folderIds;
    if (!app.ReadContents(root.openStorage(kApplication).get()) || !app.GetChildIds(folderIds))
        return true;
    for (quint32 folderId : std::as_const(folderIds)) {
        CWindowPropSet window;
        QList<quint32> pageIds;
        StoragePtr windowStorage = OpenItemStorage(folderId, windowRoot.get(), false);
        if (!windowStorage || !window.ReadContents(windowStorage.get()) || !window.GetChildIds(pageIds))
            continue;
        for (quint32 pageId : std::as_const(pageIds)) {
            StoragePtr pageStorage = OpenItemStorage(pageId, pageRoot.get(), false);
            CPagePropSet page;
            if (!pageStorage || !page.ReadContents(pageStorage.get()))
                continue;
            const QString fileName = page.GetFileName();
            if (!fileName.isEmpty()) {
                page.SetFileName(folder.AppendFile(fileNameAndLastDir(fileName)));
                page.WriteContents(pageStorage.get());
            }
            QList<quint32> objectIds;
            page.GetChildIds(objectIds);
            for (quint32 objectId : std::as_const(objectIds)) {
                StoragePtr object = OpenItemStorage(objectId, pageStorage.get(), false);
                StreamPtr stream = object ? object->openStream(kContents) : nullptr;
                if (!stream)
                    continue;
                KesPropertySet state;
                if (!state.ReadFromStream(*stream) || state.GetCount() == 0)
                    continue;
                KesPropertySection* section = state.GetSection(0);
                bool changed = false;
                for (const KesProperty& p : section->GetProperties()) {
                    // Controls name the property in their own case ("FileName");
                    // matched exactly, a moved project would keep pointing at the old folder.
                    if (section->GetName(p.GetID()).compare(kFileNameProperty, Qt::CaseInsensitive) != 0)
                        continue;
                    const KesString value(section->GetString(p.GetID()));
                    if (value.isEmpty() || value.IsWWW())
                        continue;
                    CObjectPropSet common;
                    common.ReadFromStorage(object.get(), QStringLiteral("Common"));
                    const bool animation = g_isAnimationClass && g_isAnimationClass(common.GetGuid());
                    const QString tail = animation ? QString(value.GetFileName()) : fileNameAndLastDir(value);
                    section->SetString(p.GetID(), folder.AppendFile(tail));
                    changed = true;
                }
                if (changed) {
                    stream->setData(QByteArray());
                    state.WriteToStream(*stream);
                }
            }
        }
    }
    return true;
}

bool CProjectStorage::Save(CDocProject* doc, const QString& path)
{
    const QString target = path.isEmpty() ? m_strPath : path;
    if (target.isEmpty()) {
        reportFileFailure(ProjectStrings::IDS_FAILED_TO_SAVE_DOC, target, QStringLiteral("the project has no file name"));
        return false;
    }
    // The save is made in a new tree: a new file (a new project, Save As, or
    // a project saved under another name) starts as a fresh tree that keeps
    // only the stored pages, any other save from a copy of the open tree.
    // Only a commit that succeeded makes it the project's tree; after any
    // failure the open tree, the scratch pages, the path and the
    // create-on-save state are as they were, so the next save writes
    // everything again.
    const bool fresh = m_bCreateOnSave || !m_pRoot || !KesString::PathsEqual(target, m_strPath);
    StoragePtr tree = fresh ? newProjectTree() : Storage::create();
    const bool built = tree && (fresh ? !m_pPageRoot || m_pPageRoot->copyTo(*tree->openStorage(kPageRoot))
                                      : m_pRoot->copyTo(*tree));
    if (!built) {
        reportFileFailure(ProjectStrings::IDS_FAILED_TO_SAVE_DOC, target, QStringLiteral("the project cannot be copied for saving"));
        return false;
    }
    const StoragePtr openTree = m_pRoot;
    const QString openPath = m_strPath;
    const bool wasModified = doc->IsModified();
    const bool wasCreateOnSave = m_bCreateOnSave;
    auto keepOpenTree = [&] {
        m_strPath = openPath;
        findSubStorages(openTree);
        m_bCreateOnSave = wasCreateOnSave;
        doc->SetModifiedFlag(wasModified);
    };
    m_strPath = target;
    findSubStorages(tree);
    // Removed pages leave the new tree now; their items, the undo steps that
    // hold them and their scratch storages go only once the save is done.
    for (CProjItemPage* page : removedPages())
        m_pPageRoot->destroyElement(IdToName(page->GetId()));
    copyScratchPages();
    if (!doc->SerializeProject(false)) {
        keepOpenTree();
        reportFileFailure(ProjectStrings::IDS_FAILED_TO_SAVE_DOC, target, QStringLiteral("the project's records cannot be written"));
        return false;
    }
    // The published files are made from a clean document. The whole file is
    // written before the publish step runs, so that a disk that fails stops
    // the save before anything is published; the rename that follows is the
    // commit.
    m_bCreateOnSave = false;
    doc->SetModifiedFlag(false);
    QString error;
    const QString temporary = writeTemporaryFile(*m_pRoot, m_strPath, &error);
    bool committed = !temporary.isEmpty();
    if (committed) {
        PublishOnSave(m_strPath, 1);
        committed = replaceFile(temporary, m_strPath, &error);
    }
    if (!committed) {
        qCWarning(lcProjectStorage) << "cannot commit" << m_strPath << error;
        keepOpenTree();
        reportFileFailure(ProjectStrings::IDS_FAILED_TO_SAVE_DOC, target, error);
        return false;
    }
    doc->PurgeDeletedPages(true);
    dropClosedScratchPages();
    // The file now holds the relocated project: the copy of the original can go.
    DeleteWorkFiles();
    return true;
}

// --- names ---

StoragePtr CProjectStorage::OpenItemStorage(quint32 id, Storage* parent, bool create)
{
    if (!parent)
        return nullptr;
    const QString name = IdToName(id);
    StoragePtr s = parent->openStorage(name);
    if (!s && create)
        s = parent->createStorage(name);
    return s;
}

StoragePtr CProjectStorage::OpenStorageByName(const QString& name, Storage* parent)
{
    if (parent)
        return parent->openStorage(name);
    CompoundFile::ReadResult read = CompoundFile::readFile(name);
    return read.root;
}

StoragePtr CProjectStorage::CreateStorageByName(const QString& name, Storage* parent)
{
    if (parent)
        return parent->createStorage(name);
    // A new file is only a tree until someone writes it.
    return KesFile::IsValidPath(name) ? Storage::create() : nullptr;
}

QString CProjectStorage::IdToName(quint32 id) { return QString::number(id); }
QString CProjectStorage::IdToSignedName(qint32 id) { return QString::number(id); }

// --- pages ---

void CProjectStorage::CreateScratchFile()
{
    m_pScratch = Storage::create();
}

void CProjectStorage::ReleaseScratchFile()
{
    m_pScratch.reset();
}

bool CProjectStorage::HasScratchPage(quint32 id) const
{
    return m_pScratch && m_pScratch->hasStorage(IdToName(id));
}

bool CProjectStorage::LoadPage(CDocPage* doc, CProjItemPage* page)
{
    if (!m_pScratch || !doc || !page)
        return false;
    const QString name = IdToName(page->GetId());
    StoragePtr scratch = m_pScratch->openStorage(name);
    bool hasContent = scratch != nullptr;
    bool createdHere = false;
    if (!scratch) {
        StoragePtr stored = m_pPageRoot ? m_pPageRoot->openStorage(name) : nullptr;
        scratch = m_pScratch->createStorage(name);
        if (!scratch)
            return false;
        createdHere = true;
        if (stored) {
            if (!stored->copyTo(*scratch)) {
                m_pScratch->destroyElement(name);
                return false;
            }
            hasContent = true;
        }
    }
    page->m_pOpenStorage = scratch;
    doc->setStorage(scratch);
    if (hasContent && !doc->SerializePage(*scratch, true)) {
        doc->DeleteContents();
        page->m_pOpenStorage.reset();
        doc->setStorage(nullptr);
        if (createdHere)
            m_pScratch->destroyElement(name);
        return false;
    }
    return true;
}

bool CProjectStorage::SavePage(CDocPage* doc, CProjItemPage* page)
{
    if (!m_pScratch || !doc || !page)
        return false;
    const QString name = IdToName(page->GetId());
    if (!page->m_pOpenStorage) {
        page->m_pOpenStorage = m_pScratch->openStorage(name);
        if (!page->m_pOpenStorage)
            page->m_pOpenStorage = m_pScratch->createStorage(name);
        if (!page->m_pOpenStorage)
            return false;
    }
    if (!doc->SerializePage(*page->m_pOpenStorage, false))
        return false;
    m_scratchPages.insert(name, page);
    return true;
}

void CProjectStorage::ClosePageStorage(CProjItemPage* page)
{
    if (page)
        page->m_pOpenStorage.reset();
}

bool CProjectStorage::DeletePage(CProjItemPage* page)
{
    const QString name = IdToName(page->GetId());
    page->m_pOpenStorage.reset();
    m_scratchPages.remove(name);
    if (m_pScratch)
        m_pScratch->destroyElement(name);
    if (m_pPageRoot && m_pPageRoot->hasStorage(name))
        return m_pPageRoot->destroyElement(name);
    return true;
}

void CProjectStorage::ForgetPage(CProjItemPage* page)
{
    for (auto it = m_scratchPages.begin(); it != m_scratchPages.end();) {
        if (it.value() == page) {
            if (m_pScratch)
                m_pScratch->destroyElement(it.key());
            it = m_scratchPages.erase(it);
        } else {
            ++it;
        }
    }
    page->m_pOpenStorage.reset();
}

QList<CProjItemPage*> CProjectStorage::removedPages()
{
    QList<CProjItemPage*> pages;
    QList<quint32> ids;
    CProjItem::GetAllIds(ids);
    for (quint32 id : std::as_const(ids)) {
        CProjItem* item = CProjItem::FindById(id);
        if (item && item->GetKind() == CProjItem::KindPage && static_cast<CProjItemPage*>(item)->m_nIndex == -1)
            pages << static_cast<CProjItemPage*>(item);
    }
    return pages;
}

void CProjectStorage::copyScratchPages()
{
    if (!m_pPageRoot || !m_pScratch)
        return;
    for (auto it = m_scratchPages.cbegin(); it != m_scratchPages.cend(); ++it) {
        CProjItemPage* page = it.value();
        if (page->m_nIndex == -1)
            continue; // removed from its folder: it leaves the file
        StoragePtr source = page->m_pOpenStorage ? page->m_pOpenStorage : m_pScratch->openStorage(it.key());
        if (!source)
            continue;
        m_pPageRoot->destroyElement(it.key());
        StoragePtr target = m_pPageRoot->createStorage(it.key());
        if (!target)
            continue;
        source->copyTo(*target);
        // The page section is written by the item tree afterwards.
        target->destroyElement(kContents);
    }
}

void CProjectStorage::dropClosedScratchPages()
{
    if (!m_pScratch)
        return;
    for (auto it = m_scratchPages.begin(); it != m_scratchPages.end();) {
        if (!it.value()->m_pOpenStorage) {
            m_pScratch->destroyElement(it.key());
            it = m_scratchPages.erase(it);
        } else {
            ++it;
        }
    }
}

bool CProjectStorage::RenumberObjectStorages(Storage& pageStorage, QList<quint32>& objectIds,
                                             const std::function<quint32()>& nextId)
{
    // Names as they stand after the first pass; empty for an object without storage.
    QStringList current;
    for (quint32& id : objectIds) {
        const QString name = IdToName(id);
        const QString negated = QLatin1Char('-') + name;
        if (pageStorage.hasStorage(name) && pageStorage.renameElement(name, negated))
            current << negated;
        else
            current << (pageStorage.hasStorage(name) ? name : QString());
    }
    // Each retry consumes an id already taken by another element, so the
    // page's element count bounds the retries of one object.
    const int maxAttempts = pageStorage.elementCount() + objectIds.size() + 1;
    bool allDone = true;
    for (int i = 0; i < objectIds.size(); ++i) {
        bool done = false;
        for (int attempt = 0; attempt < maxAttempts && !done; ++attempt) {
            const quint32 id = nextId();
            if (id == 0 || id == CProjItem::kNoProjectId)
                break;
            if (current[i].isEmpty() || pageStorage.renameElement(current[i], IdToName(id))) {
                objectIds[i] = id;
                done = true;
            }
        }
        allDone = allDone && done;
    }
    return allDone;
}
