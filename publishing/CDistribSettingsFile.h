#pragma once

#include "platform/KesStringArray.h"

#include <QString>

class CDistributionProfile;
class CDistributionProfileList;
class CServerInfo;
class CServerList;

// Reads and writes the distribution settings file shared by both programs,
// bound to the application's procedure and server lists.
//
// The file is text, one field per line: a header "DSD 1.0 <procedures>
// <servers>", then each procedure (separator, name, five numbers,
// destination, "<automatic> <n>", n file paths) and each server (separator,
// name, three numbers, user name, stored password, address, directory).
class CDistribSettingsFile
{
public:
    CDistribSettingsFile(CDistributionProfileList& procedures, CServerList& servers);
    ~CDistribSettingsFile();

    // Appends the file's records to the two lists. False, with the lists
    // unchanged, when the name is empty, the file cannot be read, is larger
    // than any settings file can sensibly be, or ends before the records its
    // header promises. A header that is not accepted loads nothing but still
    // counts as read. A record with a malformed number line is dropped and the
    // rest is read.
    bool Load(const QString& fileName);
    // Replaces the file with both lists (CR LF lines, UTF-8). A new file is
    // readable and writable by its owner only since it holds log-on data; a
    // replaced one keeps its mode. False when the
    // name is empty or the file cannot be written; the old file then stays.
    bool Save(const QString& fileName);

    // The lines of one record as the file holds them.
    static QStringList RecordLines(const CDistributionProfile& procedure);
    static QStringList RecordLines(const CServerInfo& server);

    // "Database Filename" of "Software\Morvane\Distribution", else
    // "Distrib.dsd" in the user's data folder ($XDG_DATA_HOME/morvane, by
    // default ~/.local/share/morvane).
    static QString DefaultFileName();

    // Larger files are refused unread.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

private:
    bool ReadLines(const QString& fileName);
    bool WriteLines(const QString& fileName) const;

    CDistributionProfileList& m_procedures;
    CServerList& m_servers;
    KesStringArray m_lines;
};
