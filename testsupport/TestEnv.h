#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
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

// For a program a test starts as a user would: `home` made afresh with the
// folders the program keeps its state in (home, config, data and an
// owner-only runtime, as the desktop's rules ask) and any `more` of its own.
void makeProgramHome(const QString& home, const QStringList& more = {});
// The environment of such a program: HOME and the XDG folders below `home`
// (the configuration too, unless it shares the test's settings), shown on
// `display` through the window system, else offscreen.
QProcessEnvironment programEnvironment(const QString& home, const QString& display = QString(), bool shareSettings = false);
}
