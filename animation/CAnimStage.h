#pragma once

#include "animation/CAnimObject.h"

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
    void SetDrawStyle(int style) { m_drawStyle = style; }
    const QString& GetBackgroundPath() const { return m_backgroundPath; }
    void SetBackgroundPath(const QString& path) { m_backgroundPath = path; }

private:
    QString m_backgroundPath;
    COLORREF m_backgroundColor = 0xFFFFFF;
    int m_width = 400;
    int m_height = 400;
    int m_drawStyle = StyleTile;
};
