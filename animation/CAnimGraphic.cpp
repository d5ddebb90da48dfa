#include "animation/CAnimGraphic.h"

#include "animation/CDocAnimator.h"
#include "animation/PropIds.h"
#include "animation/StringIds.h"
#include "animation/RecordText.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/gdi/ColorText.h"
#include "platform/imaging/KesAccusoft.h"

#include <QPainter>

CAnimGraphic::CAnimGraphic(int id, const CRect& rect) : CAnimItem(id, rect)
{
    SetDefaults();
}

void CAnimGraphic::SetDefaults()
{
    m_drawStyle = StyleSizeToGraphic;
    m_transparent = false;
    m_filePath.clear();
    m_events.RemoveAll();
}

void CAnimGraphic::GetPropRecords(CPropRecordArray& records) const
{
    const bool keyed = m_transparent && m_drawStyle == StyleTile;
    ExportRecords(records,
                  {PropId::Name, PropId::FirstFrame, PropId::LastFrame, PropId::FillColor, PropId::Transparent,
                   PropId::Left, PropId::Top, PropId::Width, PropId::Height, PropId::MediaFile, PropId::DrawStyle},
                  [this, keyed](CPropRecord& r) {
                      switch (r.GetId()) {
                      case PropId::FillColor:
                          if (!keyed)
                              return false;
                          r.SetValue(ColorToRecordText(m_rotateFillColor));
                          return true;
                      case PropId::Transparent:
                          if (!keyed)
                              return false;
                          r.SetValue(QStringLiteral("1"));
                          return true;
                      case PropId::MediaFile:
                          r.SetValue(KesString(m_filePath).GetFileName());
                          return true;
                      case PropId::DrawStyle:
                          r.SetValue(m_drawStyle == StyleTile ? QStringLiteral("2") : QStringLiteral("4"));
                          return true;
                      default:
                          return false;
                      }
                  });
}

bool CAnimGraphic::SetPropRecords(const CPropRecordArray& records)
{
    CAnimObject::SetPropRecords(records);
    LoadImage();
    return true;
}

bool CAnimGraphic::SetPropRecord(const CPropRecord& record)
{
    switch (record.GetId()) {
    case PropId::MediaFile:
        m_filePath = MakeMediaPath(record.GetValue(), IDS_FOLDER_GRAPHICS);
        return true;
    case PropId::DrawStyle:
        m_drawStyle = RecordText::LeadingInt(record.GetValue()) == 4 ? StyleSizeToGraphic : StyleTile;
        return true;
    case PropId::FillColor:
    case PropId::Transparent:
        return true; // the transparency comes from the picture file itself
    default:
        return CAnimObject::SetPropRecord(record);
    }
}

bool CAnimGraphic::LoadImage()
{
    KesAccusoft picture;
    const bool loaded = !m_filePath.isEmpty() && KesFile::IsFile(m_filePath) && picture.LoadImg(m_filePath);
    if (loaded) {
        m_transparent = picture.image().hasAlphaChannel();
        if (m_drawStyle == StyleSizeToGraphic) {
            const QSize size = picture.image().size();
            m_rect = m_baseRect = CRect(m_rect.left, m_rect.top, m_rect.left + size.width(), m_rect.top + size.height());
        }
    }
    SetResizable(m_drawStyle != StyleSizeToGraphic);
    if (m_document)
        m_document->UpdateAllViews(HintObjectReload, this);
    return loaded;
}

void CAnimGraphic::SetRotation(int angle)
{
    SetRotatedBoundsForAngle(angle);
}

void CAnimGraphic::Draw(QPainter& painter, bool, bool)
{
    painter.drawRect(m_rect.toQRect());
}
