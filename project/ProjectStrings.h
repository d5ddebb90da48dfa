#pragma once

// String-table ids of the project document model's messages and names.
// Their texts are in project/resources/strings.txt.
namespace ProjectStrings {

enum Id : int {
    IDS_BACKGROUNDS = 325,
    IDS_PROJECT_FOLDERS_MISSING = 608,
    IDS_BACKGROUND_NOT_OPENED = 612,
    IDS_PAGE_NOT_OPENED = 613,
    IDS_RELOCATION_FAILED = 617,
    IDS_APPLICATION = 11127,
    IDS_START_WINDOW = 11128,
    IDS_START_PAGE = 11129,
    IDS_PAGE = 11131,
    IDS_OLD_UNSUPPORTED_FORMAT = 11190,
    IDS_CONFIRM_FORMAT_UPGRADE = 11191,
    IDS_FAILED_TO_OPEN_DOC = 11192,
    IDS_FAILED_TO_SAVE_DOC = 11193,
    IDS_APP_TITLE = 57344,
};

// Adds the table to the program's strings; safe to call more than once.
void load();

}
