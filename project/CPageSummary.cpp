/*
 * Copies the names and numbers of a page summary, clears the destination and leaves the target's
 * own thumbnail unchanged.
 */
#include "project/CPageSummary.h"

void CPageSummary::CopyFrom(const CPageSummary& other)
{
    m_strName = other.m_strName;
    m_strNewName = other.m_strNewName;
    m_nPageId = other.m_nPageId;
    m_nBackgroundId = other.m_nBackgroundId;
    m_bBackground = other.m_bBackground;
    m_pDestination = nullptr;
}
