#pragma once

#include <QBuffer>
#include <QByteArray>

#include <memory>

// Opens a stream on a counted byte block: a 32-bit little-endian byte count
// followed by the bytes. The stream owns its own zero-filled copy and starts
// at position 0. `available` is how many bytes the block may span, count
// included: a count that claims more bytes than are there gives null, as
// does a block too short to hold its count.
std::unique_ptr<QBuffer> StreamFromBlob(const void* blob, qint64 available);
std::unique_ptr<QBuffer> StreamFromBlob(const QByteArray& blob);
