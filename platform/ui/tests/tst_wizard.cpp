/*
 * Checks how the wizard sheet moves between pages according to the answers of their handlers.
 * LogPage gives back what the test set: 0 goes to the neighbouring page, a page id jumps to that
 * page, and -1 stays. Sheet builds three pages with the ids 10 to 12, the last offering Finish,
 * and the tests press the buttons by calls and then look at the index, the title and the log.
 */
#include "platform/ui/KesWizardSheet.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>

namespace {

// A page that logs its handlers and goes where it is told.
class LogPage : public KesWizardPage
{
public:
    LogPage(int id, QStringList& log) : KesWizardPage(id, QStringLiteral("Page %1").arg(id)), m_log(log) {}
    void OnInitDialog() override { m_log << QStringLiteral("init %1").arg(dialogId()); }
    bool OnSetActive() override
    {
        m_log << QStringLiteral("active %1").arg(dialogId());
        // The buttons are set again at each activation, since the last page offers others than the
        // first two.
        sheet()->SetWizardButtons(buttons);
        return true;
    }
    bool OnKillActive() override { return leave; }
    int OnWizardNext() override { return next; }
    int OnWizardBack() override { return back; }

    int buttons = KesWizardSheet::PSWIZB_BACK | KesWizardSheet::PSWIZB_NEXT;
    int next = 0;
    int back = 0;
    bool leave = true;

private:
    QStringList& m_log;
};

struct Sheet {
    // Declared before the sheet, so that it outlives the pages, which hold a reference to it.
    QStringList log;
    KesWizardSheet sheet{QStringLiteral("Wizard")};
    LogPage* pages[3];
    Sheet()
    {
        for (int i = 0; i < 3; ++i) {
            pages[i] = new LogPage(10 + i, log);
            sheet.AddPage(pages[i]);
        }
        // Must come before the page is first shown, because OnSetActive reads the value.
        pages[2]->buttons = KesWizardSheet::PSWIZB_BACK | KesWizardSheet::PSWIZB_FINISH;
        // Activates page 10 at once, so each log starts with "init 10" and "active 10" before any
        // button is pressed.
        sheet.SetActivePage(0);
    }
};

}

TEST(WizardSheet, NextAndBackFollowThePagesAnswers)
{
    Sheet s;
    EXPECT_EQ(s.sheet.windowTitle(), QString("Page 10"));
    s.pages[0]->next = 12; // skip the middle page
    s.sheet.PressNext();
    EXPECT_EQ(s.sheet.GetActiveIndex(), 2);
    EXPECT_EQ(s.sheet.windowTitle(), QString("Page 12"));
    // Back returns along the way taken, not to the page before in order.
    s.sheet.PressBack();
    EXPECT_EQ(s.sheet.GetActiveIndex(), 0);
    s.pages[0]->next = 0;
    s.sheet.PressNext();
    EXPECT_EQ(s.sheet.GetActiveIndex(), 1);
    // Page 10 is activated twice but has one init entry; going back to it logs only "active 10".
    EXPECT_EQ(s.log, QStringList({"init 10", "active 10", "init 12", "active 12", "active 10", "init 11",
                                  "active 11"}))
        << "each page is initialised once, however often it is shown";
}

TEST(WizardSheet, APageThatRefusesKeepsTheSheetWhereItIs)
{
    Sheet s;
    s.pages[0]->next = -1;
    s.sheet.PressNext();
    EXPECT_EQ(s.sheet.GetActiveIndex(), 0);
    s.pages[0]->next = 0;
    // OnWizardNext would now let the sheet go on, but OnKillActive refuses.
    s.pages[0]->leave = false;
    s.sheet.PressNext();
    EXPECT_EQ(s.sheet.GetActiveIndex(), 0);
    s.pages[0]->leave = true;
    s.pages[0]->next = 99; // no such page
    s.sheet.PressNext();
    EXPECT_EQ(s.sheet.GetActiveIndex(), 0);
}

TEST(WizardSheet, FinishTakesNextsPlaceAndEndsWithItsCode)
{
    Sheet s;
    // The sheet is not shown yet, so isVisible() would be false for both buttons; isVisibleTo asks
    // whether they would appear along with it.
    EXPECT_TRUE(s.sheet.nextButton()->isVisibleTo(&s.sheet));
    EXPECT_FALSE(s.sheet.finishButton()->isVisibleTo(&s.sheet));
    // Ignored, so the two Next presses that follow lead from index 0 to 2.
    s.sheet.PressFinish(); // not offered on the first page
    s.sheet.PressNext();
    s.sheet.PressNext();
    EXPECT_TRUE(s.sheet.finishButton()->isVisibleTo(&s.sheet));
    EXPECT_FALSE(s.sheet.nextButton()->isVisibleTo(&s.sheet));
    s.sheet.PressNext(); // hidden, so nothing happens
    EXPECT_EQ(s.sheet.GetActiveIndex(), 2);
    // exec() blocks in its own event loop, so the click is queued beforehand and runs once that
    // loop has started.
    QTimer::singleShot(0, &s.sheet, [&] { s.sheet.finishButton()->click(); });
    EXPECT_EQ(s.sheet.exec(), KesWizardSheet::ID_WIZFINISH);
}
