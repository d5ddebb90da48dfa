/*
 * Fills the string table with English texts for the frame export's messages. An id counts as
 * missing when its text is empty, so texts already in the table stay and a repeated call adds
 * nothing new.
 */
#include "animoutput/ExportStrings.h"

#include "platform/StringTable.h"

namespace ExportStrings {

void ensure()
{
    auto addMissing = [](int id, const char* text) {
        if (StringTable::text(id).isEmpty())
            StringTable::add(id, QString::fromLatin1(text));
    };
    addMissing(IDS_EXPORT_FILE_EXISTS, "File %1 exists.  Overwrite?");
    addMissing(IDS_EXPORT_FILE_EXISTS_DLG, "File %1 exists.  Overwrite?");
    addMissing(IDS_EXPORT_AVI_FAILED, "Could not create avi file");
    addMissing(IDS_EXPORT_FRAMES_FAILED, "%1 of the frames could not be exported.");
    addMissing(IDS_EXPORT_FAILED, "The export could not write %1.\n%2");
    addMissing(IDS_EXPORT_RANGE, "Nothing was exported: the animation has frames 1 to %1, and the range asked for was %2.");
}

}
