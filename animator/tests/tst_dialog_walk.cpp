// Every dialog of the animator, opened as a user opens it, looked at as shown:
// no "&" printed as a character, wholly on the screen and over its owner,
// and every button named for assistive technology.
#include "animator/tests/DialogCatalogue.h"
#include "publishing/ui/CPshDistributionWizard.h"
#include "testsupport/DialogLooks.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

TEST(AnimatorDialogs, EveryDialogShowsItsTextsOnTheScreenOverItsOwnerWithNamedButtons)
{
    QStringList faults;
    QStringList seen;
    const QStringList problems = AnimatorDialogCatalogue::ForEachDialog([&](QDialog& dialog, const QString& name) {
        seen << name;
        faults << DialogLooks::Faults(dialog, name);
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_EQ(seen.size(), AnimatorDialogCatalogue::Names().size()) << seen.join(", ").toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// The Publishing Wizard's last page, reached as a user reaches it with a
// folder as the destination, says what the animator does with the open
// animation: it stays open, it is not closed and reopened as a project is.
TEST(AnimatorDialogs, ThePublishingWizardsLastPageSaysTheAnimationStaysOpen)
{
    const QString site = TestEnv::scratchDir() + QStringLiteral("/wizard-last-page");
    QDir().mkpath(site);
    QStringList texts;
    const QStringList problems = AnimatorDialogCatalogue::ForEachDialog(
        [&](QDialog& dialog, const QString&) {
            auto* wizard = dynamic_cast<CPshDistributionWizard*>(&dialog);
            ASSERT_NE(wizard, nullptr);
            QRadioButton* folder = wizard->m_page1->kindButton(1);
            QTest::mouseClick(folder, Qt::LeftButton, {}, QPoint(folder->height() / 2, folder->height() / 2));
            QLineEdit* name = wizard->m_page1->procedureCombo()->lineEdit();
            QTest::mouseClick(name, Qt::LeftButton);
            QTest::keyClicks(name, QStringLiteral("To the folder"));
            QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
            ASSERT_EQ(wizard->GetActivePage(), wizard->m_page4);
            QLineEdit* path = wizard->m_page4->pathEdit();
            QTest::mouseClick(path, Qt::LeftButton);
            path->selectAll();
            QTest::keyClicks(path, site);
            QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
            QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
            ASSERT_EQ(wizard->GetActivePage(), wizard->m_page8);
            for (const QLabel* label : wizard->m_page8->findChildren<QLabel*>())
                if (label->isVisible())
                    texts << label->text();
        },
        {QStringLiteral("Publishing Wizard")});
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    const QString shown = texts.join(QLatin1Char(' '));
    EXPECT_TRUE(shown.contains(QLatin1String("stays open"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1String("close your project"))) << shown.toStdString();
}
