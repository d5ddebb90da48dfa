/*
 * Supplies icons for commands, control classes and the program, painting them when no ready
 * picture exists. A command's fallback tile takes its initials from the tip part of its string and
 * is then cached by command id. Tiles are painted at 32 pixels and stored together with a 16 pixel
 * copy, so both sizes come from one drawing.
 */
#include "editor/CommandIcons.h"

#include "editor/EditorIds.h"
#include "platform/StringTable.h"
#include "platform/gdi/ArtPalette.h"
#include "platform/ui/ButtonArt.h"
#include "platform/ui/CommandIds.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSize = 32; // drawn at twice the button size, scaled down smoothly

using namespace ArtPalette;

void lettered(QPainter& p, const QString& letters, const QColor& color)
{
    // The outline uses the pen the caller has set; on return the pen is white.
    p.setBrush(color);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
    QFont f;
    f.setBold(true);
    f.setPixelSize(letters.size() > 1 ? 13 : 18);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, letters);
}

QString tipOf(int id)
{
    const QString t = StringTable::text(id);
    const int nl = t.indexOf(QLatin1Char('\n'));
    // "Opens a file\nOpen" gives "Open"; a string without a line break is used whole.
    return nl >= 0 ? t.mid(nl + 1) : t;
}

QString initials(int id)
{
    QString out;
    // Takes the first two words that begin with a letter: "Align 2 left edges" gives "AL". An
    // empty tip ends up as "?".
    for (const QString& w : tipOf(id).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (out.size() < 2 && w[0].isLetter())
            out += w[0].toUpper();
    return out.isEmpty() ? QStringLiteral("?") : out;
}

}

QIcon CommandIcons::icon(int commandId)
{
    // Every button on the bars has a picture; the lettered tile is only for
    // commands added to a bar that have none yet.
    if (const QIcon pictured = ButtonArt::icon(commandId); !pictured.isNull())
        return pictured;
    // Holds just the painted tiles, since ButtonArt is asked first on every call. A tile keeps its
    // initials for the rest of the run.
    static QHash<int, QIcon> cache;
    auto it = cache.find(commandId);
    if (it != cache.end())
        return *it;
    QPixmap big(kSize, kSize);
    big.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is scaled and copied.
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kInk, 1.6));
        lettered(p, initials(commandId), QColor(85, 87, 83));
    }
    QIcon icon;
    icon.addPixmap(big.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    icon.addPixmap(big);
    return *cache.insert(commandId, icon);
}

QImage CommandIcons::controlPlaceholder(int index)
{
    static const QColor colors[] = {kBlue, kGreen, kOrange, QColor(117, 80, 123), kRed, QColor(193, 125, 17)};
    QImage img(16, 15, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kInk);
    // Colours repeat after six: index 7 is green, like index 1. The index must not be negative.
    p.setBrush(colors[index % 6]);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 12), 2, 2);
    return img;
}

QIcon CommandIcons::appIcon()
{
    QPixmap big(kSize, kSize);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kInk, 1.2));
        lettered(p, QStringLiteral("P"), kBlue);
        // Replaces the white pen left by lettered, which would otherwise outline the dot.
        p.setPen(Qt::NoPen);
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(24, 9), 3.5, 3.5);
    }
    QIcon icon;
    icon.addPixmap(big.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    icon.addPixmap(big);
    return icon;
}
