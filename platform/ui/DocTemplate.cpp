/*
 * Creates documents of one kind, owns them in a list and runs the sequence that opens one: create
 * and register, make the frame, load, name, then update the views. A document belongs to the
 * template from its registration until RemoveDocument or the template's destructor deletes it.
 */
#include "platform/ui/DocTemplate.h"

#include "platform/KesString.h"
#include "platform/ui/Document.h"

#include <QStringList>
#include <QWidget>

DocTemplate::DocTemplate(int resourceId, const QString& docString, DocumentFactory documents, FrameFactory frames)
    : m_resourceId(resourceId), m_fields(docString.split(QLatin1Char('\n'))), m_factory(std::move(documents)),
      m_frames(std::move(frames))
{
}

DocTemplate::~DocTemplate()
{
    // The list is emptied and each back pointer cleared before the delete, so no document's
    // destructor reaches a template that is going away.
    const QList<Document*> docs = m_documents;
    m_documents.clear();
    for (Document* d : docs) {
        d->setDocTemplate(nullptr);
        delete d;
    }
}

QString DocTemplate::GetDocString(DocStringIndex index) const { return m_fields.value(int(index)); }

Document* DocTemplate::CreateNewDocument()
{
    Document* doc = m_factory ? m_factory() : nullptr;
    if (doc)
        AddDocument(doc);
    return doc;
}

QWidget* DocTemplate::CreateNewFrame(Document* doc) { return m_frames ? m_frames(doc) : nullptr; }

void DocTemplate::InitialUpdateFrame(QWidget* frame, Document* doc, bool makeVisible)
{
    for (View* v : doc->views())
        v->OnInitialUpdate();
    if (frame && makeVisible)
        frame->show();
}

Document* DocTemplate::OpenDocumentFile(const QString& path, bool makeVisible)
{
    Document* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    // The frame comes before the load, so its views already exist while the document reads its
    // data.
    QWidget* frame = makeVisible ? CreateNewFrame(doc) : nullptr;
    const bool ok = path.isEmpty() ? doc->OnNewDocument() : doc->OnOpenDocument(path);
    if (!ok) {
        if (frame) {
            frame->close();
            // The frame goes later through the event loop, after the document; the document's
            // destructor has by then cleared the pointers of its registered views.
            frame->deleteLater();
        }
        RemoveDocument(doc);
        return nullptr;
    }
    if (!path.isEmpty())
        doc->SetPathName(path);
    else if (doc->GetTitle().isEmpty())
        doc->SetTitle(GetDocString(docName));
    // Runs without a frame too, so that views attached to the document get their first update.
    if (frame || makeVisible)
        InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

void DocTemplate::AddDocument(Document* doc)
{
    if (!m_documents.contains(doc)) {
        m_documents.append(doc);
        doc->setDocTemplate(this);
    }
}

void DocTemplate::RemoveDocument(Document* doc)
{
    // A document that is not in the list is left alone, not deleted.
    if (!m_documents.removeAll(doc))
        return;
    doc->setDocTemplate(nullptr);
    delete doc;
}

bool DocTemplate::SaveAllModified()
{
    // Saving may close documents, so the loop runs over a copy and skips those no longer
    // registered.
    const QList<Document*> docs = m_documents;
    for (Document* d : docs)
        if (m_documents.contains(d) && !d->SaveModified())
            return false;
    return true;
}

void DocTemplate::CloseAllDocuments()
{
    // Ends only because OnCloseDocument takes the document off the list; an override has to do so
    // as well.
    while (!m_documents.isEmpty())
        m_documents.last()->OnCloseDocument();
}

bool DocTemplate::MatchesFile(const QString& path) const
{
    QString ext = GetDocString(filterExt);
    // ".txt" and "txt" both match a.TXT; an empty field matches no file.
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return !ext.isEmpty() && KesString(path).GetExt().compare(ext, Qt::CaseInsensitive) == 0;
}
