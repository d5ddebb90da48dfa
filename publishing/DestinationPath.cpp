/*
 * Cleans the relative path part by part, then puts the folder in front: "D:\web" and
 * "a\.\b//c.gif" give "D:/web/a/b/c.gif".
 */
#include "publishing/DestinationPath.h"

#include <QStringList>

bool DestinationPath::JoinBelow(const QString& folder, const QString& relativePath, QString& joined)
{
    QString rel = relativePath;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (rel.isEmpty() || rel.startsWith(QLatin1Char('/')) || (rel.size() >= 2 && rel.at(1) == QLatin1Char(':')))
        return false;
    QStringList parts;
    for (const QString& part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        // Trimmed for the test, so that ".. " with a blank is refused too.
        if (part.trimmed() == QLatin1String("..") || part.contains(QChar(0)))
            return false;
        parts.append(part);
    }
    if (parts.isEmpty())
        return false;
    QString base = folder;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty folder gets no "/", which would turn the result into an absolute path.
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    joined = base + parts.join(QLatin1Char('/'));
    return true;
}
