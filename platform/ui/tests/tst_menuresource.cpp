/*
 * Checks the text form of menus, in which a bracketed number opens a menu, indentation nests
 * entries by two spaces a level, and tabs separate id, caption and accelerator. Parsing is tested
 * first, then building Qt popups whose actions are bound to a CommandRouter, then the translation
 * of accelerator texts into key sequences.
 */
#include "platform/ui/CommandRouter.h"
#include "platform/ui/MenuResource.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>

TEST(MenuResourceText, MalformedLinesAreRefused)
{
    struct Case {
        const char* text;
        bool ok;
    };
    // The refused texts have, in order, an entry before any menu number, an indent of three
    // spaces, a command with no popup above it, and an id without a caption.
    for (const Case& c : {Case{"[1]\n&File\n  10\t&New\tCtrl+N\n  -\n", true}, Case{"&File\n", false},
                          Case{"[1]\n   10\t&New\n", false}, Case{"[1]\n  10\t&New\n", false},
                          Case{"[1]\n&File\n  10\n", false}}) {
        MenuResource r;
        QString error;
        EXPECT_EQ(r.parse(QString::fromLatin1(c.text), &error), c.ok) << c.text << " " << error.toStdString();
    }
    MenuResource r;
    ASSERT_TRUE(r.parse("[7]\n&A\n  &B\n    5\tFive\tCtrl+5\n  6\tSix\n&C\n  7\tSeven\n"));
    ASSERT_EQ(r.menu(7).size(), 2);
    // The path runs through &A and &B to Five, two popups deep.
    EXPECT_EQ(r.menu(7)[0].children[0].children[0].accelerator, "Ctrl+5");
    QList<int> ids;
    // commands() flattens the tree in the order of the text: 5 from inside &B, then 6 and 7, with
    // the popups themselves left out.
    for (const MenuResource::Item& i : r.commands(7))
        ids << i.id;
    EXPECT_EQ(ids, (QList<int>{5, 6, 7}));
}

TEST(MenuResourceText, BuildsBoundPopupsWithShortcuts)
{
    MenuResource r;
    ASSERT_TRUE(r.parse("[3]\n&Edit\n  20\t&Copy\tCtrl+C\n  -\n  &Zoom\n    21\tBigger\tCtrl+Plus\n"));
    QWidget owner;
    CommandRouter router;
    const QList<QMenu*> popups = r.build(3, &router, &owner);
    ASSERT_EQ(popups.size(), 1);
    EXPECT_EQ(popups[0]->title(), "&Edit");
    ASSERT_NE(router.action(20), nullptr);
    EXPECT_EQ(router.action(20)->shortcut(), QKeySequence("Ctrl+C"));
    // "Plus" is written as a word because the plus sign already separates the keys.
    EXPECT_EQ(router.action(21)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    EXPECT_FALSE(router.query(20).enabled()) << "nothing handles it";
}

TEST(MenuResourceText, AcceleratorTextsMapToKeys)
{
    struct Case {
        const char* text;
        QKeySequence keys;
    };
    // Enter maps to Key_Return, the main key, and not to Qt's Key_Enter, which is the one on the
    // keypad.
    for (const Case& c : {Case{"Ctrl+N", QKeySequence(Qt::CTRL | Qt::Key_N)}, Case{"Del", QKeySequence(Qt::Key_Delete)},
                          Case{"Alt+Enter", QKeySequence(Qt::ALT | Qt::Key_Return)},
                          Case{"Ctrl+Left Arrow", QKeySequence(Qt::CTRL | Qt::Key_Left)},
                          Case{"Plus", QKeySequence(Qt::Key_Plus)}, Case{"Ctrl+Minus", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                          Case{"F2", QKeySequence(Qt::Key_F2)}})
        EXPECT_EQ(MenuResource::keySequence(c.text), c.keys) << c.text;
}
