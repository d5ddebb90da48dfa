#include "animation/CAnimAudio.h"

#include "animation/CAnimationTimeline.h"
#include "animation/CAudioClip.h"
#include "animation/CDocAnimator.h"
#include "animation/PropIds.h"
#include "animation/StringIds.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"

#include <QDir>
#include <QFile>
#include <QPainter>

CAnimAudio::CAnimAudio(int id, const CRect& rect) : CAnimItem(id, rect)
{
    SetDefaults();
}

void CAnimAudio::SetDefaults()
{
    m_supportsEvents = false;
    m_supportsEffects = false;
    m_resizable = false;
    m_rect = CRect(m_rect.left, m_rect.top, m_rect.left + 40, m_rect.top + 40);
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
                          r.SetValue(QStringLiteral("1"));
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
    if (record.GetId() != PropId::MediaFile)
        return CAnimObject::SetPropRecord(record);
    if (record.GetValue() != m_filePath) {
        m_filePath = MakeMediaPath(record.GetValue(), IDS_FOLDER_AUDIO);
        LoadSound();
    }
    return true;
}

bool CAnimAudio::LoadSound()
{
    CAudioClip clip;
    if (m_filePath.isEmpty() || !clip.LoadAu(m_filePath))
        return false;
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
        m_startedInside = frame > m_firstFrame && frame <= m_lastFrame;
        break;
    }
    case NotifyStop:
        m_played = false;
        break;
    case NotifyLoop:
        m_played = false;
        m_startedInside = false;
        break;
    default:
        break;
    }
}

void CAnimAudio::Draw(QPainter& painter, bool, bool)
{
    painter.drawRect(m_rect.toQRect());
}
