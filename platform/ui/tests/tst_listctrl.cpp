/*
 * Sends real Qt mouse and key events to the list control and compares the owner's log with the
 * expected order of notifications. A helper that opens is announced by "prepare" and ends in
 * either "commit" or "drop". The first test is one long sequence, so each step starts from the
 * rows, the selection and the owner settings that the steps before it left.
 */
#include "platform/ui/KesListCtrl.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

namespace {
// Records the notifications in order and answers with a fixed helper kind per column.
struct Owner : KesListCtrlOwner {
    QStringList log;
    // Returned by each prepare call; the test changes it between openings to get another helper,
    // or none.
    int kind = KesListCtrl::Edit;
    int disabledRow = -1;
    int ListPrepareHelper(KesListCtrl& l, int row, int column, const QString& text) override
    {
        log << QStringLiteral("prepare %1,%2 %3").arg(row).arg(column).arg(text);
        // Puts the cell's text into the edit, so that an untouched helper commits what the cell
        // held, as in "commit 0,1 v-Alpha".
        l.editHelper()->setText(text);
        return kind;
    }
    int ListCommitHelper(KesListCtrl& l, int row, int column) override
    {
        // The new text is read from the edit, which still holds it while the helper is being
        // closed.
        log << QStringLiteral("commit %1,%2 %3").arg(row).arg(column).arg(l.editHelper()->text());
        return 1;
    }
    void ListDropHelper(KesListCtrl&, int row, int column) override { log << QStringLiteral("drop %1,%2").arg(row).arg(column); }
    bool ListIsRowDisabled(KesListCtrl&, int row) override { return row == disabledRow; }
    void ListHelperButton(KesListCtrl&, int row, int column) override { log << QStringLiteral("button %1,%2").arg(row).arg(column); }
};

// sendEvent delivers at once, so the effect can be checked on the next line without running an
// event loop.
void key(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void click(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The button state of a release describes what is still held afterwards, hence NoButton here
    // and LeftButton in the press.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}
}

TEST(ListCtrl, SortedRowsAndHelperNotificationsInOrder)
{
    KesListCtrl list;
    Owner owner;
    list.SetOwner(&owner);
    list.SetSortedRows(true);
    list.InsertColumn(0, "Name", 100);
    list.InsertColumn(1, "Value", 100);
    for (const char* name : {"beta", "Alpha", "gamma"}) {
        // Sorting decides the row, so the second column must use the returned index: "Alpha" comes
        // after "beta" in the loop but lands in row 0.
        const int row = list.InsertItem(name);
        list.SetItemText(row, 1, QStringLiteral("v-%1").arg(name));
    }
    EXPECT_EQ(list.GetItemText(0, 0), "Alpha") << "ascending, ignoring case";
    EXPECT_EQ(list.FindItem("GAMMA"), 2);
    list.resize(300, 200);
    // The list must be shown before the clicks, since a child widget such as the helper button is
    // visible only inside a visible window.
    list.show();

    // A click on column 0 only selects; a click on a value opens its helper.
    click(list.viewport(), list.cellRect(1, 0).center());
    EXPECT_FALSE(list.helperShown());
    EXPECT_EQ(list.GetSelectedItem(), 1);
    click(list.viewport(), list.cellRect(1, 1).center());
    ASSERT_TRUE(list.helperShown());
    EXPECT_EQ(list.shownHelperWindow()->geometry().top(), list.cellRect(1, 1).top()) << "laid over the cell";
    list.editHelper()->setText("typed");
    // Tab commits row 1 and opens the helper of row 2 in the same column, so the Escape that
    // follows drops row 2's helper.
    key(list.editHelper(), Qt::Key_Tab);
    key(list.editHelper(), Qt::Key_Escape);
    // A button helper reports its button; Enter keeps the value.
    owner.kind = KesListCtrl::FileEdit;
    list.ShowHelperForItem(0, 1);
    ASSERT_TRUE(list.helperButton()->isVisible());
    // The button is reported without closing the helper, which is why Return can still commit
    // afterwards.
    list.helperButton()->click();
    key(list.editHelper(), Qt::Key_Return);
    EXPECT_EQ(owner.log, QStringList({"prepare 1,1 v-beta", "commit 1,1 typed", "prepare 2,1 v-gamma", "drop 2,1",
                                      "prepare 0,1 v-Alpha", "button 0,1", "commit 0,1 v-Alpha"}));

    // No helper for a disabled row, nor for kind -1.
    owner.log.clear();
    // A disabled row is turned away before the owner is asked to prepare, whereas NoHelper is the
    // answer to that question; so the log holds one entry, for row 1.
    owner.disabledRow = 2;
    list.ShowHelperForItem(2, 1);
    owner.kind = KesListCtrl::NoHelper;
    list.ShowHelperForItem(1, 1);
    EXPECT_FALSE(list.helperShown());
    EXPECT_EQ(owner.log, QStringList({"prepare 1,1 v-beta"}));
    EXPECT_FALSE(list.HideCurrentHelper(true)) << "nothing to close";
    // Deleting the rows drops an open helper.
    owner.kind = KesListCtrl::Edit;
    list.ShowHelperForItem(0, 1);
    // The helper's row is going away, so its text is dropped and not committed.
    list.DeleteAllItems();
    EXPECT_FALSE(list.helperShown());
    EXPECT_EQ(owner.log.last(), "drop 0,1");
}

TEST(ListCtrl, ColourTexts)
{
    EXPECT_EQ(KesListCtrl::ColorToString(0xC0C0C0), "192, 192, 192");
    // Red sits in the lowest byte: 10, 20, 30 gives 0x1E140A.
    EXPECT_EQ(KesListCtrl::StringToColor("10, 20, 30"), quint32(10 | (20 << 8) | (30 << 16)));
    EXPECT_EQ(KesListCtrl::StringToColor(""), 0u);
}
