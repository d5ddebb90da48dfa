#pragma once

#include "animation/CAnimObject.h"
#include "animation/CTransparentBitmap.h"
#include "platform/imaging/KesAccusoft.h"

// The background of the animation: its size is the animation's size, filled
// with a colour and optionally a picture drawn clipped, tiled or centred.
class CAnimStage : public CAnimObject
{
public:
    enum DrawStyle : int { StyleClip = 0, StyleTile = 1, StyleCenter = 3 };

    CAnimStage(int id, const CRect& rect = CRect());

    // 103, 104, 106 (only with a picture), 117, 108 (only when not tiled).
    void GetPropRecords(CPropRecordArray& records) const override;
    // The stage has no effects, whatever records it is given.
    void GetEffectRecords(CPropRecordArray& records) const override;
    // A whole stage state (it carries the size, 103 and 104) also says by
    // leaving them out that there is no picture (106) and that the style is
    // tile (108), so undoing such an edit reaches the stage.
    bool SetPropRecords(const CPropRecordArray& records) override;
    bool SetPropRecord(const CPropRecord& record) override;
    const char* GetTypeName() const override { return "Stage"; }
    void Draw(QPainter& painter, bool showSelection, bool lastSelected) override;
    void SetDefaults() override;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetSize(int width, int height) { m_width = width; m_height = height; }
    COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(COLORREF c) { m_backgroundColor = c; }
    int GetDrawStyle() const { return m_drawStyle; }
    // Applies a record 108 with the value ("1" clip, "3" center, else tile).
    void SetDrawStyle(int recordValue);
    // Applies a record 106 with the path and renders the stage again.
    void SetImageFile(const QString& path);
    const QString& GetBackgroundPath() const { return m_backgroundPath; }
    // The path's file name in the graphics folder, or the audio folder when
    // `graphics` is false.
    QString MakeMediaPath(const QString& path, bool graphics = true) const;
    // Releases the picture and the stage bitmap, then loads the picture,
    // trying the graphics folder when the path itself does not load.
    bool LoadImage();
    // The colour and the picture at the stage size; false without a picture.
    bool BuildBitmap();
    const CTransparentBitmap& GetStageBitmap() const { return m_bitmap; }
    // Whether an animation is open: the stage area is grey while none is.
    bool IsAnimationOpen() const { return m_animationOpen; }
    void SetAnimationOpen(bool open) { m_animationOpen = open; }

private:
    QString m_backgroundPath;
    COLORREF m_backgroundColor = 0xFFFFFF;
    int m_width = 400;
    int m_height = 400;
    int m_drawStyle = StyleTile;
    KesAccusoft m_image;
    CTransparentBitmap m_bitmap;
    bool m_animationOpen = true;
};
