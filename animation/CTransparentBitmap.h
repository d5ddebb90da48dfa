#pragma once

#include "platform/gdi/GdiTypes.h"

#include <QImage>

class QPainter;

namespace ImagingKit {
class TurnedRows;
}

// The picture store of the graphic, image strip, text and stage objects: a
// picture with an optional key colour, a mask built from that colour (white
// where the picture is transparent, black where it is opaque) and a fade
// level from 0 (nothing shows) to 20 (opaque). Fading combines the mask with
// one of nineteen 8 x 8 dither patterns. Stretching is nearest neighbour.
class CTransparentBitmap
{
public:
    static constexpr int kOpaque = 20;

    CTransparentBitmap() = default;

    bool IsNull() const { return m_picture.isNull() && !m_turnPending; }
    // A picture of the size filled with the colour; the old mask goes.
    void Create(int width, int height, COLORREF fill);
    // Takes the picture (converted to 32-bit RGB); the old mask goes.
    void SetPicture(const QImage& picture);
    const QImage& GetPicture() const
    {
        Realize();
        return m_picture;
    }
    QImage& GetPicture()
    {
        Realize();
        return m_picture;
    }
    void Delete();

    // Replaces the picture with the rectangle (x, y, cx, cy) of the source.
    void CopyFromBitmap(const QImage& source, int x, int y, int cx, int cy);
    void CopyFromBitmap(const CTransparentBitmap& source, int x, int y, int cx, int cy)
    {
        CopyFromBitmap(source.GetPicture(), x, y, cx, cy);
    }

    int GetWidth() const;
    int GetHeight() const;

    // The mask at width x height, taken from the picture stretched to that
    // size when it is not the picture's own (sourceWidth x sourceHeight).
    void CreateMask(int width, int height, int sourceWidth, int sourceHeight);
    void PrepareMask() { CreateMask(GetWidth(), GetHeight(), GetWidth(), GetHeight()); }
    void DeleteMask();
    bool HasMask() const { return m_hasMask; }
    const QImage& GetMask() const;
    int GetMaskWidth() const { return m_maskWidth; }
    int GetMaskHeight() const { return m_maskHeight; }

    // Without a key colour the colour of the picture's top-left pixel is transparent.
    void SetKeyColor(COLORREF key);
    void ClearKeyColor() { m_keySet = false; }
    bool IsKeyColorSet() const { return m_keySet; }
    COLORREF GetKeyColor() const { return m_key; }
    // The mask is read with the picture's source rectangle (a strip whose
    // mask covers the whole strip) instead of being stretched whole.
    void SetMaskFromSourceRect(bool on) { m_maskFromSource = on; }
    void SetFadeLevel(int level);
    int GetFadeLevel() const { return m_fadeLevel; }

    // Opaque: the source rectangle stretched over the destination; below
    // full level through an all-opaque mask, so that it dithers.
    void Draw(QPainter& painter, int x, int y, int width, int height, int sx, int sy, int sw, int sh) const;
    // Through the mask (built at the picture's size when there is none):
    // where it is white the destination stays.
    void DrawTransparent(QPainter& painter, int x, int y, int width, int height, int sx, int sy, int sw, int sh);
    void DrawAt(QPainter& painter, int x, int y);

    // Turns the picture about its centre, grown to its turned bounding box,
    // the uncovered corners filled with the colour. The mask goes with the
    // old picture; callers build the new one after setting the key colour.
    void Rotate(int degrees, COLORREF fill);
    // Makes this bitmap the `part` of `source` turned by `degrees`, its
    // uncovered corners filled with `fill` and keyed out; returns the turned
    // picture's rectangle with its top left corner at (left, top). The
    // pixels are turned when they are first needed: a frame change only
    // places the object.
    CRect MakeRotatedCopy(const CTransparentBitmap& source, const CRect& part, int degrees, COLORREF fill, int left,
                          int top);

    // The mask combined with the dither pattern of the level: every white
    // pattern pixel makes that pixel transparent; level 0 is all white.
    static QImage FadedMask(const QImage& mask, int level);

private:
    // What a drawing reads as its mask: all opaque, a mask picture, or the
    // picture the mask keys (read where the mask's own pixels would be).
    struct MaskRead;

    void Compose(QPainter& painter, const QRect& dst, const QRect& src, const QImage& mask,
                 const QRect& maskRect) const;
    // Writes the drawing straight into the painter's picture, scan line by
    // scan line; false, with nothing drawn, where that would not give what
    // the painter gives.
    // With `turned` the picture drawn is the turn left to be made, each row
    // turned as it is drawn.
    bool ComposeDirect(QPainter& painter, const QRect& dst, const QRect& src, const MaskRead& mask,
                       const QRect& maskRect, int level, const ImagingKit::TurnedRows* turned = nullptr) const;
    // Draws a turn left to be made without making it; false, with nothing
    // drawn, where only the made picture can be drawn.
    bool DrawTurnLater(QPainter& painter, const QRect& dst, const QRect& src);
    bool CopyDirect(QPainter& painter, const QRect& dst, const QRect& src) const;
    QSize MaskPictureSize() const;
    // Makes the turned picture a MakeRotatedCopy left to be made.
    void Realize() const;

    // What the last MakeRotatedCopy turned, and the picture it made.
    struct Turn {
        qint64 sourceKey = 0;
        CRect part;
        int degrees = 0;
        COLORREF fill = 0;
        qint64 resultKey = 0;
    };

    mutable QImage m_picture;
    // A turn asked for and not made yet: the part to turn, with the
    // parameters in m_turn; its size, key and mask are already set.
    mutable bool m_turnPending = false;
    mutable QImage m_pendingPart;
    // Drawn once without being made: a second drawing makes it, so that a
    // turn that stays is turned once.
    bool m_pendingDrawn = false;
    // The mask is kept as what makes it: the picture as it was when the mask
    // was made (shared, so a later change to the picture leaves it alone),
    // stretched or not to the mask's size, and the key colour. Its own
    // picture is only made when it is asked for.
    bool m_hasMask = false;
    bool m_maskStretched = false;
    mutable QImage m_maskSource;
    COLORREF m_maskKey = 0;
    mutable QImage m_mask;
    mutable Turn m_turn;
    mutable int m_width = 0;
    mutable int m_height = 0;
    int m_maskWidth = 0;
    int m_maskHeight = 0;
    bool m_maskFromSource = false;
    int m_fadeLevel = kOpaque;
    bool m_keySet = false;
    COLORREF m_key = 0;
};
