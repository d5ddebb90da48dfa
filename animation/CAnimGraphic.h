#pragma once

#include "animation/CAnimItem.h"

// A picture from the animation's graphics folder, sized to the picture or tiled.
class CAnimGraphic : public CAnimItem
{
public:
    enum DrawStyle : int { StyleTile = 1, StyleSizeToGraphic = 3 };

    CAnimGraphic(int id, const CRect& rect = CRect());

    // 124, 125, 126, 117 and 119 (transparent and tiled only), 100, 101, 103, 104, 106, 108.
    void GetPropRecords(CPropRecordArray& records) const override;
    bool SetPropRecords(const CPropRecordArray& records) override;
    bool SetPropRecord(const CPropRecord& record) override;
    void SetRotation(int angle) override;
    const char* GetTypeName() const override { return "Graphic"; }
    void Draw(QPainter& painter, bool showSelection, bool lastSelected) override;
    void SetDefaults() override;

    // Loads the picture file; a size-to-graphic object takes the picture's size.
    bool LoadImage();
    const QString& GetFilePath() const { return m_filePath; }
    int GetDrawStyle() const { return m_drawStyle; }
    bool IsTransparent() const { return m_transparent; }
    void SetTransparent(bool transparent) { m_transparent = transparent; }
    COLORREF GetRotateFillColor() const { return m_rotateFillColor; }
    void SetRotateFillColor(COLORREF c) { m_rotateFillColor = c; }

private:
    QString m_filePath;
    bool m_transparent = false;
    int m_drawStyle = StyleSizeToGraphic;
    COLORREF m_rotateFillColor = 0x00FF00;
};
