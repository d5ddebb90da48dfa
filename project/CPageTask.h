#pragma once

#include "container/CScriptObjStd.h"
#include "project/CTask.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

class CDrawObjList;

// The creation of one object, recorded after the object exists: the first
// Do only arms the task; Undo keeps the object's image and deletes it, a
// later Do pastes it back with its id.
class CPageTaskCreateObj : public CPageTask
{
public:
    explicit CPageTaskCreateObj(quint32 id);
    void Do(Document* document) override;
    void Undo(Document* document) override;
    bool IsEmpty(Document*) override { return false; }
    QString GetName() const override { return m_strName; }

private:
    QString m_strName;
    quint32 m_nId;
    QByteArray m_image;
    bool m_bFirstRun = true;
};

// The deletion of the selected objects, by their ids in selection order.
class CPageTaskDeleteObj : public CPageTask
{
public:
    explicit CPageTaskDeleteObj(const CDrawObjList& selection);
    void Do(Document* document) override;
    void Undo(Document* document) override;
    bool IsEmpty(Document*) override { return false; }
    QString GetName() const override { return m_strName; }

private:
    QString m_strName;
    QList<quint32> m_ids;
    QByteArray m_image;
};

// One object from an old rectangle to a new one.
class CPageTaskRectObj : public CPageTask
{
public:
    void Do(Document* document) override;
    void Undo(Document* document) override;
    // Empty when the old rectangle is empty (never placed) or equal to the new one.
    bool IsEmpty(Document*) override;
    QString GetName() const override { return m_strName; }

protected:
    CPageTaskRectObj(int nameId, quint32 id, const PageRect& oldRect, const PageRect& newRect);
    quint32 m_nId;
    PageRect m_old;
    PageRect m_new;
    QString m_strName;
};

class CPageTaskMoveObj : public CPageTaskRectObj
{
public:
    CPageTaskMoveObj(quint32 id, const PageRect& oldRect, const PageRect& newRect);
};

class CPageTaskResizeObj : public CPageTaskRectObj
{
public:
    CPageTaskResizeObj(quint32 id, const PageRect& oldRect, const PageRect& newRect);
};

// Several objects moved together: each edge of each object moves as the
// same edge of the bounding rectangle did.
class CPageTaskMoveMultipleObj : public CPageTask
{
public:
    CPageTaskMoveMultipleObj(const QList<quint32>& ids, const PageRect& oldBounds, const PageRect& newBounds);
    void Do(Document* document) override;
    void Undo(Document* document) override;
    bool IsEmpty(Document*) override { return false; }
    QString GetName() const override { return m_strName; }

private:
    void shift(Document* document, const PageRect& from, const PageRect& to);
    QList<quint32> m_ids;
    PageRect m_old;
    PageRect m_new;
    QString m_strName;
};

// One object's part of an alignment.
class CAlignObjData
{
public:
    CAlignObjData(quint32 id, const PageRect& oldRect, const PageRect& newRect) : m_nId(id), m_old(oldRect), m_new(newRect) {}
    quint32 m_nId;
    PageRect m_old;
    PageRect m_new;
};

// An alignment, sizing or centring of several objects; owns its records.
class CPageTaskAlignObj : public CPageTask
{
public:
    explicit CPageTaskAlignObj(const QList<CAlignObjData*>& records);
    ~CPageTaskAlignObj() override;
    void Do(Document* document) override;
    void Undo(Document* document) override;
    bool IsEmpty(Document*) override { return false; }
    QString GetName() const override { return m_strName; }
    const QList<CAlignObjData*>& records() const { return m_records; }

private:
    QList<CAlignObjData*> m_records;
    QString m_strName;
};

// A property of a page object set by name.
class CPageTaskSetProperty : public CPageTask
{
public:
    CPageTaskSetProperty(ObjectPropertySetter* setter, quint32 id, const QString& property, const QString& newValue,
                         const QString& oldValue);
    void Do(Document* document) override;
    void Undo(Document* document) override;
    bool IsEmpty(Document*) override { return m_change.IsEmpty(); }
    QString GetName() const override { return m_change.m_strName; }

private:
    PropertyChange m_change;
};

// Installs one branch's to-do list in an object (the To Do page is one).
class ToDoListApplier
{
public:
    virtual ~ToDoListApplier() = default;
    virtual void ApplyToDoList(CDocPage* page, quint32 id, const QString& event, const QString& condition, bool thenList,
                               const QStringList& list, int row) = 0;
};

// A change of the actions of one branch (Then or Else) of one condition of
// one event. The lists are kept in their stored line form.
class CPageTaskToDoList : public CPageTask
{
public:
    CPageTaskToDoList(ToDoListApplier* applier, quint32 id, const QString& event, const QString& condition, bool thenList,
                      const QStringList& newList, int rowAfter, const QStringList& oldList, int rowBefore,
                      const QString& name);
    void Do(Document* document) override;
    void Undo(Document* document) override;
    bool IsEmpty(Document*) override { return m_newList == m_oldList; }
    QString GetName() const override { return m_strName; }
    quint32 KeptEventTextsOf() const override { return m_nId; }

private:
    ToDoListApplier* m_pApplier;
    quint32 m_nId;
    int m_nRowAfter;
    int m_nRowBefore;
    QString m_strEvent;
    QString m_strCondition;
    bool m_bThen;
    QStringList m_newList;
    QStringList m_oldList;
    QString m_strName;
};
