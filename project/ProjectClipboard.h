#pragma once

#include <QByteArray>
#include <QString>

// The clipboard under named formats ("Pivra Page", "Pivra Object"). Each
// format travels as its own MIME type, so that only our programs read it.
// The system clipboard is the default; tests may install their own.
class ProjectClipboard
{
public:
    virtual ~ProjectClipboard() = default;

    virtual bool hasFormat(const QString& format) const;
    // Empty when the clipboard holds no data of the format.
    virtual QByteArray data(const QString& format) const;
    // Replaces the whole clipboard with one format's data.
    virtual bool setData(const QString& format, const QByteArray& bytes);

    // "application/x-morvane-pivra-page" for "Pivra Page".
    static QString mimeTypeFor(const QString& format);

    static ProjectClipboard& current();
    static void install(ProjectClipboard* clipboard);
};
