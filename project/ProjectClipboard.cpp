/*
 * Puts bytes on the system clipboard and reads them back under a MIME type derived from the format
 * name. Callers reach it through current(), which prefers an installed replacement.
 */
#include "project/ProjectClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
ProjectClipboard* g_installed = nullptr;

QClipboard* systemClipboard()
{
    // A QCoreApplication without a GUI has no clipboard. The null returned then makes hasFormat
    // answer false, data return nothing and setData fail.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}
}

QString ProjectClipboard::mimeTypeFor(const QString& format)
{
    // "Pivra Page" becomes "pivra page", then "pivra-page". Names that differ only in case or
    // punctuation therefore share one type.
    QString name = format.toLower();
    for (QChar& c : name)
        if (!c.isLetterOrNumber())
            c = QLatin1Char('-');
    return QStringLiteral("application/x-morvane-") + name;
}

bool ProjectClipboard::hasFormat(const QString& format) const
{
    QClipboard* clipboard = systemClipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    return mime && mime->hasFormat(mimeTypeFor(format));
}

QByteArray ProjectClipboard::data(const QString& format) const
{
    QClipboard* clipboard = systemClipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    return mime ? mime->data(mimeTypeFor(format)) : QByteArray();
}

bool ProjectClipboard::setData(const QString& format, const QByteArray& bytes)
{
    QClipboard* clipboard = systemClipboard();
    if (!clipboard)
        return false;
    auto* mime = new QMimeData;
    mime->setData(mimeTypeFor(format), bytes);
    // The clipboard takes ownership of the MIME object, so it must not be deleted here.
    clipboard->setMimeData(mime);
    return true;
}

ProjectClipboard& ProjectClipboard::current()
{
    static ProjectClipboard system;
    return g_installed ? *g_installed : system;
}

void ProjectClipboard::install(ProjectClipboard* clipboard) { g_installed = clipboard; }
