#pragma once

#include "animation/CAnimItem.h"
#include "animation/CTransparentBitmap.h"
#include "platform/imaging/KesAccusoft.h"

// A picture of cells in rows and columns, shown one cell after the other at
// a number of cells per second. The whole strip is rendered once; each frame
// stretches one cell of it over the object.
class CAnimImageStrip : public CAnimItem
{
public:
    CAnimImageStrip(int id, const CRect& rect = CRect());

    // 124, 125, 126, 100, 101, 103, 104, 106, 111, 113, 114, 112, 120.
    void GetPropRecords(CPropRecordArray& records) const override;
    bool SetPropRecords(const CPropRecordArray& records) override;
    bool SetPropRecord(const CPropRecord& record) override;
    void SetRotation(int angle) override;
    const char* GetTypeName() const override { return "ImageStrip"; }
    void OnNotify(int code) override;
    void Draw(QPainter& painter, bool showSelection, bool lastSelected) override;
    void SetDefaults() override;

    QString MakeMediaPath(const QString& path) const;
    // Loads the strip picture; the object cannot be resized while it has one.
    bool LoadImage();
    // Renders the whole strip at its own size; false when there is no picture.
    bool BuildBitmap();

    // The cell shown at `frame` (direction applied) for `framesPerSecond`.
    // Counts, speed and rate below 1 count as 1, so no division is by zero.
    int GetCellIndexAt(int frame, int framesPerSecond) const;
    // The same at the current frame and the animation's rate.
    int GetCellIndex() const;
    // The cell's rectangle in the strip bitmap; a cell index past the rows
    // and columns of the picture wraps around them.
    CRect GetCellRect(int index) const;

    const QString& GetFilePath() const { return m_filePath; }
    int GetCellCount() const { return m_cellCount; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetDirection() const { return m_direction; }
    int GetSpeed() const { return m_speed; }
    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }
    bool IsTransparent() const { return m_transparent; }
    bool IsLayoutChanged() const { return m_layoutChanged; }
    void SetLayout(int cells, int columns, int rows) { m_cellCount = cells; m_columns = columns; m_rows = rows; }
    void SetSpeed(int speed) { m_speed = speed; }
    void SetDirection(int direction) { m_direction = direction; }
    COLORREF GetRotateFillColor() const { return m_rotateFillColor; }
    const CTransparentBitmap& GetStripBitmap() const { return m_strip; }
    const CTransparentBitmap& GetRotatedBitmap() const { return m_rotatedBitmap; }

private:
    QString m_filePath;
    KesAccusoft m_image;
    CTransparentBitmap m_strip;
    CTransparentBitmap m_rotatedBitmap;
    bool m_transparent = false;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_cellCount = 1;
    int m_columns = 1;
    int m_direction = 1;
    int m_rows = 1;
    int m_speed = 10;
    bool m_layoutChanged = false;
    COLORREF m_rotateFillColor = 0x00FF00;
    COLORREF m_keyColor = 0;
};
