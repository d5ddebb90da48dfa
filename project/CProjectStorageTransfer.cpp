// The page transfer of the project storage: pages in and out of other
// project files and of copied page images, and the content files they name.

#include "project/CProjectStorage.h"

#include "controls/KesControlInterfaces.h"
#include "platform/KesFile.h"
#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/storage/CompoundFile.h"
#include "platform/storage/KesPropertySet.h"
#include "project/CApplicationPropSet.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/CToDoList.h"
#include "project/CObjectPropSet.h"
#include "project/CPagePropSet.h"
#include "project/CPageSummary.h"
#include "project/CProjItemPage.h"
#include "project/CWindowPropSet.h"
#include "project/PageCommandHooks.h"
#include "project/PageCommandIds.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kCommon = QStringLiteral("Common");
// Compared without regard to case in copyControlFiles, so a control that stores "FileName" is
// matched as well.
const QString kFileNameProperty = QStringLiteral("filename");

// A folder name that stays below the folder it is joined to: relative, no
// "..", no drive. "graphics\" and "media/audio/" pass; the result uses "/".
bool cleanSubfolder(const QString& text, QString& out)
{
    // Backslashes are turned first so that the tests below see one kind of separator. An empty
    // text is accepted and means the parent folder itself. On refusal `out` is left as it was, so
    // a caller must look at the result before using it.
    QString s = text.trimmed();
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (s.isEmpty()) {
        out.clear();
        return true;
    }
    // After the replacement a leading "/" also covers network paths, and a colon anywhere refuses
    // drive names such as "C:media".
    if (s.startsWith(QLatin1Char('/')) || s.contains(QLatin1Char(':')) || s.contains(QChar(0)))
        return false;
    QStringList parts;
    // Empty and "." parts are dropped, so "media\.\audio" becomes the parts media and audio and
    // comes out as "media/audio/". A text of "." alone leaves no parts and gives an empty result,
    // not "/".
    for (const QString& part : s.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return false;
        if (part != QLatin1String("."))
            parts << part;
    }
    out = parts.isEmpty() ? QString() : parts.join(QLatin1Char('/')) + QLatin1Char('/');
    return true;
}

// The bare file name of a stored name; empty when there is none to use.
QString bareFileName(const QString& file)
{
    // Trimmed before the tests, so a name that is ".." with blanks around it is refused too.
    const QString name = KesString(file).GetFileName().trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
        return QString();
    return name;
}

// The added "/" makes this a test of whole folder names: "/work/demo2/a" does not lie in
// "/work/demo". The folder itself does not count as inside, so a caller that accepts it must
// compare for equality as well. Both paths are compared as text; links have to be resolved
// beforehand.
bool isInside(const QString& path, const QString& folder)
{
    const QString f = QDir::cleanPath(folder);
    const QString p = QDir::cleanPath(path);
    return p.startsWith(f + QLatin1Char('/'));
}

// The cheap comparison of the paths comes first; the canonical one then finds one file reached
// through a link or another spelling. Both files must exist for that, because canonicalFilePath is
// empty for a missing file and two missing files would otherwise compare equal.
bool sameFile(const QString& a, const QString& b)
{
    if (KesString::PathsEqual(QDir::cleanPath(a), QDir::cleanPath(b)))
        return true;
    const QFileInfo ia(a);
    const QFileInfo ib(b);
    return ia.exists() && ib.exists() && ia.canonicalFilePath() == ib.canonicalFilePath();
}

