#pragma once

#include "platform/ui/CommandTarget.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class DocTemplate;
class View;

// A document of the document/view core: data with a title, a path, a
// modified flag and the views that show it. A document may exist without any
// frame or view (opened hidden, only to be worked on).
class Document : public CommandTarget
{
public:
    Document();
    ~Document() override;

    QString GetTitle() const { return m_title; }
    // The frame's caption follows the title, as it does when the path is set.
    virtual void SetTitle(const QString& title);
    QString GetPathName() const { return m_pathName; }
    virtual void SetPathName(const QString& path, bool addToRecentFiles = true);

    bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    DocTemplate* GetDocTemplate() const { return m_template; }
    void setDocTemplate(DocTemplate* t) { m_template = t; }

    // The frame that shows this document, if any.
    QWidget* frame() const { return m_frame; }
    void setFrame(QWidget* frame) { m_frame = frame; }

    void AddView(View* view);
    void RemoveView(View* view);
    const QList<View*>& views() const { return m_views; }
    // Tells every view but `sender` what changed: a hint number and an optional object.
    void UpdateAllViews(View* sender, int hint = 0, void* object = nullptr);

    // Lifecycle hooks; false refuses.
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    virtual bool OnSaveDocument(const QString& path);
    // Closes frames and views and deletes the document (through its template).
    virtual void OnCloseDocument();
    // Asks whether to save changes when modified; false when the user cancels.
    virtual bool SaveModified();
    virtual bool CanCloseFrame(QWidget* frame);
    // Saves to the current path (or asks for one).
    virtual bool DoFileSave();

    // Set by OnCloseDocument so views and frames do not call back into a dying document.
    bool isClosing() const { return m_closing; }

protected:
    bool m_closing = false;

private:
    QString m_title;
    QString m_pathName;
    bool m_modified = false;
    DocTemplate* m_template = nullptr;
    QPointer<QWidget> m_frame;
    QList<View*> m_views;
};

// A view: one way of showing a document. Views in the programs are widgets
// that also derive from this class.
class View : public CommandTarget
{
public:
    ~View() override;
    Document* GetDocument() const { return m_document; }
    void setDocument(Document* doc) { m_document = doc; }

    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(View* sender, int hint, void* object) { Q_UNUSED(sender) Q_UNUSED(hint) Q_UNUSED(object) }
    // The widget of this view, if it is one.
    virtual QWidget* widget() { return nullptr; }

private:
    Document* m_document = nullptr;
};
