#pragma once

#include "project/CToDoItem.h"

#include <QList>
#include <QString>
#include <QStringList>

class CAppletDataWriter;
class CDocPage;

// An ordered list of actions; owns its items.
class CToDoList : public QList<CToDoItem*>
{
public:
    CToDoList() = default;
    CToDoList(const CToDoList& other) : QList<CToDoItem*>() { CopyFrom(other); }
    CToDoList& operator=(const CToDoList&) = delete;
    ~CToDoList() { DeleteAll(); }

    void DeleteAll();
    // Appends an item read from its stored, display and class id lines.
    void AddStored(const QString& stored, const QString& display, const QString& classId);
    // Appends a new enabled action; its value is checked and normalised.
    void AddAction(const QString& object, const QString& member, const QString& value, const QString& classId);
    // Without a writer: three lines per item. With one: the applet line of every enabled item.
    void Write(QStringList& lines, CAppletDataWriter* writer) const;
    void CopyFrom(const CToDoList& other);
    bool Equals(const CToDoList& other) const;
    void Refresh(CDocPage* page);
    // Renames, or (when not renaming) removes every item that refers to `oldName`.
    bool ReplaceName(bool rename, const QString& oldName, const QString& newName);
    bool References(const QString& name) const;
    bool CopyContentFiles(const QString& sourceProjectPath);
    int CountEnabled() const;
};

// The text the deletion of a referenced thing passes as its new name.
inline QString DeleteMarker() { return QStringLiteral("~delete~"); }
