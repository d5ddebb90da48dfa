/*
 * Checks when a property sheet asks the page in front for permission: on a tab change and on OK,
 * but not on Cancel. GuardedPage counts the questions and the saves, and a refusal must leave the
 * same page in front with nothing saved. All steps share one sheet, so edit texts and counters
 * carry over.
 */
#include "platform/MessageService.h"
#include "platform/ui/PropertySheet.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>

namespace {

// A page that lets go only while its edit holds "ok", counting each question.
class GuardedPage : public PropertyPage
{
public:
    explicit GuardedPage(const QString& title) : PropertyPage(title), edit(new QLineEdit("ok", this)) {}
    bool UpdateData(bool save) override
    {
        // Adds one for a saving call and nothing for a loading one.
        saves += save;
        return true;
    }
    bool OnKillActive() override
    {
        ++asked;
        return edit->text() == "ok";
    }
    QLineEdit* edit;
    int asked = 0;
    int saves = 0;
};

TEST(PropertySheet, APageCanRefuseToBeLeft)
{
    RecordingMessageService messages;
    PropertySheet sheet("Sheet");
    auto* first = new GuardedPage("First");
    auto* second = new GuardedPage("Second");
    sheet.AddPage(first);
    sheet.AddPage(second);
    sheet.InitPages();
    auto* tabs = sheet.findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);

    first->edit->setText("no");
    // The count of one also shows that returning to the refused page's tab puts no second
    // question.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(sheet.GetActivePage(), first) << "refused: the page stays in front";
    EXPECT_EQ(first->asked, 1);

    // A new QDialog already has the result Rejected, so the check means that accept() did not end
    // the sheet.
    sheet.accept();
    EXPECT_EQ(sheet.result(), int(QDialog::Rejected)) << "OK asks the page in front too";
    EXPECT_EQ(first->saves, 0);

    first->edit->setText("ok");
    tabs->setCurrentIndex(1);
    EXPECT_EQ(sheet.GetActivePage(), second);
    second->edit->setText("no");
    sheet.reject();
    EXPECT_EQ(second->asked, 0) << "Cancel asks nothing";

    sheet.SetActivePage(1);
    second->edit->setText("ok");
    sheet.accept();
    EXPECT_EQ(sheet.result(), int(QDialog::Accepted));
    EXPECT_EQ(first->saves + second->saves, 2);
}

} // namespace