// The sizes decide most cases without opening anything. Files of equal size are read in step, 1
// MiB at a time, so large media files are never held in memory whole. Two empty files are equal; a
// file that cannot be opened is equal to nothing.
bool sameContents(const QString& a, const QString& b)
{
    QFile fa(a);
    QFile fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

// Copies `from` to `to` unless a different file is there already: then the
// copy takes the first free name "base1.ext", "base2.ext"... beside it. An
// identical file counts as copied. `placed` gets the name the file has now.
bool copyWithoutClobbering(const QString& from, const QString& to, QString& placed)
{
    if (!KesFile::IsFile(from))
        return false;
    if (!QFileInfo::exists(to)) {
        if (!KesFile::CopyFile(from, to, false))
            return false;
        placed = to;
        return true;
    }
    // A target with the same bytes is reused, so importing the same page twice does not pile up
    // copies.
    if (sameContents(from, to)) {
        placed = to;
        return true;
    }
    const KesString target(to);
    const QString folder = target.GetPath();
    const QString base = target.GetFileBase();
    const QString ext = target.GetExt();
    // With a different "logo.png" in place the loop tries "logo1.png", then "logo2.png", up to
    // 999. A numbered file with the same bytes is taken as the copy, which finds the result of an
    // earlier import again. A copy that fails ends the search, since the name was free and the
    // next number is not tried.
    for (int n = 1; n < 1000; ++n) {
        const QString candidate =
            KesString(folder).AppendFile(base + QString::number(n) + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext));
        if (QFileInfo::exists(candidate)) {
            if (sameContents(from, candidate)) {
                placed = candidate;
                return true;
            }
            continue;
        }
        if (!KesFile::CopyFile(from, candidate, false))
            return false;
        placed = candidate;
        return true;
    }
    return false;
}

// Every file of a folder into another, leaving files already there alone.
void copyFolderFiles(const QString& from, const QString& to)
{
    // The source is tested first, so a missing source folder does not leave a new empty folder at
    // the target.
    if (!KesFile::IsDirectory(from) || !KesFile::CreateDir(to))
        return;
    for (const QString& name : KesFile::EnumDirToStringArray(from)) {
        const QString source = KesString(from).AppendFile(name);
        const QString target = KesString(to).AppendFile(name);
        // Subfolders are passed over. A file that fails to copy is skipped silently; the callers
        // treat these extra files as best effort.
        if (KesFile::IsFile(source) && !QFileInfo::exists(target))
            KesFile::CopyFile(source, target, false);
    }
}

// Overwrites the listed properties only. CopyPageTo relies on this: whatever else the section has
// read from the stored page stays in it and is written back along with the item's current values.
void fillSectionFromItem(CPagePropSet& set, CProjItemPage* page)
{
    set.SetName(page->GetName());
    set.SetBackground(quint32(page->m_bBackground));
    set.SetBackgroundID(page->m_nBackgroundId);
    set.SetBackgroundColor(page->m_backgroundColor);
    set.SetDrawstyle(quint32(page->m_nDrawStyle));
    set.SetFileName(page->m_strFileName);
    set.SetEnabled(quint32(page->m_nEnabled));
    set.SetPreserveState(quint32(page->m_nPreserveState));
    QImage thumbnail = page->m_thumbnail;
    set.SetThumbnail(thumbnail);
    set.SetWidth(quint32(page->m_nWidth));
    set.SetHeight(quint32(page->m_nHeight));
    set.WriteChildIds(page->m_objectIds);
    set.SetToDoList(page->m_toDoList);
    set.SetNotesArray(page->m_notes);
}
}

// --- summaries ---

void CProjectStorage::FillPageSummary(Storage* pageStorage, CPageSummary& summary, quint32 id)
{
    // Fills what the stored page can tell. The destination item and the new name are not set here,
    // and ImportPageStorage needs both, so the caller has to supply them before an import.
    CPagePropSet set;
    set.ReadContents(pageStorage);
    summary.m_strName = set.GetName();
    summary.m_nPageId = id;
    summary.SetThumbnail(set.GetThumbnail());
    summary.m_bBackground = int(set.GetBackground());
    summary.m_nBackgroundId = set.GetBackgroundID();
}

