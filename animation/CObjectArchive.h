#pragma once

#include "animation/CPropRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

class CAnimObject;
class CObjectList;

// The object copy format, shared by the clipboard and the undo tasks that
// delete and restore objects: a count, then per object its id, class id, and
// its block of the animation text (header "name class lines", then one
// "id value" line per class property, event and effect record, each ending
// with CR LF) followed by a zero byte. Integers are 32-bit little-endian.
class CObjectArchive
{
public:
    struct Entry
    {
        int objectId = -1;
        int classId = -1;
        QString name;
        CPropRecordArray records; // class properties, then events, then effects
    };

    // The objects of the list in order; the stage and path objects are left out.
    static QByteArray Write(const CObjectList& objects);
    // False when the data ends early; the entries read until then are kept.
    static bool Read(const QByteArray& data, QList<Entry>& entries);

    // One object's block of the animation text.
    static QString WriteObjectBlock(const CAnimObject& object);
    // "id value" lines; empty values are left out except the texts that are
    // always written (a text object's text, the applet text).
    static int AppendRecordLines(QString& text, const CPropRecordArray& records);
    static bool ParseObjectHeader(const QString& line, QString& name, int& classId, int& lineCount);
    static bool ParsePropertyLine(CPropRecord& record, const QString& line);
};
