// Every dialog of the editor, opened as a user opens it, looked at as shown:
// no "&" printed as a character, wholly on the screen and over its owner,
// and every button named for assistive technology.
#include "editor/tests/DialogCatalogue.h"
#include "publishing/ui/CPshDistributionWizard.h"
#include "testsupport/DialogLooks.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

TEST(EditorDialogs, EveryDialogShowsItsTextsOnTheScreenOverItsOwnerWithNamedButtons)
{
    QStringList faults;
    QStringList seen;
    const QStringList problems = EditorDialogCatalogue::ForEachDialog([&](QDialog& dialog, const QString& name) {
        seen << name;
        faults << DialogLooks::Faults(dialog, name);
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_EQ(seen.size(), EditorDialogCatalogue::Names().size()) << seen.join(", ").toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// The Publishing Wizard's server page for each kind of server, reached as a
// user reaches it: the kind chosen and a name typed on the first page, then
// Next. Its labels read as labels, with no "&" printed as a character.
TEST(EditorDialogs, ThePublishingWizardsServerPageShowsItsLabels)
{
    QStringList faults;
    QStringList shown;
    const QStringList problems = EditorDialogCatalogue::ForEachDialog(
        [&](QDialog& dialog, const QString&) {
            auto* wizard = dynamic_cast<CPshDistributionWizard*>(&dialog);
            ASSERT_NE(wizard, nullptr);
            for (const int kind : {0, 2}) {
                QRadioButton* radio = wizard->m_page1->kindButton(kind);
                // On the round button, which a stretched button's middle may miss.
                QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(radio->height() / 2, radio->height() / 2));
                QLineEdit* name = wizard->m_page1->procedureCombo()->lineEdit();
                QTest::mouseClick(name, Qt::LeftButton);
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("Upload"));
                QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
                ASSERT_EQ(wizard->GetActivePage(), wizard->m_page2) << kind;
                faults << DialogLooks::LiteralAmpersands(wizard);
                for (const QLabel* label : wizard->m_page2->findChildren<QLabel*>())
                    if (label->isVisible() && label->text().endsWith(QLatin1Char(':')))
                        shown << label->text();
                QTest::mouseClick(wizard->backButton(), Qt::LeftButton);
            }
        },
        {QStringLiteral("Publishing Wizard")});
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    for (const char* label : {"FTP Address:", "FTP Directory:", "HTTP Address:", "FrontPage Web:"})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(label))) << label << " in " << shown.join(" | ").toStdString();
}
