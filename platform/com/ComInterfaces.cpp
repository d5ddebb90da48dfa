/*
 * Converts extents between pixels and HIMETRIC through the primary screen's logical resolution,
 * read afresh on each call, and gives the property-set format name as a class id's text.
 */
#include "platform/com/ComInterfaces.h"

#include <QGuiApplication>
#include <QScreen>

QString persistPropsetFormatName()
{
    // The standard class id of property-set persistence, in its registry form.
    static const Guid persistPropset(0xFB8F0821, 0x0164, 0x101B, 0x84, 0xED, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13);
    return persistPropset.toString();
}

namespace {
int mulDiv(int a, int b, int c)
{
    // Rounds half away from zero, as integer scaling of extents does.
    const qint64 p = qint64(a) * b;
    return int(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}
// Falls back to 96 when there is no application, no screen or no positive reading, so
// pixelsToHimetric never divides by zero.
int screenDpi(bool x)
{
    if (QGuiApplication::instance()) {
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            const int d = int(x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY());
            if (d > 0)
                return d;
        }
    }
    return 96;
}
}

int ScreenMetrics::logicalDpiX() { return screenDpi(true); }
int ScreenMetrics::logicalDpiY() { return screenDpi(false); }

QSize ScreenMetrics::pixelsToHimetric(const QSize& p)
{
    // At 96 dpi, 100 pixels give 254000 / 96, which rounds to 2646.
    return QSize(mulDiv(p.width(), 2540, logicalDpiX()), mulDiv(p.height(), 2540, logicalDpiY()));
}

QSize ScreenMetrics::himetricToPixels(const QSize& h)
{
    return QSize(mulDiv(h.width(), logicalDpiX(), 2540), mulDiv(h.height(), logicalDpiY(), 2540));
}
