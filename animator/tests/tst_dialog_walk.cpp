// Every dialog of the animator, opened as a user opens it, looked at as shown:
// no "&" printed as a character, wholly on the screen and over its owner,
// and every button named for assistive technology.
#include "animator/tests/DialogCatalogue.h"
#include "testsupport/DialogLooks.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDialog>

TEST(AnimatorDialogs, EveryDialogShowsItsTextsOnTheScreenOverItsOwnerWithNamedButtons)
{
    QStringList faults;
    QStringList seen;
    const QStringList problems = AnimatorDialogCatalogue::ForEachDialog([&](QDialog& dialog, const QString& name) {
        seen << name;
        faults << DialogLooks::Faults(dialog, name);
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_EQ(seen.size(), AnimatorDialogCatalogue::Names().size()) << seen.join(", ").toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}