// Walks from the application's folder ids to each folder's page ids and then to the page storages,
// so the summaries follow the stored order of the lists. Ids whose storage is missing are skipped,
// and a page that no folder lists does not appear. New summaries are appended; the list is not
// cleared.
void CProjectStorage::ReadPageSummaries(const QString& path, QList<CPageSummary>& summaries)
{
    if (!KesFile::IsFile(path))
        return;
    CompoundFile::ReadResult read = CompoundFile::readFile(path);
    if (!read)
        return;
    StoragePtr application = read.root->openStorage(kApplication);
    StoragePtr windowRoot = read.root->openStorage(kWindowRoot);
    StoragePtr pageRoot = read.root->openStorage(kPageRoot);
    if (!application || !windowRoot || !pageRoot)
        return;
    CApplicationPropSet app;
    QList<quint32> folderIds;
    app.ReadContents(application.get());
    app.GetChildIds(folderIds);
    for (quint32 folderId : std::as_const(folderIds)) {
        StoragePtr folder = OpenItemStorage(folderId, windowRoot.get(), false);
        if (!folder)
            continue;
        CWindowPropSet window;
        QList<quint32> pageIds;
        window.ReadContents(folder.get());
        window.GetChildIds(pageIds);
        for (quint32 pageId : std::as_const(pageIds)) {
            StoragePtr page = OpenItemStorage(pageId, pageRoot.get(), false);
            if (!page)
                continue;
            CPageSummary summary;
            FillPageSummary(page.get(), summary, pageId);
            summaries << summary;
        }
    }
}

// Objects without a readable common section add no name, so the list can be shorter than the
// page's list of ids and the positions in the two must not be matched.
void CProjectStorage::GetStoredObjectNames(Storage& pageStorage, QStringList& names)
{
    CPagePropSet set;
    set.ReadContents(&pageStorage);
    QList<quint32> ids;
    set.GetChildIds(ids);
    for (quint32 id : std::as_const(ids)) {
        StoragePtr object = OpenItemStorage(id, &pageStorage, false);
        CObjectPropSet common;
        if (object && common.ReadFromStorage(object.get(), kCommon))
            names << common.GetName();
    }
}

// --- import ---

bool CProjectStorage::ImportPage(const QString& path, CPageSummary& summary)
{
    // The summary's page id belongs to the other file and is used only to find the page there. The
    // copy is stored under the id of the destination item.
    if (!KesFile::IsFile(path))
        return false;
    CompoundFile::ReadResult read = CompoundFile::readFile(path);
    StoragePtr pageRoot = read ? read.root->openStorage(kPageRoot) : nullptr;
    StoragePtr page = OpenItemStorage(summary.m_nPageId, pageRoot.get(), false);
    return page && ImportPageStorage(*page, summary, path);
}

bool CProjectStorage::ImportPageStorage(Storage& source, CPageSummary& summary, const QString& sourcePath)
{
    CProjItemPage* item = summary.m_pDestination;
    if (!item || !m_pScratch)
        return false;
    // The page arrives as an edited page does, in the scratch storage, and
    // reaches the project file with the next save; so a project that has no
    // file yet can take pages too.
    const QString name = IdToName(item->GetId());
    // Anything left under this id is removed first, so the copy starts from an empty storage and
    // does not mix with older object storages.
    m_pScratch->destroyElement(name);
    StoragePtr destination = m_pScratch->createStorage(name);
    if (!destination)
        return false;
    auto discard = [this, &name] { m_pScratch->destroyElement(name); };
    if (!source.copyTo(*destination)) {
        discard();
        return false;
    }
    CPagePropSet section;
    section.ReadContents(destination.get());
    // The name and the background id come from this project. The background id stored in the
    // source refers to a page of the other project and would mean nothing, or a wrong page, here.
    section.SetName(summary.m_strNewName);
    section.SetBackgroundID(item->m_nBackgroundId);

    QList<quint32> ids;
    section.GetChildIds(ids);
    // Object ids must be unique in this project. With stored ids 12 and 15 and the next free ids
    // 301 and 302, storage "12" ends up as "301" and "15" as "302", and `ids` holds the new pair.
    // The list goes back into the section before the content files are handled, because
    // copyPageContentFiles opens the objects by the section's ids.
    RenumberObjectStorages(*destination, ids, [] { return CProjItem::NextProjectId(); });
    section.WriteChildIds(ids);

    copyPageContentFiles(*destination, section, sourcePath);
    // Written only now, since the copying above may have changed the page's file name in the
    // section. loadImportedPageItem reads this stored section, so it has to follow.
    if (!section.WriteContents(destination.get())) {
        discard();
        return false;
    }
    // The item is entered after the last step that can discard the storage, so a failed import
    // adds no entry for a storage that is gone.
    m_scratchPages.insert(name, item);
    loadImportedPageItem(summary, sourcePath);
    return true;
}

