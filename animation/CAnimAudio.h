#pragma once

#include "animation/CAnimItem.h"
#include "animation/CSoundBuffer.h"

#include <QImage>

// A sound of the animation's audio folder, played while the object's frames
// are shown during playback. It has neither effects nor events.
class CAnimAudio : public CAnimItem
{
public:
    CAnimAudio(int id, const CRect& rect = CRect());

    // 124, 125, 126, 123 (the loop flag), 100, 101, 103, 104, 106.
    void GetPropRecords(CPropRecordArray& records) const override;
    bool SetPropRecord(const CPropRecord& record) override;
    const char* GetTypeName() const override { return "Audio"; }
    void OnNotify(int code) override;
    void Draw(QPainter& painter, bool showSelection, bool lastSelected) override;
    void SetDefaults() override;

    // The animation's audio folder joined with the path's file name.
    QString MakeMediaPath(const QString& path) const;
    // Converts the Sun audio file into the wave data of the sound buffer.
    bool LoadSound();
    // The 40 x 40 picture the object shows on the stage.
    static const QImage& Icon();
    const QString& GetFilePath() const { return m_filePath; }
    const CSoundBuffer& GetSound() const { return m_sound; }
    bool IsPlayed() const { return m_played; }
    bool IsStartedInside() const { return m_startedInside; }
    // Whether the sound starts again at its end while its frames are shown.
    bool IsLoop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }

private:
    CSoundBuffer m_sound;
    bool m_played = false;
    bool m_startedInside = false;
    bool m_loop = true;
    QString m_filePath;
};
