/*
 * Supplies tests with paths, file helpers and a private home for programs they start. The
 * directories come from environment variables, read anew at each call. For a started program,
 * makeProgramHome() lays out the folders and programEnvironment() points HOME and the XDG
 * variables at the same names, so the two must agree on them.
 */
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QStandardPaths>

namespace TestEnv {

QString sourceDir() { return qEnvironmentVariable("MORVANE_SOURCE_DIR", QStringLiteral(".")); }
QString binaryDir() { return qEnvironmentVariable("MORVANE_BINARY_DIR", QStringLiteral(".")); }

QString scratchDir() { return qEnvironmentVariable("MORVANE_TEST_SCRATCH"); }

QString artefactDir()
{
    const QString dir = binaryDir() + QStringLiteral("/test-artefacts");
    QDir().mkpath(dir);
    return dir;
}

QString systemPython()
{
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}


bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Opening truncates an old file, and a short write counts as failure. ADD_FAILURE doesn't end
    // the test, so callers still get false.
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    if (!ok)
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return ok;
}

QStringList filesBelow(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // The cut assumes a folder without a trailing slash: below "/t/a", "/t/a/b/c.txt" becomes
    // "b/c.txt".
    while (it.hasNext())
        out << it.next().mid(folder.size() + 1);
    // Directory order is unspecified; sorting makes lists comparable.
    out.sort();
    return out;
}

QByteArray readFile(const QString& path, const QByteArray& missing)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : missing;
}


void makeProgramHome(const QString& home, const QStringList& more)
{
    // Whatever an earlier run left in home is deleted first.
    QDir(home).removeRecursively();
    for (const QString& sub : QStringList{"config", "data", "runtime", "home"} + more)
        QDir().mkpath(home + "/" + sub);
    QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment programEnvironment(const QString& home, const QString& display, bool shareSettings)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display.isEmpty()) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
    }
    env.insert("HOME", home + "/home");
    // When settings are shared, the XDG_CONFIG_HOME copied from this process stays in force.
    if (!shareSettings)
        env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_RUNTIME_DIR", home + "/runtime");
    return env;
}

}
