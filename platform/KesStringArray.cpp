/*
 * Finds, loads and stores lists of text lines, with reading done directly and writing done through
 * KesSafeFile.
 */
#include "platform/KesStringArray.h"

#include "platform/KesSafeFile.h"
#include "platform/StringTable.h"

#include <QFile>

int KesStringArray::InArray(const QString& text, bool noCase) const
{
    const Qt::CaseSensitivity cs = noCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < size(); ++i)
        if (at(i).compare(text, cs) == 0)
            return i;
    return -1;
}

KesStringArray KesStringArray::FromIds(int firstId, int count)
{
    KesStringArray out;
    for (int i = 0; i < count; ++i)
        out.append(StringTable::text(firstId + i));
    return out;
}

bool KesStringArray::ReadLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The old entries go only once the file is open, so a failed open leaves the list as it was.
    clear();
    const QByteArray data = f.readAll();
    if (data.isEmpty())
        return true;
    QList<QByteArray> lines = data.split('\n');
    // A final line end closes the last line and starts no new one: "a\nb\n" splits into "a", "b"
    // and "", and the last is dropped.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        append(QString::fromUtf8(line));
    }
    return true;
}

bool KesStringArray::WriteLines(const QString& path, bool crlf, const QString& insideFolder, QString* error) const
{
    KesSafeFile f(path);
    f.keepInside(insideFolder);
    bool ok = f.open(QIODevice::WriteOnly);
    const QByteArray eol = crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    if (ok) {
        // The results of write() can be ignored here, because KesSafeFile remembers a failed write
        // and commit() then returns false.
        for (const QString& line : *this)
            f.write(line.toUtf8() + eol);
        ok = f.commit();
    }
    if (!ok && error)
        *error = f.errorString();
    return ok;
}
