/*
 * Holds what is done to each page during a walk over the project's pages. The caller fills a
 * visitor's public fields first and reads any result from them afterwards; a search returns false
 * at its first hit to end the walk.
 */
#include "project/CPageVisitor.h"

#include "project/CDocPage.h"

bool CFindAnimationVisitor::Visit(CDocPage* page)
{
    if (page == m_pExcluded)
        return true;
    if (page->HasAnimationObject(m_strName)) {
        m_bFound = true;
        return false;
    }
    return true;
}

bool CFindNameVisitor::Visit(CDocPage* page)
{
    // Family names are tested first, so a name that is both on one page sets only the family flag.
    if (page->HasFamilyName(m_strName)) {
        m_bFoundAsFamily = true;
        return false;
    }
    if (page->IsObjectName(m_strName)) {
        m_bFoundAsObject = true;
        return false;
    }
    return true;
}

bool CUpgradePageVisitor::Visit(CDocPage* page)
{
    page->UpgradeObjects();
    return true;
}

CRenameVisitor::CRenameVisitor() = default;
CRenameVisitor::~CRenameVisitor() = default;

bool CRenameVisitor::Visit(CDocPage* page)
{
    // Without an old name there is nothing to rename, so the walk ends at its first page.
    if (m_strOldName.isEmpty())
        return false;
    page->RenameReferences(m_nKind, m_strOldName, m_strNewName);
    return true;
}

bool CFindReferenceVisitor::Visit(CDocPage* page)
{
    // Assigned anew on each page; a hit is not overwritten because it ends the walk.
    m_bFound = !m_strName.isEmpty() && page->IsNameReferenced(m_strName);
    return !m_bFound;
}
