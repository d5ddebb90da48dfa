#pragma once

#include "animation/CTimelineEvent.h"
#include "platform/gdi/GdiTypes.h"

#include <QList>
#include <QString>

#include <array>

class CAnimObject;
class CDocAnimator;
class CEffect;
class CPropRecord;
class CPropRecordArray;
class CTimelineRow;

// What belongs to the animation as a whole: frames, rate, loop, autostart,
// the applet's loading colours and text, the timeline events and the current
// frame. It also holds the frame logic the editor shares: the frame change
// that lets every object take its state, playback in real time, and the
// rules that keep effect ranges inside their object and apart.
class CAnimationTimeline
{
public:
    explicit CAnimationTimeline(CDocAnimator* document = nullptr);
    CAnimationTimeline(const CAnimationTimeline&) = delete;
    CAnimationTimeline& operator=(const CAnimationTimeline&) = delete;
    virtual ~CAnimationTimeline() = default;

    // The frame count and rate of a new animation; the application sets
    // them from its options.
    static void SetNewAnimationDefaults(int frameCount, int frameRate);
    static int DefaultFrameCount();
    static int DefaultFrameRate();

    // The settings of a new animation; the events are deleted and a running
    // playback runs out without touching anything.
    void SetDefaults();
    void SetDefaults(int frameCount, int frameRate);

    // Exactly seven records: 121, 120, 127, 129, 130, 131, 132.
    void GetPropRecords(CPropRecordArray& records) const;
    void GetEventRecords(CPropRecordArray& records) const;
    // 52 adds an event; the settings ids set the settings; others are ignored.
    // A frame count or rate below 1 reads as 1, so no period or frame
    // arithmetic ever divides by zero.
    bool SetPropRecords(const CPropRecordArray& records);

    int GetFrameCount() const { return m_frameCount; }
    // The most frames an animation can have: what the options and the export accept.
    static constexpr int kMaxFrames = 1000;
    void SetFrameCount(int count) { m_frameCount = std::max(1, count); }
    int GetFrameRate() const { return m_frameRate; }
    void SetFrameRate(int rate) { m_frameRate = std::max(1, rate); }
    // Milliseconds per frame; never 0, whatever rate a file gave.
    int GetPeriod() const { return std::max(1, 1000 / m_frameRate); }
    int GetCurrentFrame() const { return m_currentFrame; }
    int GetPreviousFrame() const { return m_previousFrame; }
    bool IsLoop() const { return m_loop; }
    void SetLoop(bool loop);
    bool IsAutostart() const { return m_autostart; }
    void SetAutostart(bool autostart);
    bool IsWysiwyg() const { return m_wysiwyg; }
    void SetWysiwyg(bool wysiwyg);
    bool IsPlaying() const { return m_playing; }
    // True while GoToFrame moves the objects, before its FrameChanged hint:
    // views may leave what depends on all objects to that hint.
    bool IsChangingFrame() const { return m_changingFrame; }
    void SetPlaying(bool playing) { m_playing = playing; }
    bool IsStopRequested() const { return m_stopRequest; }
    bool IsResting() const { return m_rest; }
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
    // An event with an action replaces the one at its frame; action 0
    // removes the event at its frame. Marks the document modified.
    void SetEvent(CTimelineEvent* event);
    // A new event read from the record (with the animation's audio folder)
    // put into the list; false when the record does not read.
    bool AddEventFromRecord(const CPropRecord& record);

    // The 216-colour table of 256-colour output: entry 36i + 6j + k holds the
    // levels of k, j and i, the first byte varying fastest.
    const std::array<quint8, 216 * 3>& GetColorTable() const { return m_colorTable; }

    // Makes the frame current (wrapping out-of-range frames) and lets every
    // object of the layer list take its layer, path, rotation and zoom.
    void GoToFrame(int frame);
    // Ends a running playback at the end of its pass.
    void Stop();
    // Plays from the current frame: one frame every 1000 / rate ms by the tick
    // clock, pumping messages meanwhile. Late frames are skipped, but never
    // the last frame nor a frame with a play-audio or go-to-frame event.
    void Play();
    // Plays audio or moves the play position; other actions act only in the applet.
    bool FireTimelineEvent(const CEventAction& action);
    // Fires the first event at the play position's frame.
    bool FireEventsAtFrame();

    // Range rules for effects: 0 valid, 1 a frame of 0 or less, 2 a frame past
    // the frame count, 4 outside the object's range, 5 overlapping another
    // effect of the same kind on the object.
    int CheckEffectRange(const CEffect& effect, int first, int last) const;
    int CheckBarRange(const CTimelineRow& row, int first, int last) const;
    // The frames a dragged end of the row may reach. The row's own range
    // always lies inside them, so low never passes high, even for effects
    // a file left outside their object or overlapping each other.
    void GetBarDragLimits(const CTimelineRow& row, int& low, int& high) const;
    bool CanDragWholeBar(const CTimelineRow& row) const;
    bool ClampToFrameCount(int& first, int& last) const;
    static bool ClampToObjectRange(int& first, int& last, const CAnimObject& object);
    bool GetNewEffectRange(const CAnimObject& object, int& first, int& last) const;
    // A free range for the effect on its object near first..last; with `ask`
    // the user is told when there is none.
    bool FindFreeEffectRange(const CEffect& effect, int& first, int& last, bool ask) const;
    // Cuts or deletes the object's effects that leave newFirst..newLast,
    // recording each change as a task. 1 nothing changed, 0 effects changed,
    // 2 the user cancelled (nothing changed).
    int FitEffectsToObjectRange(CAnimObject& object, int newFirst, int newLast);
    static bool CheckSmoothness(int value);

private:
    CTimelineEventList m_events;
    int m_frameCount = 50;
    int m_frameRate = 10;
    int m_currentFrame = 1;
    int m_previousFrame = 1;
    int m_playPosition = 1;
    bool m_loop = true;
    bool m_autostart = true;
    bool m_stopRequest = false;
    bool m_rest = true;
    bool m_playing = false;
    bool m_changingFrame = false;
    bool m_wysiwyg = true;
    bool m_jumped = false;
    bool m_exporting = false;
    COLORREF m_appletColor = 0xC0C0C0;
    COLORREF m_appletTextColor = 0;
    QString m_appletText;
    CDocAnimator* m_document;
    std::array<quint8, 216 * 3> m_colorTable {};
};
