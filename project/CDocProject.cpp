#include "project/CDocProject.h"

#include "platform/MessageService.h"

namespace {
CDocProject* g_current = nullptr;
}

CDocProject::CDocProject() { g_current = this; }

CDocProject::~CDocProject()
{
    if (g_current == this)
        g_current = nullptr;
}

CDocProject* CDocProject::GetCurrent() { return g_current; }

bool CDocProject::OnNewDocument() { return Document::OnNewDocument(); }

bool CDocProject::OnOpenDocument(const QString& path) { return Document::OnOpenDocument(path); }

bool CDocProject::OnSaveDocument(const QString& path) { return Document::OnSaveDocument(path); }

int CDocProject::ConfirmFormatUpgrade() { return IDYES; }

void CDocProject::SetAllPagesSize(int width, int height)
{
    // The open pages take the size once page documents hold one.
    Q_UNUSED(width)
    Q_UNUSED(height)
    SetModifiedFlag();
}
