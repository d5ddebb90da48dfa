/*
 * Drives two Qt dialogs, and the prompt wrapped around one of them, as a user would, then checks
 * the result codes, the member fields and the geometry that remain. The plain dialog tests show a
 * dialog without running a modal loop, act on its child controls and read the outcome from the
 * same object. The prompt tests block inside ask(), so a zero-delay timer queued beforehand has to
 * find the active modal dialog, look at it and end it before ask() can return.
 */
#include "publishing/ui/CDlgFtpLogin.h"
#include "publishing/ui/CDlgYesToAll.h"
#include "testsupport/QtPrinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// findChildren follows the order of the object tree, not positions on screen, and the texts keep
// their "&" mnemonic marks, so expected lists must be written that way.
QStringList buttonTexts(const QDialog& dlg)
{
    QStringList out;
    for (const QPushButton* b : dlg.findChildren<QPushButton*>())
        out.append(b->text());
    return out;
}

}

TEST(CDlgYesToAll, EachButtonEndsWithItsAnswer)
{
    // The control ids are plain numbers, so a renumbered button fails here even if a named
    // constant moved along with it.
    const struct {
        int controlId;
        int answer;
    } cases[] = {{3, YesToAll::Yes}, {6, YesToAll::YesToAll}, {1165, YesToAll::No}, {1166, YesToAll::NoToAll}, {2, 0}};
    for (const auto& c : cases) {
        CDlgYesToAll dlg;
        // Both texts are set before show(), because the window title and the label are compared
        // with these fields straight afterwards.
        dlg.m_caption = QStringLiteral("Distribution Copy File");
        dlg.m_message = QStringLiteral("a.gif\n\nReplace it?");
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), dlg.m_caption);
        EXPECT_EQ(dlg.messageLabel()->text(), dlg.m_message);
        // A button's object name is its control id in decimal, so id 1165 is found as "1165".
        auto* button = dlg.findChild<QPushButton*>(QString::number(c.controlId));
        ASSERT_TRUE(button) << c.controlId;
        button->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), c.answer) << c.controlId;
    }
}

TEST(CDlgYesToAll, EscapeIsCancelAndLayoutsOrderTheButtons)
{
    CDlgYesToAll dlg;
    dlg.show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), YesToAll::Cancel);
    // The default layout has "&Yes" last and Animator has it first; the other four buttons keep
    // the same relative order in both.
    EXPECT_EQ(buttonTexts(dlg), QStringList({"Yes to &All", "&No", "N&o to All", "Cancel", "&Yes"}));
    CDlgYesToAll animator(nullptr, YesToAll::Layout::Animator);
    EXPECT_EQ(buttonTexts(animator), QStringList({"&Yes", "Yes to &All", "&No", "N&o to All", "Cancel"}));
}

TEST(QtYesToAllPrompt, ShowsTheQuestionModally)
{
    QtYesToAllPrompt prompt;
    QString seenMessage;
    // The timer cannot fire until ask() runs its own event loop, by which time the dialog is the
    // active modal widget. It has to be queued first, since ask() blocks.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CDlgYesToAll*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        seenMessage = dlg->messageLabel()->text();
        dlg->OnButton(YesToAll::IDC_NO_TO_ALL);
    });
    EXPECT_EQ(prompt.ask(QStringLiteral("Caption"), QStringLiteral("Message")), YesToAll::NoToAll);
    EXPECT_EQ(seenMessage, QStringLiteral("Message"));
}

// The question the run asks when a file could not be copied: a long path and
// the system's reason wrap over several lines, and every line stays inside
// the shown dialog, above its buttons.
TEST(QtYesToAllPrompt, AWrappedReasonIsShownWhole)
{
    const QString message = QStringLiteral("/srv/projects/Spring catalogue with a rather long name/graphics/"
                                           "front-page-photograph-of-the-new-collection.jpg\n"
                                           "Could not write the file: No space left on device (the destination folder "
                                           "/media/removable-disk/published/spring-catalogue has 0 bytes free)"
                                           "\n\nWould you like to ignore and continue with remaining files?");
    for (const YesToAll::Layout layout : {YesToAll::Layout::Editor, YesToAll::Layout::Animator}) {
        QtYesToAllPrompt prompt(layout);
        // A null rectangle united with another gives the other one, so the first button sets the
        // bounds of buttons and the later ones extend them.
        QRect label, buttons, client;
        int needed = 0;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<CDlgYesToAll*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dlg);
            // Positions and sizes are read only once the window is exposed, when the layout has
            // been applied.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg));
            QLabel* text = dlg->messageLabel();
            label = QRect(text->mapTo(dlg, QPoint(0, 0)), text->size());
            // This is the height the wrapped text needs at the width the label really got; a
            // smaller label height would cut off lines.
            needed = text->heightForWidth(text->width());
            client = dlg->rect();
            for (const QPushButton* b : dlg->findChildren<QPushButton*>())
                buttons |= QRect(b->mapTo(dlg, QPoint(0, 0)), b->size());
            // Everything measured is already copied into locals, because the checks run after
            // ask() has returned and the dialog is no longer up.
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        EXPECT_EQ(prompt.ask(QStringLiteral("Distribution Could not copy file"), message), YesToAll::Cancel);
        EXPECT_GE(label.height(), needed) << "the wrapped text is cut";
        EXPECT_TRUE(client.contains(label)) << "the text lies outside the dialog";
        // QRect::bottom() is top + height - 1, so a label at 10 with height 50 ends at 59 and
        // passes with buttons starting at 59 or lower down.
        EXPECT_LE(label.bottom(), buttons.top()) << "the text runs under the buttons";
    }
}

TEST(CDlgFtpLogin, OkTakesBothTextsAndCancelKeepsThem)
{
    for (const bool ok : {true, false}) {
        CDlgFtpLogin dlg;
        dlg.m_userName = QStringLiteral("me");
        dlg.show();
        auto* user = dlg.findChild<QLineEdit*>(QString::number(CDlgFtpLogin::IDC_USER_NAME));
        auto* password = dlg.findChild<QLineEdit*>(QString::number(CDlgFtpLogin::IDC_PASSWORD));
        ASSERT_TRUE(user && password);
        EXPECT_EQ(user->text(), QStringLiteral("me"));
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        user->setText(QStringLiteral("you"));
        password->setText(QStringLiteral("pw"));
        if (ok)
            dlg.accept();
        else
            dlg.reject();
        // The fields change only through accept(): after reject() the user name is still "me" and
        // the password still empty, although both edits held new text.
        EXPECT_EQ(dlg.m_userName, ok ? QStringLiteral("you") : QStringLiteral("me"));
        EXPECT_EQ(dlg.m_password, ok ? QStringLiteral("pw") : QString());
    }
}
