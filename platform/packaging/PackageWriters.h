#pragma once

#include <QList>
#include <QString>

// One file to pack: where it is and the name it is stored under.
struct PackedFile {
    QString source;
    QString storedName; // "\" or "/" between folders, as the package kind wants
};

// Package files written whole under a temporary name beside the target and
// renamed over it only when complete, so a failed build never leaves a
// partial package under the package's name, and an older package stays until
// the new one replaces it.
namespace PackageWriters {

// A cabinet of one folder, MSZIP-compressed or stored; names keep "\".
bool WriteCabinet(const QString& path, const QList<PackedFile>& files, bool compress, QString* error);

// A zip archive with every file stored uncompressed under its name with "/".
// Stops at the first file that cannot be added unless `keepGoing`, in which
// case the others are still added; `failed` lists the files that were not.
bool WriteZip(const QString& path, const QList<PackedFile>& files, bool keepGoing, QStringList* failed, QString* error);

}
