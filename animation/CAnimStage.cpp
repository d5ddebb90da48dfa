#include "animation/CAnimStage.h"

#include "animation/PropIds.h"
#include "animation/RecordText.h"
#include "animation/StringIds.h"
#include "platform/KesString.h"
#include "platform/StringTable.h"
#include "platform/gdi/ColorText.h"

#include <QPainter>

CAnimStage::CAnimStage(int id, const CRect& rect) : CAnimObject(id, rect)
{
    SetDefaults();
}

void CAnimStage::SetDefaults()
{
    m_width = 400;
    m_height = 400;
    m_backgroundColor = 0xFFFFFF;
    m_drawStyle = StyleTile;
    m_name = StringTable::text(IDS_STAGE_NAME);
    m_drawnWithObjects = false;
    m_resizable = false;
    m_supportsEffects = false;
    m_backgroundPath.clear();
    m_events.RemoveAll();
}

void CAnimStage::GetPropRecords(CPropRecordArray& records) const
{
    ExportRecords(records, {PropId::Width, PropId::Height, PropId::MediaFile, PropId::FillColor, PropId::DrawStyle},
                  [this](CPropRecord& r) {
                      switch (r.GetId()) {
                      case PropId::Width:
                          r.SetValue(QString::number(m_width));
                          return true;
                      case PropId::Height:
                          r.SetValue(QString::number(m_height));
                          return true;
                      case PropId::MediaFile:
                          if (m_backgroundPath.isEmpty())
                              return false;
                          r.SetValue(KesString(m_backgroundPath).GetFileName());
                          return true;
                      case PropId::FillColor:
                          r.SetValue(ColorToRecordText(m_backgroundColor));
                          return true;
                      case PropId::DrawStyle:
                          if (m_drawStyle == StyleTile)
                              return false;
                          r.SetValue(m_drawStyle == StyleClip ? QStringLiteral("1") : QStringLiteral("3"));
                          return true;
                      default:
                          return false;
                      }
                  });
}

void CAnimStage::GetEffectRecords(CPropRecordArray& records) const
{
    records.DeleteAll();
}

bool CAnimStage::SetPropRecord(const CPropRecord& record)
{
    const QString& v = record.GetValue();
    switch (record.GetId()) {
    case PropId::Width:
        m_width = RecordText::LeadingInt(v);
        return true;
    case PropId::Height:
        m_height = RecordText::LeadingInt(v);
        return true;
    case PropId::MediaFile:
        m_backgroundPath = MakeMediaPath(v, IDS_FOLDER_GRAPHICS);
        return true;
    case PropId::DrawStyle: {
        RecordText::Scanner s(v);
        int style = 0;
        if (!s.Int(style))
            return false;
        m_drawStyle = style == 1 ? StyleClip : style == 3 ? StyleCenter : StyleTile;
        return true;
    }
    case PropId::FillColor:
        m_backgroundColor = ColorFromText(v);
        return true;
    default:
        if (record.GetId() >= PropId::Fade && record.GetId() <= PropId::EllipsePath)
            return true; // effects of the stage are dropped
        return CAnimObject::SetPropRecord(record);
    }
}

void CAnimStage::Draw(QPainter& painter, bool, bool)
{
    painter.fillRect(QRect(0, 0, m_width, m_height), ColorRefToQColor(m_backgroundColor));
}
