#pragma once

#include <QByteArray>
#include <QString>

// A structural check of compound-file bytes made before the library reader
// sees them: header fields, the sector allocation tables and every chain
// they describe (in range, no cycles, no sector used twice, long enough for
// the sizes claimed), and the directory tree (ids in range, no entry reached
// twice, nesting bounded). Returns an empty text when the bytes are sound,
// otherwise what is wrong.
QString checkCompoundFile(const QByteArray& bytes, int maxDepth);