// A new page file name is only set in `section`, which the caller must write. Changes to the
// objects are written straight into their storages here. A file that cannot be copied leaves its
// stored name unchanged and does not stop the import.
void CProjectStorage::copyPageContentFiles(Storage& pageStorage, CPagePropSet& section, const QString& sourcePath)
{
    const QString pageFile = section.GetFileName();
    if (!pageFile.isEmpty()) {
        // A temporary object to stand for the page in CopyContentFile; it is deleted again once
        // the file has been handled.
        auto* background = new CDrawPage(CProjItem::NextProjectId());
        QString placed;
        if (CopyContentFile(pageFile, background, &placed, QString()))
            section.SetFileName(placed);
        background->Delete();
    }
    QList<quint32> ids;
    section.GetChildIds(ids);
    for (quint32 id : std::as_const(ids)) {
        StoragePtr object = OpenItemStorage(id, &pageStorage, false);
        if (!object)
            continue;
        CObjectPropSet common;
        common.ReadFromStorage(object.get(), kCommon);
        // Without a source project the to-do lines stay as they are. With one, the common section
        // is written back only if a line really changed.
        if (!sourcePath.isEmpty()) {
            QStringList toDo;
            common.GetToDoList(toDo);
            if (takeOverToDoFiles(toDo, sourcePath)) {
                common.SetToDoList(toDo);
                common.WriteToStorage(object.get(), kCommon);
            }
        }
        StreamPtr stream = object->openStream(kContents);
        if (!stream)
            continue;
        stream->seek(0);
        KesPropertySet state;
        // The count is tested because the first section is used below without a further check.
        if (!state.ReadFromStream(*stream) || state.GetCount() == 0)
            continue;
        if (copyControlFiles(*state.GetSection(0), *object, sourcePath)) {
            // The old bytes are dropped before writing, as a shorter property set would otherwise
            // leave the tail of the old one behind it.
            stream->setData(QByteArray());
            state.WriteToStream(*stream);
        }
    }
}

