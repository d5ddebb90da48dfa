#pragma once

#include "platform/KesStringArray.h"

#include <QString>

class QDateTime;

// The copy list a destination keeps from its last distribution, one entry
// per line: "flag|source|destination|time" with the time as six numbers
// "month day year hour minute second"; lines starting with ";" are comments.
// One list object serves one destination during one run and remembers the
// last answer given to its question, so "Yes to All" and "No to All" hold for
// the rest of that destination.
class CServerFileList : public KesStringArray
{
public:
    // Field limits of an entry; longer fields make the line unreadable.
    static constexpr int kMaxFlag = 2;
    static constexpr int kMaxPath = 259;
    static constexpr int kMaxTime = 29;

    // Reads the four fields of a trimmed line; only when all four are there
    // (none empty, none too long) are the given outputs set.
    static bool ParseLine(const QString& text, QString* source = nullptr, QString* destination = nullptr,
                          QString* flag = nullptr, QString* time = nullptr);
    bool ParseEntry(int index, QString* source = nullptr, QString* destination = nullptr, QString* flag = nullptr,
                    QString* time = nullptr) const;

    // Whether a file whose destination already exists must be copied again,
    // given its entry in the new copy list: 0 no, 1 or 2 yes. A file from the
    // same source with the same time is not copied; a changed time or a file
    // of the same name from another folder is put to the user (YesToAllPrompt)
    // unless an earlier answer holds for all.
    int ShouldCopy(const QString& newEntry);

    // Builds an entry line in the form ParseLine reads.
    static QString MakeEntry(const QString& flag, const QString& source, const QString& destination,
                             const QString& time);

    // A file's time as an entry holds it ("12 21 2026 10 46 5", local time).
    static QString TimeText(const QDateTime& localTime);

    int m_answer = 0;
};
