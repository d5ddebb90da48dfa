/*
 * Brings a chosen picture or sound into the animation's folder and can undo that later. ChooseFile
 * asks the installed chooser and hands the path to ImportFile, which decides from the extension
 * whether to convert, does so in a temporary folder, and passes the result to CopyToMediaFolder.
 * Each copy that writes a file is recorded in m_written together with the file it replaced. A
 * dialog remembers the length of that list as its mark and ends with KeepImports or
 * TakeBackImports. The refused flag travels back up to say that the user has already been told.
 */
#include "animation/CMediaImporter.h"

#include "animation/StringIds.h"
#include "platform/KesFile.h"
#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/KesTempName.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/imaging/KesAccusoft.h"
#include "platform/media/KesAudio.h"
#include "platform/media/KesWave.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

// Warnings and above are logged by default; debug and info output has to be switched on.
Q_LOGGING_CATEGORY(lcImport, "morvane.animation.import", QtWarningMsg)

namespace {
// One chooser serves the whole program. It is not owned, so whoever installs it must install null
// or another before destroying it.
CMediaFileChooser* g_chooser = nullptr;

bool sameContents(const QString& a, const QString& b)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    // The sizes are already known to match, so both files are read in step, 65536 bytes at a time.
    while (!fa.atEnd())
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    return true;
}
}

CMediaFileChooser* CMediaFileChooser::current()
{
    return g_chooser;
}

void CMediaFileChooser::install(CMediaFileChooser* chooser)
{
    g_chooser = chooser;
}

