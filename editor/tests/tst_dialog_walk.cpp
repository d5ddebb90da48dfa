// Every dialog of the editor, opened as a user opens it, looked at as shown:
// no "&" printed as a character, wholly on the screen and over its owner,
// and every button named for assistive technology.
#include "editor/tests/DialogCatalogue.h"
#include "testsupport/DialogLooks.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDialog>

TEST(EditorDialogs, EveryDialogShowsItsTextsOnTheScreenOverItsOwnerWithNamedButtons)
{
    QStringList faults;
    QStringList seen;
    const QStringList problems = EditorDialogCatalogue::ForEachDialog([&](QDialog& dialog, const QString& name) {
        seen << name;
        QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
        const QList<QPair<const char*, QStringList>> found = {
            {"shows", DialogLooks::LiteralAmpersands(&dialog)},
            {"lies", DialogLooks::OffScreen(&dialog)},
            {"sits", DialogLooks::OffOwner(&dialog, owner)},
            {"names", DialogLooks::UnnamedButtons(&dialog)},
        };
        for (const auto& [what, lines] : found)
            for (const QString& line : lines)
                faults << QStringLiteral("%1 %2 %3").arg(name, QLatin1String(what), line);
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_EQ(seen.size(), EditorDialogCatalogue::Names().size()) << seen.join(", ").toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}
