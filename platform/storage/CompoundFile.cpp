/*
 * Turns a storage tree into compound-file bytes and back, with libgsf handling the format itself.
 * Reading passes the bytes through checkCompoundFile first, then lets libgsf open them and
 * readTree copies every element into a new Storage tree, so nothing in the result depends on the
 * input buffer. Writing runs the other way: writeTree fills an in-memory sink, and the finished
 * bytes go to a temporary file that replaces the target. A CompoundFile object ties one tree to
 * one path, and its commit and revert are built on the same static functions.
 */
#include "platform/storage/CompoundFile.h"

#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/storage/CompoundFileCheck.h"

#include <QFile>
#include <QFileInfo>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <unistd.h>

namespace {

void ensureGsf()
{
    // A function-local static is initialised once even when several threads arrive together, so
    // the library is set up a single time however often this is called.
    static const bool done = [] {
        gsf_init();
        return true;
    }();
    (void)done;
}

// Drops one reference, so a GRef must be given a pointer whose reference the caller owns, as the
// libgsf constructors and child functions return.
struct GObjectDeleter {
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T> using GRef = std::unique_ptr<T, GObjectDeleter>;

// Takes ownership of err and frees it; the message is copied out first because it belongs to the
// error object.
QString takeError(GError* err, const QString& fallback)
{
    if (!err)
        return fallback;
    QString m = QString::fromUtf8(err->message);
    g_error_free(err);
    return m;
}

// Copies one storage level and calls itself for each storage inside it. On false, error is set and
// into may be partly filled, so the caller must discard the tree.
bool readTree(GsfInfile* in, Storage& into, qint64 inputSize, int depth, QString& error)
{
    // The root is depth 0. This bounds the recursion independently of the check made on the raw
    // bytes.
    if (depth > CompoundFile::kMaxDepth) {
        error = QStringLiteral("storages are nested too deeply");
        return false;
    }
    guint8 clsid[16];
    if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(in), clsid))
        into.setClassId(Guid::fromBytes(reinterpret_cast<const char*>(clsid)));
    const int n = gsf_infile_num_children(in);
    for (int i = 0; i < n; ++i) {
        const char* rawName = gsf_infile_name_by_index(in, i);
        GRef<GsfInput> child(gsf_infile_child_by_index(in, i));
        if (!child || !rawName) {
            error = QStringLiteral("an element of the compound file cannot be read");
            return false;
        }
        const QString name = QString::fromUtf8(rawName);
        // libgsf can hand out streams as GsfInfile objects too, so the type test alone does not
        // tell them apart; a stream reports a negative child count, while an empty storage reports
        // 0.
        const bool isStorage = GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0;
        if (isStorage) {
            StoragePtr sub = into.createStorage(name);
            if (!sub) {
                error = QStringLiteral("the compound file holds an element with an invalid name");
                return false;
            }
            if (!readTree(GSF_INFILE(child.get()), *sub, inputSize, depth + 1, error))
                return false;
            continue;
        }
        const gsf_off_t size = gsf_input_size(child.get());
        // Refused before the buffer below is allocated, so a damaged size field cannot demand more
        // memory than the input's own length.
        if (size < 0 || size > inputSize) {
            error = QStringLiteral("stream \"%1\" claims more bytes than the file holds").arg(name);
            return false;
        }
        StreamPtr stream = into.createStream(name);
        if (!stream) {
            error = QStringLiteral("the compound file holds an element with an invalid name");
            return false;
        }
        // The buffer may start uninitialised because the read fills all of it or the function
        // fails. A stream of size 0 skips the read and is stored as empty data.
        QByteArray data(qsizetype(size), Qt::Uninitialized);
        if (size > 0 && !gsf_input_read(child.get(), size_t(size), reinterpret_cast<guint8*>(data.data()))) {
            error = QStringLiteral("stream \"%1\" cannot be read").arg(name);
            return false;
        }
        stream->setData(data);
    }
    return true;
}

// Mirrors readTree: index i in the element list is also the index passed to storageAt and
// streamAt, so the tree must not change during the walk.
bool writeTree(GsfOutfile* out, const Storage& from, QString& error)
{
    if (!from.classId().isNull()) {
        const QByteArray id = from.classId().toBytes();
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out), reinterpret_cast<const guint8*>(id.constData()));
    }
    const QList<StorageElement> elements = from.elements();
    for (int i = 0; i < elements.size(); ++i) {
        const StorageElement& e = elements[i];
        const QByteArray name = e.name.toUtf8();
        const bool isStorage = e.type == StorageElement::StorageType;
        GRef<GsfOutput> child(gsf_outfile_new_child(out, name.constData(), isStorage));
        if (!child) {
            error = QStringLiteral("element \"%1\" cannot be written").arg(e.name);
            return false;
        }
        bool ok = true;
        if (isStorage) {
            ok = writeTree(GSF_OUTFILE(child.get()), *from.storageAt(i), error);
        } else {
            const QByteArray data = from.streamAt(i)->data();
            ok = data.isEmpty() || gsf_output_write(child.get(), size_t(data.size()),
                                                    reinterpret_cast<const guint8*>(data.constData()));
            if (!ok)
                error = QStringLiteral("stream \"%1\" cannot be written").arg(e.name);
        }
        // The close comes first in the condition so that it also runs after a failed write.
        // Testing ok second keeps the earlier, more precise message.
        if (!gsf_output_close(child.get()) && ok) {
            error = QStringLiteral("element \"%1\" cannot be written").arg(e.name);
            ok = false;
        }
        if (!ok)
            return false;
    }
    return true;
}

