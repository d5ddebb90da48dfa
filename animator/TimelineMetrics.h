#pragma once

#include <QtGlobal>

#include <algorithm>

// The grid every window of the timeline shares: a frame is an 8-pixel
// column, a row 19 pixels. Frame numbers come from files and may be far out
// of range, so positions are computed wide and capped to what a widget can
// draw, and clamps tolerate bounds that cross.
namespace TimelineMetrics {
constexpr int kFrameWidth = 8;
constexpr int kRowHeight = 19;
constexpr qint64 kCoordinateCap = 1 << 22;

inline int Cap(qint64 v) { return int(std::clamp<qint64>(v, -kCoordinateCap, kCoordinateCap)); }

// v held in lo..hi; when hi is below lo, lo wins.
inline int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }
inline qint64 Clamp64(qint64 v, qint64 lo, qint64 hi) { return std::max(lo, std::min(v, hi)); }

// Left edge of frame f's column with h frames scrolled off: (f - 1 - h) * 8.
inline int FrameLeft(int frame, int offset) { return Cap((qint64(frame) - 1 - offset) * kFrameWidth); }
inline int FrameRight(int frame, int offset) { return Cap((qint64(frame) - offset) * kFrameWidth); }
// Top of row i with v rows scrolled off.
inline int RowTop(int row, int firstRow) { return Cap((qint64(row) - firstRow) * kRowHeight); }

// The frame under a window x: x / 8 (truncated toward zero) + h + 1, held in 1..count.
inline int FrameAt(int x, int offset, int frameCount)
{
    return int(Clamp64(qint64(x / kFrameWidth) + offset + 1, 1, std::max(1, frameCount)));
}
}
