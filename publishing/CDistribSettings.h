#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class CDistributionProfileList;
class CServerList;

// A program's hold on the distribution settings file from start-up to exit.
// Both programs keep the file open in this sense at the same time, so the
// write at exit merges: records this program did not change are taken as the
// file holds them now, records another program added stay, and only what this
// program added, changed or removed is applied. A program whose start-up never
// reached the load, or that changed nothing, leaves the file alone.
class CDistribSettings
{
public:
    CDistribSettings(CDistributionProfileList& procedures, CServerList& servers);

    // Loads the file into the lists and remembers what was loaded.
    bool Load(const QString& fileName);
    bool IsLoaded() const { return m_loaded; }
    // Writes the lists back, merged with the file as it is now; true when
    // nothing needed writing. The lists then hold what was written.
    bool Save();

private:
    struct Snapshot {
        QHash<QString, QStringList> procedures; // by name in lower case: the record's lines
        QHash<QString, QStringList> servers;
    };
    Snapshot snapshot() const;

    CDistributionProfileList& m_procedures;
    CServerList& m_servers;
    QString m_fileName;
    bool m_loaded = false;
    Snapshot m_base;
};
