/*
 * Shows one cell of a grid picture per moment, choosing the cell from the frame number and
 * stretching it over the object's rectangle. Property records set the file and grid;
 * SetPropRecords then loads the picture, derives the cell size from it and renders it once into
 * m_strip, after which the decoded picture is freed. From then on Draw and SetRotation only read
 * m_strip, locating the cell through GetCellIndexAt and GetCellRect. A rotated copy of the current
 * cell, when there is one, takes precedence over the strip in Draw.
 */
#include "animation/CAnimImageStrip.h"

#include "animation/AnimObjectOptions.h"
#include "animation/CAnimationTimeline.h"
#include "animation/CDocAnimator.h"
#include "animation/PictureDisplay.h"
#include "animation/PropIds.h"
#include "animation/RecordText.h"
#include "animation/StringIds.h"
#include "platform/KesString.h"

#include <QPainter>

#include <algorithm>

CAnimImageStrip::CAnimImageStrip(int id, const CRect& rect) : CAnimItem(id, rect)
{
    SetDefaults();
}

// Resets the grid, speed and rendered bitmaps, but leaves the file path, the cell size and the
// rectangles as they are.
void CAnimImageStrip::SetDefaults()
{
    m_transparent = false;
    m_cellCount = 1;
    m_columns = 1;
    m_rows = 1;
    m_direction = 1;
    m_speed = 10;
    m_rotateFillColor = AnimObjectOptions::current().rotateFillColor;
    m_strip.Delete();
    m_rotatedBitmap.Delete();
    m_events.RemoveAll();
}

QString CAnimImageStrip::MakeMediaPath(const QString& path) const
{
    return CAnimObject::MakeMediaPath(path, IDS_FOLDER_GRAPHICS);
}

void CAnimImageStrip::GetPropRecords(CPropRecordArray& records) const
{
    // Left and Top come before Width and Height because the import computes the right and bottom
    // edges from the left and top already set.
    ExportRecords(records,
                  {PropId::Name, PropId::FirstFrame, PropId::LastFrame, PropId::Left, PropId::Top, PropId::Width,
                   PropId::Height, PropId::MediaFile, PropId::CellCount, PropId::Rows, PropId::Columns,
                   PropId::PlayDirection, PropId::CellsPerSecond},
                  [this](CPropRecord& r) {
                      switch (r.GetId()) {
                      case PropId::MediaFile:
                          // Only the file name is stored; SetPropRecord joins it to the media
                          // folder again, so an animation can move to another folder.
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
                          // Returning false hands the id to GetCommonPropRecord, which fills name,
                          // frames and rectangle.
                          return false;
                      }
                  });
}

bool CAnimImageStrip::SetPropRecords(const CPropRecordArray& records)
{
    // Cleared first because the base call below reaches this class's SetPropRecord, which sets it
    // for a file, cell count, row or column record.
    m_layoutChanged = false;
    CAnimObject::SetPropRecords(records);
    LoadImage();
    // Runs after all records are in, so their order does not matter and the cell size overrides
    // any stored width and height. Records without layout changes, such as the events Clone passes
    // in a second call, keep the rectangle. The division drops remainders: a picture 100 pixels
    // wide in 3 columns gives cells of 33, and the last pixel column is never shown.
    if (m_layoutChanged && !m_filePath.isEmpty() && m_image.IsValid()) {
        const int w = m_image.image().width() / m_columns;
        const int h = m_image.image().height() / m_rows;
        m_rect = m_baseRect = CRect(m_rect.left, m_rect.top, m_rect.left + w, m_rect.top + h);
        m_cellWidth = w;
        m_cellHeight = h;
    }
    // Must follow the measuring above, since it frees m_image.
    BuildBitmap();
    return true;
}

bool CAnimImageStrip::LoadImage()
{
    m_image.Free();
    bool loaded = false;
    if (!m_filePath.isEmpty()) {
        loaded = m_image.LoadImg(m_filePath);
        if (loaded)
            SetResizable(false);
    } else {
        SetResizable(true);
    }
    // Views are told whether or not the load succeeded, as the old picture is gone either way.
    if (m_document)
        m_document->UpdateAllViews(HintObjectReload, this);
    return loaded;
}

bool CAnimImageStrip::BuildBitmap()
{
    // The picture is normally absent here when the bitmap is rebuilt later, because each
    // successful build frees it.
    if (!m_image.IsValid())
        LoadImage();
    if (!m_image.IsValid()) {
        m_strip.Delete();
        m_rotatedBitmap.Delete();
        m_transparent = false;
        return false;
    }
    m_strip.Delete();
    m_rotatedBitmap.Delete();
    const QImage& picture = m_image.image();
    m_strip.Create(picture.width(), picture.height(), RGB(255, 255, 255));
    m_transparent = PictureDisplay::TransparentColor(picture, m_keyColor);
    PictureDisplay::DisplaySolid(m_strip.GetPicture(), picture, m_strip.GetPicture().rect(),
                                 PictureDisplay::SolidNatural, m_keyColor);
    if (m_transparent) {
        m_strip.SetKeyColor(m_keyColor);
        // Corners uncovered by a rotation are filled with the key colour, so the mask hides them
        // like the strip's own background.
        m_rotateFillColor = m_keyColor;
        // One mask for the whole strip, read cell by cell like the picture.
        m_strip.SetMaskFromSourceRect(true);
        m_strip.PrepareMask();
    } else {
        m_strip.ClearKeyColor();
        m_rotateFillColor = AnimObjectOptions::current().rotateFillColor;
    }
    // From here the strip bitmap is the only copy of the pixels kept; another build reads the file
    // again.
    m_image.Free();
    return true;
}

