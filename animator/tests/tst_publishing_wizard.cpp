#include "AnimatorFixture.h"

#include "animator/AnimatorIds.h"
#include "platform/ui/KesModal.h"
#include "publishing/ui/CDlgServerMaintenance.h"
#include "publishing/ui/CPshDistributionWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The animator's wizard has no signed class-library choice; Finish saves the
// new procedure and rebuilds the animation before it is distributed.
TEST_F(AnimatorTest, PublishingWizardSavesTheProcedureAndBuildsFirst)
{
    const QString animation = animationFile("Published.pva");
    start({animation});
    QStringList compiled;
    CAnimatorApp::SetJavaBuild({{}, [&compiled](CDocAnimator&, const QString& s) {
                                    compiled << s;
                                    return true;
                                },
                                {}});
    const QString site = TestEnv::scratchDir() + "/animator-site";
    QDir().mkpath(site);
    bool shown = false;
    KesModal::setRunner([&](QDialog& d) {
        auto* w = dynamic_cast<CPshDistributionWizard*>(&d);
        if (!w)
            return int(QDialog::Rejected);
        shown = true;
        w->show();
        w->m_page1->procedureCombo()->setEditText("Anim");
        w->m_page1->kindButton(1)->click();
        w->nextButton()->click();
        w->m_page4->pathEdit()->setText(site);
        w->nextButton()->click();
        EXPECT_TRUE(w->m_page5->check(CDistributeWizard5::IDC_SIGNED_LIBRARY)->isHidden());
        w->nextButton()->click();
        w->finishButton()->click();
        return w->result();
    });
    ASSERT_TRUE(query(ID_PUBLISHING_WIZARD).enabled());
    frame().router()->execute(ID_PUBLISHING_WIZARD);
    ASSERT_TRUE(shown);
    ASSERT_EQ(m_app->procedures().GetCount(), 1);
    const CDistributionProfile* saved = m_app->procedures().at(0);
    EXPECT_EQ(saved->m_name, "Anim");
    EXPECT_EQ(saved->m_destination, site);
    EXPECT_EQ(saved->m_signedLibraryCabinet, 1) << "kept as it was";
    // No directive file yet: the animation counts as changed and is rebuilt.
    EXPECT_EQ(compiled.size(), 1);
    CAnimatorApp::SetJavaBuild({});
}

TEST_F(AnimatorTest, ToolsCommandsOpenTheServerListOfEachKind)
{
    start({animationFile("Servers.pva")});
    QList<QString> titles;
    KesModal::setRunner([&](QDialog& d) {
        titles << d.windowTitle();
        return int(QDialog::Rejected);
    });
    frame().router()->execute(ID_SERVER_MAINTENANCE);
    frame().router()->execute(ID_FRONTPAGE_MAINTENANCE);
    EXPECT_EQ(titles, QList<QString>({"FTP Server Maintenance", "FrontPage Server Maintenance"}));
}
