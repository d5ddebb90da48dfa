#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QObject;

// Lets the user pick a media file; the animator installs its file dialog
// here, tests install a fake. `convertExt` may be set to a conversion type
// the user chose.
class CMediaFileChooser
{
public:
    virtual ~CMediaFileChooser() = default;
    virtual bool ChooseFile(QObject* parent, int kind, bool animatedGif, QString& path, QString& convertExt) = 0;
    static CMediaFileChooser* current();
    static void install(CMediaFileChooser* chooser); // not owned; null removes it
};

// Brings pictures and sounds into the animation's folder: pictures into its
// "graphics" sub-folder (converted to GIF unless they are GIF or JPEG, an
// animated GIF turned into an image strip when asked), sounds into "audio"
// (converted to Sun audio); web addresses stay as they are.
class CMediaImporter
{
public:
    enum Kind : int { KindSound = 0, KindPicture = 1, KindStripPicture = 2 };
    using Filter = QList<QPair<QString, QString>>; // description, patterns

    const QString& GetFolder() const { return m_folder; }
    void SetFolder(const QString& folder) { m_folder = folder; }
    // The picture count of the last chosen picture (1 unless it became a strip).
    int GetFrameCount() const { return m_frameCount; }

    // Runs the chooser, then imports; shows message 651 when the import
    // fails without the copy having been refused.
    bool ChooseFile(QObject* parent, int kind, QString& path, bool animatedGif);
    // Converts when needed and copies into the folder; `path` becomes the
    // copy's full path, or empty on failure. Conversions are made in a
    // private temporary folder, so no file of the user is ever replaced.
    bool ImportFile(int kind, QString& path, bool animatedGif, bool* refused = nullptr,
                    const QString& convertExt = QString());
    bool CopyToMediaFolder(int kind, const QString& source, QString& result, bool* refused = nullptr);

    static Filter LoadFilter(int kind);
    // The sub-folder of a kind: "audio" for sounds, "graphics" for everything else.
    static QString SubFolder(int kind);

private:
    QString m_folder;
    int m_frameCount = 1;
};
