#pragma once

#include <QColor>

// The few colours the programs' own button and palette pictures are drawn
// with, so that all of them look of one set.
namespace ArtPalette {
inline const QColor kInk(40, 40, 48);
inline const QColor kPaper(250, 250, 245);
inline const QColor kBlue(52, 101, 164);
inline const QColor kSky(114, 159, 207);
inline const QColor kGreen(78, 154, 6);
inline const QColor kRed(204, 0, 0);
inline const QColor kYellow(237, 212, 0);
inline const QColor kOrange(245, 121, 0);
inline const QColor kGrey(186, 189, 182);
inline const QColor kPurple(117, 80, 123);
}
