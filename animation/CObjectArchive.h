#pragma once

#include "animation/CPropRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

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

    // Gives a freshly created object its stored records. Its frame range is
    // set first: an object whose first frame changes while its span stays
    // moves its effects along, which would shift the stored effects of a
    // one-frame object (a fresh object's range is empty too).
    static void ApplyRecords(CAnimObject& object, const CPropRecordArray& records);

    // The objects of the list in order; the stage and path objects are left out.
    static QByteArray Write(const CObjectList& objects);
    // False when the data ends early; the entries read until then are kept.
    static bool Read(const QByteArray& data, QList<Entry>& entries);

    // One object's block of the animation text; the Java generator's text
    // (`javaOutput`) gives image strips the graphic's class id.
    static QString WriteObjectBlock(const CAnimObject& object, bool javaOutput = false);
    // "id value" lines; empty values are left out except the texts that are
    // always written (a text object's text, the applet text). Returns the
    // number of lines appended.
    static int AppendRecordLines(QString& text, const CPropRecordArray& records);
    // A value as it may stand on one line: a line break inside it would end
    // the line early and shift every later line of the block, so each one
    // becomes a blank.
    static QString LineValue(const QString& value);
    // The lines of a text without their ends: CR LF or LF; empty lines are
    // left out.
    static QStringList SplitLines(const QString& text);
    // "name classId lineCount"; false unless exactly these three fields.
    static bool ParseObjectHeader(const QString& line, QString& name, int& classId, int& lineCount);
    // "id value": the id is the leading decimal number (blanks before it
    // skipped) and must not be 0; the value is the rest after the one blank
    // that separates it, kept exactly, so values beginning or ending with
    // blanks read back as written.
    static bool ParsePropertyLine(CPropRecord& record, const QString& line);
};
