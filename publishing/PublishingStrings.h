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
    IDS_FOLDER_CLIMBS_UP = 692,
    IDS_VUX_ITEMS_LEFT_OUT = 693,
    IDS_LOG_LEADS_OUT = 9350,
    // The wizard, the server list and the web choice.
    IDS_DISTRIBUTION_DESTINATION = 500,
    IDS_REMOVE_PROCEDURE = 516,
    IDS_DELETE_SERVER = 532,
    IDS_NEW_SERVER_CAPTION = 533,
    IDS_NEW_SERVER_PROMPT = 534,
    IDS_RENAME_SERVER_CAPTION = 535,
    IDS_RENAME_SERVER_PROMPT = 536,
    IDS_SAVE_SERVER_CHANGES = 537,
    IDS_NEW_WEB_CAPTION = 546,
    IDS_NEW_WEB_PROMPT = 547,
    IDS_PROCEDURE_CHANGED = 632,
    IDS_SERVER_NAME_NOT_UNIQUE = 650,
    // Not 654, which the animator's Java build messages hold in the same process.
    IDS_WEB_EXISTS = 9351,
    IDS_WEB_NAME_INVALID = 690,
    IDS_WEB_SERVER_MAINTENANCE = 850,
    IDS_WEB_ADDRESS_LABEL = 851,
    IDS_WEB_LABEL = 852,
    IDS_WEB_SERVER_LABEL = 853,
};

// Adds the table to the program's strings once; later calls do nothing, so
// a program may give any of these ids its own text after the first call.
void load();

}
