/*
 * Shows a sound as a fixed 40 x 40 icon on the stage and starts it from the drawing code. Draw
 * plays the sound the first time the object is drawn within its frames during playback, and stops
 * the output once it is drawn outside them. OnNotify sets or clears the two flags that Draw tests,
 * so the play notification has to arrive before the first frame of a run is drawn. A media file
 * record stores the path and at once fills the sound buffer through LoadSound.
 */
#include "animation/CAnimAudio.h"

#include "animation/CAnimationTimeline.h"
#include "animation/CAudioClip.h"
#include "animation/CDocAnimator.h"
#include "animation/PropIds.h"
#include "animation/StringIds.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/media/SoundOutput.h"

#include <QDir>
#include <QFile>
#include <QPainter>

CAnimAudio::CAnimAudio(int id, const CRect& rect) : CAnimItem(id, rect)
{
    // The icon has nothing to tell where the object ends, so its outline shows.
    SetTrackerSolid(true);
    SetDefaults();
}

QString CAnimAudio::MakeMediaPath(const QString& path) const
{
    return CAnimObject::MakeMediaPath(path, IDS_FOLDER_AUDIO);
}

const QImage& CAnimAudio::Icon()
{
    // Painted once, on the first call, and shared by all audio objects afterwards.
    static const QImage icon = [] {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(QColor(0xC0, 0xC0, 0xC0));
        QPainter p(&image);
        p.setPen(QColor(0x80, 0x80, 0x80));
        // A one pixel pen covers both edges, so a width of 39 fills the pixels 0 to 39.
        p.drawRect(0, 0, 39, 39);
        // A loudspeaker with two sound waves.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRect(8, 15, 6, 10);
        p.drawPolygon(QPolygon({QPoint(14, 15), QPoint(22, 8), QPoint(22, 32), QPoint(14, 25)}));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 2));
        // Qt counts arcs in sixteenths of a degree: from -60 through 120 degrees, so the wave
        // opens to the right.
        p.drawArc(QRect(18, 12, 12, 16), -60 * 16, 120 * 16);
        p.drawArc(QRect(18, 7, 18, 26), -60 * 16, 120 * 16);
        return image;
    }();
    return icon;
}

void CAnimAudio::SetDefaults()
{
    m_supportsEvents = false;
    m_supportsEffects = false;
    SetResizable(false);
    m_played = false;
    m_startedInside = false;
    // The base rectangle too, so that the next frame change does not give
    // the icon back the size it was created with.
    m_rect = m_baseRect = CRect(m_rect.left, m_rect.top, m_rect.left + 40, m_rect.top + 40);
    m_events.RemoveAll();
}

void CAnimAudio::GetPropRecords(CPropRecordArray& records) const
{
    ExportRecords(records,
                  {PropId::Name, PropId::FirstFrame, PropId::LastFrame, PropId::AudioLoop, PropId::Left, PropId::Top,
                   PropId::Width, PropId::Height, PropId::MediaFile},
                  [this](CPropRecord& r) {
                      switch (r.GetId()) {
                      case PropId::AudioLoop:
                          r.SetValue(m_loop ? QStringLiteral("1") : QStringLiteral("0"));
                          return true;
                      case PropId::MediaFile:
                          r.SetValue(KesString(m_filePath).GetFileName());
                          return true;
                      default:
                          return false;
                      }
                  });
}

bool CAnimAudio::SetPropRecord(const CPropRecord& record)
{
    if (record.GetId() == PropId::AudioLoop) {
        m_loop = record.GetValue().trimmed().toInt() != 0;
        return true;
    }
    if (record.GetId() != PropId::MediaFile)
        return CAnimObject::SetPropRecord(record);
    // The stored path includes the audio folder, so the bare file name that GetPropRecords writes
    // differs from it and loads the sound again. BringPastedMedia relies on this after copying a
    // missing file in.
    if (record.GetValue() != m_filePath) {
        m_filePath = MakeMediaPath(record.GetValue());
        LoadSound();
    }
    return true;
}

bool CAnimAudio::LoadSound()
{
    CAudioClip clip;
    if (m_filePath.isEmpty() || !clip.LoadAu(m_filePath))
        return false;
    // The sound buffer is filled from a file, so the converted clip goes through a temporary WAV
    // file, which is removed whether or not loading worked.
    const QString wav = KesFile::GetTempFileName(QDir::tempPath(), QStringLiteral("snd"), QStringLiteral("wav"));
    if (wav.isEmpty())
        return false;
    const bool loaded = clip.SaveWav(wav) && m_sound.LoadFile(wav);
    m_sound.SetLength(clip.GetFormat() ? clip.GetLength() : 0);
    QFile::remove(wav);
    return loaded;
}

void CAnimAudio::OnNotify(int code)
{
    switch (code) {
    case NotifyPlay: {
        const int frame = m_document ? m_document->GetTimeline().GetCurrentFrame() : 1;
        // With frames 5 to 20, starting at 5 leaves the flag false and the sound plays; starting
        // at 12 sets it, and the sound stays silent for this pass.
        m_startedInside = frame > m_firstFrame && frame <= m_lastFrame;
        break;
    }
    case NotifyStop:
        m_played = false;
        break;
    case NotifyLoop:
        // The next pass enters from the start of the animation, so a sound skipped for a start in
        // its middle may play now.
        m_played = false;
        m_startedInside = false;
        break;
    default:
        break;
    }
}

void CAnimAudio::Draw(QPainter& painter, bool showSelection, bool lastSelected)
{
    const CAnimationTimeline* timeline = GetTimeline();
    const bool exporting = timeline && timeline->IsExporting();
    if (IsVisibleAtFrame(GetCurrentFrame()) && !exporting) {
        // The icon is 40 x 40; nothing beyond it is copied.
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(m_rect.left, m_rect.top), Icon());
        painter.restore();
        DrawTracker(painter, showSelection, lastSelected);
        // Draw runs for every repaint, so m_played keeps the sound from starting over each time.
        if (timeline && timeline->IsPlaying() && !m_played && !m_startedInside) {
            m_sound.Play(m_loop);
            m_played = true;
        }
    } else if (m_played) {
        // Reached while exporting too. An object that has not started its sound leaves the output
        // alone.
        SoundOutput::current()->stop();
        m_played = false;
    }
}
