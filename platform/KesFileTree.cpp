/*
 * Copies a folder tree by recursion: CopyTree checks both ends and settles the destination's
 * canonical path, then copyInto walks the source, creating each folder before its contents.
 */
#include "platform/KesFileTree.h"

#include "platform/KesFile.h"
#include "platform/KesString.h"

#include <QDir>
#include <QFileInfo>

namespace KesFile {

namespace {
bool copyInto(const QString& from, const QString& to, const QString& stop, const std::function<bool(const QString&)>& skip)
{
    if (!IsDirectory(from) || !CreateDir(to))
        return false;
    bool ok = true;
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (entry.isSymLink())
            continue;
        const QString target = KesString(to).AppendFile(entry.fileName());
        if (entry.isDir()) {
            // With /a copied into /a/b, the walk meets /a/b, finds it equal to stop and passes it
            // over.
            if (entry.canonicalFilePath() != stop)
                ok = copyInto(entry.filePath(), target, stop, skip) && ok;
        } else if (entry.isFile() && !(skip && skip(target))) {
            // The copy stands before "&& ok" so that it runs even after an earlier failure.
            ok = CopyFile(entry.filePath(), target) && ok;
        }
    }
    return ok;
}
}

bool CopyTree(const QString& from, const QString& to, const std::function<bool(const QString& target)>& skip)
{
    if (!IsDirectory(from) || !CreateDir(to))
        return false;
    // Taken after CreateDir, since canonicalFilePath() is empty for a folder that does not exist.
    const QString stop = QFileInfo(to).canonicalFilePath();
    if (stop == QFileInfo(from).canonicalFilePath())
        return false;
    return copyInto(from, to, stop, skip);
}

}
