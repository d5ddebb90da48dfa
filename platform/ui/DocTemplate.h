#pragma once

#include <QList>
#include <QString>

#include <functional>

class Document;
class QWidget;
class View;

// Creates documents of one kind with their frames and views, and keeps the
// open ones. The document string has the framework's seven fields.
class DocTemplate
{
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    using DocumentFactory = std::function<Document*()>;
    // Makes the frame with its views for a document, or null to keep it without one.
    using FrameFactory = std::function<QWidget*(Document*)>;

    DocTemplate(int resourceId, const QString& docString, DocumentFactory documents, FrameFactory frames = {});
    virtual ~DocTemplate();

    int resourceId() const { return m_resourceId; }
    // One field of the document string; empty when absent.
    QString GetDocString(DocStringIndex index) const;

    // An empty path makes a new document; otherwise the file is opened.
    // With makeVisible false no frame is created (the document lives hidden).
    virtual Document* OpenDocumentFile(const QString& path, bool makeVisible = true);
    // A new document registered with the template, before OnNewDocument.
    virtual Document* CreateNewDocument();
    // Makes a frame (and its views) for an existing document.
    virtual QWidget* CreateNewFrame(Document* doc);
    // Called once the frame exists, before the first view update.
    virtual void InitialUpdateFrame(QWidget* frame, Document* doc, bool makeVisible = true);

    void AddDocument(Document* doc);
    // Forgets and deletes the document.
    void RemoveDocument(Document* doc);
    const QList<Document*>& documents() const { return m_documents; }

    // Asks every modified document to save; false as soon as one refuses.
    bool SaveAllModified();
    // Closes every document without asking.
    void CloseAllDocuments();
    // Whether the file extension belongs to this template.
    bool MatchesFile(const QString& path) const;

private:
    int m_resourceId;
    QStringList m_fields;
    DocumentFactory m_factory;
    FrameFactory m_frames;
    QList<Document*> m_documents;
};
