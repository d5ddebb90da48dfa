#pragma once

#include <QString>

// Joins a destination folder with a path that came from outside (a copy
// list, a procedure's file list, a server). The joined path always stays
// below the folder: a path that is absolute, names a drive ("C:"), is empty,
// or has a ".." part is refused, so that no entry can make a copy write a
// file elsewhere. "\" counts as a separator; "." parts and doubled
// separators are dropped. The result joins with "/".
namespace DestinationPath {

bool JoinBelow(const QString& folder, const QString& relativePath, QString& joined);

}
