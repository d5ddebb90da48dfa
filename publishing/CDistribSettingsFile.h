#pragma once

#include <QString>

class CDistributionProfileList;
class CServerList;

// Reads and writes the distribution settings file shared by both programs,
// bound to the application's procedure and server lists.
class CDistribSettingsFile
{
public:
    CDistribSettingsFile(CDistributionProfileList& procedures, CServerList& servers);
    ~CDistribSettingsFile();

    // Reads the file into the two lists; false, with the lists unchanged, when
    // the name is empty or the file cannot be opened.
    bool Load(const QString& fileName);
    // Writes both lists to the file.
    bool Save(const QString& fileName);

    // "Database Filename" of "Software\Morvane\Distribution", else "Distrib.dsd".
    static QString DefaultFileName();

private:
    CDistributionProfileList& m_procedures;
    CServerList& m_servers;
};
