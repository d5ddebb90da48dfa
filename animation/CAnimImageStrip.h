#pragma once

#include "animation/CAnimItem.h"

// A picture of cells in rows and columns, shown one cell after the other at
// a number of cells per second.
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
    void Draw(QPainter& painter, bool showSelection, bool lastSelected) override;
    void SetDefaults() override;

    // The cell shown at `frame` (direction applied) for `framesPerSecond`.
    // Counts, speed and rate below 1 count as 1, so no division is by zero.
    int GetCellIndexAt(int frame, int framesPerSecond) const;

    const QString& GetFilePath() const { return m_filePath; }
    int GetCellCount() const { return m_cellCount; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetDirection() const { return m_direction; }
    int GetSpeed() const { return m_speed; }
    bool IsLayoutChanged() const { return m_layoutChanged; }
    void SetLayout(int cells, int columns, int rows) { m_cellCount = cells; m_columns = columns; m_rows = rows; }
    void SetSpeed(int speed) { m_speed = speed; }
    void SetDirection(int direction) { m_direction = direction; }

private:
    QString m_filePath;
    bool m_transparent = false;
    int m_cellCount = 1;
    int m_columns = 1;
    int m_direction = 1;
    int m_rows = 1;
    int m_speed = 10;
    bool m_layoutChanged = false;
};