void setError(QString* error, const QString& message)
{
    if (error)
        *error = message;
}

} // namespace

CompoundFile::ReadResult CompoundFile::fromBytes(const QByteArray& bytes)
{
    ReadResult result;
    if (bytes.size() > kMaxFileSize) {
        result.error = QStringLiteral("compound file is too large");
        return result;
    }
    // An empty text means the structure passed. libgsf gets to see the bytes only after that.
    result.error = checkCompoundFile(bytes, kMaxDepth);
    if (!result.error.isEmpty())
        return result;
    ensureGsf();
    // FALSE leaves the buffer with the caller: libgsf reads straight from bytes, which outlives
    // both objects in this function.
    GRef<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.constData()), bytes.size(), FALSE));
    GError* err = nullptr;
    GRef<GsfInfile> ole(gsf_infile_msole_new(input.get(), &err));
    if (!ole) {
        result.error = takeError(err, QStringLiteral("not a compound file"));
        return result;
    }
    StoragePtr root = Storage::create();
    // On failure root stays null, which is what marks the result as failed, and the half-built
    // tree is released.
    if (!readTree(ole.get(), *root, bytes.size(), 0, result.error))
        return result;
    result.root = root;
    return result;
}

CompoundFile::ReadResult CompoundFile::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult{nullptr, QStringLiteral("cannot open %1: %2").arg(path, file.errorString())};
    // Tested before readAll so that an oversized file is not loaded just to be refused by
    // fromBytes.
    if (file.size() > kMaxFileSize)
        return ReadResult{nullptr, QStringLiteral("%1 is too large for a compound file").arg(path)};
    const QByteArray bytes = file.readAll();
    ReadResult r = fromBytes(bytes);
    if (!r)
        r.error = QStringLiteral("%1: %2").arg(path, r.error);
    return r;
}

QByteArray CompoundFile::toBytes(const Storage& root, QString* error)
{
    ensureGsf();
    GRef<GsfOutput> sink(gsf_output_memory_new());
    GRef<GsfOutfile> ole(gsf_outfile_msole_new(sink.get()));
    if (!ole) {
        setError(error, QStringLiteral("cannot start a compound file"));
        return QByteArray();
    }
    QString why;
    const bool written = writeTree(ole.get(), root, why);
    // Closing the outer file is what completes the compound file in the sink, so the size and
    // bytes are fetched after it. It is called even when writeTree failed, and an empty why then
    // tells a failed close from a failed write.
    const bool closed = gsf_output_close(GSF_OUTPUT(ole.get()));
    if (!written || !closed) {
        setError(error, why.isEmpty() ? QStringLiteral("cannot finish the compound file") : why);
        return QByteArray();
    }
    const gsf_off_t size = gsf_output_size(sink.get());
    const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.get()));
    // Makes a copy, because the sink owns the memory and is released on return.
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

bool CompoundFile::writeFile(const Storage& root, const QString& path, QString* error)
{
    // Everything is built in memory before the disk is touched; empty bytes mean failure, with
    // error already filled in.
    const QByteArray bytes = toBytes(root, error);
    if (bytes.isEmpty())
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    // The temporary file shares the target's folder so that the later rename stays within one file
    // system.
    const QString temp = KesFile::GetTempFileName(folder, QStringLiteral("stg"), QStringLiteral("tmp"));
    if (temp.isEmpty()) {
        setError(error, QStringLiteral("cannot create a temporary file in %1").arg(folder));
        return false;
    }
    QFile file(temp);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The order matters: flush hands Qt's buffer to the system, and fsync then waits for the data
    // to reach the disk before the file may replace the old one. The first failing step skips the
    // rest.
    ok = ok && file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    // Taken before close(), which clears the error text.
    const QString why = file.errorString();
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok) {
        QFile::remove(temp);
        setError(error, QStringLiteral("cannot write %1: %2").arg(temp, why));
        return false;
    }
    if (!KesFile::ReplaceWithTemporary(temp, path)) {
        QFile::remove(temp);
        setError(error, QStringLiteral("cannot replace %1").arg(path));
        return false;
    }
    return true;
}

std::unique_ptr<CompoundFile> CompoundFile::create(const QString& path, QString* error)
{
    std::unique_ptr<CompoundFile> file(new CompoundFile(path, Storage::create()));
    // Writes an empty tree at once, so a path that cannot be written fails here, and a file
    // already at that path is replaced.
    if (!file->commit(error))
        return nullptr;
    return file;
}

std::unique_ptr<CompoundFile> CompoundFile::open(const QString& path, QString* error)
{
    ReadResult r = readFile(path);
    if (!r) {
        setError(error, r.error);
        return nullptr;
    }
    return std::unique_ptr<CompoundFile>(new CompoundFile(path, r.root));
}

bool CompoundFile::commit(QString* error)
{
    return writeFile(*m_root, m_path, error);
}

bool CompoundFile::revert(QString* error)
{
    // The file is read completely before the tree in memory is touched, so a failed read leaves
    // uncommitted changes in place.
    ReadResult r = readFile(m_path);
    if (!r) {
        setError(error, r.error);
        return false;
    }
    // Callers hold the root: refill it rather than replacing it.
    for (const StorageElement& e : m_root->elements())
        m_root->destroyElement(e.name);
    r.root->copyTo(*m_root);
    return true;
}
