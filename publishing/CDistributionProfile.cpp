#include "publishing/CDistributionProfile.h"

bool CDistributionProfile::IsEqual(const CDistributionProfile& o) const
{
    return m_name == o.m_name && m_destination == o.m_destination && m_destinationKind == o.m_destinationKind
        && m_allClassesUncompressed == o.m_allClassesUncompressed && m_signedLibraryCabinet == o.m_signedLibraryCabinet
        && m_cabinetOfUsedClasses == o.m_cabinetOfUsedClasses && m_zipOfUsedClasses == o.m_zipOfUsedClasses
        && m_automaticFileList == o.m_automaticFileList && m_fileList == o.m_fileList;
}

void CDistributionProfileList::GetNames(KesStringArray& out) const
{
    out.clear();
    for (const CDistributionProfile* p : records())
        out.append(p->m_name);
}

void CServerList::GetNamesOfKind(KesStringArray& out, int kind) const
{
    out.clear();
    for (const CServerInfo* s : records())
        if (s->m_kind == kind)
            out.append(s->m_name);
}
