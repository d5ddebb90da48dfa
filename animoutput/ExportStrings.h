#pragma once

// Messages of the frame export and its dialogs.
enum ExportStringId : int {
    IDS_EXPORT_FILE_EXISTS = 523,     // "File %1 exists.  Overwrite?"
    IDS_EXPORT_FILE_EXISTS_DLG = 528, // the dialog's question
    IDS_EXPORT_AVI_FAILED = 29040,    // "Could not create avi file"
    IDS_EXPORT_FRAMES_FAILED = 29041, // frames that could not be written
    IDS_EXPORT_FAILED = 29042,        // the output could not be written
    IDS_EXPORT_RANGE = 9250,          // a range the animation does not have
};

namespace ExportStrings {
// Adds the texts to the string table unless the program's table has them.
void ensure();
}
