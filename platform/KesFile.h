#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include <sys/types.h>

// File helpers the programs share. Temporary files are always created
// exclusively in the folder where they will be used, so a rename stays on
// one file system and no other process can take the name in between.
namespace KesFile {

bool IsFile(const QString& path);
bool IsDirectory(const QString& path);
// A name that could be created here: not empty, no NUL, its folder exists.
bool IsValidPath(const QString& path);
// Creates the folder and any missing parents.
bool CreateDir(const QString& path);
// Creates a new empty file with a unique name in `folder` (the system's
// temporary folder when empty), "<prefix><owner tag><random>.<extension>"
// (KesTempName), and returns its path, or an empty text on failure. The
// caller owns (and removes) the file; a later run removes it when this
// process died first.
QString GetTempFileName(const QString& folder, const QString& prefix = QStringLiteral("tmp"),
                        const QString& extension = QStringLiteral("tmp"));
// Renames, replacing an existing target atomically.
bool RenameFile(const QString& from, const QString& to);
// Puts a finished temporary file in place of `target`. The temporary file is
// private to its creator; the result gets the permissions of the file it
// replaces, or those any new file gets (the umask) when there was none.
// The temporary file is synced before the rename and the folder after it; a
// failure leaves the target as it was.
bool ReplaceWithTemporary(const QString& temporary, const QString& target);
// The process's file-creation mask, read without changing it.
mode_t CurrentUmask();
// Creates (or truncates) a UTF-8 text file with the given contents.
bool CreateTextFile(const QString& path, const QString& contents = QString());
using Progress = std::function<bool(qint64 done, qint64 total)>; // false cancels
// Copies through a temporary file beside the target (KesSafeFile), so a failed
// copy leaves any existing target untouched. A target that is a symbolic link
// leading out of its folder (live or dangling) is refused, never written
// through; without `overwrite` any existing name, a dangling link too, is.
// `error` gets the reason of a failure, naming the file.
bool CopyFile(const QString& from, const QString& to, bool overwrite = true, const Progress& progress = {},
              QString* error = nullptr);
// File names (not paths) in `folder` matching the wildcard `pattern` ("*.gif"), sorted.
QStringList EnumDirToStringArray(const QString& folder, const QString& pattern = QStringLiteral("*"));
// Copies every matching file of `from` into `to`; returns how many were copied, -1 on a failure.
int EnumDirCopyFiles(const QString& from, const QString& to, const QString& pattern = QStringLiteral("*"));
// A file in `folder` whose name equals `name` ignoring case, or an empty text.
QString FindNoCase(const QString& folder, const QString& name);

}