bool CAnimImageStrip::SetPropRecord(const CPropRecord& record)
{
    const int id = record.GetId();
    if (id == PropId::MediaFile) {
        m_filePath = MakeMediaPath(record.GetValue());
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
    // The remaining ids all hold one integer, so they share the parsing and differ only in the
    // target field.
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

// Speed is capped at the frame rate, so a cell lasts at least one frame. At 25 frames per second
// and speed 10 a cell lasts 25 / 10 = 2 frames, and 4 cells make a cycle of 8. Five frames after
// the first frame the index is 5 / 2 = 2, or 4 - 2 - 1 = 1 when playing backwards.
int CAnimImageStrip::GetCellIndexAt(int frame, int framesPerSecond) const
{
    const qint64 rate = std::max(1, framesPerSecond);
    const qint64 perCell = rate / std::min<qint64>(std::max(1, m_speed), rate);
    const qint64 cells = std::max(1, m_cellCount);
    const qint64 cycle = perCell * cells;
    qint64 offset = (qint64(frame) - m_firstFrame) % cycle;
    // The remainder is negative before the first frame; with a cycle of 8, -1 becomes 7, the end
    // of the cycle.
    if (offset < 0)
        offset += cycle;
    qint64 index = offset / perCell;
    if (m_direction != 1)
        index = cells - index - 1;
    return int(index);
}

int CAnimImageStrip::GetCellIndex() const
{
    const CAnimationTimeline* timeline = GetTimeline();
    return GetCellIndexAt(GetCurrentFrame(), timeline ? timeline->GetFrameRate() : 10);
}

CRect CAnimImageStrip::GetCellRect(int index) const
{
    const int columns = std::max(1, m_columns);
    const int cells = columns * std::max(1, m_rows);
    // Adding the count before the second remainder brings negative indexes into range too. With 3
    // columns and 2 rows, 7 becomes 1 and -1 becomes 5, the cell in column 2 of row 1.
    const int i = ((index % cells) + cells) % cells;
    const int left = (i % columns) * m_cellWidth;
    const int top = (i / columns) * m_cellHeight;
    return CRect(left, top, left + m_cellWidth, top + m_cellHeight);
}

void CAnimImageStrip::SetRotation(int angle)
{
    if (angle == 0 || m_strip.IsNull()) {
        m_rotatedBitmap.Delete();
        m_rotatedBounds.SetRectEmpty();
        return;
    }
    // The copy holds only the cell of the current frame, so this has to run again when the frame
    // moves to another cell.
    const CRect cell = GetCellRect(GetCellIndex());
    m_rotatedBounds = m_rotatedBitmap.MakeRotatedCopy(m_strip, cell, angle, m_rotateFillColor, m_baseRect.left, m_baseRect.top);
}

void CAnimImageStrip::OnNotify(int code)
{
    // A size change needs nothing: the object cannot be resized while it has a picture.
    if (code == NotifyRotateFillChanged)
        FollowRotateFillOption(m_transparent, m_rotateFillColor);
}

void CAnimImageStrip::Draw(QPainter& painter, bool showSelection, bool lastSelected)
{
    const int frame = GetCurrentFrame();
    if (!IsVisibleAtFrame(frame) && !m_ghost)
        return;
    // A ghost is drawn at half of the opaque level 20, even outside its frame range.
    const int level = m_ghost ? 10 : GetFadeLevelAtFrame(frame);
    SetTrackerSolid(m_strip.IsNull());
    // The rotated copy already contains just one cell, so it is drawn from its origin without a
    // cell rectangle.
    if (!m_rotatedBitmap.IsNull()) {
        m_rotatedBitmap.SetFadeLevel(level);
        m_rotatedBitmap.DrawTransparent(painter, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), 0, 0,
                                        m_rotatedBitmap.GetWidth(), m_rotatedBitmap.GetHeight());
    } else if (!m_strip.IsNull() && m_cellWidth > 0 && m_cellHeight > 0) {
        m_strip.SetFadeLevel(level);
        const CRect cell = GetCellRect(GetCellIndexAt(frame, GetTimeline() ? GetTimeline()->GetFrameRate() : 10));
        if (m_transparent)
            m_strip.DrawTransparent(painter, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), cell.left,
                                    cell.top, cell.Width(), cell.Height());
        else
            m_strip.Draw(painter, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), cell.left, cell.top,
                         cell.Width(), cell.Height());
    }
    // Drawn last so that the outline and handles lie over the picture.
    DrawTracker(painter, showSelection, lastSelected);
}
