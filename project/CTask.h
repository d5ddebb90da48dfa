#pragma once

#include <QString>
#include <QtGlobal>

class Document;

// One edit that a task list can perform, reverse and perform again. The
// document passed in is the owner of the task list: the page document for
// page tasks, the project document for project tasks.
class CTask
{
public:
    virtual ~CTask() = default;
    // Performs the edit (first time and redo).
    virtual void Do(Document* document) = 0;
    virtual void Undo(Document* document) = 0;
    // True when performing the task would change nothing.
    virtual bool IsEmpty(Document* document) = 0;
    virtual QString GetName() const = 0;
    virtual bool CanRedo() const { return true; }
    virtual bool CanUndo() const { return true; }
    // The object whose event texts (conditions, action lines) the task keeps
    // as they were, 0 for none: a rename that rewrites those texts leaves
    // such a task nothing to find again.
    virtual quint32 KeptEventTextsOf() const { return 0; }
};

// A task on a page document; it finds its objects again by id.
class CPageTask : public CTask
{
};

class CDocProject;

// A task on the project document and its page items.
class CProjectTask : public CTask
{
public:
    explicit CProjectTask(CDocProject* project = nullptr) : m_pProject(project) {}

protected:
    CDocProject* m_pProject;
};

class CDocPage;

// Sets a property by name on an object found by id: a page object of
// `page`, or the object of a project item when `page` is null. The Object
// Editor's Properties page is one; the standard one sets the property
// through the object's own description.
class ObjectPropertySetter
{
public:
    virtual ~ObjectPropertySetter() = default;
    virtual bool SetObjectProperty(CDocProject* project, CDocPage* page, quint32 id, const QString& property,
                                   const QString& value) = 0;
    static ObjectPropertySetter& standard();
};

// One property set by name from an old to a new text: what the page and
// project property tasks both record and apply.
struct PropertyChange {
    PropertyChange(ObjectPropertySetter* setter, quint32 id, const QString& property, const QString& newValue,
                   const QString& oldValue);
    // Sets the new text (or the old one for undo) on the page or project item.
    void Apply(CDocProject* project, CDocPage* page, bool undo) const;
    // Nothing changes when the texts are equal; a change of case is a change.
    bool IsEmpty() const { return m_strNew == m_strOld; }

    ObjectPropertySetter* m_pSetter;
    quint32 m_nId;
    QString m_strProperty;
    QString m_strNew;
    QString m_strOld;
    QString m_strName; // the Edit menu's task name
};
