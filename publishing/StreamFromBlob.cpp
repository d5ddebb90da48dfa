/*
 * Turns a length-prefixed memory block into an open in-memory stream, testing the prefix against
 * the block before anything is copied.
 */
#include "publishing/StreamFromBlob.h"

#include <QtEndian>

std::unique_ptr<QBuffer> StreamFromBlob(const void* blob, qint64 available)
{
    if (!blob || available < 4)
        return nullptr;
    const auto* bytes = static_cast<const char*>(blob);
    const quint32 count = qFromLittleEndian<quint32>(bytes);
    // Compared in 64 bits, so a large count does not turn negative; with 10 bytes available, 6
    // passes and 7 is refused.
    if (qint64(count) > available - 4)
        return nullptr;
    QByteArray data(int(count), '\0');
    if (count)
        memcpy(data.data(), bytes + 4, count);
    auto stream = std::make_unique<QBuffer>();
    stream->setData(data);
    if (!stream->open(QIODevice::ReadWrite))
        return nullptr;
    return stream;
}

std::unique_ptr<QBuffer> StreamFromBlob(const QByteArray& blob)
{
    return StreamFromBlob(blob.constData(), blob.size());
}
