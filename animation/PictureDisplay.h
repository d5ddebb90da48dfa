#pragma once

#include "platform/gdi/GdiTypes.h"

#include <QImage>
#include <QRect>

// How a decoded picture is laid into the bitmaps of the objects and the
// stage. A picture's transparent pixels (alpha below half) stand for its
// transparent colour, which must differ from every colour it shows.
namespace PictureDisplay {

enum SolidStyle : int { SolidNatural = 0, SolidTile = 1, SolidSizeToArea = 3 };
enum StageStyle : int { StageClip = 0, StageTile = 1, StageCenter = 3 };

// False for a picture without transparent pixels. Otherwise `key` is a
// colour none of its shown pixels has: the transparent entry of an indexed
// picture when that colour is free, else the first free one from magenta on.
bool TransparentColor(const QImage& picture, COLORREF& key);

// Lays the picture into `area` of the target, its transparent pixels drawn
// solid in `transparentAs`: at its natural size at the area's corner, tiled
// from the corner, or stretched over the area; nothing outside the area.
void DisplaySolid(QImage& target, const QImage& picture, const QRect& area, int style, COLORREF transparentAs);

// Lays the picture over the area as the stage does: clipped at the corner,
// tiled, or centred; transparent pixels leave the target as it is.
void DisplayOnStage(QImage& target, const QImage& picture, const QRect& area, int style);

}
