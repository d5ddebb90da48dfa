#pragma once

// String-table ids of the publishing messages shared by both programs.
// Their texts are in publishing/resources/strings.txt.
namespace PublishingStrings {

enum Id : int {
    IDS_CONFIRM_CANCEL_DISTRIBUTION = 503,
    IDS_NEW_SOURCE_DIRECTORY = 529,
    IDS_FILE_MODIFIED = 530,
    IDS_COPY_FILE_CAPTION = 531,
    IDS_FTP_ERROR_CODE = 620,
    IDS_INVALID_URL = 621,
    IDS_CREATE_DIRECTORY = 649,
};

// Adds the table to the program's strings once; later calls do nothing, so
// a program may give any of these ids its own text after the first call.
void load();

}
