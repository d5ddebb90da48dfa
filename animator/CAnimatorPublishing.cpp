#include "animator/AnimatorIds.h"
#include "animator/CAnimatorApp.h"
#include "animation/CDocAnimator.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/StringTable.h"
#include "publishing/ui/CDlgDistributeStatus.h"
#include "publishing/ui/CPshDistributionWizard.h"

void CAnimatorApp::OnPublishingWizard()
{
    if (!m_pDocument || !m_pDocument->IsOpen())
        return;
    m_strPublishPath = m_strPathName;
    PublishingWizardOptions options;
    // The animator publishes no signed class library of its own.
    options.signedLibraryChoice = false;
    options.beforeRun = [this] {
        // Without its directive file the animation is rebuilt first. Only the
        // build counts as out of date: the animation itself has not changed,
        // so it does not ask to be saved.
        if (m_pDocument && !KesFile::IsFile(KesString(m_strPublishPath).ReplaceExt(QStringLiteral("DDF"))))
            m_pDocument->SetChangedSinceBuild(true);
        return BuildAndPreview(false);
    };
    // The list is taken once the build has written the page: before the
    // first build there is none to take.
    options.collectFiles = [this] { return GetPublishFiles(); };
    // The animation is published by the animator's own run and stays open.
    options.finishNote = StringTable::text(IDS_PUBLISH_KEEPS_OPEN);
    options.run = [this](const DistributionJob& job) {
        const QString className = KesString(m_pDocument ? m_pDocument->GetName() : KesString(m_strPublishPath).GetFileBase())
                                      .GetJavaClassName();
        return RunAnimationDistribution(job, m_strPublishPath, className, m_servers, mainWindow());
    };
    RunPublishingWizard(mainWindow(), m_strPublishPath, m_procedures, m_servers, GetPublishFiles(), options);
}

void CAnimatorApp::RegisterPublishingCommands()
{
    onCommand(ID_PUBLISHING_WIZARD, [this] { OnPublishingWizard(); });
    onUpdate(ID_PUBLISHING_WIZARD, [this](CmdUI& ui) { ui.Enable(m_pDocument && m_pDocument->IsOpen()); });
    onCommand(ID_SERVER_MAINTENANCE, [this] { RunServerMaintenance(mainWindow(), m_servers, 0); });
    onCommand(ID_FRONTPAGE_MAINTENANCE, [this] { RunServerMaintenance(mainWindow(), m_servers, 2); });
}
