#include "animation/CAnimImageStrip.h"

#include "animation/PropIds.h"
#include "animation/RecordText.h"
#include "animation/StringIds.h"
#include "platform/KesString.h"

#include <QPainter>

CAnimImageStrip::CAnimImageStrip(int id, const CRect& rect) : CAnimItem(id, rect)
{
    SetDefaults();
}

void CAnimImageStrip::SetDefaults()
{
    m_transparent = false;
    m_cellCount = 1;
    m_columns = 1;
    m_rows = 1;
    m_direction = 1;
    m_speed = 10;
    m_events.RemoveAll();
}

void CAnimImageStrip::GetPropRecords(CPropRecordArray& records) const
{
    ExportRecords(records,
                  {PropId::Name, PropId::FirstFrame, PropId::LastFrame, PropId::Left, PropId::Top, PropId::Width,
                   PropId::Height, PropId::MediaFile, PropId::CellCount, PropId::Rows, PropId::Columns,
                   PropId::PlayDirection, PropId::CellsPerSecond},
                  [this](CPropRecord& r) {
                      switch (r.GetId()) {
                      case PropId::MediaFile:
                          r.SetValue(KesString(m_filePath).GetFileName());
                          return true;
                      case PropId::CellCount:
                          r.SetValue(QString::number(m_cellCount));
                          return true;
                      case PropId::Rows:
                          r.SetValue(QString::number(m_rows));
                          return true;
                      case PropId::Columns:
                          r.SetValue(QString::number(m_columns));
                          return true;
                      case PropId::PlayDirection:
                          r.SetValue(m_direction == 1 ? QStringLiteral("1") : QStringLiteral("0"));
                          return true;
                      case PropId::CellsPerSecond:
                          r.SetValue(QString::number(m_speed));
                          return true;
                      default:
                          return false;
                      }
                  });
}

bool CAnimImageStrip::SetPropRecords(const CPropRecordArray& records)
{
    m_layoutChanged = false;
    return CAnimObject::SetPropRecords(records);
}

bool CAnimImageStrip::SetPropRecord(const CPropRecord& record)
{
    const int id = record.GetId();
    if (id == PropId::MediaFile) {
        m_filePath = MakeMediaPath(record.GetValue(), IDS_FOLDER_GRAPHICS);
        m_layoutChanged = true;
        return true;
    }
    int* target = nullptr;
    switch (id) {
    case PropId::CellCount:
        target = &m_cellCount;
        break;
    case PropId::Rows:
        target = &m_rows;
        break;
    case PropId::Columns:
        target = &m_columns;
        break;
    case PropId::PlayDirection:
        target = &m_direction;
        break;
    case PropId::CellsPerSecond:
        target = &m_speed;
        break;
    default:
        return CAnimObject::SetPropRecord(record);
    }
    RecordText::Scanner s(record.GetValue());
    int value = 0;
    if (!s.Int(value))
        return false; // left unchanged
    // A layout or speed of 0 would divide by zero wherever cells are counted.
    *target = id == PropId::PlayDirection ? (value == 1 ? 1 : 0) : std::max(1, value);
    if (id == PropId::CellCount || id == PropId::Rows || id == PropId::Columns)
        m_layoutChanged = true;
    return true;
}

int CAnimImageStrip::GetCellIndexAt(int frame, int framesPerSecond) const
{
    const qint64 rate = std::max(1, framesPerSecond);
    const qint64 perCell = rate / std::min<qint64>(std::max(1, m_speed), rate);
    const qint64 cells = std::max(1, m_cellCount);
    const qint64 cycle = perCell * cells;
    qint64 offset = (qint64(frame) - m_firstFrame) % cycle;
    if (offset < 0)
        offset += cycle;
    qint64 index = offset / perCell;
    if (m_direction != 1)
        index = cells - index - 1;
    return int(index);
}

void CAnimImageStrip::SetRotation(int angle)
{
    SetRotatedBoundsForAngle(angle);
}

void CAnimImageStrip::Draw(QPainter& painter, bool, bool)
{
    painter.drawRect(m_rect.toQRect());
}
