#pragma once

#include "platform/ui/Document.h"

// The project document: owns the project item tree, the project storage and
// the open pages. One project is open at a time.
class CDocProject : public Document
{
public:
    CDocProject();
    ~CDocProject() override;

    // The open project, null when none.
    static CDocProject* GetCurrent();

    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;

    // Set when an older project file was opened and must be upgraded on save.
    bool m_bUpgradePending = false;
    bool m_bAskUpgradeOnSave = true;
    // Asks whether to upgrade an older project; IDYES, IDNO or IDCANCEL.
    int ConfirmFormatUpgrade();

    // Applies a page size to every open page and marks the project modified.
    void SetAllPagesSize(int width, int height);
};
