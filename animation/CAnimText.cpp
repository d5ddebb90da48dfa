/*
 * Turns a line of text into a bitmap and draws that bitmap into the object's rectangle. Records
 * set the text, font and colours, then BuildBitmap() renders them once at the size of m_rect.
 * SetRotation() makes a turned copy from that rendering, and Draw() prefers the copy while it
 * exists. A changed colour or text therefore shows only after the bitmap has been built again.
 */
#include "animation/CAnimText.h"

#include "animation/AnimObjectOptions.h"
#include "animation/CAnimationTimeline.h"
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
    m_rotateFillColor = AnimObjectOptions::current().rotateFillColor;
    // With both bitmaps gone, the next Draw() renders the text again from the values set here.
    m_textBitmap.Delete();
    m_rotatedBitmap.Delete();
    m_events.RemoveAll();
}

void CAnimText::GetPropRecords(CPropRecordArray& records) const
{
    ExportRecords(records,
                  {PropId::Name, PropId::FirstFrame, PropId::LastFrame, PropId::Left, PropId::Top, PropId::Width,
                   PropId::Height, PropId::Text, PropId::Font, PropId::FillColor, PropId::TextColor, PropId::Transparent},
                  [this](CPropRecord& r) {
                      // Only the ids that belong to the text itself are answered here; false
                      // reports that the id was not handled.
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
    // Rendering waits until the whole set has been applied, so size, font and colours are all in
    // place and the work is done once.
    BuildBitmap();
    // The flag lasts for one set of records. A caller that wants the stored size kept has to raise
    // it again before the next set.
    m_keepSize = false;
    return true;
}

bool CAnimText::SetPropRecord(const CPropRecord& record)
{
    const QString& v = record.GetValue();
    bool changed = false;
    switch (record.GetId()) {
    case PropId::Font: {
        // Read into a local first, so a font string that cannot be parsed leaves m_font as it was.
        KesLogFont font;
        if (!KesFont::CStringToLogFont(v, font))
            return false;
        // Fonts are compared in their text form, and this must happen before m_font is replaced.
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
        // A value with no number in it is refused and the present setting stays.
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
    // The top-left corner stays and only the size follows the text. At (10, 20), with an advance
    // of 50 and a height of 16, the rectangle becomes 10, 20, 62, 36. The base rectangle is set
    // with it, so both agree on the new size.
    m_rect = m_baseRect = CRect(m_rect.left, m_rect.top, m_rect.left + width, m_rect.top + height);
    if (m_document)
        m_document->UpdateAllViews(HintObjectReload, this);
}

void CAnimText::RenderText(QPainter& painter, const CRect& rect) const
{
    const QRect r = rect.toQRect();
    painter.save();
    // The top byte of a COLORREF can carry palette flags, so it is cut off to leave plain red,
    // green and blue.
    painter.fillRect(r, ColorRefToQColor(m_fillColor & 0xFFFFFF));
    painter.setPen(ColorRefToQColor(m_textColor & 0xFFFFFF));
    QFont font = KesFont::ToQFont(m_font);
    // Smoothed edges would blend into the fill colour, which is masked out
    // as a whole when the text is transparent.
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
    painter.restore();
}

void CAnimText::BuildBitmap()
{
    m_textBitmap.Delete();
    // The turned copy was made from the old rendering, so it goes too. It is not remade here:
    // until SetRotation() runs again, Draw() uses the upright bitmap.
    m_rotatedBitmap.Delete();
    m_textBitmap.Create(m_rect.Width(), m_rect.Height(), m_fillColor & 0xFFFFFF);
    if (!m_textBitmap.IsNull()) {
        QPainter painter(&m_textBitmap.GetPicture());
        RenderText(painter, CRect(0, 0, m_rect.Width(), m_rect.Height()));
    }
    if (m_transparent) {
        // Palette-relative, as the fill colour is keyed on the display.
        const COLORREF key = (m_fillColor & 0xFFFFFF) | 0x02000000;
        m_textBitmap.SetKeyColor(key);
        // The area uncovered by a rotation is filled with the key colour, so it drops out together
        // with the text's own fill.
        m_rotateFillColor = key;
        m_textBitmap.PrepareMask();
    } else {
        m_textBitmap.ClearKeyColor();
        m_rotateFillColor = AnimObjectOptions::current().rotateFillColor;
    }
}

void CAnimText::SetRotation(int angle)
{
    // A text always has something to show; one that was only placed, and
    // never given records, is rendered on first use.
    if (angle != 0 && m_textBitmap.IsNull() && !m_rect.IsRectEmpty())
        BuildBitmap();
    // Without a copy, Draw() falls back to the upright bitmap, which is how an angle of 0 is
    // shown.
    if (angle == 0 || m_textBitmap.IsNull()) {
        m_rotatedBitmap.Delete();
        m_rotatedBounds.SetRectEmpty();
        return;
    }
    // Each rotation starts from the upright rendering and not from the last copy, so turning step
    // by step does not add up losses.
    m_rotatedBounds = m_rotatedBitmap.MakeRotatedCopy(m_textBitmap, CRect(0, 0, m_textBitmap.GetWidth(), m_textBitmap.GetHeight()), angle,
                                                      m_rotateFillColor, m_baseRect.left, m_baseRect.top);
}

void CAnimText::OnNotify(int code)
{
    if (code == NotifySizeChanged) {
        // The bitmap has the size of m_rect, so a new size calls for a new rendering.
        BuildBitmap();
    } else if (code == NotifyRotateFillChanged) {
        FollowRotateFillOption(m_transparent, m_rotateFillColor);
    }
}

void CAnimText::Draw(QPainter& painter, bool showSelection, bool lastSelected)
{
    const int frame = GetCurrentFrame();
    if (!IsVisibleAtFrame(frame) && !m_ghost)
        return;
    // A ghost is drawn even on frames where the object is not visible, and at a fixed level
    // instead of the one for the frame.
    const int level = m_ghost ? 10 : GetFadeLevelAtFrame(frame);
    if (m_textBitmap.IsNull() && !m_rect.IsRectEmpty())
        BuildBitmap();
    const bool rotated = !m_rotatedBitmap.IsNull();
    CTransparentBitmap& bitmap = rotated ? m_rotatedBitmap : m_textBitmap;
    if (!bitmap.IsNull()) {
        bitmap.SetFadeLevel(level);
        const int w = bitmap.GetWidth();
        const int h = bitmap.GetHeight();
        const int rw = m_rect.Width();
        const int rh = m_rect.Height();
        // A turned text goes through the mask even when it is opaque, because its bitmap also
        // holds the filled area around the slanted text.
        if (m_transparent || rotated) {
            // A zoomed text keys its mask at the size it is drawn, so that the
            // stretched letters and the mask match pixel for pixel.
            const bool resized = rw != w || rh != h;
            if (resized)
                bitmap.CreateMask(rw, rh, w, h);
            bitmap.DrawTransparent(painter, m_rect.left, m_rect.top, rw, rh, 0, 0, w, h);
            // The mask fits only the size just drawn, so it is dropped before a later draw can use
            // it at another size.
            if (resized)
                bitmap.DeleteMask();
        } else {
            bitmap.Draw(painter, m_rect.left, m_rect.top, rw, rh, 0, 0, w, h);
        }
    }
    SetTrackerSolid(m_text.isEmpty());
    DrawTracker(painter, showSelection, lastSelected);
}
