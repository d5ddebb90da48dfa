#pragma once

#include "animation/CAnimItem.h"
#include "animation/CTransparentBitmap.h"
#include "platform/gdi/KesFont.h"

// One line of text in a font and colours; it resizes itself to fit its text
// when the text or the font changes interactively.
class CAnimText : public CAnimItem
{
public:
    CAnimText(int id, const CRect& rect = CRect());

    // 124, 125, 126, 100, 101, 103, 104, 116, 115, 117, 118, 119.
    void GetPropRecords(CPropRecordArray& records) const override;
    bool SetPropRecords(const CPropRecordArray& records) override;
    bool SetPropRecord(const CPropRecord& record) override;
    void SetRotation(int angle) override;
    const char* GetTypeName() const override { return "Text"; }
    void OnNotify(int code) override;
    void Draw(QPainter& painter, bool showSelection, bool lastSelected) override;
    void SetDefaults() override;

    static KesLogFont SetDefaultFont();
    // Renders the text at the object's size into the text bitmap.
    void BuildBitmap();
    // The fill, then the text on one line from the top-left corner.
    void RenderText(QPainter& painter, const CRect& rect) const;

    const QString& GetText() const { return m_text; }
    const KesLogFont& GetFont() const { return m_font; }
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF GetFillColor() const { return m_fillColor; }
    bool IsTransparent() const { return m_transparent; }
    void SetKeepSize(bool keep) { m_keepSize = keep; }
    bool IsKeepSize() const { return m_keepSize; }
    COLORREF GetRotateFillColor() const { return m_rotateFillColor; }
    const CTransparentBitmap& GetTextBitmap() const { return m_textBitmap; }
    const CTransparentBitmap& GetRotatedBitmap() const { return m_rotatedBitmap; }

private:
    void FitToText();

    QString m_text;
    KesLogFont m_font;
    COLORREF m_textColor = 0;
    COLORREF m_fillColor = 0xFFFFFF;
    CTransparentBitmap m_textBitmap;
    CTransparentBitmap m_rotatedBitmap;
    bool m_transparent = false;
    bool m_keepSize = false;
    COLORREF m_rotateFillColor = 0x00FF00;
};
