#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TestEnv {
// A fresh folder for this test program, removed when it exits; XDG_CONFIG_HOME points below it.
QString scratchDir();
// The source tree (for fixtures) and the build tree (for built helpers).
QString sourceDir();
QString binaryDir();
// Where tests leave artefacts worth looking at (screenshots); never committed.
QString artefactDir();
// Debian's own python3, not whatever python3 comes first on PATH.
QString systemPython();
// Writes a file whole, making its folders; a failure fails the running test.
bool writeFile(const QString& path, const QByteArray& bytes);
// Every file below a folder (hidden ones too), as sorted relative paths.
QStringList filesBelow(const QString& folder);
// A file's bytes, or `missing` when it cannot be read.
QByteArray readFile(const QString& path, const QByteArray& missing = QByteArrayLiteral("<missing>"));
}
