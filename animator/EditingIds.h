#pragma once

// String ids of the effect dialogs and the property sheets.
enum AnimatorEditingStringId : int {
    IDS_TIMELINE_EVENTS_BEYOND = 538,
    IDS_CAPTION_AUDIO = 568,
    IDS_CAPTION_GRAPHIC = 569,
    IDS_CAPTION_IMAGESTRIP = 570,
    IDS_CAPTION_STAGE = 572,
    IDS_CAPTION_TEXT = 574,
    IDS_COULD_NOT_OPEN_FILE = 651,
    IDS_FRAMES_OUT_OF_RANGE = 652,
    IDS_OBJECTS_EXCEED_FRAMES = 655,
    IDS_TRANSPARENT_SAME_COLOR = 661,
    IDS_TARGET_NOT_FOUND = 666,
    IDS_FONT_FIRST = 10000, // ... 10004, the fonts a text may use
    IDS_TOTAL_TIME = 12178,
    IDS_TIP_GOTO_FRAME = 12179,
    IDS_TIP_URL = 12181,
    IDS_TIP_PIVRA_EVENT = 12182,
    IDS_TIP_PLAY_AUDIO = 12183,
    IDS_TIP_NAMED_FRAME = 12186,
    IDS_TIP_SUFFIX = 12190,
    IDS_TIP_NONE = 12192,
    IDS_AUDIO_SIZE = 12194,
    IDS_AUDIO_NOT_LOADED = 12195,
    IDS_COLOR_TEXT_INVALID = 12196,
};

// The edit-existing items the Insert popups list: the first id of each
// kind's range is its Insert command.
enum AnimatorEffectItem : int {
    ID_EFFECT_ITEMS_FIRST = 34001,
    ID_EFFECT_ITEMS_LAST = 34599,
    ID_PATH_ITEMS_FIRST = 34303,
    ID_PATH_ITEMS_LAST = 34399,
};
