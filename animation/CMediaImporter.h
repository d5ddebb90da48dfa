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

    // The files imports wrote since a mark: a dialog takes a mark when it
    // opens, then keeps what it imported on OK, or on Cancel removes the
    // copies it made and puts back the files they replaced. Nothing else in
    // the folder is touched.
    int ImportMark() const { return int(m_written.size()); }
    void KeepImports(int mark);
    void TakeBackImports(int mark);

    static Filter LoadFilter(int kind);
    // The sub-folder of a kind: "audio" for sounds, "graphics" for everything else.
    static QString SubFolder(int kind);

private:
    // False, after telling the user, when the animated GIF at `path` would
    // make a strip too large to hold.
    static bool StripSizeAllowed(const QString& path);

    struct Written {
        QString path;
        QString backup; // the replaced file, or empty when the copy was new
    };
    QString m_folder;
    int m_frameCount = 1;
    QList<Written> m_written;
};
