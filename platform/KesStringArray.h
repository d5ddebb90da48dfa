#pragma once

#include <QStringList>

class KesStringArray : public QStringList
{
public:
    KesStringArray() = default;
    KesStringArray(const QStringList& l) : QStringList(l) {}
    KesStringArray(std::initializer_list<QString> l) : QStringList(l) {}

    // Index of the first entry equal to `text`, or -1.
    int InArray(const QString& text, bool noCase = false) const;
    // `count` consecutive string-table entries starting at `firstId`.
    static KesStringArray FromIds(int firstId, int count);

    // Lines of a UTF-8 text file (CR LF or LF); false when it cannot be read.
    bool ReadLines(const QString& path);
    // Writes the lines with CR LF endings when `crlf`; false on any write
    // failure, with the reason in `error`. A file of a project's folder names
    // that folder, which the target may not lead out of (KesSafeFile::keepInside).
    bool WriteLines(const QString& path, bool crlf = true, const QString& insideFolder = QString(),
                    QString* error = nullptr) const;
};
