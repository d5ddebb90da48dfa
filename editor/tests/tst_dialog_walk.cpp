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
        faults << DialogLooks::Faults(dialog, name);
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_EQ(seen.size(), EditorDialogCatalogue::Names().size()) << seen.join(", ").toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}
