/*
 * Keeps the size, colour, picture and draw style of the stage and bakes them into one stage-sized
 * bitmap, which Draw then merely copies. LoadImage reads the picture file, and BuildBitmap lays it
 * over the background colour and frees the source again. SetPropRecord changes fields only, while
 * SetPropRecords and SetImageFile also rebuild the bitmap. After a single record or SetDrawStyle,
 * the caller has to run BuildBitmap for an existing bitmap to show the change.
 */
#include "animation/CAnimStage.h"

#include "animation/CDocAnimator.h"
#include "animation/PictureDisplay.h"
#include "animation/PropIds.h"
#include "animation/RecordText.h"
#include "animation/StringIds.h"
#include "platform/KesString.h"
#include "platform/StringTable.h"
#include "platform/gdi/ColorText.h"

#include <QPainter>

#include <algorithm>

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
    SetResizable(false);
    m_supportsEffects = false;
    m_backgroundPath.clear();
    // With the bitmap gone, Draw falls back to the plain background colour.
    m_image.Free();
    m_bitmap.Delete();
    m_events.RemoveAll();
}

QString CAnimStage::MakeMediaPath(const QString& path, bool graphics) const
{
    return CAnimObject::MakeMediaPath(path, graphics ? IDS_FOLDER_GRAPHICS : IDS_FOLDER_AUDIO);
}

void CAnimStage::SetDrawStyle(int recordValue)
{
    // Going through a record keeps the mapping from number to style in one place.
    SetPropRecord(CPropRecord(PropId::DrawStyle, QString::number(recordValue)));
}

void CAnimStage::SetImageFile(const QString& path)
{
    if (SetPropRecord(CPropRecord(PropId::MediaFile, path))) {
        // LoadImage drops the old bitmap first, so a file that fails to load leaves the background
        // colour and not the previous picture.
        LoadImage();
        BuildBitmap();
    }
}

bool CAnimStage::SetPropRecords(const CPropRecordArray& records)
{
    bool width = false, height = false, picture = false, style = false;
    for (int i = 0; i < records.GetSize(); ++i) {
        const CPropRecord* r = records.GetAt(i);
        if (!r)
            continue;
        width |= r->GetId() == PropId::Width;
        height |= r->GetId() == PropId::Height;
        picture |= r->GetId() == PropId::MediaFile;
        style |= r->GetId() == PropId::DrawStyle;
    }
    // Width and height together mark a complete description of the stage, in which a missing
    // picture or style stands for the default. For example, width, height and colour alone remove
    // the picture and return to tiling, while a colour alone leaves both as they are.
    if (width && height) {
        if (!picture)
            m_backgroundPath.clear();
        if (!style)
            m_drawStyle = StyleTile;
    }
    CAnimObject::SetPropRecords(records);
    // Rebuilding waits until all records are in, because size, colour, style and picture all end
    // up in the same bitmap.
    LoadImage();
    BuildBitmap();
    return true;
}

bool CAnimStage::LoadImage()
{
    m_image.Free();
    m_bitmap.Delete();
    bool loaded = false;
    if (!m_backgroundPath.isEmpty()) {
        // The path is tried as it stands, then once more as resolved by MakeMediaPath.
        loaded = m_image.LoadImg(m_backgroundPath) || m_image.LoadImg(MakeMediaPath(m_backgroundPath));
    }
    // Views are told even after a failed load, since the bitmap they were showing has been
    // dropped.
    if (m_document)
        m_document->UpdateAllViews(HintObjectReload, this);
    return loaded;
}

bool CAnimStage::BuildBitmap()
{
    // The source is freed after each successful build, so a rebuild normally reads the file again.
    // Without a usable picture the result is false and no bitmap remains.
    if (!m_image.IsValid())
        LoadImage();
    if (!m_image.IsValid())
        return false;
    m_bitmap.Create(m_width, m_height, m_backgroundColor);
    PictureDisplay::DisplayOnStage(m_bitmap.GetPicture(), m_image.image(), m_bitmap.GetPicture().rect(),
                                   m_drawStyle);
    m_image.Free();
    return true;
}

void CAnimStage::GetPropRecords(CPropRecordArray& records) const
{
    // The callback returns false for an empty path and for tiling, the same two defaults that
    // SetPropRecords restores when a complete set lacks them.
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
                          // Only the file name is written; SetPropRecord passes it through
                          // MakeMediaPath when it is read back.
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
        m_width = BoundExtent(RecordText::LeadingInt(v));
        return true;
    case PropId::Height:
        m_height = BoundExtent(RecordText::LeadingInt(v));
        return true;
    case PropId::MediaFile:
        m_backgroundPath = MakeMediaPath(v);
        return true;
    case PropId::DrawStyle: {
        RecordText::Scanner s(v);
        int style = 0;
        // Text without a number leaves the style unchanged. Any number other than 1 or 3 means
        // tiling, so 2 does too.
        if (!s.Int(style))
            return false;
        m_drawStyle = style == 1 ? StyleClip : style == 3 ? StyleCenter : StyleTile;
        return true;
    }
    case PropId::FillColor:
        m_backgroundColor = ColorFromText(v);
        return true;
    default:
        // The test relies on the effect ids lying in one numeric range. Returning true reports the
        // record as handled and keeps it from the base class.
        if (record.GetId() >= PropId::Fade && record.GetId() <= PropId::EllipsePath)
            return true; // effects of the stage are dropped
        return CAnimObject::SetPropRecord(record);
    }
}

void CAnimStage::Draw(QPainter& painter, bool, bool)
{
    const QRect stage(0, 0, m_width, m_height);
    if (!m_animationOpen) {
        painter.fillRect(stage, QColor(0x80, 0x80, 0x80));
        return;
    }
    if (m_bitmap.IsNull()) {
        painter.fillRect(stage, ColorRefToQColor(m_backgroundColor));
        return;
    }
    // Only the part under the area being repainted is copied.
    QRect area = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : stage;
    // Clipping can start left of or above the stage: an area from -10 to 39 becomes 0 to 39. The
    // bitmap's own bounds limit the rest, since m_width and m_height may have changed after it was
    // built.
    area.setLeft(std::max(0, area.left()));
    area.setTop(std::max(0, area.top()));
    area = area.intersected(m_bitmap.GetPicture().rect());
    if (area.isEmpty())
        return;
    painter.save();
    // Source mode replaces the pixels below without blending.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The stage starts at (0,0), so the same coordinates serve as target and source.
    painter.drawImage(area.topLeft(), m_bitmap.GetPicture(), area);
    painter.restore();
}