CMediaImporter::Filter CMediaImporter::LoadFilter(int kind)
{
    if (kind == KindPicture || kind == KindStripPicture)
        return {{QStringLiteral("Internet Graphics (*.gif;*.jpg)"), QStringLiteral("*.gif;*.jpg")},
                {QStringLiteral("All Graphic Types (See documentation for list)"),
                 QStringLiteral("*.bmp;*.cal;*.clp;*.cut;*.dcx;*.dib;*.eps;*.gif;*.gx2;*.ica;*.ico;*.iff;*.img;*.jpg;"
                                "*.kfx;*.lv;*.mac;*.msp;*.pcd;*.pct;*.pcx;*.pic;*.xpm;*.psd;*.ras;*.rle;*.tga;*.tif;"
                                "*.wpg;*.xbm;*.xwd")},
                {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
    // Every kind other than the two picture kinds gets the sound filters.
    return {{QStringLiteral("Internet Audio Files (*.au)"), QStringLiteral("*.au")},
            {QStringLiteral("All Audio Files (*.au;*.wav)"), QStringLiteral("*.au;*.wav")},
            {QStringLiteral("All Files (*.*)"), QStringLiteral("*.*")}};
}

QString CMediaImporter::SubFolder(int kind)
{
    return StringTable::text(kind == KindSound ? IDS_FOLDER_AUDIO : IDS_FOLDER_GRAPHICS);
}

bool CMediaImporter::ChooseFile(QObject* parent, int kind, QString& path, bool animatedGif)
{
    CMediaFileChooser* chooser = CMediaFileChooser::current();
    QString chosen;
    QString convertExt;
    // On cancel, or with no chooser installed, the caller's path and the frame count stay
    // untouched.
    if (!chooser || !chooser->ChooseFile(parent, kind, animatedGif, chosen, convertExt))
        return false;
    path = chosen;
    // ImportFile sets the count only when it makes a strip, so without this reset an earlier
    // strip's count would stick to the next picture.
    m_frameCount = 1;
    bool refused = false;
    const bool ok = ImportFile(kind, path, animatedGif, &refused, convertExt);
    // A refusal has shown its own message, so the general one is left out then.
    if (!ok && !refused)
        Messages::box(IDS_OPEN_FILE_FAILED, MB_OK);
    return ok;
}

bool CMediaImporter::ImportFile(int kind, QString& path, bool animatedGif, bool* refused, const QString& convertExt)
{
    // Pending messages are handled before the path is looked at, so other code of the program may
    // run here.
    KesMsgPump::ProcessMessages();
    if (refused)
        *refused = false;
    const QString ext = KesString(path).GetExt();
    auto is = [&ext](int stringId) { return ext.compare(StringTable::text(stringId), Qt::CaseInsensitive) == 0; };

    QString target;
    bool makeStrip = false;
    const bool picture = kind == KindPicture || kind == KindStripPicture;
    if (KesString(path).IsWWW()) {
        // Addresses are kept as they are.
    } else if (picture) {
        // A JPEG is copied as it is, even when the user chose a conversion type.
        if (is(IDS_EXT_JPG)) {
            target.clear();
        } else if (!is(IDS_EXT_GIF)) {
            target = convertExt.isEmpty() ? StringTable::text(IDS_EXT_GIF) : convertExt;
        } else {
            // A GIF is converted only to a type the user chose, or to a strip when one is asked
            // for and the file really is animated. If both apply, the strip wins.
            target = convertExt;
            makeStrip = animatedGif && KesAccusoft::IsFileAnimatedGif(path);
        }
    } else if (kind == KindSound && !is(IDS_EXT_AU)) {
        target = StringTable::text(IDS_EXT_AU);
    }

    bool ok = false;
    QString copy;
    // Web addresses also come this way, with no target set; CopyToMediaFolder hands them back
    // unchanged.
    if (target.isEmpty() && !makeStrip) {
        ok = CopyToMediaFolder(kind, path, copy, refused);
    } else {
        // The folder and its contents are deleted when this object goes out of scope, so the copy
        // into the media folder has to happen inside this block.
        QTemporaryDir work(KesTempName::Pattern(QDir::tempPath(), QStringLiteral("animator-media")));
        QString converted = path;
        QString error;
        bool convertedOk = false;
        if (!work.isValid()) {
            error = QStringLiteral("no temporary folder");
        } else if (picture && makeStrip && !StripSizeAllowed(path)) {
            // Refused with its own message before a picture is decoded.
            if (refused)
                *refused = true;
            path.clear();
            return false;
        } else if (picture && makeStrip) {
            int frames = 1;
            convertedOk = KesAccusoft::ConvertAniGifToImageStrip(converted, work.path(), frames, &error);
            // Set only after a successful conversion, so a failed one leaves the count alone.
            if (convertedOk)
                m_frameCount = frames;
        } else if (picture) {
            KesAccusoft image;
            converted = work.filePath(KesString(path).GetFileBase() + QLatin1Char('.') + target.toLower());
            convertedOk = image.LoadImg(path, &error) && image.ConvertImg(converted, &error);
        } else if (KesWave::CanConvertPCM()) {
            // Only sounds get here. Without PCM conversion convertedOk stays false, and the import
            // fails with a logged warning.
            convertedOk = KesAudio::Convert(converted, work.path(), &error);
        }
        if (convertedOk)
            ok = CopyToMediaFolder(kind, converted, copy, refused);
        else
            qCWarning(lcImport) << "cannot convert" << path << error;
    }
    // The caller's path is overwritten even on failure, so a caller that still needs the original
    // must keep its own copy.
    path = ok ? copy : QString();
    return ok;
}

bool CMediaImporter::StripSizeAllowed(const QString& path)
{
    KesAccusoft::StripSize size;
    if (!KesAccusoft::ReadAniGifStripSize(path, size))
        return true; // not readable as such: the conversion says so
    if (KesAccusoft::IsStripSizeAllowed(size))
        return true;
    Messages::box(IDS_STRIP_TOO_LARGE, MB_OK | MB_ICONEXCLAMATION, KesString(path).GetFileName(),
                  QStringLiteral("%1 pictures of %2 x %3").arg(size.frames).arg(size.cellWidth).arg(size.cellHeight));
    return false;
}

bool CMediaImporter::CopyToMediaFolder(int kind, const QString& source, QString& result, bool* refused)
{
    if (refused)
        *refused = false;
    // On every failure the result is cleared, so a caller cannot pick up a path to a file that was
    // not copied.
    if (source.isEmpty()) {
        result.clear();
        return false;
    }
    if (KesString(source).IsWWW()) {
        result = source;
        return true;
    }
    const KesString folder = KesString(m_folder).AppendDir(SubFolder(kind));
    // The animation folder exists; its media sub-folder is made on first use.
    if (KesFile::IsDirectory(m_folder) && !KesFile::IsDirectory(folder))
        KesFile::CreateDir(folder);
    // Only the trimmed file name of the source is used, so files of the same name from different
    // folders meet at one destination.
    const QString destination = folder.AppendFile(KesString(source).GetFileName().trimmed());
    if (!KesFile::IsValidPath(destination) || !KesFile::IsFile(source)) {
        result.clear();
        return false;
    }
    // A name planted as a link (or a media folder that is one) would put the
    // copy outside the animation's folder: never written through.
    if (KesFile::LinkLeavesFolder(destination, m_folder)) {
        Messages::boxText(QStringLiteral("\"%1\" is a link that leads out of the animation's folder; nothing was copied to it.")
                              .arg(destination),
                          MB_OK | MB_ICONEXCLAMATION);
        if (refused)
            *refused = true;
        result.clear();
        return false;
    }
    result = destination;
    // The source already is the destination. Nothing is recorded, so taking imports back will not
    // delete a file that was there before.
    if (KesString::PathsEqual(KesString(source).NormalizedPath(), KesString(destination).NormalizedPath()))
        return true; // already in its place
    if (KesFile::IsFile(destination)) {
        // Identical contents need no question and no copy, and with no record made, Cancel leaves
        // the existing file in place.
        if (sameContents(source, destination))
            return true;
        // Another picture or sound of that name may be in use by other objects.
        const QString name = KesString(destination).GetFileName();
        if (Messages::box(IDS_REPLACE_MEDIA_FILE, MB_YESNO | MB_ICONQUESTION, name, SubFolder(kind)) != IDYES) {
            if (refused)
                *refused = true;
            result.clear();
            return false;
        }
        // The replaced file is kept aside until the dialog that imported ends,
        // so Cancel can put it back.
        const QString backup = KesFile::GetTempFileName(folder, QStringLiteral(".replaced-"), QStringLiteral("bak"));
        if (backup.isEmpty() || !KesFile::RenameFile(destination, backup)) {
            // The temporary name may already exist as a file, so it is cleaned up when the rename
            // fails.
            if (!backup.isEmpty())
                QFile::remove(backup);
            result.clear();
            return false;
        }
        if (!KesFile::CopyFile(source, destination, true)) {
            // The old file gets its name back when the new one could not be copied, since no
            // record is made that could restore it later.
            KesFile::RenameFile(backup, destination);
            result.clear();
            return false;
        }
        // Recorded only once the copy has succeeded, so TakeBackImports deals with finished
        // imports alone.
        m_written.append({destination, backup});
        return true;
    }
    if (!KesFile::CopyFile(source, destination, true)) {
        result.clear();
        return false;
    }
    // An empty backup marks a file that replaced nothing, which TakeBackImports deletes instead of
    // restoring.
    m_written.append({destination, QString()});
    return true;
}

// The copies stay and only their records and backups go, so a kept import cannot be taken back
// afterwards. With five records and a mark of 2, the last three are dropped.
void CMediaImporter::KeepImports(int mark)
{
    // A negative mark counts as 0 and covers the whole list; a mark at or beyond the end does
    // nothing.
    while (m_written.size() > std::max(0, mark)) {
        const Written w = m_written.takeLast();
        if (!w.backup.isEmpty())
            QFile::remove(w.backup);
    }
}

void CMediaImporter::TakeBackImports(int mark)
{
    // Last first, so a file imported twice ends as it was before the first.
    while (m_written.size() > std::max(0, mark)) {
        // Say a file O is replaced by A with backup b1, then A by B with backup b2. The b2 record
        // is handled first and b1 last, so O is the final one put back.
        const Written w = m_written.takeLast();
        if (w.backup.isEmpty())
            QFile::remove(w.path);
        else if (!KesFile::RenameFile(w.backup, w.path))
            qCWarning(lcImport) << "cannot put back" << w.path << "from" << w.backup;
    }
}
