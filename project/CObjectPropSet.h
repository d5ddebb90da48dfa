/*
 * Gives typed access to the properties kept for one page object. Each getter and setter passes a
 * fixed id to the number, string or string list calls of CPropSet, so the values live in the base
 * class and this class adds no data members of its own. The constructor gives each id a name and a
 * default.
 */
#pragma once

#include "project/CPropSet.h"

// The common data of a page object (stream "Common" of its storage).
class CObjectPropSet : public CPropSet {
public:
    // The ids are the keys of the stored values. Renumbering one would leave a value already
    // stored under the old number out of reach of its getter. The number 258 is not used here.
    static constexpr quint32 PID_TODO_LIST = 256;
    static constexpr quint32 PID_ENABLED = 257;
    static constexpr quint32 PID_HOW_TO_SHOW = 259;
    static constexpr quint32 PID_HOW_TO_HIDE = 260;
    static constexpr quint32 PID_HEIGHT = 261;
    static constexpr quint32 PID_WIDTH = 262;
    static constexpr quint32 PID_X = 263;
    static constexpr quint32 PID_Y = 264;
    static constexpr quint32 PID_VISIBLE = 265;
    static constexpr quint32 PID_GUID = 266;
    static constexpr quint32 PID_FAMILY_NAME = 267;
    static constexpr quint32 PID_NOTES_ARRAY = 268;
    static const QString kStreamName; // "Common"

    CObjectPropSet();

    // The list comes back through the parameter, and the result is whatever GetStringVector
    // reports, so test it before relying on the lines.
    bool GetToDoList(QStringList& lines) const { return GetStringVector(PID_TODO_LIST, lines); }
    void SetToDoList(const QStringList& lines) { SetStringVector(PID_TODO_LIST, lines); }
    void SetEmptyToDoList() { SetStringVector(PID_TODO_LIST, {}); }
    quint32 GetEnabled() const { return GetUInt(PID_ENABLED); }
    void SetEnabled(quint32 v) { SetUInt(PID_ENABLED, v); }
    QString GetHowToShow() const { return GetString(PID_HOW_TO_SHOW); }
    void SetHowToShow(const QString& v) { SetString(PID_HOW_TO_SHOW, v); }
    QString GetHowToHide() const { return GetString(PID_HOW_TO_HIDE); }
    void SetHowToHide(const QString& v) { SetString(PID_HOW_TO_HIDE, v); }
    quint32 GetHeight() const { return GetUInt(PID_HEIGHT); }
    void SetHeight(quint32 v) { SetUInt(PID_HEIGHT, v); }
    quint32 GetWidth() const { return GetUInt(PID_WIDTH); }
    void SetWidth(quint32 v) { SetUInt(PID_WIDTH, v); }
    // X and Y are held unsigned. A negative coordinate wraps when it is stored, for example -1
    // becomes 4294967295, and has to be converted back to a signed type by the reader.
    quint32 GetX() const { return GetUInt(PID_X); }
    void SetX(quint32 v) { SetUInt(PID_X, v); }
    quint32 GetY() const { return GetUInt(PID_Y); }
    void SetY(quint32 v) { SetUInt(PID_Y, v); }
    quint32 GetVisible() const { return GetUInt(PID_VISIBLE); }
    void SetVisible(quint32 v) { SetUInt(PID_VISIBLE, v); }
    // The class id of the object's control, in braced registry form.
    QString GetGuid() const { return GetString(PID_GUID); }
    void SetGuid(const QString& v) { SetString(PID_GUID, v); }
    QString GetFamilyName() const { return GetString(PID_FAMILY_NAME); }
    void SetFamilyName(const QString& v) { SetString(PID_FAMILY_NAME, v); }
    bool GetNotesArray(QStringList& notes) const { return GetStringVector(PID_NOTES_ARRAY, notes); }
    void SetNotesArray(const QStringList& notes) { SetStringVector(PID_NOTES_ARRAY, notes); }
    void SetEmptyNotesArray() { SetStringVector(PID_NOTES_ARRAY, {}); }
};
