#include "testsupport/TestEnv.h"

#include <QDir>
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

}
