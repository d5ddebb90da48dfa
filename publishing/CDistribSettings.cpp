#include "publishing/CDistribSettings.h"

#include "publishing/CDistribSettingsFile.h"
#include "publishing/CDistributionProfile.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QLoggingCategory>
#include <QSet>

#include <vector>

Q_LOGGING_CATEGORY(lcDistribSettings, "morvane.distribsettings", QtWarningMsg)

namespace {

QString keyOf(const QString& name) { return name.toLower(); }

template <typename List>
QHash<QString, QStringList> linesByName(const List& list)
{
    QHash<QString, QStringList> out;
    for (const auto* r : list.records())
        out.insert(keyOf(r->m_name), CDistribSettingsFile::RecordLines(*r));
    return out;
}

// Three-way merge of one list: `mine` as this program holds it, `base` as it
// was loaded, `disk` as the file holds it now. `mine` receives the result.
template <typename Record, typename List>
void merge(List& mine, const QHash<QString, QStringList>& base, const List& disk)
{
    std::vector<Record> result;
    QSet<QString> seen;
    for (const Record* r : mine.records()) {
        const QString key = keyOf(r->m_name);
        seen.insert(key);
        const auto was = base.constFind(key);
        const bool changedHere = was == base.constEnd() || *was != CDistribSettingsFile::RecordLines(*r);
        if (changedHere) {
            result.push_back(*r);
        } else if (const Record* there = disk.FindByName(r->m_name)) {
            result.push_back(*there); // unchanged here: the other program's version
        }
        // Unchanged here and gone from the file: the other program removed it.
    }
    for (const Record* d : disk.records()) {
        const QString key = keyOf(d->m_name);
        // Known at load but no longer held here: this program removed it.
        if (!seen.contains(key) && !base.contains(key))
            result.push_back(*d);
    }
    mine.RemoveAll();
    for (const Record& r : result)
        mine.AddTail(new Record(r));
}

}

CDistribSettings::CDistribSettings(CDistributionProfileList& procedures, CServerList& servers)
    : m_procedures(procedures), m_servers(servers)
{
}

CDistribSettings::Snapshot CDistribSettings::snapshot() const
{
    return {linesByName(m_procedures), linesByName(m_servers)};
}

bool CDistribSettings::Load(const QString& fileName)
{
    m_fileName = fileName;
    const bool ok = CDistribSettingsFile(m_procedures, m_servers).Load(fileName);
    m_loaded = true;
    m_base = snapshot();
    return ok;
}

bool CDistribSettings::Save()
{
    if (!m_loaded || m_fileName.isEmpty())
        return false;
    const Snapshot now = snapshot();
    if (now.procedures == m_base.procedures && now.servers == m_base.servers)
        return true;
    // The user's data folder may not exist yet.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    // Read, merge and write under one lock, or a program saving at the same
    // moment writes a file that lacks what this one adds (or the reverse).
    QLockFile lock(m_fileName + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000))
        qCWarning(lcDistribSettings) << "settings file" << m_fileName << "stays locked; writing without the lock";
    CDistributionProfileList diskProcedures;
    CServerList diskServers;
    CDistribSettingsFile(diskProcedures, diskServers).Load(m_fileName);
    merge<CDistributionProfile>(m_procedures, m_base.procedures, diskProcedures);
    merge<CServerInfo>(m_servers, m_base.servers, diskServers);
    if (!CDistribSettingsFile(m_procedures, m_servers).Save(m_fileName)) {
        // Written at exit, when nobody is left to answer a message; the old file stays.
        qCWarning(lcDistribSettings) << "cannot write" << m_fileName << "; the file keeps what it held";
        return false;
    }
    m_base = snapshot();
    return true;
}
