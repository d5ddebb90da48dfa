/*
 * Draws a picture file through up to three images: the decoded file, a bitmap rendered at the
 * object's size, and a turned copy of that bitmap while the object is rotated. SetPropRecords
 * stores the records, then loads the file and renders the bitmap, in that order, because rendering
 * needs the path, the draw style and the final size. Draw takes the turned copy if there is one,
 * else the plain bitmap, and stretches it to the object's current rectangle.
 */
#include "animation/CAnimGraphic.h"

#include "animation/AnimObjectOptions.h"
#include "animation/CAnimationTimeline.h"
#include "animation/CDocAnimator.h"
#include "animation/PictureDisplay.h"
#include "animation/PropIds.h"
#include "animation/RecordText.h"
#include "animation/StringIds.h"
#include "platform/KesString.h"
#include "platform/gdi/ColorText.h"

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
    m_rotateFillColor = AnimObjectOptions::current().rotateFillColor;
    m_picture.Delete();
    m_rotatedBitmap.Delete();
    m_events.RemoveAll();
}

QString CAnimGraphic::MakeMediaPath(const QString& path) const
{
    return CAnimObject::MakeMediaPath(path, IDS_FOLDER_GRAPHICS);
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
                          // The record's numbers are not those of the enum: tiled is 2 here and 1
                          // there, sized to the picture 4 here and 3 there.
                          r.SetValue(m_drawStyle == StyleTile ? QStringLiteral("2") : QStringLiteral("4"));
                          return true;
                      default:
                          return false;
                      }
                  });
}

bool CAnimGraphic::SetPropRecords(const CPropRecordArray& records)
{
    // The base class goes first, so the file is loaded once, with the path, style and rectangle of
    // the whole set.
    CAnimObject::SetPropRecords(records);
    LoadImage();
    BuildBitmap();
    return true;
}

bool CAnimGraphic::SetPropRecord(const CPropRecord& record)
{
    switch (record.GetId()) {
    case PropId::MediaFile:
        // Only stores the path. Unlike a sound, a picture is not loaded until SetPropRecords has
        // taken all the records.
        m_filePath = MakeMediaPath(record.GetValue());
        return true;
    case PropId::DrawStyle:
        // Any value but 4 means tiled.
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
    // Freed first, so that with an empty path no earlier picture stays behind for BuildBitmap to
    // render.
    m_image.Free();
    const bool loaded = !m_filePath.isEmpty() && m_image.LoadImg(m_filePath);
    if (loaded && m_drawStyle == StyleSizeToGraphic) {
        const QSize size = m_image.image().size();
        // The top left corner stays: a 200 x 100 picture at 10, 20 ends at 210, 120. The base
        // rectangle gets the same size.
        m_rect = m_baseRect = CRect(m_rect.left, m_rect.top, m_rect.left + size.width(), m_rect.top + size.height());
    }
    // The size of an untiled object follows its picture, so only tiled ones can be resized by
    // hand.
    SetResizable(m_drawStyle != StyleSizeToGraphic);
    if (m_document)
        m_document->UpdateAllViews(HintObjectReload, this);
    return loaded;
}

bool CAnimGraphic::BuildBitmap()
{
    // An untiled picture is freed after rendering, so each later rebuild decodes the file again
    // and sets the object back to the picture's size.
    if (!m_image.IsValid())
        LoadImage();
    if (!m_image.IsValid()) {
        // No picture: the outline shows, not the picture of an earlier file.
        m_picture.Delete();
        m_rotatedBitmap.Delete();
        m_transparent = false;
        return false;
    }
    m_picture.Delete();
    // The turned copy came from the old bitmap. Until SetRotation runs again, Draw shows the
    // picture unturned.
    m_rotatedBitmap.Delete();
    m_picture.Create(m_rect.Width(), m_rect.Height(), RGB(255, 255, 255));
    // Also fills in m_keyColor, which the calls below use, so it has to come before them.
    m_transparent = PictureDisplay::TransparentColor(m_image.image(), m_keyColor);
    PictureDisplay::DisplaySolid(m_picture.GetPicture(), m_image.image(), m_picture.GetPicture().rect(),
                                 m_drawStyle == StyleTile ? PictureDisplay::SolidTile : PictureDisplay::SolidSizeToArea,
                                 m_keyColor);
    if (m_transparent) {
        m_picture.SetKeyColor(m_keyColor);
        // The corners a rotation uncovers get the key colour, the same as the picture's
        // transparent parts.
        m_rotateFillColor = m_keyColor;
        m_picture.PrepareMask();
    } else {
        m_picture.ClearKeyColor();
        m_rotateFillColor = AnimObjectOptions::current().rotateFillColor;
    }
    // A tiled picture is rendered again at every size change.
    if (m_drawStyle != StyleTile)
        m_image.Free();
    return true;
}

void CAnimGraphic::SetRotation(int angle)
{
    // Draw tells a rotated object by its turned copy alone, so deleting the copy is what returns
    // it to the plain bitmap.
    if (angle == 0 || m_picture.IsNull()) {
        m_rotatedBitmap.Delete();
        m_rotatedBounds.SetRectEmpty();
        return;
    }
    // Each turn starts from the plain bitmap, not from the last turned copy, so losses do not add
    // up from frame to frame.
    m_rotatedBounds = m_rotatedBitmap.MakeRotatedCopy(m_picture, CRect(0, 0, m_picture.GetWidth(), m_picture.GetHeight()), angle,
                                                      m_rotateFillColor, m_baseRect.left, m_baseRect.top);
}

void CAnimGraphic::OnNotify(int code)
{
    if (code == NotifySizeChanged) {
        BuildBitmap();
    } else if (code == NotifyRotateFillChanged) {
        FollowRotateFillOption(m_transparent, m_rotateFillColor);
    }
}

void CAnimGraphic::Draw(QPainter& painter, bool showSelection, bool lastSelected)
{
    const int frame = GetCurrentFrame();
    // A ghost is drawn outside its frames too, with a fixed fade level instead of the frame's.
    if (!IsVisibleAtFrame(frame) && !m_ghost)
        return;
    const int level = m_ghost ? 10 : GetFadeLevelAtFrame(frame);
    const bool rotated = !m_rotatedBitmap.IsNull();
    CTransparentBitmap& bitmap = rotated ? m_rotatedBitmap : m_picture;
    if (!bitmap.IsNull()) {
        bitmap.SetFadeLevel(level);
        const int w = bitmap.GetWidth();
        const int h = bitmap.GetHeight();
        // A turned copy is drawn transparently even when the picture is opaque, because its
        // corners hold fill colour and not picture.
        if (rotated || m_transparent)
            bitmap.DrawTransparent(painter, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), 0, 0, w, h);
        else
            bitmap.Draw(painter, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), 0, 0, w, h);
    }
    // Without a bitmap there is nothing to see, so the solid tracker marks where the object is.
    SetTrackerSolid(bitmap.IsNull());
    DrawTracker(painter, showSelection, lastSelected);
}
