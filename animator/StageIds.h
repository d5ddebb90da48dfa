#pragma once

// The stage's context menus, commands and texts.
enum StageResourceId : int {
    IDR_MENU_STAGE = 158,      // Animation..., Events..., Properties..., Paste
    IDR_MENU_OBJECT = 159,     // Cut, Copy, Paste, Delete, Events..., Properties...
    IDR_MENU_PATH_POINT = 181, // Add Point, Delete Point
    IDR_MENU_POLYLINE = 182,   // Add Point, End Polyline
};

enum StageCommand : int {
    ID_ALIGN_LEFT = 32786,
    ID_ALIGN_TOP = 32787,
    ID_CENTER_HORIZONTALLY = 32788,
    ID_CENTER_VERTICALLY = 32789,
    ID_ALIGN_RIGHT = 32790,
    ID_ALIGN_BOTTOM = 32799,
    ID_MOVE_FORWARD = 32874,
    ID_MOVE_BACKWARD = 32875,
    ID_SAME_WIDTH = 32878,
    ID_SAME_HEIGHT = 32879,
    ID_SAME_SIZE = 32880,
    ID_SEND_TO_FRONT = 32894,
    ID_SEND_TO_BACK = 32895,
    ID_PATH_EFFECT_FIRST = 34303,
    ID_PATH_EFFECT_LAST = 34399,
    ID_PATH_DELETE_POINT = 34548,
    ID_PATH_ADD_POINT = 34549,
    ID_POLYLINE_END = 34550,
    ID_POLYLINE_ADD_POINT = 34551,
};

enum StageStringId : int {
    IDS_PATH_POLYLINE_CAPTION = 560,
    IDS_PATH_FREEHAND_CAPTION = 561,
    IDS_PATH_ELLIPSE_CAPTION = 562,
    IDS_PATH_FREEHAND_PROMPT = 57671,
    IDS_PATH_POLYLINE_PROMPT = 57672,
    IDS_PATH_ELLIPSE_PROMPT = 57673,
    IDS_IDLE_PROMPT = 57345,
    IDS_FRAMES_OUT_OF_RANGE = 652,
};
