#pragma once

#include "project/CItemPropSet.h"

#include <QImage>

// The section of a page: the page's own stored properties, its notes and
// its thumbnail. The child ids (PID 257) are the page's objects in z-order.
class CPagePropSet : public CItemPropSet {
public:
    static constexpr quint32 PID_OBJECT_NAMES = 512;
    static constexpr quint32 PID_BACKGROUND_COLOR = 514;
    static constexpr quint32 PID_DRAWSTYLE = 515;
    static constexpr quint32 PID_FILENAME = 517;
    static constexpr quint32 PID_PRESERVE_STATE = 518;
    static constexpr quint32 PID_THUMBNAIL = 519;
    static constexpr quint32 PID_BACKGROUND_ID = 520;
    static constexpr quint32 PID_BACKGROUND = 521;
    static constexpr quint32 PID_WIDTH = 522;
    static constexpr quint32 PID_HEIGHT = 523;
    static constexpr quint32 PID_ENABLED = 524;
    static constexpr quint32 PID_DRAG_DROP_TARGET = 525;
    static constexpr quint32 PID_CURSOR_NAME = 526;
    static constexpr quint32 PID_NOTES_ARRAY = 527;

    CPagePropSet();
    ~CPagePropSet() override;
    void SetNames() override;

    // Always written empty.
    bool GetPageArrayOfObjectNames(QStringList& names) const { return GetStringVector(PID_OBJECT_NAMES, names); }
    void SetPageArrayOfObjectNames(const QStringList& names) { SetStringVector(PID_OBJECT_NAMES, names); }
    void SetEmptyPageArrayOfObjectNames() { SetStringVector(PID_OBJECT_NAMES, {}); }
    quint32 GetBackgroundColor() const { return GetUInt(PID_BACKGROUND_COLOR); }
    void SetBackgroundColor(quint32 colorRef) { SetUInt(PID_BACKGROUND_COLOR, colorRef); }
    quint32 GetDrawstyle() const { return GetUInt(PID_DRAWSTYLE); }
    void SetDrawstyle(quint32 v) { SetUInt(PID_DRAWSTYLE, v); }
    QString GetFileName() const { return GetString(PID_FILENAME); }
    void SetFileName(const QString& v) { SetString(PID_FILENAME, v); }
    quint32 GetPreserveState() const { return GetUInt(PID_PRESERVE_STATE); }
    void SetPreserveState(quint32 v) { SetUInt(PID_PRESERVE_STATE, v); }
    quint32 GetBackgroundID() const { return GetUInt(PID_BACKGROUND_ID); }
    void SetBackgroundID(quint32 v) { SetUInt(PID_BACKGROUND_ID, v); }
    quint32 GetBackground() const { return GetUInt(PID_BACKGROUND); }
    void SetBackground(quint32 v) { SetUInt(PID_BACKGROUND, v); }
    quint32 GetWidth() const { return GetUInt(PID_WIDTH); }
    void SetWidth(quint32 v) { SetUInt(PID_WIDTH, v); }
    quint32 GetHeight() const { return GetUInt(PID_HEIGHT); }
    void SetHeight(quint32 v) { SetUInt(PID_HEIGHT, v); }
    quint32 GetEnabled() const { return GetUInt(PID_ENABLED); }
    void SetEnabled(quint32 v) { SetUInt(PID_ENABLED, v); }
    quint32 GetDragDropTarget() const { return GetUInt(PID_DRAG_DROP_TARGET); }
    void SetDragDropTarget(quint32 v) { SetUInt(PID_DRAG_DROP_TARGET, v); }
    // A number, not a text.
    quint32 GetCursorName() const { return GetUInt(PID_CURSOR_NAME); }
    void SetCursorName(quint32 v) { SetUInt(PID_CURSOR_NAME, v); }
    bool GetNotesArray(QStringList& notes) const { return GetStringVector(PID_NOTES_ARRAY, notes); }
    void SetNotesArray(const QStringList& notes) { SetStringVector(PID_NOTES_ARRAY, notes); }
    void SetEmptyNotesArray() { SetStringVector(PID_NOTES_ARRAY, {}); }

    // The thumbnail image held in PID 519 (an image file in a VT_BLOB);
    // null when there is none or it does not decode.
    QImage GetThumbnail() const;
    // Stores `image` as a PNG file; a null or empty image stores an empty
    // blob. An image of more than 8 bits per pixel is first reduced to 256
    // colours, and `image` becomes the reduced image that was stored.
    bool SetThumbnail(QImage& image);
};
