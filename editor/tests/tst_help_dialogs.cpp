// Help in every dialog of the editor, each opened as a user opens it in the
// running program: its Help button and F1 open the page written for that dialog.
#include "editor/tests/DialogCatalogue.h"
#include "platform/ui/HelpBook.h"
#include "testsupport/HelpChecks.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

namespace {
// The page of each dialog of the walk. A dialog the walk gains later needs a
// page of its own too: it must not fall back to the start page.
const QHash<QString, QString> kPages = {
    {"Start-up", "editor/startup.html"},
    {"New Project", "editor/new-project.html"},
    {"Open", "shared/file-chooser.html"},
    {"Save As", "editor/save-as.html"},
    {"Summary", "editor/summary.html"},
    {"Customize Toolbars", "editor/toolbars.html"},
    {"Import Page", "editor/import-page.html"},
    {"Project Settings", "editor/project-settings.html"},
    {"Publishing Wizard", "publishing/publishing-wizard.html"},
    {"Options", "editor/options.html"},
    {"FTP Server Maintenance", "publishing/server-maintenance.html"},
    {"FrontPage Server Maintenance", "publishing/server-maintenance.html"},
    {"Tip of the Day", "editor/tip-of-the-day.html"},
    {"About", "editor/about.html"},
    {"Family Name", "editor/family-name.html"},
    {"Grid Settings", "editor/grid-settings.html"},
    {"Colour", "shared/colour.html"},
    {"Font", "shared/font.html"},
    {"Condition Builder", "editor/condition-builder.html"},
    {"Condition Manager", "editor/condition-manager.html"},
};
// The dialogs that carry a Help button; the others answer F1 only.
const QSet<QString> kWithHelpButton = {"New Project", "Summary", "Customize Toolbars", "Project Settings", "Options",
                                       "Family Name", "Grid Settings", "Condition Builder", "Condition Manager"};
}

// Each dialog opens its page, and every control a page names is one its
// dialogs show (on any of their tabs or pages).
TEST(EditorHelpDialogs, EveryDialogOpensItsOwnPage)
{
    QStringList seen;
    QHash<QString, QSet<QString>> shown;
    const QStringList problems = EditorDialogCatalogue::ForEachDialog([&](QDialog& dialog, const QString& name) {
        seen << name;
        QString page = kPages.value(name);
        if (page.isEmpty()) {
            page = KesHelp::pageFor(&dialog);
            EXPECT_NE(page, KesHelp::book()->startPage()) << "no page is written for " << name.toStdString();
        }
        shown[page] |= shownControlNames(&dialog);
        const bool required = kWithHelpButton.contains(name);
        expectHelpOf(dialog, page, required || dialogHelpButton(dialog) != nullptr);
        EXPECT_FALSE(required && !dialogHelpButton(dialog)) << name.toStdString();
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_EQ(seen, EditorDialogCatalogue::Names());
    QStringList missing;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        missing << namesNotShown(it.key(), it.value());
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
}
