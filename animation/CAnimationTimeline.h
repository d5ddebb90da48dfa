#pragma once

#include "animation/CTimelineEvent.h"
#include "platform/gdi/GdiTypes.h"

#include <QString>

class CAnimObject;
class CDocAnimator;
class CEffect;
class CPropRecordArray;

// What belongs to the animation as a whole: frames, rate, loop, autostart,
// the applet's loading colours and text, the timeline events and the current
// frame with the frame change that lets every object take its state.
class CAnimationTimeline
{
public:
    explicit CAnimationTimeline(CDocAnimator* document = nullptr) : m_document(document) {}
    virtual ~CAnimationTimeline() = default;

    // The settings of a new animation; the events are deleted.
    void SetDefaults(int frameCount, int frameRate);

    // Exactly seven records: 121, 120, 127, 129, 130, 131, 132.
    void GetPropRecords(CPropRecordArray& records) const;
    void GetEventRecords(CPropRecordArray& records) const;
    // 52 adds an event; the settings ids set the settings; others are ignored.
    // A frame count or rate below 1 reads as 1, so no period or frame
    // arithmetic ever divides by zero.
    bool SetPropRecords(const CPropRecordArray& records);

    int GetFrameCount() const { return m_frameCount; }
    void SetFrameCount(int count) { m_frameCount = std::max(1, count); }
    int GetFrameRate() const { return m_frameRate; }
    void SetFrameRate(int rate) { m_frameRate = std::max(1, rate); }
    int GetCurrentFrame() const { return m_currentFrame; }
    int GetPreviousFrame() const { return m_previousFrame; }
    bool IsLoop() const { return m_loop; }
    void SetLoop(bool loop);
    bool IsAutostart() const { return m_autostart; }
    void SetAutostart(bool autostart);
    bool IsWysiwyg() const { return m_wysiwyg; }
    void SetWysiwyg(bool wysiwyg);
    bool IsPlaying() const { return m_playing; }
    void SetPlaying(bool playing) { m_playing = playing; }
    bool IsExporting() const { return m_exporting; }
    void SetExporting(bool exporting) { m_exporting = exporting; }
    COLORREF GetAppletColor() const { return m_appletColor; }
    void SetAppletColor(COLORREF c) { m_appletColor = c; }
    COLORREF GetAppletTextColor() const { return m_appletTextColor; }
    void SetAppletTextColor(COLORREF c) { m_appletTextColor = c; }
    const QString& GetAppletText() const { return m_appletText; }
    void SetAppletText(const QString& text) { m_appletText = text; }
    int GetPlayPosition() const { return m_playPosition; }
    bool IsJumped() const { return m_jumped; }
    CTimelineEventList& GetEvents() { return m_events; }
    const CTimelineEventList& GetEvents() const { return m_events; }
    void SetEvent(CTimelineEvent* event);

    // Makes the frame current (wrapping out-of-range frames) and lets every
    // object of the layer list take its layer, path, rotation and zoom.
    void GoToFrame(int frame);
    // Plays audio or moves the play position; other actions act only in the applet.
    bool FireTimelineEvent(const CEventAction& action);

    // Range rules for effects: 0 valid, 1 a frame of 0 or less, 2 a frame past
    // the frame count, 4 outside the object's range, 5 overlapping another
    // effect of the same kind on the object.
    int CheckEffectRange(const CEffect& effect, int first, int last) const;
    bool ClampToFrameCount(int& first, int& last) const;
    static bool ClampToObjectRange(int& first, int& last, const CAnimObject& object);
    bool GetNewEffectRange(const CAnimObject& object, int& first, int& last) const;

private:
    CTimelineEventList m_events;
    int m_frameCount = 50;
    int m_frameRate = 10;
    int m_currentFrame = 1;
    int m_previousFrame = 1;
    int m_playPosition = 1;
    bool m_loop = true;
    bool m_autostart = true;
    bool m_playing = false;
    bool m_wysiwyg = true;
    bool m_jumped = false;
    bool m_exporting = false;
    COLORREF m_appletColor = 0xC0C0C0;
    COLORREF m_appletTextColor = 0;
    QString m_appletText;
    CDocAnimator* m_document;
};
