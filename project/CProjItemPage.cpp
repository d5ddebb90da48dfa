/*
 * Holds a page's stored properties in plain members and moves them to and from the page's own
 * storage under the page root. Loading fills m_propSet from the section and then copies its values
 * to the members; saving copies the members back first, so an edit to a member reaches the file
 * only through SerializeItem. The link to the background page is kept as an id and looked up in
 * the id map on each request.
 */
#include "project/CProjItemPage.h"

#include "project/CDrawPage.h"

#include "project/CProjectStorage.h"

CProjItemPage::CProjItemPage(quint32 id) : CProjItem(KindPage)
{
    // Registers the page in the id map at once, so it can be found by id before a folder holds it.
    SetId(id);
    const QSize screen = CPropSet::screenSize();
    m_nWidth = screen.width();
    m_nHeight = screen.height();
    // The page's own object takes an id of its own on every construction, loads included.
    m_nPageObjectId = NextProjectId();
    SetStyleBits(Style1, false);
}

CProjItemPage::~CProjItemPage() = default;

CDrawPage* CProjItemPage::GetRefObject()
{
    // The object takes the id that m_nPageObjectId has at the first call. Callers get the same
    // pointer each time and must not delete it, since the item owns it.
    if (!m_pRefObject) {
        m_pRefObject = std::make_unique<CDrawPage>(m_nPageObjectId);
        m_pRefObject->SetPageItem(this);
    }
    return m_pRefObject.get();
}

QString CProjItemPage::GetBackgroundName() const
{
    if (m_nBackgroundId == 0)
        return QString(QLatin1String(""));
    CProjItem* item = FindById(m_nBackgroundId);
    // An id whose item has left the map gives the same empty name as id 0.
    return item ? item->GetName() : QString(QLatin1String(""));
}

void CProjItemPage::SetBackgroundByName(const QString& name)
{
    CProjItem* item = FindByName(name);
    // Keeping the id instead of the name lets the link survive a later renaming of the background.
    m_nBackgroundId = item ? item->GetId() : 0;
}

void CProjItemPage::SetDocument(CDocPage* doc)
{
    m_pDocument = doc;
    SetStyleBits(Style1, doc != nullptr);
}

CProjItem* CProjItemPage::CreateChild(quint32, CProjectStorage&, bool) { return nullptr; }

bool CProjItemPage::SerializeItem(CProjectStorage& storage, bool loading)
{
    StoragePtr own = CProjectStorage::OpenItemStorage(GetId(), storage.pageRoot().get(), !loading);
    // Without a storage, a load succeeds and keeps the constructor's values, such as the screen
    // size, while a save fails.
    if (!own)
        return loading;
    if (loading) {
        SerializeSection(storage, true, m_propSet, own.get());
        QList<quint32> ids;
        if (m_propSet.ReadChildIds(ids))
            m_objectIds = ids;
        m_backgroundColor = m_propSet.GetBackgroundColor();
        m_nDrawStyle = int(m_propSet.GetDrawstyle());
        m_strFileName = m_propSet.GetFileName();
        m_nPreserveState = int(m_propSet.GetPreserveState());
        m_nDragDropTarget = int(m_propSet.GetDragDropTarget());
        m_nCursorName = int(m_propSet.GetCursorName());
        m_nEnabled = int(m_propSet.GetEnabled());
        m_bBackground = int(m_propSet.GetBackground());
        m_nBackgroundId = m_propSet.GetBackgroundID();
        m_nWidth = int(m_propSet.GetWidth());
        m_nHeight = int(m_propSet.GetHeight());
        QStringList lines;
        if (m_propSet.GetToDoList(lines))
            m_toDoList = lines;
        m_thumbnail = m_propSet.GetThumbnail();
        // The list is shared with the to-do text above, which must not carry over into the notes.
        lines.clear();
        if (m_propSet.GetNotesArray(lines))
            m_notes = lines;
        return true;
    }
    m_propSet.SetEmptyPageArrayOfObjectNames();
    m_propSet.SetBackgroundColor(m_backgroundColor);
    m_propSet.SetDrawstyle(quint32(m_nDrawStyle));
    m_propSet.SetFileName(m_strFileName);
    m_propSet.SetPreserveState(quint32(m_nPreserveState));
    m_propSet.SetDragDropTarget(quint32(m_nDragDropTarget));
    m_propSet.SetCursorName(quint32(m_nCursorName));
    m_propSet.SetEnabled(quint32(m_nEnabled));
    m_propSet.SetBackground(quint32(m_bBackground));
    m_propSet.SetBackgroundID(m_nBackgroundId);
    m_propSet.SetWidth(quint32(m_nWidth));
    m_propSet.SetHeight(quint32(m_nHeight));
    // A page has no child items; its child ids name the object storages inside the page's storage.
    m_propSet.WriteChildIds(m_objectIds);
    m_propSet.SetToDoList(m_toDoList);
    m_propSet.SetThumbnail(m_thumbnail);
    m_propSet.SetNotesArray(m_notes);
    // Must come last: it writes m_propSet, so a value set after it would miss this save.
    return SerializeSection(storage, false, m_propSet, own.get());
}
