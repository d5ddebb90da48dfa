#pragma once

#include <QString>

#include <functional>

namespace KesFile {

// Copies the folder `from` with all its sub-folders into `to` (created when
// missing), every file through CopyFile. Links are not followed, since one
// could lead out of the folder; when `to` lies inside `from` it is not copied
// into itself; a file for whose target `skip` says true is left out. False
// when any file or folder could not be copied (the others still are).
bool CopyTree(const QString& from, const QString& to, const std::function<bool(const QString& target)>& skip = {});

}
