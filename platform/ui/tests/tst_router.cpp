/*
 * Checks how a command id finds its handler: the router goes through its chain of targets, view
 * first, then document, frame and app, and the first one that handles the id runs. Update rules
 * decide whether a command is enabled, checked or renamed, and bound actions take over that state.
 * Chain gives each test four empty targets and a log.
 */
#include "platform/ui/CommandRouter.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

namespace {
struct Chain {
    CommandTarget view, document, frame, app;
    QStringList log;
    CommandRouter router;
    Chain()
    {
        // The lambda holds this, so a Chain must stay at its address as long as its router is
        // used.
        router.setChain([this] { return QList<CommandTarget*>{&view, &document, &frame, &app}; });
    }
};
}

TEST(CommandRouter, FirstTargetWithAHandlerRunsTheCommand)
{
    Chain c;
    c.app.onCommand(100, [&] { c.log << "app"; });
    c.frame.onCommand(100, [&] { c.log << "frame"; });
    c.document.onCommandRange(200, 210, [&](int id) { c.log << QString("doc %1").arg(id); });
    // Frame and app both handle 100, and the frame comes earlier in the chain; 211 lies just past
    // the range.
    EXPECT_TRUE(c.router.execute(100));
    EXPECT_TRUE(c.router.execute(205));
    EXPECT_FALSE(c.router.execute(211));
    EXPECT_EQ(c.log, QStringList({"frame", "doc 205"}));
}

TEST(CommandRouter, UpdateRulesEnableCheckAndName)
{
    Chain c;
    c.app.onCommand(1, [] {});
    c.frame.onCommand(2, [&] { c.log << "2"; });
    c.frame.onUpdate(2, [](CmdUI& ui) { ui.Enable(false); });
    // The rule sits in the view and the handler in the app: the two are looked up separately and
    // need not share a target.
    c.view.onUpdateRange(3, 4, [](CmdUI& ui) {
        ui.SetCheck(ui.id() == 3);
        ui.SetText(QString("Item %1").arg(ui.id()));
    });
    c.app.onCommandRange(3, 4, [](int) {});

    EXPECT_TRUE(c.router.query(1).enabled()) << "a handler without an update rule enables";
    EXPECT_FALSE(c.router.query(2).enabled());
    EXPECT_FALSE(c.router.execute(2)) << "a disabled command does not run";
    EXPECT_TRUE(c.log.isEmpty());
    EXPECT_FALSE(c.router.query(9).enabled()) << "no handler anywhere disables";

    QMenu menu;
    QAction* a3 = menu.addAction("x");
    QAction* a4 = menu.addAction("y");
    QAction* a9 = menu.addAction("z");
    // The actions start out not checkable, so a3 can only report a check mark if the router makes
    // it checkable.
    c.router.bind(a3, 3);
    c.router.bind(a4, 4);
    c.router.bind(a9, 9);
    c.router.updateAll();
    EXPECT_TRUE(a3->isChecked());
    EXPECT_FALSE(a4->isChecked());
    EXPECT_EQ(a4->text(), QStringLiteral("Item 4"));
    EXPECT_FALSE(a9->isEnabled());
}

TEST(CommandRouter, ActionsTriggerRoutedCommands)
{
    Chain c;
    int runs = 0;
    c.document.onCommand(57603, [&] { ++runs; });
    QAction save("Save");
    c.router.bind(&save, 57603);
    EXPECT_EQ(c.router.action(57603), &save);
    // Binding alone connects the action; no updateAll() is needed before the trigger.
    save.trigger();
    EXPECT_EQ(runs, 1);
}
