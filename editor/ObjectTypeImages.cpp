/*
 * Maps a picture index to an icon. Indexes 0 to 8 are tiles painted here; from 9 on they follow
 * the class order of the main frame's palette. Without a frame, a matching class or a class image,
 * a generic placeholder is used, so just negative indexes give a null icon.
 */
#include "editor/ObjectTypeImages.h"

#include "editor/CMainFrame.h"
#include "editor/CViewPage.h"
#include "editor/CommandIcons.h"
#include "editor/ObjectPaletteSource.h"

#include <QPainter>

namespace {
// A lettered tile for the fixed pictures.
QIcon fixed(int index)
{
    // Letters and colours are read with the same index; both tables need nine entries, matching
    // the limit in icon().
    static const char* letters[] = {"", "A", "F", "x", "P", "E", "*", "?", ":"};
    static const QColor colours[] = {Qt::transparent, QColor(52, 101, 164), QColor(78, 154, 6), QColor(117, 80, 123),
                                     QColor(193, 125, 17), QColor(204, 0, 0), QColor(46, 52, 54), QColor(52, 101, 164),
                                     QColor(117, 80, 123)};
    QImage img(16, 15, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // Index 0 stays fully transparent but still yields a picture of the usual size.
    if (index > 0) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colours[index]);
        p.drawRoundedRect(QRectF(1, 1, 14, 13), 3, 3);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, QString::fromLatin1(letters[index]));
    }
    return QIcon(QPixmap::fromImage(img));
}
}

QIcon ObjectTypeImages::icon(int index)
{
    if (index < 0)
        return QIcon();
    if (index < 9)
        return fixed(index);
    CMainFrame* frame = CViewPage::mainFrame();
    ObjectPaletteSource* classes = frame ? frame->paletteClasses() : nullptr;
    // Index 12 is class 3; if that class has no image, it gets placeholder 3.
    const int i = index - 9;
    if (classes && i < classes->classCount() && !classes->classAt(i).image.isNull())
        return QIcon(QPixmap::fromImage(classes->classAt(i).image));
    return QIcon(QPixmap::fromImage(CommandIcons::controlPlaceholder(i)));
}
