/*
 * Sets up the defaults of a page's section and converts its thumbnail between a QImage and the
 * bytes of an image file held in a blob property. The constructor names the properties before it
 * fills them, and takes the first width and height from the screen size.
 */
#include "project/CPagePropSet.h"

#include "project/SectionIds.h"

#include <QBuffer>

CPagePropSet::CPagePropSet() : CItemPropSet(SectionIds::kPage)
{
    // During construction this runs the version of this class, even when a derived class overrides
    // it.
    SetNames();
    const QSize screen = screenSize();
    SetEmptyPageArrayOfObjectNames();
    SetBackgroundColor(0xFFFFFF);
    SetDrawstyle(0);
    SetFileName(QStringLiteral(""));
    SetPreserveState(1);
    SetBlob(PID_THUMBNAIL, QByteArray());
    SetBackgroundID(0);
    SetBackground(0);
    SetWidth(quint32(screen.width()));
    SetHeight(quint32(screen.height()));
    SetEnabled(1);
    SetDragDropTarget(0);
    SetCursorName(0);
    SetEmptyNotesArray();
}

CPagePropSet::~CPagePropSet() = default;

void CPagePropSet::SetNames()
{
    // This override runs in place of the base version, so the names common to items have to be
    // added by this call.
    SetItemNames();
    SetPropertyName(PID_OBJECT_NAMES, QStringLiteral("Page array of object names"));
    SetPropertyName(PID_BACKGROUND_COLOR, QStringLiteral("BackgroundColor"));
    SetPropertyName(PID_DRAWSTYLE, QStringLiteral("Drawstyle"));
    SetPropertyName(PID_FILENAME, QStringLiteral("FileName"));
    SetPropertyName(PID_PRESERVE_STATE, QStringLiteral("PreserveState"));
    SetPropertyName(PID_THUMBNAIL, QStringLiteral("Page thumbnail filename"));
    SetPropertyName(PID_BACKGROUND_ID, QStringLiteral("Background ID"));
    SetPropertyName(PID_BACKGROUND, QStringLiteral("Background"));
    SetPropertyName(PID_WIDTH, QStringLiteral("Width"));
    SetPropertyName(PID_HEIGHT, QStringLiteral("Height"));
    SetPropertyName(PID_ENABLED, QStringLiteral("Enabled"));
    SetPropertyName(PID_DRAG_DROP_TARGET, QStringLiteral("DragDropTarget"));
    SetPropertyName(PID_CURSOR_NAME, QStringLiteral("CursorName"));
    SetPropertyName(PID_NOTES_ARRAY, QStringLiteral("Notes Array"));
}

QImage CPagePropSet::GetThumbnail() const
{
    QByteArray bytes;
    if (!GetBlob(PID_THUMBNAIL, bytes))
        return QImage();
    // No format is passed, so Qt detects it from the data; a blob need not be PNG to load.
    return QImage::fromData(bytes);
}

bool CPagePropSet::SetThumbnail(QImage& image)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return SetBlob(PID_THUMBNAIL, QByteArray());
    // An image of 8 bits or less is stored as it is. If the reduction of a deeper one fails, the
    // image keeps its full depth and is still saved.
    if (image.depth() > 8) {
        const QImage reduced = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AutoColor);
        if (!reduced.isNull())
            image = reduced;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed encoding clears the stored thumbnail. The result is that of SetBlob, so true does
    // not prove that a picture was stored.
    if (!image.save(&buffer, "PNG"))
        return SetBlob(PID_THUMBNAIL, QByteArray());
    return SetBlob(PID_THUMBNAIL, bytes);
}
