/*
 * Looks for an executable named appletviewer at fixed places relative to the running program's
 * folder, and separately gives the installed path without checking that it exists.
 */
#include "platform/AppletViewerProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace AppletViewerProgram {

QString Path()
{
    const QString dir = QCoreApplication::applicationDirPath();
    // The installed copy comes first, so it wins over one in a build tree.
    for (const QString& candidate :
         {dir + QStringLiteral("/appletviewer"), dir + QStringLiteral("/../tools/appletviewer/appletviewer"),
          dir + QStringLiteral("/../../tools/appletviewer/appletviewer")}) {
        const QFileInfo f(candidate);
        if (f.isFile() && f.isExecutable())
            return QDir::cleanPath(f.absoluteFilePath());
    }
    return QString();
}

QString InstalledPath() { return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/appletviewer")); }

} // namespace AppletViewerProgram
