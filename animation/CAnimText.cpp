#include "animation/CAnimText.h"

#include "animation/CDocAnimator.h"
#include "animation/PropIds.h"
#include "animation/RecordText.h"
#include "animation/StringIds.h"
#include "platform/StringTable.h"
#include "platform/gdi/ColorText.h"

#include <QFontMetrics>
#include <QPainter>

CAnimText::CAnimText(int id, const CRect& rect) : CAnimItem(id, rect)
{
    SetDefaults();
}

KesLogFont CAnimText::SetDefaultFont()
{
    KesLogFont f;
    f.height = KesFont::HeightFromPoints(12);
    f.weight = 400;
    f.faceName = QStringLiteral("MS Sans Serif");
    return f;
}

void CAnimText::SetDefaults()
{
    m_text = StringTable::text(IDS_TEXT_DEFAULT);
    m_font = SetDefaultFont();
    m_textColor = 0;
    m_fillColor = 0xFFFFFF;
    m_transparent = false;
    m_keepSize = false;
    m_events.RemoveAll();
}

void CAnimText::GetPropRecords(CPropRecordArray& records) const
{
    ExportRecords(records,
                  {PropId::Name, PropId::FirstFrame, PropId::LastFrame, PropId::Left, PropId::Top, PropId::Width,
                   PropId::Height, PropId::Text, PropId::Font, PropId::FillColor, PropId::TextColor, PropId::Transparent},
                  [this](CPropRecord& r) {
                      switch (r.GetId()) {
                      case PropId::Text:
                          r.SetValue(m_text);
                          return true;
                      case PropId::Font:
                          r.SetValue(KesFont::LogFontToCString(m_font));
                          return true;
                      case PropId::FillColor:
                          r.SetValue(ColorToRecordText(m_fillColor));
                          return true;
                      case PropId::TextColor:
                          r.SetValue(ColorToRecordText(m_textColor));
                          return true;
                      case PropId::Transparent:
                          r.SetValue(m_transparent ? QStringLiteral("1") : QStringLiteral("0"));
                          return true;
                      default:
                          return false;
                      }
                  });
}

bool CAnimText::SetPropRecords(const CPropRecordArray& records)
{
    CAnimObject::SetPropRecords(records);
    m_keepSize = false;
    return true;
}

bool CAnimText::SetPropRecord(const CPropRecord& record)
{
    const QString& v = record.GetValue();
    bool changed = false;
    switch (record.GetId()) {
    case PropId::Font: {
        KesLogFont font;
        if (!KesFont::CStringToLogFont(v, font))
            return false;
        changed = v != KesFont::LogFontToCString(m_font);
        m_font = font;
        break;
    }
    case PropId::Text:
        changed = v != m_text;
        m_text = v;
        break;
    case PropId::FillColor:
        m_fillColor = ColorFromText(v);
        return true;
    case PropId::TextColor:
        m_textColor = ColorFromText(v);
        return true;
    case PropId::Transparent: {
        RecordText::Scanner s(v);
        int flag = 0;
        if (!s.Int(flag))
            return false;
        m_transparent = flag != 0;
        return true;
    }
    default:
        return CAnimObject::SetPropRecord(record);
    }
    // Interactive edits fit the object to its text; files and rebuilt objects
    // keep the size they were stored with.
    if (changed && !m_keepSize && m_document && !m_document->IsLoading())
        FitToText();
    return true;
}

void CAnimText::FitToText()
{
    const QFontMetrics metrics(KesFont::ToQFont(m_font));
    const int width = metrics.horizontalAdvance(m_text) + 2;
    const int height = metrics.height();
    m_rect = m_baseRect = CRect(m_rect.left, m_rect.top, m_rect.left + width, m_rect.top + height);
    if (m_document)
        m_document->UpdateAllViews(HintObjectReload, this);
}

void CAnimText::SetRotation(int angle)
{
    SetRotatedBoundsForAngle(angle);
}

void CAnimText::Draw(QPainter& painter, bool, bool)
{
    const QRect r = m_rect.toQRect();
    if (!m_transparent)
        painter.fillRect(r, ColorRefToQColor(m_fillColor));
    painter.setPen(ColorRefToQColor(m_textColor));
    painter.setFont(KesFont::ToQFont(m_font));
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
}