// Works on a copy of the property list, because SetString changes the section while the loop runs.
// The result tells the caller whether the object's stream has to be rewritten; a name that stays
// the same does not count as a change.
bool CProjectStorage::copyControlFiles(KesPropertySection& state, Storage& objectStorage, const QString& sourcePath)
{
    bool changed = false;
    const QList<KesProperty> properties = state.GetProperties();
    for (const KesProperty& p : properties) {
        if (state.GetName(p.GetID()).compare(kFileNameProperty, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = state.GetString(p.GetID());
        CObjectPropSet common;
        common.ReadFromStorage(&objectStorage, kCommon);
        // CopyContentFile asks the control itself which subfolder its files belong in, so an
        // object with a live control of the stored class is needed for the call.
        CDrawRect* temp = CreateTempControlObject(common.GetGuid());
        QString placed;
        if (CopyContentFile(value, temp, &placed, sourcePath)) {
            if (placed != value) {
                state.SetString(p.GetID(), placed);
                changed = true;
            }
            // An animation refers to files in audio and graphics folders next to it. These are
            // taken from the source project's folder to the same subfolders beside the placed
            // animation file, without replacing files already there.
            if (temp->IsAnimationObject() && !sourcePath.isEmpty()) {
                const KesString sourceFolder = KesString(sourcePath).GetPath();
                const KesString placedFolder = KesString(placed).GetPath();
                for (int folderId : {int(PageCommandStrings::IDS_AUDIO_FOLDER), int(PageCommandStrings::IDS_GRAPHICS_FOLDER)}) {
                    QString sub;
                    cleanSubfolder(StringTable::text(folderId), sub);
                    const QString from = sourceFolder.AppendDir(sub);
                    const QString to = placedFolder.AppendDir(sub);
                    if (!KesString::PathsEqual(from, to, Qt::CaseInsensitive))
                        copyFolderFiles(from, to);
                }
            }
        }
        temp->Delete();
    }
    return changed;
}

bool CProjectStorage::takeOverToDoFiles(QStringList& toDo, const QString& sourcePath)
{
    if (toDo.isEmpty())
        return false;
    auto* temp = new CDrawRect(CProjItem::NextProjectId());
    temp->ReadToDoList(toDo);
    QStringList before;
    // The comparison at the end uses this written-out form and not the lines passed in. Parsing
    // and writing may alter the text by themselves, and that must not be taken for a changed file
    // name.
    temp->WriteToDoList(before);
    if (CToDoItem::HasContentFileCopier()) {
        // Each action's file goes where its target control keeps its content,
        // and the action then names the copy.
        temp->CopyActionContentFiles(sourcePath);
    } else {
        // Each file once, and what it is called in this project afterwards.
        QHash<QString, QString> placed;
        for (const QString& file : PageCommandHooks::current().toDoContentFiles(toDo)) {
            QString name;
            // The key is stored without quotes and looked up the same way below, so "click.wav" is
            // found whether or not the action quotes it. A file that could not be copied gets no
            // entry, and the actions that name it keep their value.
            if (CopyContentFile(file, temp, &name, sourcePath) && !name.isEmpty())
                placed.insert(KesString(file).Unquote(), name);
        }
        for (const std::unique_ptr<CObjectEvents>& e : temp->events())
            for (CCondition* c : e->m_conditions)
                for (bool thenList : {true, false})
                    if (CToDoList* list = c->GetList(thenList))
                        for (CToDoItem* item : *list) {
                            const QString name = placed.value(KesString(item->m_strValue).Unquote());
                            // A name with a quote in it could not stand inside the quoted value.
                            if (name.isEmpty() || name.contains(QLatin1Char('"')))
                                continue;
                            item->m_strValue = QLatin1Char('"') + name + QLatin1Char('"');
                            item->CheckValue(false);
                        }
    }
    QStringList after;
    temp->WriteToDoList(after);
    temp->Delete();
    if (after == before)
        return false;
    toDo = after;
    return true;
}

void CProjectStorage::loadImportedPageItem(CPageSummary& summary, const QString& sourcePath)
{
    CProjItemPage* item = summary.m_pDestination;
    // Reads the page back from the scratch storage under the item's own id, after
    // ImportPageStorage has stored it. If that fails the item keeps its present values and the
    // import still counts as done.
    StoragePtr own = item ? OpenItemStorage(item->GetId(), m_pScratch.get(), false) : nullptr;
    if (!own)
        return;
    CPagePropSet set;
    if (!set.ReadContents(own.get()))
        return;
    item->m_backgroundColor = set.GetBackgroundColor();
    item->m_nDrawStyle = int(set.GetDrawstyle());
    item->m_strFileName = set.GetFileName();
    item->m_nPreserveState = int(set.GetPreserveState());
    item->m_nEnabled = int(set.GetEnabled());
    item->m_bBackground = int(set.GetBackground());
    item->m_nBackgroundId = set.GetBackgroundID();
    item->m_nWidth = int(set.GetWidth());
    item->m_nHeight = int(set.GetHeight());
    item->m_thumbnail = set.GetThumbnail();
    QStringList lines;
    if (set.GetToDoList(lines)) {
        // Only the to-do lists of the objects were handled in copyPageContentFiles; the page's own
        // list is handled here.
        if (!sourcePath.isEmpty())
            takeOverToDoFiles(lines, sourcePath);
        // The lines now name the copies.
        item->m_toDoList = lines;
    }
    // The same list is used for the notes, so the to-do lines must be cleared out of it first.
    lines.clear();
    if (set.GetNotesArray(lines))
        item->m_notes = lines;
    // These are the renumbered ids, matching the object storages in the scratch storage.
    QList<quint32> ids;
    if (set.GetChildIds(ids))
        item->m_objectIds = ids;
}

// --- the page as an image ---

bool CProjectStorage::CopyPageTo(Storage& destination, CProjItemPage* page)
{
    if (!page)
        return false;
    const QString name = IdToName(page->GetId());
    // The sources are tried from the most current to the oldest: the storage of the open page, the
    // scratch copy, then the project tree. A page found in none of them is still written, with its
    // item properties and no object storages.
    StoragePtr source = page->m_pOpenStorage;
    if (!source && m_pScratch)
        source = m_pScratch->openStorage(name);
    if (!source && m_pPageRoot)
        source = m_pPageRoot->openStorage(name);
    CPagePropSet set;
    if (source) {
        if (!source->copyTo(destination))
            return false;
        // Read after the copy so that stored properties the item does not hold survive when the
        // section is written over them.
        set.ReadContents(&destination);
    }
    fillSectionFromItem(set, page);
    return set.WriteContents(&destination);
}

// --- content files ---

bool CProjectStorage::CopyContentFile(const QString& file, CDrawObj* obj, QString* newName, const QString& sourcePath)
{
    if (file.isEmpty()) {
        if (newName)
            newName->clear();
        return false;
    }
    // A web address is not copied; it counts as in place and keeps its text as its name.
    if (KesString(file).IsWWW()) {
        if (newName)
            *newName = file;
        return true;
    }
    // Without a project file there is no folder to copy into; a new project
    // has its folder and name before its first save.
    QString projectPath = m_strPath;
    // The current project is asked only if this storage is its own. Otherwise the files would land
    // in the folder of a different project.
    if (CDocProject* owner = CDocProject::GetCurrent(); projectPath.isEmpty() && owner && &owner->storage() == this)
        projectPath = owner->GetPathName();
    const KesString projectFolder = KesString(projectPath).GetPath();
    if (projectFolder.isEmpty() || !KesFile::IsDirectory(projectFolder))
        return false;

    QString subfolder;
    KesControlItem* item = obj ? obj->GetControlItem() : nullptr;
    if (item) {
        // A control decides on its own subfolder; one without the file property interface takes no
        // content file. If it gives no answer the project folder itself is used, but a subfolder
        // that leads out of the project ends the call.
        ComPtr<IKesFileProperty> files = item->QueryControl<IKesFileProperty>();
        if (!files)
            return false;
        QString asked;
        if (files->GetContentSubfolder(projectFolder, &asked) != S_OK)
            asked.clear();
        if (!cleanSubfolder(asked, subfolder))
            return false;
    } else {
        cleanSubfolder(StringTable::text(PageCommandStrings::IDS_GRAPHICS_FOLDER), subfolder);
    }

    // The name comes from another project: only its last part is used, and
    // the place it names must lie inside this project's folder.
    const QString bare = bareFileName(file);
    const KesString destinationFolder = subfolder.isEmpty() ? projectFolder : projectFolder.AppendDir(subfolder);
    if (bare.isEmpty() || !KesFile::CreateDir(destinationFolder)) {
        if (newName)
            newName->clear();
        return false;
    }
    // Links are resolved here, which the text check of the subfolder cannot do: a "graphics"
    // folder that is a link to a place elsewhere is refused. The folder has to be created before
    // this, as the canonical path of a missing folder is empty.
    const QString canonicalProject = QFileInfo(projectFolder).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(destinationFolder).canonicalFilePath();
    if (canonicalFolder.isEmpty()
        || (canonicalFolder != canonicalProject && !isInside(canonicalFolder, canonicalProject))) {
        if (newName)
            newName->clear();
        return false;
    }
    const QString destination = destinationFolder.AppendFile(bare).TrimSpaces();
    if (!KesFile::IsValidPath(destination)) {
        if (newName)
            newName->clear();
        return false;
    }
    // A name planted as a link out of the project would have the copy (or
    // the file the project then names) outside it.
    if (KesFile::LinkLeavesFolder(destination, projectFolder)) {
        Messages::boxText(QStringLiteral("\"%1\" is a link that leads out of the project folder; nothing was copied to it.")
                              .arg(destination),
                          MB_OK | MB_ICONEXCLAMATION);
        if (newName)
            newName->clear();
        return false;
    }

    QString placed = destination;
    // When the file named is already the one at the destination there is nothing to copy, and it
    // must not be given a numbered twin.
    bool inPlace = sameFile(destination, file);
    if (!inPlace)
        inPlace = copyWithoutClobbering(file, destination, placed);
    // The stored path may no longer exist, so the file is looked for in the source project too.
    // For "D:/old/logo.png", a source in "E:/demo" and the subfolder "graphics/", that is
    // "E:/demo/graphics/logo.png".
    if (!inPlace && !sourcePath.isEmpty()) {
        const KesString sourceFolder = KesString(sourcePath).GetPath();
        const QString alternative =
            (subfolder.isEmpty() ? sourceFolder : sourceFolder.AppendDir(subfolder)).AppendFile(bare).TrimSpaces();
        inPlace = copyWithoutClobbering(alternative, destination, placed);
    }
    // Neither place gave a copy. A file of that name already in the project is then accepted;
    // without one the result is false although `newName` still gets the intended path, so callers
    // must check the result first.
    if (!inPlace) {
        placed = destination;
        inPlace = KesFile::IsFile(destination);
    }
    if (newName)
        *newName = placed;

    // The files beside the animation file come along, since it may need them. This is skipped when
    // the name has no folder part or the folder is already the destination.
    if (inPlace && obj && obj->IsAnimationObject()) {
        const QString fromFolder = KesString(file).GetPath();
        if (!fromFolder.isEmpty() && !KesString::PathsEqual(fromFolder, destinationFolder, Qt::CaseInsensitive))
            copyFolderFiles(fromFolder, destinationFolder);
        PageCommandHooks::current().startCompileHelper(placed, obj->GetName());
    }
    return inPlace;
}

// Returns an object in every case. Without a usable class id, or when the control cannot be
// created, it has no control item, and CopyContentFile then falls back to the graphics folder.
CDrawRect* CProjectStorage::CreateTempControlObject(const QString& classId)
{
    auto* obj = new CDrawRect(CProjItem::NextProjectId());
    const QString id = classId.trimmed();
    if (id.isEmpty() || id.compare(QLatin1String("{}"), Qt::CaseInsensitive) == 0)
        return obj;
    const Guid clsid = Guid::fromString(id);
    if (clsid.isNull())
        return obj;
    // The control needs a container that outlives it: one scratch page, kept
    // with this storage and never shown or listed among the open pages.
    if (!m_pTempPage) {
        m_pTempPage = std::make_unique<CDocPage>();
        m_pTempPage->OnNewDocument();
    }
    // The object is put on the scratch page before its control is created, and the control item is
    // given the same page as its container.
    obj->SetPage(m_pTempPage.get());
    auto item = std::make_unique<KesControlItem>(m_pTempPage.get(), obj);
    QRect rect;
    // The object takes ownership of the item only when the control was created; otherwise the item
    // is destroyed on return.
    if (item->CreateControl(clsid, rect))
        obj->SetControlItem(std::move(item));
    return obj;
}
