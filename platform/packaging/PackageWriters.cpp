#include "platform/packaging/PackageWriters.h"

#include "platform/KesFile.h"
#include "platform/KesSafeFile.h"
#include "platform/KesString.h"

#include <QFile>
#include <QFileInfo>

// GLib's headers use "signals" as a field name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libgcab.h>
#pragma pop_macro("signals")
#include <zip.h>

namespace {

template <typename T>
struct GObjectRef {
    T* p = nullptr;
    explicit GObjectRef(T* object) : p(object) {}
    ~GObjectRef()
    {
        if (p)
            g_object_unref(p);
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
};

bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString takeGError(GError*& err)
{
    const QString text = err ? QString::fromUtf8(err->message) : QStringLiteral("unknown error");
    g_clear_error(&err);
    return text;
}

}

namespace PackageWriters {

bool WriteCabinet(const QString& path, const QList<PackedFile>& files, bool compress, QString* error)
{
    GError* err = nullptr;
    GObjectRef<GCabCabinet> cabinet(gcab_cabinet_new());
    GObjectRef<GCabFolder> folder(gcab_folder_new(compress ? GCAB_COMPRESSION_MSZIP : GCAB_COMPRESSION_NONE));
    for (const PackedFile& f : files) {
        if (!QFileInfo(f.source).isFile())
            return setError(error, QStringLiteral("%1: no such file").arg(f.source));
        const QByteArray local = QFile::encodeName(f.source);
        GObjectRef<GFile> source(g_file_new_for_path(local.constData()));
        const QByteArray name = QString(f.storedName).replace(QLatin1Char('/'), QLatin1Char('\\')).toUtf8();
        GObjectRef<GCabFile> entry(gcab_file_new_with_file(name.constData(), source.p));
        if (!gcab_folder_add_file(folder.p, entry.p, FALSE, nullptr, &err))
            return setError(error, QStringLiteral("%1: %2").arg(f.source, takeGError(err)));
    }
    if (!gcab_cabinet_add_folder(cabinet.p, folder.p, &err))
        return setError(error, takeGError(err));
    GObjectRef<GOutputStream> memory(g_memory_output_stream_new_resizable());
    if (!gcab_cabinet_write_simple(cabinet.p, memory.p, nullptr, nullptr, nullptr, &err))
        return setError(error, takeGError(err));
    g_output_stream_close(memory.p, nullptr, nullptr);
    auto* stream = G_MEMORY_OUTPUT_STREAM(memory.p);
    const QByteArray bytes(static_cast<const char*>(g_memory_output_stream_get_data(stream)),
                           qsizetype(g_memory_output_stream_get_data_size(stream)));
    KesSafeFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return setError(error, out.errorString());
    if (!out.commit())
        return setError(error, out.errorString());
    return true;
}

bool WriteZip(const QString& path, const QList<PackedFile>& files, bool keepGoing, QStringList* failed, QString* error)
{
    // libzip writes beside the target and renames at close; the build goes
    // to a temporary name of our own first, so that even a failed close
    // leaves no half-written archive under the package's name.
    const QString folder = KesString(path).GetPath();
    const QString temp = KesFile::GetTempFileName(folder.isEmpty() ? QStringLiteral(".") : folder, QStringLiteral("zip"));
    if (temp.isEmpty())
        return setError(error, QStringLiteral("cannot create a temporary file beside %1").arg(path));
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(temp).constData(), ZIP_TRUNCATE, &code);
    if (!archive) {
        QFile::remove(temp);
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        const QString why = QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return setError(error, why);
    }
    bool ok = true;
    QString firstError;
    for (const PackedFile& f : files) {
        const QByteArray name = QString(f.storedName).replace(QLatin1Char('\\'), QLatin1Char('/')).toUtf8();
        zip_source_t* source = QFileInfo(f.source).isFile()
                                   ? zip_source_file(archive, QFile::encodeName(f.source).constData(), 0, -1)
                                   : nullptr;
        zip_int64_t index = source ? zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (source)
                zip_source_free(source);
            ok = false;
            if (firstError.isEmpty())
                firstError = QStringLiteral("%1: %2").arg(f.source,
                                                          source ? QString::fromUtf8(zip_strerror(archive))
                                                                 : QStringLiteral("no such file"));
            if (failed)
                failed->append(f.source);
            if (!keepGoing)
                break;
            continue;
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (!ok && !keepGoing) {
        zip_discard(archive);
        QFile::remove(temp);
        return setError(error, firstError);
    }
    if (zip_close(archive) != 0) {
        const QString why = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        QFile::remove(temp);
        return setError(error, why);
    }
    if (files.isEmpty() || !QFileInfo::exists(temp)) {
        // libzip writes no file for an empty archive: an empty zip is 22 bytes.
        QFile::remove(temp);
        QString why;
        if (!KesFile::WriteFileSafely(path, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), &why))
            return setError(error, why);
        return ok || setError(error, firstError);
    }
    // libzip's close does not sync; the archive must be on the disk before
    // its name replaces a good one.
    QString why;
    if (!KesFile::SyncFile(temp, &why)) {
        QFile::remove(temp);
        return setError(error, why);
    }
    if (!KesFile::ReplaceWithTemporary(temp, path)) {
        QFile::remove(temp);
        return setError(error, QStringLiteral("cannot rename %1 to %2").arg(temp, path));
    }
    if (!ok)
        return setError(error, firstError);
    return true;
}

}
