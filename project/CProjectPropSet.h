/*
 * Gives each project setting a typed getter and setter over one numbered property; the values live
 * in the base property set, not in members here. When a project is opened, CProjectStorage reads
 * such a set to compare the stored folder with the file's real one, and relocation writes the new
 * folder back through it.
 */
#pragma once

#include "project/CPropSet.h"

// The project's own settings (stream "Contents" of the "Project" storage):
// the file version, the next free id and the project-wide settings.
class CProjectPropSet : public CPropSet {
public:
    // These numbers identify the values in saved project files, so changing or reusing one would
    // make existing files read wrongly.
    static constexpr quint32 PID_NEXT_ID = 256;
    static constexpr quint32 PID_PAGE_WIDTH = 257;
    static constexpr quint32 PID_PAGE_HEIGHT = 258;
    static constexpr quint32 PID_PROJECT_FOLDER = 259;
    static constexpr quint32 PID_PROGRESSIVE_RENDERING = 260;
    static constexpr quint32 PID_FRAMES_PER_SECOND = 261;
    static constexpr quint32 PID_CODE_BASE = 262;
    static constexpr quint32 PID_CODE_BASE_PATH = 263;
    static constexpr quint32 PID_GLOBAL_VARIABLES = 264;
    static constexpr quint32 PID_STARTUP_MESSAGE = 265;
    static constexpr quint32 PID_STARTUP_COLOR = 266;
    static constexpr quint32 PID_STATUS_MESSAGE = 267;
    static constexpr quint32 kDefaultFramesPerSecond = 15;

    CProjectPropSet();

    quint32 GetNextID() const { return GetUInt(PID_NEXT_ID); }
    void SetNextID(quint32 v) { SetUInt(PID_NEXT_ID, v); }
    quint32 GetPageWidth() const { return GetUInt(PID_PAGE_WIDTH); }
    void SetPageWidth(quint32 v) { SetUInt(PID_PAGE_WIDTH, v); }
    quint32 GetPageHeight() const { return GetUInt(PID_PAGE_HEIGHT); }
    void SetPageHeight(quint32 v) { SetUInt(PID_PAGE_HEIGHT, v); }
    // CProjectStorage::Open compares this with the folder of the opened file; a difference is what
    // marks the project as moved and starts the relocation.
    QString GetProjectFolder() const { return GetString(PID_PROJECT_FOLDER); }
    // Has to change together with the content file paths of the pages and objects: with the folder
    // alone updated, the next open would see no move and leave the old paths in place.
    void SetProjectFolder(const QString& v) { SetString(PID_PROJECT_FOLDER, v); }
    quint32 GetProgressiveRendering() const { return GetUInt(PID_PROGRESSIVE_RENDERING); }
    // Any non-zero value stores 1.
    void SetProgressiveRendering(quint32 v) { SetUInt(PID_PROGRESSIVE_RENDERING, v ? 1 : 0); }
    // The constructor stores no frame rate, so a new set answers 15 here until one is set or read.
    quint32 GetFramesPerSecond() const { return GetUInt(PID_FRAMES_PER_SECOND, kDefaultFramesPerSecond); }
    void SetFramesPerSecond(quint32 v) { SetUInt(PID_FRAMES_PER_SECOND, v); }
    quint32 GetCodeBase() const { return GetUInt(PID_CODE_BASE); }
    void SetCodeBase(quint32 v) { SetUInt(PID_CODE_BASE, v); }
    QString GetCodeBasePath() const { return GetString(PID_CODE_BASE_PATH); }
    void SetCodeBasePath(const QString& v) { SetString(PID_CODE_BASE_PATH, v); }
    bool GetGlobalVariables(QStringList& lines) const { return GetStringVector(PID_GLOBAL_VARIABLES, lines); }
    void SetGlobalVariables(const QStringList& lines) { SetStringVector(PID_GLOBAL_VARIABLES, lines); }
    // Stores an empty list under the id instead of leaving the property out.
    void SetEmptyGlobalVariables() { SetStringVector(PID_GLOBAL_VARIABLES, {}); }
    QString GetStartupMessage() const { return GetString(PID_STARTUP_MESSAGE); }
    void SetStartupMessage(const QString& v) { SetString(PID_STARTUP_MESSAGE, v); }
    // Colour as text, such as "192, 192, 192".
    QString GetStartupColor() const { return GetString(PID_STARTUP_COLOR); }
    // The text is passed on as given; its form is up to the caller.
    void SetStartupColor(const QString& v) { SetString(PID_STARTUP_COLOR, v); }
    QString GetStatusMessage() const { return GetString(PID_STATUS_MESSAGE); }
    void SetStatusMessage(const QString& v) { SetString(PID_STATUS_MESSAGE, v); }
};
