/*
 * Gives typed access to the properties of a window section, which declares no data fields of its
 * own: each getter and setter goes through the inherited property calls under one of the ids
 * below. The two halves of a pair use the same id and the same type. A new property needs such a
 * pair, a name in SetNames and a starting value in the constructor.
 */
#pragma once

#include "project/CItemPropSet.h"

// The section of a folder of pages ("window"); its children are the pages.
// Folder type 0 is the folder of ordinary pages, 1 that of background pages.
class CWindowPropSet : public CItemPropSet {
public:
    // The ids run without a gap from 512 to 521; a new one must not reuse a number, since two
    // properties would then share one value.
    static constexpr quint32 PID_WINDOW_HEIGHT = 512;
    static constexpr quint32 PID_WINDOW_ICON_FILENAME = 513;
    static constexpr quint32 PID_WINDOW_STYLE = 514;
    static constexpr quint32 PID_WINDOW_TITLE = 515;
    static constexpr quint32 PID_WINDOW_WIDTH = 516;
    static constexpr quint32 PID_WINDOW_X = 517;
    static constexpr quint32 PID_WINDOW_Y = 518;
    static constexpr quint32 PID_FOLDER_TYPE = 519;
    static constexpr quint32 PID_CLIENT_WIDTH = 520;
    static constexpr quint32 PID_CLIENT_HEIGHT = 521;

    CWindowPropSet();
    ~CWindowPropSet() override;
    void SetNames() override;

    quint32 GetWindowHeight() const { return GetUInt(PID_WINDOW_HEIGHT); }
    void SetWindowHeight(quint32 v) { SetUInt(PID_WINDOW_HEIGHT, v); }
    QString GetWindowIconFilename() const { return GetString(PID_WINDOW_ICON_FILENAME); }
    void SetWindowIconFilename(const QString& v) { SetString(PID_WINDOW_ICON_FILENAME, v); }
    quint32 GetWindowStyle() const { return GetUInt(PID_WINDOW_STYLE); }
    void SetWindowStyle(quint32 v) { SetUInt(PID_WINDOW_STYLE, v); }
    QString GetWindowTitle() const { return GetString(PID_WINDOW_TITLE); }
    void SetWindowTitle(const QString& v) { SetString(PID_WINDOW_TITLE, v); }
    quint32 GetWindowWidth() const { return GetUInt(PID_WINDOW_WIDTH); }
    void SetWindowWidth(quint32 v) { SetUInt(PID_WINDOW_WIDTH, v); }
    quint32 GetWindowXCoord() const { return GetUInt(PID_WINDOW_X); }
    // Unsigned, so a negative coordinate wraps: -1 is passed on as 4294967295, and a reader has to
    // convert it back to a signed number.
    void SetWindowXCoord(quint32 v) { SetUInt(PID_WINDOW_X, v); }
    quint32 GetWindowYCoord() const { return GetUInt(PID_WINDOW_Y); }
    void SetWindowYCoord(quint32 v) { SetUInt(PID_WINDOW_Y, v); }
    // Stored as VT_I4, unlike the other numbers of the section.
    qint32 GetFolderType() const { return GetInt(PID_FOLDER_TYPE); }
    void SetFolderType(qint32 v) { SetInt(PID_FOLDER_TYPE, v); }
    quint32 GetClientWidth() const { return GetUInt(PID_CLIENT_WIDTH); }
    void SetClientWidth(quint32 v) { SetUInt(PID_CLIENT_WIDTH, v); }
    quint32 GetClientHeight() const { return GetUInt(PID_CLIENT_HEIGHT); }
    void SetClientHeight(quint32 v) { SetUInt(PID_CLIENT_HEIGHT, v); }
};
