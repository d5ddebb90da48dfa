#pragma once

#include "animation/CEventAction.h"
#include "platform/gdi/GdiTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

class CAnimObject;

// What an object's property sheet shows and hands back: the object page's
// fields for the object's class, the stage's animation settings, and a
// working copy of the event actions. The object fills it before the sheet
// runs and turns it into records after OK.
struct CObjectSheetValues
{
    CObjectSheetValues() = default;
    CObjectSheetValues(const CObjectSheetValues&) = delete;
    CObjectSheetValues& operator=(const CObjectSheetValues&) = delete;

    int classId = 0;
    int startPage = 0; // 0 properties, 1 events, 2 animation (stage)
    int captionId = 0;
    QString mediaFolder;

    // every object but the stage
    QString name;
    int first = 0;
    int last = 0;
    QString file; // full path, empty for none (graphic, strip, audio, stage)
    // graphic
    bool tile = false;
    // image strip
    int cells = 1;
    int columns = 1;
    int rows = 1;
    int speed = 10;
    bool backward = false;
    // text
    QString fontText;
    COLORREF textColor = 0;
    COLORREF fillColor = 0xFFFFFF;
    bool transparent = false;
    QString text;
    // stage
    COLORREF color = 0xFFFFFF;
    int width = 400;
    int height = 400;
    int styleIndex = 1; // 0 clip, 1 tile, 2 center
    // the animation page (stage)
    int frameCount = 0;
    int frameRate = 0;
    bool loop = false;
    bool autostart = true;
    COLORREF appletColor = 0;
    COLORREF appletTextColor = 0;
    QString appletText;
    // Frames of timeline events the user agreed to drop with a shorter
    // animation; they go with the sheet's task, so Cancel and Undo keep them.
    QList<int> droppedEventFrames;

    // the events page's working copy
    CEventActionList events;

    // Files the sheet copied into the animation's folders; a cancelled
    // sheet removes them again.
    QStringList importedFiles;
};

// Runs an object's property sheet; the animator installs its sheets here.
class CObjectSheetRunner
{
public:
    virtual ~CObjectSheetRunner() = default;
    // True when the sheet ended with OK; `values` then holds the edit.
    virtual bool RunSheet(CAnimObject& object, CObjectSheetValues& values) = 0;
    static CObjectSheetRunner* current();
    static void install(CObjectSheetRunner* runner); // not owned; null removes it
};

// The property edit shared by every object class: the values for the
// sheet, the sheet, the effects fitted to a changed range, a scratch object
// given the old records and then the edit, and one property-set task.
class CObjectPropertyEdit
{
public:
    static bool Edit(CAnimObject& object, int startPage, bool recordTask);
    static void FillValues(CAnimObject& object, CObjectSheetValues& values);
    // The records that carry the sheet's fields for the object's class, in
    // the order the class applies them.
    static void EditedRecords(const CObjectSheetValues& values, class CPropRecordArray& records);
    // Copies every action of `from` into `to`, which is emptied first.
    static void CopyActions(const CEventActionList& from, CEventActionList& to);
    // Removes the files a cancelled sheet copied.
    static void RemoveImported(const CObjectSheetValues& values);
    // Points the other objects' layer changes that name `oldName` at `newName`.
    static void RetargetLayerChanges(class CDocAnimator& document, const CAnimObject& renamed, const QString& oldName,
                                     const QString& newName, bool recordTask);
};
