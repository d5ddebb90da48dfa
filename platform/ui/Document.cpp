/*
 * Links documents with their views from both ends and carries a document through new, open, save
 * and close. Adding, removing and destroying keep the document's view list and each view's back
 * pointer in step. Closing ends in the document's deletion, by its template if it has one and by
 * itself otherwise.
 */
#include "platform/ui/Document.h"

#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/KesWinApp.h"

Document::Document() = default;

Document::~Document()
{
    // Views may outlive the document; with the pointer cleared, a view's destructor does not call
    // back into it.
    for (View* v : m_views)
        v->setDocument(nullptr);
}

void Document::SetTitle(const QString& title)
{
    m_title = title;
    if (m_frame)
        m_frame->setWindowTitle(title);
}

void Document::SetPathName(const QString& path, bool addToRecentFiles)
{
    m_pathName = path;
    SetTitle(KesString(path).GetFileName());
    if (addToRecentFiles && KesWinApp::instance())
        KesWinApp::instance()->AddToRecentFileList(path);
}

void Document::AddView(View* view)
{
    if (!m_views.contains(view)) {
        m_views.append(view);
        view->setDocument(this);
    }
}

void Document::RemoveView(View* view)
{
    m_views.removeAll(view);
    // A view that has since been added to another document keeps its pointer to that one.
    if (view->GetDocument() == this)
        view->setDocument(nullptr);
}

void Document::UpdateAllViews(View* sender, int hint, void* object)
{
    const QList<View*> views = m_views; // a view may go away while it updates
    for (View* v : views)
        if (v != sender && m_views.contains(v))
            v->OnUpdate(sender, hint, object);
}

bool Document::OnNewDocument()
{
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const QString&)
{
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const QString&)
{
    SetModifiedFlag(false);
    return true;
}

void Document::OnCloseDocument()
{
    // Set before the frame closes, because code run by the close may ask isClosing().
    m_closing = true;
    if (m_frame) {
        QWidget* f = m_frame;
        // Cleared first, so that anything the close calls finds no frame here to close again.
        m_frame = nullptr;
        f->close();
        f->deleteLater();
    }
    // Either branch deletes this object, so nothing may touch a member afterwards.
    if (m_template)
        m_template->RemoveDocument(this); // deletes us
    else
        delete this;
}

bool Document::SaveModified()
{
    if (!IsModified())
        return true;
    const QString name = m_title.isEmpty() ? QStringLiteral("Untitled") : m_title;
    switch (Messages::boxText(StringTable::format(QStringLiteral("Save changes to %1?"), name),
                              MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL: return false;
    // Yes passes on the result of the save, so a failed save refuses just as Cancel does. No lets
    // the caller go on and leaves the modified flag set.
    case IDYES: return DoFileSave();
    default: return true;
    }
}

bool Document::CanCloseFrame(QWidget*) { return SaveModified(); }

bool Document::DoFileSave()
{
    if (m_pathName.isEmpty())
        return false;
    return OnSaveDocument(m_pathName);
}

View::~View()
{
    if (m_document)
        m_document->RemoveView(this);
}
