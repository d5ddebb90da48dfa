#pragma once

#include "animation/CSoundBuffer.h"

#include <QList>
#include <QString>

class CPropRecord;

// What happens when an object's event fires: an action id and its data. A
// play-audio action keeps its sound converted for playing in the editor.
class CEventAction
{
public:
    enum Action : int {
        ActionNone = 0,
        ActionPivraEvent = 1,
        ActionPlayAudio = 2,
        ActionGotoFrame = 3,
        ActionGotoUrlWindow = 4,
        ActionGotoUrlFrame = 5,
        ActionGotoUrlNamedFrame = 6,
        ActionGotoUrlNewWindow = 7,
    };
    enum Event : int { EventClick = 50, EventSecond = 51, EventTimeline = 52 };

    CEventAction() = default;
    CEventAction(const CEventAction&) = delete;
    CEventAction& operator=(const CEventAction&) = delete;
    virtual ~CEventAction() = default;

    virtual void WriteRecord(CPropRecord& record) const;
    // True when the record was taken: its action id must be 1..7.
    virtual bool ReadRecord(const CPropRecord& record);
    virtual void CopyFrom(const CEventAction& other);

    // Reads the named file of the animation's audio folder into the sound.
    bool ImportAudio(const QString& fileName);
    QString MakeAudioPath(const QString& fileName) const;
    bool PlaySound(bool loop) const { return m_sound.Play(loop); }

    int GetEventId() const { return m_eventId; }
    void SetEventId(int id) { m_eventId = id; }
    int GetActionId() const { return m_actionId; }
    void SetActionId(int id) { m_actionId = id; }
    const QString& GetData() const { return m_data; }
    void SetData(const QString& data) { m_data = data; }
    const CSoundBuffer& GetSound() const { return m_sound; }
    // The animation folder, whose "audio" sub-folder holds the sounds.
    void SetMediaFolder(const QString& folder) { m_mediaFolder = folder; }
    const QString& GetMediaFolder() const { return m_mediaFolder; }

protected:
    // Reads "action data" into the fields; false for an action outside 1..7.
    bool ReadActionText(const QString& text, int eventId);

    CSoundBuffer m_sound;
    QString m_data;
    int m_eventId = 0;
    int m_actionId = 0;
    QString m_mediaFolder;
};

// An object's event actions, owned.
class CEventActionList
{
public:
    CEventActionList() = default;
    CEventActionList(const CEventActionList&) = delete;
    CEventActionList& operator=(const CEventActionList&) = delete;
    ~CEventActionList() { RemoveAll(); }

    bool AddAction(CEventAction* action);
    // Takes the action out and deletes it; false when it is not in the list.
    bool RemoveAction(CEventAction* action);
    void RemoveAll();
    int GetCount() const { return int(m_actions.size()); }
    CEventAction* GetAt(int index) const { return index >= 0 && index < m_actions.size() ? m_actions[index] : nullptr; }
    // The first action of the event, or null.
    CEventAction* FindFirst(int eventId) const;
    QList<CEventAction*>::const_iterator begin() const { return m_actions.cbegin(); }
    QList<CEventAction*>::const_iterator end() const { return m_actions.cend(); }

private:
    QList<CEventAction*> m_actions;
};

// The maker library's quoted-part extraction: removes the first double-quoted
// part from `text` and returns it with its quotes; empty when there is none.
// An unclosed quote runs to the end of the text.
QString ExtractQuotedString(QString& text);

// The event dialogs' combo order and the action ids; -1 for other values.
int ComboIndexToActionId(int comboIndex);
int ActionIdToComboIndex(int actionId);

// Whether an event dialog may accept `data` for the action at `comboIndex`;
// shows the refusal itself. The frame count bounds go-to-frame numbers and
// the animation folder is where play-audio names are looked for.
bool ValidateActionData(int comboIndex, const QString& data, int frameCount, const QString& animationFolder);
