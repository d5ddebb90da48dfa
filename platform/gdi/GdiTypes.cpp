/*
 * Converts colours between COLORREF and QColor, and orders or intersects the edges of rectangles.
 */
#include "platform/gdi/GdiTypes.h"

#include <QColor>

#include <algorithm>

QColor ColorRefToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF QColorToColorRef(const QColor& c)
{
    // COLORREF has no place for alpha, so a translucent colour comes back opaque.
    return RGB(c.red(), c.green(), c.blue());
}

void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

bool CRect::IntersectRect(const CRect& a, const CRect& b)
{
    left = std::max(a.left, b.left);
    top = std::max(a.top, b.top);
    right = std::min(a.right, b.right);
    bottom = std::min(a.bottom, b.bottom);
    // Rectangles that merely touch do not meet: 0..10 and 10..20 give left = right = 10.
    if (IsRectEmpty()) {
        SetRectEmpty();
        return false;
    }
    return true;
}
