/*
 * Tests how a directive text is built from a template and written next to a project file. The
 * table-driven cases set macros on a generator and compare its output with the expected template
 * part plus a fixed tail; the tests after them add class names or feed in the installed template.
 * The last test works on real files and checks that UpdateDirectiveFile reports a change, and
 * deletes the old packages, when the text differs from what is on disk.
 */
#include "publishing/CDdfGenerator.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

struct FilterCase {
    const char* name;
    QStringList macros;
    QByteArray templateText;
    QByteArray expected; // the template part of the output
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

// EmitDdf appends both class sections even when no class was added, so each filter case expects
// this tail after its own text.
const QByteArray kTail = "\r\n;Extra classes for Java Extension\r\n.Set DestinationDir=.\r\n"
                         "\r\n;Extra classes for Pivra Animator\r\n.Set DestinationDir=PivraAnimator\r\n";

class Filter : public ::testing::TestWithParam<FilterCase>
{
};

} // namespace

TEST_P(Filter, KeepsTheSectionsOfSetMacros)
{
    CDdfGenerator gen;
    for (const QString& m : GetParam().macros)
        gen.SetMacro(m);
    // In TimerUsed the $$IF and $$ENDIF lines vanish while t1 and t2 stay; in TimerUnused all four
    // lines go, leaving a and b.
    EXPECT_EQ(gen.EmitDdf(GetParam().templateText), GetParam().expected + kTail);
}

// In LastParenthesis the macro name runs to the last closing parenthesis of the line; stopping at
// the first would look up EFF_(2 and drop the line e.
INSTANTIATE_TEST_SUITE_P(
    Templates, Filter,
    ::testing::Values(
        FilterCase{"TimerUsed", {"OBJ_TIMER"}, "a\r\n$$IF(OBJ_TIMER)\r\nt1\r\nt2\r\n$$ENDIF\r\nb\r\n", "a\r\nt1\r\nt2\r\nb\r\n"},
        FilterCase{"TimerUnused", {}, "a\r\n$$IF(OBJ_TIMER)\r\nt1\r\nt2\r\n$$ENDIF\r\nb\r\n", "a\r\nb\r\n"},
        // Blocks do not nest: a set macro inside a skipped block does not end the skipping,
        // and the first $$ENDIF resumes writing for both.
        FilterCase{"NoNesting", {"EFF_1"}, "$$IF(OBJ_TIMER)\nx\n$$IF(EFF_1)\ny\n$$ENDIF\nz\n$$ENDIF\nw\n", "z\nw\n"},
        FilterCase{"LastLineWithoutEnd", {}, "a\r\nlast", "a\r\nlast"},
        // Macro names are compared with their case.
        FilterCase{"CaseSensitive", {"obj_timer"}, "$$IF(OBJ_TIMER)\nt\n$$ENDIF\n", ""},
        FilterCase{"LastParenthesis", {"EFF_(2)"}, "$$IF(EFF_(2))\ne\n$$ENDIF\n", "e\n"}));

TEST(DdfGenerator, ListsExtraClassesAndRefusesLineBreaksInTheirNames)
{
    CDdfGenerator gen;
    EXPECT_TRUE(gen.AddJavaClass(QStringLiteral("Clock.class")));
    EXPECT_TRUE(gen.AddAnimationClass(QStringLiteral("PivraAnimator\\introPlv.class")));
    // A line break in a name would start a line of its own in the output, here a directive with
    // another destination. An empty name and one with a vertical tab are refused as well.
    for (const char* bad : {"Evil.class\r\n.Set DestinationDir=C:\\Windows", "a\nb.class", "a\rb.class", "", "x\x0b.class"})
        EXPECT_FALSE(gen.AddJavaClass(QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(gen.AddAnimationClass(QStringLiteral("PivraAnimator\\a\nPlv.class")));
    // The refused names must leave no trace, so just the two accepted classes appear, each behind
    // the variable of its own source folder.
    EXPECT_EQ(gen.EmitDdf(QByteArray()), QByteArray("\r\n;Extra classes for Java Extension\r\n.Set DestinationDir=.\r\n"
                                                    "%PROJECT_DIR%\\Clock.class\r\n"
                                                    "\r\n;Extra classes for Pivra Animator\r\n.Set DestinationDir=PivraAnimator\r\n"
                                                    "%ANIMATOR_DIR%\\PivraAnimator\\introPlv.class\r\n"));
}

TEST(DdfGenerator, TheInstalledTemplatePacksThePlayersFolderWhole)
{
    const QByteArray text = LoadDirectiveTemplate();
    ASSERT_FALSE(text.isEmpty());
    // Whatever the project uses, every class of the player's folder goes in:
    // a class named by hand is a class some day left out.
    CDdfGenerator gen;
    const QByteArray out = gen.EmitDdf(text);
    EXPECT_TRUE(out.contains(".Set DestinationDir=Pivra\\player\r\n%KES_DIR%\\player\\*.class\r\n")) << out.constData();
    EXPECT_FALSE(out.contains("$$"));
    EXPECT_EQ(out.count(".class"), 1) << out.constData();
    // Equal counts mean that no line ends in a bare LF.
    EXPECT_EQ(out.count('\n'), out.count("\r\n"));
}

TEST(DdfGenerator, ReplacesTheFileAndDropsPackagesOnlyOnChange)
{
    const QString dir = QDir(TestEnv::scratchDir()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(dir);
    const QString project = dir + QStringLiteral("/Tour.plv");
    auto touch = [&](const char* ext) {
        QFile f(dir + QStringLiteral("/Tour.") + QLatin1String(ext));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("package");
    };
    auto exists = [&](const char* ext) { return QFile::exists(dir + QStringLiteral("/Tour.") + QLatin1String(ext)); };
    // The marker text tells a file that cannot be opened from an empty one, which the first update
    // has to write.
    auto ddf = [&] {
        QFile f(dir + QStringLiteral("/Tour.ddf"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };

    touch("zip");
    touch("cab");
    // No directive file yet: even empty text differs from a missing file.
    EXPECT_TRUE(UpdateDirectiveFile(project, QByteArray()));
    EXPECT_EQ(ddf(), QByteArray());
    EXPECT_FALSE(exists("zip"));
    EXPECT_FALSE(exists("cab"));

    EXPECT_TRUE(UpdateDirectiveFile(project, "one\r\n"));
    // The packages are put back after the update, which would have deleted them, so that the
    // unchanged call below is the one that has to spare them.
    touch("zip");
    touch("cab");
    EXPECT_FALSE(UpdateDirectiveFile(project, "one\r\n"));
    EXPECT_TRUE(exists("zip"));
    EXPECT_TRUE(exists("cab"));
    EXPECT_EQ(ddf(), QByteArray("one\r\n"));

    EXPECT_TRUE(UpdateDirectiveFile(project, "two\r\n"));
    EXPECT_EQ(ddf(), QByteArray("two\r\n"));
    EXPECT_FALSE(exists("zip"));
    EXPECT_FALSE(exists("cab"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("Tour.ddf")});
}
