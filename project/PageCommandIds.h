#pragma once

// Command ids of the project list's page commands and of the page editing
// commands, and the strings they use (texts in resources/strings.txt).
namespace PageCommand {
enum : int {
    ID_PROJECT_OPEN_ITEM = 33127,
    ID_PROJECT_MOVE_UP = 32863,
    ID_PROJECT_MOVE_DOWN = 32864,

    ID_ALIGN_LEFT = 32786,
    ID_ALIGN_TOP = 32787,
    ID_ALIGN_RIGHT = 32790,
    ID_ALIGN_BOTTOM = 32799,
    ID_CENTER_HORIZONTALLY = 32788,
    ID_CENTER_VERTICALLY = 32789,
    ID_SAME_WIDTH = 32878,
    ID_SAME_HEIGHT = 32879,
    ID_SAME_SIZE = 32880,
    ID_MOVE_FORWARD = 32874,
    ID_MOVE_BACKWARD = 32875,
    ID_BRING_TO_FRONT = 32894,
    ID_SEND_TO_BACK = 32895,
    ID_SHOW_OBJECTS = 33101,
    ID_FAMILY_NAME = 33199,
};
}

namespace PageCommandStrings {
enum : int {
    IDS_NO_ITEMS_SELECTED = 400,
    IDS_CONFIRM_DELETE_REFERENCES = 539,
    IDS_AUDIO_FOLDER = 1021,
    IDS_GRAPHICS_FOLDER = 1023,
    IDS_BACKGROUND = 11140,
};
}
