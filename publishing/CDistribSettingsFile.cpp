#include "publishing/CDistribSettingsFile.h"

#include "platform/RegistryStore.h"
#include "publishing/CDistributionProfile.h"

#include <QFile>

CDistribSettingsFile::CDistribSettingsFile(CDistributionProfileList& procedures, CServerList& servers)
    : m_procedures(procedures), m_servers(servers)
{
}

CDistribSettingsFile::~CDistribSettingsFile() = default;

bool CDistribSettingsFile::Load(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The record format is read here once publishing is built; until then the
    // lists stay as they are.
    return true;
}

bool CDistribSettingsFile::Save(const QString& fileName)
{
    Q_UNUSED(fileName)
    // Nothing is written until the record format is built, so that no
    // half-written file replaces one a newer program wrote.
    return true;
}

QString CDistribSettingsFile::DefaultFileName()
{
    const QString name = RegistryStore::instance()
                             .readString(QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Distribution"),
                                         QStringLiteral("Database Filename"))
                             .left(259);
    return name.isEmpty() ? QStringLiteral("Distrib.dsd") : name;
}
