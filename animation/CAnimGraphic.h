#pragma once

#include "animation/CAnimItem.h"
#include "animation/CTransparentBitmap.h"
#include "platform/imaging/KesAccusoft.h"

// A picture from the animation's graphics folder, sized to the picture or
// tiled over the object. The picture is decoded once and rendered into a
// bitmap of the object's size; frames only stretch that bitmap (rotated
// objects turn it once per frame change).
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
    void OnNotify(int code) override;
    void Draw(QPainter& painter, bool showSelection, bool lastSelected) override;
    void SetDefaults() override;

    // The animation's graphics folder joined with the path's file name.
    QString MakeMediaPath(const QString& path) const;
    // Loads the picture file; a size-to-graphic object takes the picture's size.
    bool LoadImage();
    // Renders the picture at the object's size; false when there is none.
    bool BuildBitmap();

    const QString& GetFilePath() const { return m_filePath; }
    int GetDrawStyle() const { return m_drawStyle; }
    bool IsTransparent() const { return m_transparent; }
    void SetTransparent(bool transparent) { m_transparent = transparent; }
    COLORREF GetRotateFillColor() const { return m_rotateFillColor; }
    void SetRotateFillColor(COLORREF c) { m_rotateFillColor = c; }
    const CTransparentBitmap& GetPictureBitmap() const { return m_picture; }
    const CTransparentBitmap& GetRotatedBitmap() const { return m_rotatedBitmap; }
    bool HasDecodedImage() const { return m_image.IsValid(); }

private:
    QString m_filePath;
    KesAccusoft m_image;
    CTransparentBitmap m_picture;
    CTransparentBitmap m_rotatedBitmap;
    bool m_transparent = false;
    int m_drawStyle = StyleSizeToGraphic;
    COLORREF m_rotateFillColor = 0x00FF00;
    COLORREF m_keyColor = 0;
};
