#include "project/CDocPage.h"

#include "project/CDocProject.h"
#include "project/CProjItemPage.h"

CDocPage::CDocPage() = default;
CDocPage::~CDocPage() = default;

bool CDocPage::AttachPage(CProjItemPage* item, CDocProject* project, bool activate)
{
    if (item) {
        SetTitle(item->GetName());
        m_pItem = item;
        m_pProject = project;
        m_pStorage.reset();
        item->SetDocument(this);
        UpdateAllViews(nullptr, HintPageSize);
        if (!project || !project->storage().LoadPage(this, item)) {
            item->SetDocument(nullptr);
            m_pItem = nullptr;
            m_pProject = nullptr;
            return false;
        }
    }
    if (activate)
        SetModifiedFlag(true);
    UpdateAllViews(nullptr, activate ? HintActivated : HintOpenedHidden);
    return true;
}

// The page's objects write themselves here once the page model exists; a
// page without objects keeps its storage as it is.
bool CDocPage::SerializePage(Storage& storage, bool load)
{
    Q_UNUSED(storage) Q_UNUSED(load)
    return true;
}

void CDocPage::DeleteContents() {}

bool CDocPage::HasFamilyName(const QString& name) const
{
    Q_UNUSED(name)
    return false;
}

bool CDocPage::IsObjectName(const QString& name) const
{
    Q_UNUSED(name)
    return false;
}

bool CDocPage::HasAnimationObject(const QString& name) const
{
    Q_UNUSED(name)
    return false;
}

void CDocPage::UpgradeObjects() {}

void CDocPage::RenameReferences(int kind, const QString& oldName, const QString& newName)
{
    Q_UNUSED(kind) Q_UNUSED(oldName) Q_UNUSED(newName)
}

bool CDocPage::IsNameReferenced(const QString& name) const
{
    Q_UNUSED(name)
    return false;
}

void CDocPage::SetPageSize(int width, int height)
{
    if (m_pItem) {
        m_pItem->m_nWidth = width;
        m_pItem->m_nHeight = height;
    }
    UpdateAllViews(nullptr, HintPageSize);
}

bool CDocPage::SaveModified()
{
    UpdateAllViews(nullptr, HintRenderThumbnail);
    if (m_pProject)
        m_pProject->SavePage(this);
    return true;
}

void CDocPage::OnCloseDocument()
{
    if (m_pProject)
        m_pProject->OnPageClosed(this);
    m_pStorage.reset();
    m_pItem = nullptr;
    m_pProject = nullptr;
    Document::OnCloseDocument();
}

void CDocPage::ForgetProject()
{
    if (m_pItem)
        m_pItem->SetDocument(nullptr);
    m_pItem = nullptr;
    m_pProject = nullptr;
    m_pStorage.reset();
}
