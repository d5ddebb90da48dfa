#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A cabinet directive file read into what it asks for. The interpreter takes
// the directives that the programs' templates use: ";" comments, ".OPTION
// EXPLICIT", ".Define", ".Set" of CabinetNameTemplate, DiskDirectoryTemplate,
// Cabinet, Compress, CompressionType (MSZIP or none), MaxDiskSize (0 only),
// InfFileName, RptFileName and DestinationDir, and file lines of one path,
// quoted or not. A "*" in a line's file name (not its folders) stands for
// any text: the line packs every file of the folder that matches, in name
// order, and none is no error (a generated class may have inner classes). "%NAME%" stands for a defined variable, its name compared
// without regard to case. Lines end with CR LF or LF.
struct CabFileEntry {
    QString source;     // the file on disk
    QString storedName; // its name in the cabinet, folders separated by "\"
    int line = 0;       // 1-based line of the directive file
};

struct CabDirectives {
    QString cabinetName;   // CabinetNameTemplate, "*" as 1
    QString diskDirectory; // DiskDirectoryTemplate
    bool compress = true;
    QString infFileName;   // empty or "nul": none
    QString rptFileName;
    QList<CabFileEntry> files;
    QStringList warnings;  // lines that were passed over, each naming its line
};

namespace CabDirectiveReader {

// Variables passed to the interpreter as data, never as text of the
// directive file, so no value can add a directive. Every file line must
// name a file below one of `roots` (normally the defined folders); a line
// that would reach outside them, or whose stored name would climb out of the
// cabinet, is an error. False with `error` naming the line on the first line
// that is wrong; a second source with a stored name already taken is left
// out with a warning.
// Relative file lines are taken from `baseFolder` (the folder the cabinet is
// built in), or from the current folder when it is empty.
bool Read(const QString& text, const QMap<QString, QString>& defines, const QStringList& roots, CabDirectives& out,
          QString* error, const QString& baseFolder = QString());

// "%NAME%" replaced by the variable's value, the name without regard to
// case; false (with the name in `missing`) for an undefined variable.
bool Substitute(const QString& text, const QMap<QString, QString>& variables, QString& out, QString* missing);

}
