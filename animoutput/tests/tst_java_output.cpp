/*
 * Checks the way from an animation's text to a Java applet on screen: expanding a line template,
 * encoding one table per object and effect, writing and compiling the sources, and opening the
 * page. Helpers build small animation texts in memory and cut single tables out of the generated
 * source, so that tests can compare exact strings, while a golden animation covers a whole run. A
 * CJavaGenerator is built from the text lines, Generate runs next, and only then do its output,
 * file lists, flags and error count. Started processes and shown messages are captured by
 * recording objects that are not passed to the code under test, so they have to exist before the
 * call they observe. Folders come emptied from freshDir, and the generator's clock is one setting
 * shared by the process.
 */
#include "../../animation/tests/DocTestSupport.h"
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animoutput/CAnimationJava.h"
#include "animoutput/CAnimationTextFileIO.h"
#include "animoutput/CJavaGenerator.h"
#include "animoutput/CJavaPreview.h"
#include "animoutput/CScanFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/ProcessLauncher.h"
#include "platform/Profile.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A failed ASSERT_TRUE ends only this helper, which must return void for it; the calling test is
// marked failed but runs on. Truncate makes a shorter text replace a longer one completely. The
// parent folder must already exist, because opening a file does not create it.
void writeText(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QString dataDir() { return TestEnv::sourceDir() + QStringLiteral("/animoutput/tests/data"); }

// The folder is deleted before it is made again, so a file left by an earlier run cannot satisfy a
// check. A second call with the same name therefore destroys what the first one held.
QString freshDir(const QString& name)
{
    const QString dir = QDir(TestEnv::scratchDir()).filePath(name);
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

// A fixed time stamp so that the generated banner is the same on every run.
struct FixedClock {
    // SetClock is static, so the fixed time applies to every generator until the destructor passes
    // nullptr. Tying both calls to one object's lifetime keeps the setting from outliving a test
    // that stops early at an ASSERT.
    FixedClock() { CJavaGenerator::SetClock([] { return QDateTime(QDate(2026, 12, 21), QTime(11, 24, 38)); }); }
    ~FixedClock() { CJavaGenerator::SetClock(nullptr); }
};

// An animation text: header, settings, events, then object blocks.
QStringList animation(int frames, const QStringList& events, const QList<QStringList>& objects, const QStringList& settings = {})
{
    QStringList lines;
    QStringList s = QStringList{QStringLiteral("121 %1").arg(frames), QStringLiteral("120 10")} + settings;
    // The header counts objects, settings and events in that order, and the two built-in settings
    // are part of the count. For example, ten frames with a stage, two graphics and no events
    // start with "QOX 1.1 3 2 0", followed by "121 10" and "120 10". Object blocks carry their own
    // record counts in their first lines.
    lines << QStringLiteral("QOX 1.1 %1 %2 %3").arg(objects.size()).arg(s.size()).arg(events.size());
    lines << s << events;
    for (const QStringList& o : objects)
        lines << o;
    return lines;
}

QStringList stage() { return {QStringLiteral("Stage 1 2"), QStringLiteral("103 100"), QStringLiteral("104 80")}; }

QStringList graphic(const QString& name, const QStringList& records)
{
    return QStringList{QStringLiteral("%1 3 %2").arg(name).arg(records.size() + 2), QStringLiteral("100 5"),
                       QStringLiteral("101 6")} +
           records;
}

// The table lines of one declaration ("byte fd1[]"), joined without line ends.
QString table(const QString& output, const QString& declaration)
{
    const int at = output.indexOf(QLatin1Char('\t') + declaration);
    if (at < 0)
        return QStringLiteral("<none>");
    const int end = output.indexOf(QStringLiteral("};"), at);
    QString body = output.mid(at, end - at);
    body = body.mid(body.indexOf(QLatin1Char('{')) + 1);
    return body.remove(QLatin1Char('\t')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

} // namespace

// --- the template preprocessor ---

struct ScanCase {
    const char* name;
    QStringList lines;
    QStringList expected; // without the CR LF ends
    const char* error;    // part of the error text, or null for success
};

class ScanFileTest : public ::testing::TestWithParam<ScanCase> {};

// The output list starts with one line, "kept", which shows both promises of UpdateArrayFromMap:
// success appends after what is there, and failure leaves the list untouched. ON and OFF hold the
// TRUE and FALSE that decide "#IF" sections, and SELF holds another macro's name to show that
// inserted values are not expanded again.
TEST_P(ScanFileTest, ExpandsOrRefuses)
{
    const ScanCase& c = GetParam();
    CScanFile scan;
    scan.SetLines(c.lines);
    scan.SetupReplacementMap();
    scan.UpdateMap(QStringLiteral("ON"), QStringLiteral("TRUE"));
    scan.UpdateMap(QStringLiteral("OFF"), QStringLiteral("FALSE"));
    scan.UpdateMap(QStringLiteral("NAME"), QStringLiteral("Demo"));
    scan.UpdateMap(QStringLiteral("DATA"), QStringLiteral("\tint a;\r\n\tint b;"));
    scan.UpdateMap(QStringLiteral("SELF"), QStringLiteral("$$NAME$$"));
    QStringList out{QStringLiteral("kept")};
    const bool ok = scan.UpdateArrayFromMap(out);
    if (c.error) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(scan.GetError().contains(QLatin1String(c.error))) << scan.GetError().toStdString();
        EXPECT_EQ(out, QStringList{QStringLiteral("kept")}) << "nothing is appended for a malformed template";
        return;
    }
    ASSERT_TRUE(ok) << scan.GetError().toStdString();
    // The line end is added to each expected line here, so the cases list bare text. The CR LF
    // inside the DATA value is part of that value, which is why one template line can yield two
    // source lines and still count as one list entry.
    QStringList expected{QStringLiteral("kept")};
    for (const QString& e : c.expected)
        expected << e + QStringLiteral("\r\n");
    EXPECT_EQ(out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanFileTest,
    ::testing::Values(
        ScanCase{"PlainLinesAndMacros",
                 {"class $$NAME$$Obj", "$$NAME$$ and $$NAME$$", "$$UNKNOWN$$ stays", "a $$ b", ""},
                 {"class DemoObj", "Demo and Demo", "$$UNKNOWN$$ stays", "a $$ b", ""},
                 nullptr},
        ScanCase{"KeptAndDroppedSections",
                 {"#IF $$ON$$", "on", "#ENDIF", "#IF $$OFF$$", "off", "#ENDIF", "end"}, {"on", "end"}, nullptr},
        ScanCase{"DroppedSectionDropsInnerTrueOnes",
                 {"#IF $$OFF$$", "#IF $$ON$$", "inner", "#ENDIF", "outer", "#ENDIF", "#IF $$ON$$  ", "#IF $$ON$$",
                  "deep", "#ENDIF  ", "#ENDIF"},
                 {"deep"}, nullptr},
        ScanCase{"DataBlockAndValuesNotRescanned", {"{", "$$DATA$$", "$$SELF$$", "}"},
                 {"{", "\tint a;\r\n\tint b;", "$$NAME$$", "}"}, nullptr},
        ScanCase{"EndifWithoutIf", {"a", "#ENDIF"}, {}, "line 2: \"#ENDIF\" without"},
        ScanCase{"IfNeverClosed", {"#IF $$ON$$", "#IF $$OFF$$", "#ENDIF"}, {}, "line 1: \"#IF\" is never closed"},
        ScanCase{"IfWithoutName", {"#IF ON", "#ENDIF"}, {}, "needs one name"},
        ScanCase{"IfWithEmptyName", {"#IF $$$$", "#ENDIF"}, {}, "needs one name"},
        ScanCase{"IfNamingNoValue", {"#IF $$NOPE$$", "#ENDIF"}, {}, "\"NOPE\", which has no value"}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

// --- run-length tables ---

struct RunCase {
    QList<int> list;
    int frames;
    QList<int> expected;
};

class CompressRunsTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(CompressRunsTest, Encodes)
{
    EXPECT_EQ(CJavaGenerator::CompressRuns(GetParam().list, GetParam().frames), GetParam().expected);
}

// A run is written as 255, length, value. Three equal entries are no shorter that way and stay
// plain. The length itself stops at 255, so 300 nines become a run of 255 and one of 45. A single
// 255 must be written as the run 255, 1, 255, since a bare one would be read as the start of a
// run.
INSTANTIATE_TEST_SUITE_P(Cases, CompressRunsTest,
                         ::testing::Values(RunCase{{7, 7, 7, 7, 7}, 5, {255, 5, 7}},      // five equal: one run
                                           RunCase{{7, 7, 7}, 3, {7, 7, 7}},               // three equal stay
                                           RunCase{{1, 2}, 5, {1, 255, 4, 2}},             // padded with the last
                                           RunCase{{1, 2, 3, 4}, 2, {1, 2}},               // cut to the frames
                                           RunCase{{255, 3}, 2, {255, 1, 255, 3}},         // a lone 255 is a run
                                           RunCase{QList<int>(300, 9), 300, {255, 255, 9, 255, 45, 9}},
                                           RunCase{{}, 0, {}}));

// --- frame tables and object list ---

TEST(JavaGenerator, EffectTablesFollowTheirRecords)
{
    // Tables are numbered by the object's place in the list, with the stage as 0, so A owns fd1,
    // rt1, zm1, v1 and x1, and B owns zm2. A's records cover only part of the ten frames, which
    // makes each table also show what is held after its effect ends.
    const QStringList lines = animation(
        10, {}, {stage(), graphic(QStringLiteral("A"), {QStringLiteral("1 In 1 5 100 I"), QStringLiteral("4 Turn 1 2 100 90 90"),
                                                        QStringLiteral("6 Grow 1 2 100 100 200"), QStringLiteral("125 1"),
                                                        QStringLiteral("126 8")}),
                 graphic(QStringLiteral("B"), {QStringLiteral("6 Coarse 1 4 5 100 200")})});
    const QString out = CJavaGenerator(QStringLiteral("/tmp/A.java"), lines).GetOutput(); // not generated yet
    EXPECT_TRUE(out.isEmpty());
    CJavaGenerator g(QStringLiteral("/tmp/A.java"), lines);
    ASSERT_TRUE(g.Generate({}));
    // Reading the fade table: the levels 20, 40, 60 and 80 stand for frames 1 to 4, then the run
    // 255, 6, 100 covers frames 5 to 10. The marker needs a cast because a Java byte ends at 127,
    // while 6 and 100 fit as they are.
    const QString data = g.GetOutput();
    // Fade in over frames 1-5 rises evenly to full, then holds.
    EXPECT_EQ(table(data, QStringLiteral("byte fd1[]")), QStringLiteral("20,40,60,80,(byte)255,6,100"));
    // A whole turn over two frames shows 90 and then 450 degrees, both
    // stored as a turn less the angle, halved (270 / 2); run markers above
    // 127 are cast.
    EXPECT_EQ(table(data, QStringLiteral("byte rt1[]")), QStringLiteral("(byte)255,10,(byte)135"));
    // A zoom shows its start percentage in its first frame (quarters of it:
    // 25 is full size). Smoothness 5 holds the start for the whole zoom but
    // its last frame, which shows the end.
    EXPECT_EQ(table(data, QStringLiteral("byte zm1[]")), QStringLiteral("25,(byte)255,9,50"));
    // Smoothness 5 means a hold of 100 / 5 = 20 frames, longer than the four-frame zoom. Frames 1
    // to 3 therefore keep 25, and frame 4 takes the end value 50, which then fills the run of
    // seven up to frame 10.
    EXPECT_EQ(table(data, QStringLiteral("byte zm2[]")), QStringLiteral("25,25,25,(byte)255,7,50"));
    // Visible for frames 1-8 of 10: the list ends invisible.
    EXPECT_EQ(table(data, QStringLiteral("byte v1[]")), QStringLiteral("(byte)255,8,1,0,0"));
    // An object without a path still gets a position table, here its own x of 5 for all ten
    // frames. The run marker carries a cast in this table, while the path tables in
    // PathsAndLayerChanges expect it bare; 255 fits a Java short, so either form compiles.
    EXPECT_EQ(table(data, QStringLiteral("short x1[]")), QStringLiteral("(short)255,10,5"));
    EXPECT_TRUE(g.GetFlags().fade && g.GetFlags().rotate && g.GetFlags().zoom && g.GetFlags().effects);
    EXPECT_FALSE(g.GetFlags().events);
    // With no timeline events and no layer changes the two arrays are still declared, as null, so
    // that code naming them has something to refer to.
    EXPECT_TRUE(data.contains(QLatin1String("\tString tlE[] = null;\r\n")));
    EXPECT_TRUE(data.contains(QLatin1String("\tshort dOrdr[] = null;\r\n")));
}

namespace {
// A byte table's entries expanded to one per frame, as the player reads them.
QList<int> expanded(const QString& entries)
{
    QList<int> values;
    for (QString e : entries.split(QLatin1Char(','), Qt::SkipEmptyParts))
        values << e.remove(QStringLiteral("(byte)")).toInt();
    QList<int> frames;
    for (int k = 0; k < values.size(); ++k) {
        // The length check keeps both reads inside the list when a 255 stands too near the end;
        // such an entry counts as an ordinary frame. After a run, k moves on by two here and by
        // one in the loop, past marker, length and value.
        if (values[k] == 255 && k + 2 < values.size()) {
            frames << QList<int>(values[k + 1], values[k + 2]);
            k += 2;
        } else {
            frames << values[k];
        }
    }
    return frames;
}

struct FrameTableCase {
    const char* name;
    QStringList effects; // records of one graphic in a 12-frame animation
    const char* declaration;
    QList<int> frames; // the entry of every frame
};
} // namespace

class FrameTableTest : public ::testing::TestWithParam<FrameTableCase> {};

// Rotate tables (a turn less the clockwise angle, halved), fade tables (in
// percent) and zoom tables (a quarter of the percentage) hold in every frame
// what the stage shows in it at smoothness 100: its angle, its fade level (of
// 20) and its zoom percentage. A lower smoothness holds each value for
// 100 / smoothness frames, and the last frame still shows the end value.
TEST_P(FrameTableTest, ShowsWhatTheStageShows)
{
    const QStringList lines = animation(12, {}, {stage(), graphic(QStringLiteral("A"), GetParam().effects)});
    CJavaGenerator g(QStringLiteral("/tmp/T.java"), lines);
    ASSERT_TRUE(g.Generate({}));
    // Comparing expanded frames keeps these cases independent of how the runs are split;
    // CompressRunsTest and the exact strings above cover the encoding.
    EXPECT_EQ(expanded(table(g.GetOutput(), QString::fromLatin1(GetParam().declaration))), GetParam().frames);
}

// A fade divides by its frame count, so its first frame already shows a step, while turns and
// zooms divide by one less and start on the start value. The fade in over frames 6 to 8 gives 20 /
// 3 = 6.67 levels, cut to 6, which is 30 percent, then 13.33, cut to 13, which is 65. The quarter
// turn over frames 2 to 9 has seven steps of 12.86 degrees; frame 4 stands at 25.7, stored as (360
// - 25.7) / 2, cut to 167.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTableTest,
    ::testing::Values(
        // A tenth more each frame from the first.
        FrameTableCase{"FadeIn", {"1 In 1 10 100 I"}, "byte fd1[]", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100}},
        // Smoothness 20: steps of five frames, each showing its first frame's level.
        FrameTableCase{"FadeInInStepsOfFive", {"1 In 1 10 20 I"}, "byte fd1[]",
                       {10, 10, 10, 10, 10, 60, 60, 60, 60, 100, 100, 100}},
        // Smoothness 50 holds each value for two frames; the eighth frame of
        // each effect is the end value, not the held one.
        FrameTableCase{"FadeOutHeldForTwoFrames", {"1 Out 3 10 50 O"}, "byte fd1[]",
                       {100, 100, 90, 90, 65, 65, 40, 40, 15, 0, 0, 0}},
        FrameTableCase{"TurnHeldForTwoFrames", {"4 Quarter 2 9 50 0 90"}, "byte rt1[]",
                       {0, 0, 0, 167, 167, 154, 154, 141, 135, 135, 135, 135}},
        FrameTableCase{"ZoomHeldForTwoFrames", {"6 Grow 3 8 50 100 200"}, "byte zm1[]",
                       {25, 25, 25, 25, 35, 35, 45, 50, 50, 50, 50, 50}},
        // Between equal angles one whole turn clockwise, 45 degrees a frame
        // from 90 round to 450, then 90 holds.
        FrameTableCase{"EqualAnglesTurnOnceAround", {"4 Round 1 9 100 90 90"}, "byte rt1[]",
                       {135, 112, 90, 67, 45, 22, 0, 157, 135, 135, 135, 135}},
        // Opaque before; 20 levels over 7 frames, whole levels; gone after.
        FrameTableCase{"FadeOutOverSevenFrames", {"1 Out 3 9 100 O"}, "byte fd1[]",
                       {100, 100, 90, 75, 60, 45, 30, 15, 0, 0, 0, 0}},
        FrameTableCase{"OneFrameFadeOut", {"1 Blink 4 4 100 O"}, "byte fd1[]", {100, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Gone between a fade out and a later fade in.
        FrameTableCase{"OutThenIn", {"1 Out 1 2 100 O", "1 In 6 8 100 I"}, "byte fd1[]",
                       {50, 0, 0, 0, 0, 30, 65, 100, 100, 100, 100, 100}},
        // Full size before; the start percentage in the first frame, the end
        // one in the last (a quarter of each, to the nearest).
        FrameTableCase{"ZoomIn", {"6 Grow 3 7 100 100 200"}, "byte zm1[]",
                       {25, 25, 25, 31, 38, 44, 50, 50, 50, 50, 50, 50}},
        FrameTableCase{"ZoomOut", {"6 Shrink 2 4 100 300 100"}, "byte zm1[]", {25, 75, 50, 25, 25, 25, 25, 25, 25, 25, 25, 25}},
        // Between two zooms the first one's end percentage holds.
        FrameTableCase{"TwoZooms", {"6 Big 1 2 100 100 200", "6 Half 5 6 100 50 100"}, "byte zm1[]",
                       {25, 50, 50, 50, 13, 25, 25, 25, 25, 25, 25, 25}}),
    [](const ::testing::TestParamInfo<FrameTableCase>& info) { return std::string(info.param.name); });

// The first graphic is visible from frame 1 to 6 of 6, so it gets no table and its constructor
// receives null. The second is hidden in frames 2, 3 and 5, which leaves 1,0,0,1,0,1. The third
// starts at frame 2, giving one 0 and a run of five ones.
TEST(JavaGenerator, VisibilityTableOnlyWhenNeeded)
{
    const QStringList lines = animation(
        6, {}, {stage(), graphic(QStringLiteral("Always"), {QStringLiteral("125 1"), QStringLiteral("126 6")}),
                graphic(QStringLiteral("Blinks"), {QStringLiteral("5 Off 2 3"), QStringLiteral("5 Off2 5 5")}),
                graphic(QStringLiteral("Big"), {QStringLiteral("4 T 1 1 100 0 90"), QStringLiteral("125 2")})});
    CJavaGenerator g(QStringLiteral("/tmp/V.java"), lines);
    ASSERT_TRUE(g.Generate({}));
    const QString data = g.GetOutput();
    EXPECT_EQ(table(data, QStringLiteral("byte v1[]")), QStringLiteral("<none>"));
    EXPECT_EQ(table(data, QStringLiteral("byte v2[]")), QStringLiteral("1,0,0,1,0,1"));
    EXPECT_EQ(table(data, QStringLiteral("byte v3[]")), QStringLiteral("0,(byte)255,5,1"));
    // A one-frame turn shows its start angle in its frame and its end angle
    // after it, as on the stage; values above 127 are cast in a byte table.
    EXPECT_EQ(table(data, QStringLiteral("byte rt3[]")), QStringLiteral("0,(byte)255,5,(byte)135"));
    EXPECT_TRUE(data.contains(QLatin1String("\t\t\t\tnull)"))) << "an object always visible has no v table";
    EXPECT_TRUE(data.contains(QLatin1String("\t\t\t\tv2)")));
}

// Each record of the layer table is a zero-based frame index followed by all object numbers from
// bottom to top, so three objects take four numbers. "9, 0, 2, 1" puts Mover, object 1, above Top
// during frame 10, and "10, 0, 1, 2" restores the normal order. Top is already highest, so its own
// two records add nothing. The final 12 is the frame count and closes the table.
TEST(JavaGenerator, PathsAndLayerChanges)
{
    const QStringList lines = animation(
        12, {},
        {stage(),
         graphic(QStringLiteral("Mover"), {QStringLiteral("7 P1 2 3 10,20 11,21 +0"), QStringLiteral("8 P2 6 6 -5,300 +0"),
                                           QStringLiteral("2 Up 10 10 3 Top"), QStringLiteral("2 Lost 5 5 3 Gone")}),
         graphic(QStringLiteral("Top"), {QStringLiteral("2 Nowhere 1 2 3 Missing"), QStringLiteral("2 Self 3 3 3 Top")})});
    CJavaGenerator g(QStringLiteral("/tmp/P.java"), lines);
    ASSERT_TRUE(g.Generate({}));
    // The x table reads frame by frame: 5 before any path, 10 and 11 on the two points of P1, 11
    // held in frames 4 and 5, then -5 for the seven frames from 6 to 12. Coordinates such as -5
    // and 300 are the reason these tables hold shorts rather than bytes.
    const QString data = g.GetOutput();
    // Before the first path the object's own place; between paths the last point.
    EXPECT_EQ(table(data, QStringLiteral("short x1[]")), QStringLiteral("5,10,11,11,11,255,7,-5"));
    EXPECT_EQ(table(data, QStringLiteral("short y1[]")), QStringLiteral("6,20,21,21,21,255,7,300"));
    // Active only at frame index 9: a record there and one back at index 10.
    // A target no object is named (renamed or deleted) or the object itself
    // puts the object on top, as on the stage: Mover at index 4, and Top
    // stays where it is.
    EXPECT_EQ(table(data, QStringLiteral("short dOrdr[]")),
              QStringLiteral("4, 0, 2, 1, 5, 0, 1, 2, 9, 0, 2, 1, 10, 0, 1, 2, 12"));
    EXPECT_TRUE(g.GetFlags().layerChange);
}

struct ActionCase {
    const char* input;
    const char* expected;
};

class TransformActionTest : public ::testing::TestWithParam<ActionCase> {};

// Each case gets a new generator whose file list already holds first.au as number 0. The result
// for "2 first.au" then shows that a known file is reused, and the one for "2 second.au" that a
// new file takes the next number.
TEST_P(TransformActionTest, Transforms)
{
    CJavaGenerator g(QStringLiteral("/tmp/T.java"), animation(1, {}, {stage()}));
    g.TransformAction(QStringLiteral("2 first.au"));
    EXPECT_EQ(g.TransformAction(QString::fromUtf8(GetParam().input)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransformActionTest,
    ::testing::Values(ActionCase{"2 first.au", "2 0"}, ActionCase{"2 second.au", "2 1"}, ActionCase{"3 12", "3 12"},
                      ActionCase{"1 Burst", "1 Burst"}, ActionCase{"6 http://x/ main", "6 http://x/;main"},
                      ActionCase{"6 \"http://x/a b.html\" main", "6 http://x/a b.html;main"},
                      ActionCase{"7 file://C|/a.html", "7 file://C:/a.html"},
                      ActionCase{"4    http://x/", "4 http://x/"}, ActionCase{"5 \"odd quote", "5 \"odd;quote"}));

// Each shared file appears twice on purpose: a.gif in the stage and in G1, theme.au in the Music
// object and in the event at frame 2. Both lists must still have one entry, so the event's file
// name is written as index 0, giving "2 2 0".
TEST(JavaGenerator, ObjectListArgumentsAndSharedFiles)
{
    const QStringList lines = animation(
        4, {QStringLiteral("2 2 theme.au")},
        {QStringList{QStringLiteral("Stage 1 2"), QStringLiteral("106 a.gif"), QStringLiteral("108 1")},
         graphic(QStringLiteral("G1"), {QStringLiteral("106 a.gif"), QStringLiteral("113 2"), QStringLiteral("108 3")}),
         QStringList{QStringLiteral("Words 2 3"), QStringLiteral("100 1"), QStringLiteral("101 2"),
                     QStringLiteral("115 -16,0,0,0,700,1,0,0,0,0,0,0,0,Times New Roman")},
         QStringList{QStringLiteral("Music 5 1"), QStringLiteral("106 theme.au")}});
    CJavaGenerator g(QStringLiteral("/tmp/Obj.java"), lines);
    ASSERT_TRUE(g.Generate({}));
    const QString data = g.GetOutput();
    EXPECT_EQ(g.GetImageFiles(), QStringList{QStringLiteral("a.gif")});
    EXPECT_EQ(g.GetAudioFiles(), QStringList{QStringLiteral("theme.au")}) << data.toStdString();
    EXPECT_TRUE(data.contains(QLatin1String("\t\"2 2 0\"\r\n"))) << "the play-audio event reuses the audio object's file";
    // The class name is the file's base name followed by "Obj", so /tmp/Obj.java leads to ObjObj.
    // The byte after "this" is the object's class number from its first line, 2 for Words.
    EXPECT_TRUE(data.contains(QLatin1String("\t\tnew ObjObj(this, (byte)2, \r\n\t\t\t\tnull,\r\n")));
    EXPECT_TRUE(data.contains(QLatin1String("\t\t\t\t\"Words\",\r\n"))) << "a text without text shows its name";
    // The font record has the field order of a Windows LOGFONT: height -16 becomes size 16, weight
    // 700 adds BOLD, the italic field 1 adds ITALIC, and Times New Roman is mapped to Java's
    // logical font Serif.
    EXPECT_TRUE(data.contains(QLatin1String("new Font(\"Serif\", (Font.PLAIN | Font.BOLD | Font.ITALIC), 16)")));
    EXPECT_TRUE(data.contains(QLatin1String("\t\t\t\t10,\r\n"))) << "cells per second default to the frame rate";
    const CJavaGenerator::Flags& f = g.GetFlags();
    EXPECT_TRUE(f.clipStyle && f.centreStyle && f.tileStyle && f.sizeToGraphicStyle && f.imageStrip && f.text && f.audio &&
                f.events);
    EXPECT_TRUE(data.endsWith(QLatin1String("\t\t\t\tnull)\r\n\r\n\t};\t\t// end of object list\r\n")));
}

// File indices are written as bytes that the player reads unsigned, -1
// meaning none: 255 files of a kind are written, one more is refused with
// words that name the count and the limit.
TEST(JavaGenerator, FileIndicesUpToTheLimitTheAppletReads)
{
    CAnimationJava::LoadResources();
    struct Case {
        int classId;
        int files;
        const char* refusal; // empty: generated
    };
    // With 255 files the indices run from 0 to 254. One more would need index 255, and as a byte
    // that is the same pattern as -1, which already means no file. Class 3 fills the picture list
    // and class 5 the sound list, so each limit is tried on both sides.
    for (const Case& c : {Case{3, 255, ""}, Case{3, 256, "This animation uses 256 different picture files, but its applet "
                                                         "can show at most 255.  Use fewer different pictures and build again."},
                          Case{5, 255, ""}, Case{5, 256, "This animation uses 256 different sound files, but its applet "
                                                         "can play at most 255.  Use fewer different sounds and build again."}}) {
        SCOPED_TRACE(c.files);
        QList<QStringList> objects{stage()};
        // Every object names a different file. Repeated names would share an index, and the count
        // would stay below the limit however many objects there are.
        for (int i = 0; i < c.files; ++i)
            objects << QStringList{QStringLiteral("O%1 %2 1").arg(i).arg(c.classId), QStringLiteral("106 f%1").arg(i)};
        CJavaGenerator g(QStringLiteral("/tmp/Many.java"), animation(2, {}, objects));
        // An empty refusal text stands for success, so the negation gives the expected return
        // value. The error is compared in both directions: a successful Generate has to leave it
        // empty.
        EXPECT_EQ(g.Generate({}), !*c.refusal);
        EXPECT_EQ(g.GetError(), QString::fromLatin1(c.refusal));
        if (!*c.refusal) {
            // The last file's index is 254, written as a byte the player reads back unsigned.
            EXPECT_TRUE(g.GetOutput().contains(QLatin1String(", \r\n\t\t\t\t(byte)254,\r\n")));
        }
    }
}

// Values from the file can never leave their string literal, comment or
// number: quotes, backslashes, line breaks and unicode escapes are defused
// and numbers and colours that are not numbers fall back to defaults.
TEST(JavaGenerator, FileValuesCannotBreakOutOfTheSource)
{
    const QString evil = QStringLiteral("a\"; System.exit(1); //\\u0022 \u00e9\nnext");
    const QStringList lines = animation(
        2, {QStringLiteral("1 4 http://x/\"+y+\"")},
        {QStringList{QStringLiteral("Stage 1 3"), QStringLiteral("117 0,0,0); evil(("), QStringLiteral("103 1); evil(("),
                     QStringLiteral("50 7 javascript:\"alert(1)\"\\")},
         QStringList{QStringLiteral("Words 2 2"), QStringLiteral("116 ") + evil, QStringLiteral("118 300,0,0")}},
        {QStringLiteral("130 ") + evil});
    CJavaGenerator g(QStringLiteral("/tmp/Evil.java"), lines);
    ASSERT_TRUE(g.Generate({}));
    const QString data = g.GetOutput();
    EXPECT_FALSE(data.contains(QLatin1String("evil")));
    EXPECT_TRUE(data.contains(QLatin1String("a\\\"; System.exit(1); //\\\\u0022 \\u00e9\\012next")));
    // Comments need their own treatment: an escaped line feed would end a line comment and turn
    // the rest into code. The backslash is doubled and a real line break becomes a blank.
    EXPECT_EQ(CJavaGenerator::CommentText(QStringLiteral("Na\\u000a\nme")), QStringLiteral("Na\\\\u000a me"));
    EXPECT_TRUE(data.contains(QLatin1String("\"7 javascript:alert(1)\\\\\"")));
    EXPECT_TRUE(data.contains(QLatin1String("\t\t\t\tnew Color(0,0,0),\r\n"))) << "a bad colour takes the default";
    // Splitting at CR LF leaves any lone carriage return or line feed inside a line, where the
    // check then reports it. Tabs are allowed because the generated source is indented with them.
    for (const QString& line : data.split(QStringLiteral("\r\n")))
        for (const QChar c : line)
            EXPECT_TRUE(c.unicode() >= 0x20 || c == QLatin1Char('\t')) << "control character in: " << line.toStdString();
    EXPECT_EQ(CJavaGenerator::EscapeJavaString(QStringLiteral("C:\\a\"b\"")), QStringLiteral("C:\\\\a\\\"b\\\""));
}

// --- the generated files ---

class GeneratedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        CAnimationJava::LoadResources();
        m_dir = freshDir(QStringLiteral("java_golden"));
    }
    // The .qox path supplies the output folder, while the files take their names from className:
    // "golden" gives golden.java and golden.html beside the shared QOXDef.java. A failure is
    // reported here with the generator's own words, and the returned value lets the caller stop
    // with ASSERT_TRUE.
    bool generate(const QString& text, const QString& className, int width = 400, int height = 300)
    {
        QString error;
        const bool ok = CAnimationJava::GenerateJava(text, className, QDir(m_dir).filePath(QStringLiteral("anim.qox")), width,
                                                     height, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
    // Members are built before SetUp and destroyed after the test body, so every generation inside
    // a test of this fixture runs with the fixed time.
    FixedClock m_clock;
    QString m_dir;
};

TEST_F(GeneratedFiles, MatchCommittedCopies)
{
    ASSERT_TRUE(generate(readText(dataDir() + QStringLiteral("/golden.pva")), QStringLiteral("golden")));
    // With the variable set, each committed copy is overwritten before it is read back, so the
    // text comparison then only confirms the write. This is the way to renew the copies after an
    // intended change of the output; the defines check below does not depend on them.
    const bool update = qEnvironmentVariableIsSet("MORVANE_UPDATE_GOLDEN");
    for (const QString& name : {QStringLiteral("golden.java"), QStringLiteral("golden.html"), QStringLiteral("QOXDef.java")}) {
        const QString made = readText(QDir(m_dir).filePath(name));
        const QString committed = dataDir() + QStringLiteral("/java/") + name;
        if (update)
            writeText(committed, made);
        EXPECT_EQ(made, readText(committed)) << name.toStdString();
    }
    // readText decodes UTF-8, which can make different bytes look alike. The constants file is
    // therefore read once more and compared as raw bytes.
    QFile defines(QDir(m_dir).filePath(QStringLiteral("QOXDef.java")));
    ASSERT_TRUE(defines.open(QIODevice::ReadOnly));
    EXPECT_EQ(defines.readAll(), CAnimationJava::DefinesBytes()) << "the constants file is the resource byte for byte";
}

TEST_F(GeneratedFiles, PageNamesTheGeneratedClass)
{
    EXPECT_EQ(CAnimationJava::PageText(QStringLiteral("My_Show"), 320, 200),
              QStringLiteral("<title>Pivra Animator</title>\r\n<!-- Pivra Begin -->\r\n"
                             "<applet code=PivraAnimator.My_Show width=320 height=200>\r\n</applet>\r\n"
                             "<!-- Pivra End -->\r\n"));
    // A name containing markup must not open a tag of its own in the page, so the count of the
    // literal "<script>" has to be zero.
    EXPECT_EQ(CAnimationJava::PageText(QStringLiteral("a\"><script>"), 1, 2).count(QLatin1String("<script>")), 0);
}

// A new page replaces the old one whole: a viewer that opens it at any
// moment finds a complete page, never a missing or half-written one.
TEST_F(GeneratedFiles, PageIsNeverSeenHalfWritten)
{
    const QString text = readText(dataDir() + QStringLiteral("/golden.pva"));
    // The first page has to exist before the reader thread starts. Otherwise the reader could
    // count the time before the first write as a missing page.
    ASSERT_TRUE(generate(text, QStringLiteral("golden")));
    const QString page = QDir(m_dir).filePath(QStringLiteral("golden.html"));
    // Both threads touch these values, so they are atomic: the main thread sets done, the reader
    // counts. The totals are read only after join, when the reader can no longer change them.
    std::atomic<bool> done{false};
    std::atomic<int> reads{0}, bad{0};
    std::thread reader([&] {
        while (!done) {
            QFile f(page);
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            // The closing comment is the last thing PageText writes, so a page that ends with it
            // was read to its end. A file that cannot be opened yields empty bytes and is counted
            // as bad as well, which covers the missing page along with the half-written one.
            if (!bytes.endsWith("<!-- Pivra End -->\r\n"))
                ++bad;
            ++reads;
        }
    });
    // The width runs from 100 to 399, so each round has a different page to write. A repeated text
    // might give a writer reason to leave the file alone, and the reader would then have nothing
    // to catch.
    for (int i = 0; i < 300; ++i)
        CAnimationJava::GenerateJava(text, QStringLiteral("golden"), QDir(m_dir).filePath(QStringLiteral("anim.qox")),
                                     100 + i, 100);
    done = true;
    reader.join();
    // At least one read is required, since zero bad pages out of zero reads would prove nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(bad.load(), 0) << "of " << reads.load() << " reads";
    // The three files are golden.java, golden.html and QOXDef.java. The path anim.qox is only
    // named and no such file is created, so a fourth entry would be a leftover of the replacing.
    EXPECT_EQ(QDir(m_dir).entryList(QDir::Files).size(), 3) << "no temporary file is left";
}

TEST_F(GeneratedFiles, MalformedTemplateIsRefused)
{
    CJavaGenerator g(QStringLiteral("/tmp/M.java"), animation(1, {}, {stage()}));
    // A template whose "#IF" has no "#ENDIF" makes Generate itself fail, and the text from
    // CScanFile comes through GetError. Empty animation text is refused too, one level higher, in
    // GenerateJava.
    EXPECT_FALSE(g.Generate({QStringLiteral("#IF $$APPLET$$"), QStringLiteral("x")}));
    EXPECT_TRUE(g.GetError().contains(QLatin1String("never closed")));
    EXPECT_FALSE(CAnimationJava::GenerateJava(QString(), QStringLiteral("x"), QString(), 1, 1));
}

// With a Java compiler on the machine, the generated sources compile: the
// animation with every kind of object and effect, and one with nothing on.
TEST_F(GeneratedFiles, CompileWithJavac)
{
    const QString javac = QStandardPaths::findExecutable(QStringLiteral("javac"));
    if (javac.isEmpty())
        GTEST_SKIP() << "javac is not installed; the generated sources were not compiled";
    struct Case {
        QString className;
        QString text;
    };
    // The three texts differ in how much of the player they switch on: the golden one uses every
    // kind of object and effect, the second has a stage and nothing else, and the third adds one
    // picture and the setting "132 0".
    const QList<Case> cases{
        {QStringLiteral("golden"), readText(dataDir() + QStringLiteral("/golden.pva"))},
        {QStringLiteral("bare"), animation(3, {}, {stage()}).join(QStringLiteral("\r\n"))},
        {QStringLiteral("manual"),
         animation(5, {}, {stage(), graphic(QStringLiteral("G"), {QStringLiteral("106 a.gif")})}, {QStringLiteral("132 0")})
             .join(QStringLiteral("\r\n"))},
    };
    // Compiled as the animator compiles: the build counts and, for the
    // applet release, javac has nothing to say, so no log is left.
    ASSERT_EQ(CAnimationJava::ReleaseArguments(javac, {}).value(0), QStringLiteral("--release"));
    RecordingMessageService messages;
    CAnimationJava::CompilerSettings settings;
    settings.compilerPath = javac;
    for (const Case& c : cases) {
        // Each case compiles in its own emptied folder, so the class file looked for at the end
        // can only come from this build and a log from an earlier case cannot be taken for a new
        // one.
        m_dir = freshDir(QStringLiteral("java_compile_") + c.className);
        ASSERT_TRUE(generate(c.text, c.className));
        const QString source = QDir(m_dir).filePath(c.className + QStringLiteral(".java"));
        EXPECT_TRUE(CAnimationJava::CompileJava(source, settings))
            << c.className.toStdString() << ":\n" << readText(QDir(m_dir).filePath(QStringLiteral("Compile.log"))).toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(m_dir).filePath(QStringLiteral("Compile.log"))));
        EXPECT_TRUE(QFileInfo::exists(QDir(m_dir).filePath(QStringLiteral("PivraAnimator/") + c.className +
                                                           QStringLiteral("Obj.class"))));
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Every animation name compiles to classes of its own: the language's words,
// the player's own type names and names apart only beyond ASCII, each built
// with the animation that uses every part of the player, all compiled in
// one javac run, so that two animations given one class would clash there.
TEST_F(GeneratedFiles, EveryAnimationNameCompilesToAClassOfItsOwn)
{
    const QString javac = QStandardPaths::findExecutable(QStringLiteral("javac"));
    if (javac.isEmpty())
        GTEST_SKIP() << "javac is not installed";
    // The list mixes reserved and contextual words, type names the sources themselves refer to,
    // and names that are no Java identifiers, such as "3d" and "My Anim-2". The two T-names differ
    // in a single non-ASCII letter, so a conversion that merely dropped or replaced such letters
    // would give both the same class.
    const QStringList names{QStringLiteral("class"), QStringLiteral("int"), QStringLiteral("new"), QStringLiteral("true"),
                            QStringLiteral("null"), QStringLiteral("_"), QStringLiteral("var"), QStringLiteral("record"),
                            QStringLiteral("QOXDef"), QStringLiteral("String"), QStringLiteral("Color"),
                            QStringLiteral("Image"), QStringLiteral("Applet"), QStringLiteral("URL"),
                            QStringLiteral("Thread"), QStringLiteral("Filter"), QString::fromUtf8("Tür"), QString::fromUtf8("Tör"),
                            QString::fromUtf8("日本"), QStringLiteral("3d"), QStringLiteral("My Anim-2")};
    const QString golden = readText(dataDir() + QStringLiteral("/golden.pva"));
    QStringList sources, classes;
    for (const QString& name : names) {
        // The class name comes from GetJavaClassName and not from the raw name, so both the file
        // name and the class inside it are legal. All sources go into the same folder, where two
        // equal class names would overwrite each other's file.
        const QString className = KesString(name).GetJavaClassName();
        ASSERT_TRUE(generate(golden, className)) << name.toStdString();
        sources << className + QStringLiteral(".java");
        classes << className;
    }
    QProcess p;
    p.setWorkingDirectory(m_dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Source names are relative, which works because the working directory is the output folder;
    // "-d ." then creates the package folder there. QOXDef.java is listed once, as each generate
    // call rewrites the same file.
    p.start(javac, CAnimationJava::ReleaseArguments(javac, {}) + QStringList{QStringLiteral("-d"), QStringLiteral(".")} +
                       sources + QStringList{QStringLiteral("QOXDef.java")});
    // Three minutes replace QProcess's default of 30 seconds, since one javac run handles more
    // than twenty generated sources.
    ASSERT_TRUE(p.waitForFinished(180000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    for (const QString& c : classes)
        for (const QString& suffix : {QStringLiteral(".class"), QStringLiteral("Obj.class")})
            EXPECT_TRUE(QFileInfo::exists(QDir(m_dir).filePath(QStringLiteral("PivraAnimator/") + c + suffix)))
                << c.toStdString() << suffix.toStdString();
}

// A text the class file cannot hold as one constant (65535 bytes of its
// modified UTF-8) is refused before the compiler with the object's name;
// one that just fits compiles. The limit counts bytes, not characters.
TEST_F(GeneratedFiles, TextsLongerThanAClassConstantAreRefusedBeforeTheCompiler)
{
    const auto textObject = [](const QString& name, const QString& text) {
        return QStringList{QStringLiteral("%1 2 3").arg(name), QStringLiteral("100 5"), QStringLiteral("101 6"),
                           QStringLiteral("116 ") + text};
    };
    const QString threeBytes = QString::fromUtf8("\xe3\x81\x82");
    struct Case {
        QString text;
        bool fits;
    };
    // The limit of 65535 is reached with one, two and three bytes per character. The three-byte
    // letter fits 21845 times, exactly 65535 bytes, and 21846 times makes 65538. The two-byte
    // letter 32767 times plus one "a" is again 65535, while 32768 times gives 65536. Counting
    // characters would let both of the longer non-ASCII texts pass.
    const QList<Case> cases{{QString(65535, QLatin1Char('a')), true},
                            {QString(65536, QLatin1Char('a')), false},
                            {threeBytes.repeated(21845), true},
                            {threeBytes.repeated(21846), false},
                            {QString(32767, QChar(0x00e9)) + QLatin1Char('a'), true},
                            {QString(32768, QChar(0x00e9)), false}};
    RecordingMessageService messages;
    for (const Case& c : cases) {
        m_dir = freshDir(QStringLiteral("java_long"));
        QString error;
        const QString text = animation(2, {}, {stage(), textObject(QStringLiteral("Caption"), c.text)}).join(QStringLiteral("\r\n"));
        EXPECT_EQ(CAnimationJava::GenerateJava(text, QStringLiteral("Long"), QDir(m_dir).filePath(QStringLiteral("Long.qox")),
                                               100, 80, &error),
                  c.fits)
            << CJavaGenerator::ConstantBytes(c.text);
        if (c.fits)
            continue;
        EXPECT_TRUE(error.contains(QLatin1String("\"Caption\""))) << error.toStdString();
        // The message has to give the size in bytes, so for 21846 three-byte letters it contains
        // 65538 and not the number of letters the user typed.
        EXPECT_TRUE(error.contains(QString::number(CJavaGenerator::ConstantBytes(c.text)))) << error.toStdString();
        EXPECT_TRUE(QDir(m_dir).entryList(QDir::Files).isEmpty()) << "nothing is written for the compiler";
    }
    // The applet's loading text is the stage's; a timeline event names its frame.
    QString error;
    // The long address is put behind the frame number 7, so the message can name the frame; an
    // event has no object name to give. The action is checked as a whole string constant in the
    // same way as a caption.
    const QString longUrl = QStringLiteral("6 http://example.com/") + QString(65536, QLatin1Char('x'));
    EXPECT_FALSE(CAnimationJava::GenerateJava(
        animation(9, {QStringLiteral("7 ") + longUrl}, {stage()}).join(QStringLiteral("\r\n")), QStringLiteral("Long"),
        QDir(m_dir).filePath(QStringLiteral("Long.qox")), 100, 80, &error));
    EXPECT_TRUE(error.startsWith(QLatin1String("The timeline event at frame 7 "))) << error.toStdString();
    EXPECT_FALSE(CAnimationJava::GenerateJava(
        animation(9, {}, {stage()}, {QStringLiteral("130 ") + QString(65536, QLatin1Char('L'))}).join(QStringLiteral("\r\n")),
        QStringLiteral("Long"), QDir(m_dir).filePath(QStringLiteral("Long.qox")), 100, 80, &error));
    EXPECT_TRUE(error.contains(QLatin1String("\"Stage\""))) << error.toStdString();

    // The longest text that fits is one the compiler takes.
    const QString javac = QStandardPaths::findExecutable(QStringLiteral("javac"));
    // Everything above works without a compiler, so the skip comes only now and the earlier checks
    // run on every machine.
    if (javac.isEmpty())
        GTEST_SKIP() << "javac is not installed";
    m_dir = freshDir(QStringLiteral("java_long"));
    ASSERT_TRUE(generate(animation(2, {}, {stage(), textObject(QStringLiteral("Caption"), threeBytes.repeated(21845))})
                             .join(QStringLiteral("\r\n")),
                         QStringLiteral("Long")));
    CAnimationJava::CompilerSettings settings;
    settings.compilerPath = javac;
    EXPECT_TRUE(CAnimationJava::CompileJava(QDir(m_dir).filePath(QStringLiteral("Long.java")), settings))
        << readText(QDir(m_dir).filePath(QStringLiteral("Compile.log"))).toStdString();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.value(0).text.toStdString();
}

// A build that fails leaves none of the animation's classes of an earlier
// build behind, inner classes included, where a package would pick them up;
// classes of other animations in the folder stay.
TEST_F(GeneratedFiles, FailedBuildLeavesNoEarlierClassOfTheAnimation)
{
    const QString javac = QStandardPaths::findExecutable(QStringLiteral("javac"));
    if (javac.isEmpty())
        GTEST_SKIP() << "javac is not installed";
    RecordingMessageService messages;
    CAnimationJava::CompilerSettings settings;
    settings.compilerPath = javac;
    const QDir package(QDir(m_dir).filePath(QStringLiteral("PivraAnimator")));
    const QString source = QDir(m_dir).filePath(QStringLiteral("Show.java"));
    ASSERT_TRUE(generate(readText(dataDir() + QStringLiteral("/golden.pva")), QStringLiteral("Show")));
    ASSERT_TRUE(CAnimationJava::CompileJava(source, settings));
    // The inner class is asserted first. If the compiler wrote no file of that name, its absence
    // after the failed build would show nothing about the cleaning.
    ASSERT_TRUE(package.exists(QStringLiteral("ShowObj$Filter.class"))) << package.entryList().join(' ').toStdString();
    // Two of the three names lie close to the animation's own: Showcase.class begins with "Show",
    // and show.class differs only in case. A clean-up that matched by prefix alone or ignored case
    // would remove them.
    for (const QString& other : {QStringLiteral("Other.class"), QStringLiteral("Showcase.class"), QStringLiteral("show.class")})
        writeText(package.filePath(other), QStringLiteral("another animation's"));

    // The next build is refused by the compiler itself.
    ASSERT_TRUE(generate(animation(3, {}, {stage()}).join(QStringLiteral("\r\n")), QStringLiteral("Show")));
    // javac stops at an unknown -X option before it compiles anything, so the failure needs no
    // broken source. The sources had to be generated again for this build because a successful
    // CompileJava removes them.
    settings.arguments = QStringLiteral("-Xno-such-option");
    EXPECT_FALSE(CAnimationJava::CompileJava(source, settings));
    EXPECT_EQ(messages.shown.size(), 1);
    // The exact list shows both halves of the rule at once: Show.class, ShowObj.class and its
    // inner classes are gone, while the three files of other animations remain.
    EXPECT_EQ(package.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Other.class"), QStringLiteral("Showcase.class"), QStringLiteral("show.class")}));
}

// From the document: its text is built for Java output, so the files match
// the ones made from the same animation's text.
TEST_F(GeneratedFiles, FromTheDocumentMatchTheText)
{
    LoadAnimatorStrings();
    CAnimationTextFileIO io;
    CAnimationFileIO::install(&io);
    RecordingMessageService messages;
    const QString path = QDir(freshDir(QStringLiteral("java_doc"))).filePath(QStringLiteral("golden.pva"));
    // The outputs are written beside the animation, so a scratch copy is opened and the committed
    // data folder stays unchanged.
    ASSERT_TRUE(QFile::copy(dataDir() + QStringLiteral("/golden.pva"), path));
    CDocAnimator doc;
    ASSERT_TRUE(doc.OpenAnimation(path));
    ASSERT_TRUE(CAnimationJava::GenerateJava(doc, KesString(path).ReplaceExt(QStringLiteral("qox")), 400, 300));
    // The installed reader is a local object of this test and is known elsewhere only by its
    // address. It is uninstalled as soon as the document has been read and generated, before the
    // object goes out of scope.
    CAnimationFileIO::install(nullptr);
    const QString made = readText(QFileInfo(path).absolutePath() + QStringLiteral("/golden.java"));
    const QString committed = readText(dataDir() + QStringLiteral("/java/golden.java"));
    // Only the part from this marker on is compared; whatever stands before it may differ between
    // a generation from text and one from a document. The page is compared whole, and it matches
    // because 400 by 300 is also the default size in generate.
    const auto data = [](const QString& source) {
        return source.mid(source.indexOf(QLatin1String("//application properties")));
    };
    EXPECT_EQ(data(made), data(committed));
    EXPECT_EQ(readText(QFileInfo(path).absolutePath() + QStringLiteral("/golden.html")),
              readText(dataDir() + QStringLiteral("/java/golden.html")));
}

// --- the compile driver ---

namespace {
// Starts nothing; the "compiler" writes the given classes into the package
// folder, prints the given output and exits with the code.
class FakeCompiler : public RecordingProcessLauncher
{
public:
    // This handle describes a process that has already ended: it is not running, waiting succeeds
    // at once, and the output and exit code are those it was built with. The driver thus goes
    // through its normal waiting and reading steps without any delay.
    class Handle : public ProcessHandle
    {
    public:
        Handle(QByteArray out, int code) : m_out(std::move(out)), m_code(code) {}
        bool isRunning() const override { return false; }
        bool waitForFinished(int) override { return true; }
        int exitCode() const override { return m_code; }
        bool exitedNormally() const override { return true; }
        QByteArray readAllOutput() override { return m_out; }
        void kill() override {}

    private:
        QByteArray m_out;
        int m_code;
    };
    // The base class is called first so that the request is recorded and a forced start failure is
    // passed on as null. Its own handle is then dropped in favour of one that carries this
    // compiler's output and exit code.
    std::unique_ptr<ProcessHandle> start(const ProcessSpec& spec, QString* error) override
    {
        auto none = RecordingProcessLauncher::start(spec, error);
        if (!none)
            return nullptr;
        // The classes go into the working directory of the recorded request, so a driver that
        // started the compiler elsewhere would not find them. The package folder must exist by
        // then, because writeText does not create it.
        for (const QString& name : writes)
            writeText(QDir(spec.workingDirectory).filePath(QStringLiteral("PivraAnimator/") + name), QStringLiteral("class"));
        return std::make_unique<Handle>(output, exitCode);
    }
    QByteArray output;
    QStringList writes{QStringLiteral("Show.class"), QStringLiteral("ShowObj.class")};
};
} // namespace

class CompileDriver : public ::testing::Test {
protected:
    // The output folder, the compiler path and one argument contain blanks, so a command passed on
    // as one unquoted line would fall apart. QOXDef.class is placed in the package in advance to
    // show that a successful build clears it away.
    void SetUp() override
    {
        CAnimationJava::LoadResources();
        m_dir = freshDir(QStringLiteral("java compile"));
        m_source = QDir(m_dir).filePath(QStringLiteral("Show.java"));
        for (const QString& f : {m_source, QDir(m_dir).filePath(QStringLiteral("QOXDef.java"))})
            writeText(f, QStringLiteral("x"));
        QDir(m_dir).mkpath(QStringLiteral("PivraAnimator"));
        writeText(QDir(m_dir).filePath(QStringLiteral("PivraAnimator/QOXDef.class")), QStringLiteral("x"));
        m_settings.compilerPath = QStringLiteral("/opt/my jdk/bin/javac");
        m_settings.arguments = QStringLiteral("-g \"-sourcepath\" \"a b\"");
    }
    bool exists(const QString& name) const { return QFileInfo::exists(QDir(m_dir).filePath(name)); }

    RecordingMessageService m_messages;
    FakeCompiler m_launcher;
    QString m_dir;
    QString m_source;
    CAnimationJava::CompilerSettings m_settings;
};

// The user's arguments come first with their quotes taken off, so "a b" is one entry, followed by
// the output folder and the two sources. No "--release" is expected, as for the compiler without a
// version file in CompileDriverRelease.
TEST_F(CompileDriver, StartsTheCompilerWithAnArgumentList)
{
    ASSERT_TRUE(CAnimationJava::CompileJava(m_source, m_settings));
    ASSERT_EQ(m_launcher.started.size(), 1);
    const ProcessSpec& spec = m_launcher.started[0];
    EXPECT_EQ(spec.program, QStringLiteral("/opt/my jdk/bin/javac"));
    EXPECT_EQ(spec.arguments, (QStringList{QStringLiteral("-g"), QStringLiteral("-sourcepath"), QStringLiteral("a b"),
                                           QStringLiteral("-d"), QStringLiteral("."), m_source,
                                           QDir(m_dir).filePath(QStringLiteral("QOXDef.java"))}));
    EXPECT_EQ(spec.workingDirectory, m_dir);
    EXPECT_TRUE(m_messages.shown.isEmpty());
    // Success: only the compiled classes remain.
    EXPECT_FALSE(exists(QStringLiteral("Show.java")));
    EXPECT_FALSE(exists(QStringLiteral("QOXDef.java")));
    EXPECT_FALSE(exists(QStringLiteral("PivraAnimator/QOXDef.class")));
    EXPECT_FALSE(exists(QStringLiteral("Compile.log")));
    EXPECT_FALSE(exists(QStringLiteral("Compile.bat")));
}

// The header field is the length of output that is normal for the compiler, and logKept states
// whether Compile.log must remain. The two results are independent: a good build can leave a log,
// and a failed one leaves none when logging is off.
struct LogCase {
    const char* name;
    bool logging;
    QByteArray output;
    int header;
    int exitCode;
    QStringList writes; // class files the compiler writes
    bool ok;
    bool logKept;
};

class CompileOutcome : public CompileDriver, public ::testing::WithParamInterface<LogCase> {};

TEST_P(CompileOutcome, BuiltWhenExitIsZeroAndEveryClassIsWritten)
{
    const LogCase& c = GetParam();
    m_settings.logErrors = c.logging;
    m_settings.headerLength = c.header;
    m_launcher.output = c.output;
    m_launcher.exitCode = c.exitCode;
    // The list names what the compiler leaves behind in this case, apart from its exit code. A
    // build counts only if both agree, so each can fail while the other looks fine.
    m_launcher.writes = c.writes;
    // A class of an earlier build never counts for this one.
    writeText(QDir(m_dir).filePath(QStringLiteral("PivraAnimator/ShowObj.class")), QStringLiteral("old"));
    EXPECT_EQ(CAnimationJava::CompileJava(m_source, m_settings), c.ok);
    EXPECT_EQ(exists(QStringLiteral("Compile.log")), c.logKept);
    if (c.logKept) {
        EXPECT_EQ(readText(QDir(m_dir).filePath(QStringLiteral("Compile.log"))).toUtf8(), c.output);
    }
    // The user's source and the shared constants file are treated differently: Show.java stays
    // after a failure so that the log's line numbers can be looked up, while QOXDef.java is
    // removed either way.
    EXPECT_EQ(exists(QStringLiteral("Show.java")), !c.ok) << "the source is kept for the user after a failure";
    EXPECT_FALSE(exists(QStringLiteral("QOXDef.java")));
    if (c.ok) {
        EXPECT_TRUE(m_messages.shown.isEmpty()) << "notes and warnings of a good build are no error";
    } else {
        // One failure gives exactly one message, whatever the number of missing classes. It points
        // to the log only when a log was kept.
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_TRUE(m_messages.shown[0].text.startsWith(QLatin1String("Java compilation error, check ")));
        if (c.logKept) {
            EXPECT_TRUE(m_messages.shown[0].text.endsWith(QStringLiteral("Compile.log\"")));
        }
    }
}

namespace {
const QStringList kBoth{QStringLiteral("Show.class"), QStringLiteral("ShowObj.class")};
const QStringList kAppletOnly{QStringLiteral("Show.class")};
} // namespace

// With logging on, the log stays if the build failed or if the output length differs from the
// header length. "javac 17" with its line feed is 9 bytes, so a header of 9 leaves no log, while
// empty output with the same header does leave one. In ObjectClassMissing the compiler exits with
// 0 but writes only the applet class, and the old ShowObj.class placed by the test must not make
// up for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompileOutcome,
    ::testing::Values(
        LogCase{"Clean", true, "", 0, 0, kBoth, true, false},
        LogCase{"HeaderOnly", true, "javac 17\n", 9, 0, kBoth, true, false},
        LogCase{"NotesAreKept", true, "Note: Show.java uses unchecked or unsafe operations.\n", 0, 0, kBoth, true, true},
        LogCase{"WarningsAreKept", true, "Show.java:9: warning: [removal] Applet has been deprecated\n1 warning\n", 0, 0,
                kBoth, true, true},
        LogCase{"ShorterThanHeader", true, "", 9, 0, kBoth, true, true},
        LogCase{"Errors", true, "Show.java:3: error: ';' expected\n1 error\n", 0, 1, {}, false, true},
        LogCase{"ExitCodeWithClasses", true, "", 0, 2, kBoth, false, true},
        LogCase{"ObjectClassMissing", true, "", 0, 0, kAppletOnly, false, true},
        LogCase{"NothingWritten", true, "", 0, 0, {}, false, true},
        LogCase{"FailedWithoutLogging", false, "error\n", 0, 1, {}, false, false},
        LogCase{"MissingWithoutLogging", false, "", 0, 0, kAppletOnly, false, false},
        LogCase{"CleanWithoutLogging", false, "warning\n", 0, 0, kBoth, true, false}),
    [](const ::testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

// "--release 8" goes to a javac that knows it, unless the user chose a level.
TEST(CompileDriverRelease, OnlyForAJavacOfJdk9OrLaterWithoutAUserChoice)
{
    const QString dir = freshDir(QStringLiteral("java_release"));
    // Each call lays out a small JDK folder: a script as bin/javac and a "release" file two levels
    // above it that states the version. The script does nothing, so the version can only be
    // learned from that file and not by running the compiler.
    const auto jdk = [&dir](const QString& name, const QString& version) {
        const QString javac = QDir(dir).filePath(name + QStringLiteral("/bin/javac"));
        QDir(dir).mkpath(name + QStringLiteral("/bin"));
        writeText(javac, QStringLiteral("#!/bin/sh\n"));
        // An empty version leaves the file out, which stands for a compiler of unknown age; no
        // option is added then, since an older javac would refuse it.
        if (!version.isEmpty())
            writeText(QDir(dir).filePath(name + QStringLiteral("/release")), QStringLiteral("IMPLEMENTOR=\"x\"\nJAVA_VERSION=\"") + version + QStringLiteral("\"\n"));
        return javac;
    };
    // The third argument silences javac's own remark about compiling for an old level. Without it
    // a good build would print a warning, and the driver would keep a log for it.
    const QStringList release{QStringLiteral("--release"), QStringLiteral("8"), QStringLiteral("-Xlint:-options")};
    struct Case {
        QString compiler;
        QStringList user;
        bool added;
    };
    // Version 1.8.0_301 uses the old numbering, where the 8 follows "1.", and "--release" arrived
    // with JDK 9. The two cases with user arguments point to the jdk17 folder that the first entry
    // creates; a braced list is evaluated from left to right, so it exists by then. Both "-source
    // 1.4" and "--release=11" count as the user's own choice.
    const QList<Case> cases{
        {jdk(QStringLiteral("jdk17"), QStringLiteral("17.0.15")), {}, true},
        {jdk(QStringLiteral("jdk11"), QStringLiteral("11.0.2")), {QStringLiteral("-g")}, true},
        {jdk(QStringLiteral("jdk8"), QStringLiteral("1.8.0_301")), {}, false},
        {jdk(QStringLiteral("unknown"), QString()), {}, false},
        {QDir(dir).filePath(QStringLiteral("jdk17/bin/javac")), {QStringLiteral("-source"), QStringLiteral("1.4")}, false},
        {QDir(dir).filePath(QStringLiteral("jdk17/bin/javac")), {QStringLiteral("--release=11")}, false},
        {QStringLiteral("/usr/bin/jikes"), {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAnimationJava::ReleaseArguments(c.compiler, c.user), c.added ? release : QStringList())
            << c.compiler.toStdString() << " " << c.user.join(' ').toStdString();
}

TEST_F(CompileDriver, CompilerThatCannotStart)
{
    // The launcher refuses the start, so no compiler output exists and the message points to the
    // settings instead of a log. As after any failed build, the user's source stays and the
    // constants file goes.
    m_launcher.failToStart = true;
    EXPECT_FALSE(CAnimationJava::CompileJava(m_source, m_settings));
    ASSERT_EQ(m_messages.texts().size(), 1);
    EXPECT_TRUE(m_messages.texts().first().startsWith("Java compilation error, check the Java compiler on the Run page"))
        << m_messages.texts().first().toStdString();
    EXPECT_TRUE(exists(QStringLiteral("Show.java")));
    EXPECT_FALSE(exists(QStringLiteral("QOXDef.java")));

    m_launcher.failToStart = false;
    // The count of one is the refused start from above, which the launcher also recorded. With an
    // empty path it must not grow, so the driver gives up before it reaches the launcher.
    m_settings.compilerPath.clear();
    EXPECT_FALSE(CAnimationJava::CompileJava(m_source, m_settings));
    EXPECT_EQ(m_launcher.started.size(), 1) << "no compiler configured: nothing is started";
}

TEST_F(CompileDriver, SettingsAndCompileTimeInTheProfile)
{
    // The first read takes place before anything is written and so fixes the defaults: logging on
    // and a header length of 0. The second read shows that stored values replace them.
    Profile profile(QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\JavaTest"));
    CAnimationJava::CompilerSettings s = CAnimationJava::ReadCompilerSettings(profile);
    EXPECT_TRUE(s.logErrors);
    EXPECT_EQ(s.headerLength, 0);
    profile.WriteProfileString(QStringLiteral("Application"), QStringLiteral("Compiler Path"), QStringLiteral("/usr/bin/javac"));
    profile.WriteProfileInt(QStringLiteral("Application"), QStringLiteral("Log Compiler Errors"), 0);
    profile.WriteProfileInt(QStringLiteral("Application"), QStringLiteral("Compiler Header Length"), 12);
    s = CAnimationJava::ReadCompilerSettings(profile);
    EXPECT_EQ(s.compilerPath, QStringLiteral("/usr/bin/javac"));
    EXPECT_FALSE(s.logErrors);
    EXPECT_EQ(s.headerLength, 12);
    // The stored 30 is a value the build has to overwrite. The fake compiler ends at once, so the
    // new time is 0 whole seconds, and the fallback of -1 would reveal a missing entry.
    profile.WriteProfileInt(QStringLiteral("Application"), QStringLiteral("Compile Time"), 30);
    ASSERT_TRUE(CAnimationJava::CompileJava(m_source, m_settings, &profile));
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("Application"), QStringLiteral("Compile Time"), -1), 0);
}

// The steps add one condition at a time: the animation alone, then the page, then a class ten
// seconds too old, then one of the same age. Only the last state is current. Removing the page
// afterwards makes a build necessary again, although the class has not changed.
TEST(JavaBuildState, NeedsBuildWhenOutputsMissingOrOlder)
{
    const QString dir = freshDir(QStringLiteral("java_state"));
    const QString qox = QDir(dir).filePath(QStringLiteral("Show.qox"));
    const QString page = QDir(dir).filePath(QStringLiteral("Show.html"));
    const QString cls = QDir(dir).filePath(QStringLiteral("PivraAnimator/Show.class"));
    QDir(dir).mkpath(QStringLiteral("PivraAnimator"));
    // The time is set explicitly after writing, because files written one after another could get
    // equal or different times depending on the file system's resolution. setFileTime works only
    // on an open file, hence the second opening.
    const auto touch = [](const QString& path, const QDateTime& when) {
        writeText(path, QStringLiteral("x"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    const QDateTime t0 = QDateTime::currentDateTime().addSecs(-100);
    touch(qox, t0);
    EXPECT_TRUE(CAnimationJava::NeedsBuild(qox, QStringLiteral("Show"))) << "nothing built";
    touch(page, t0);
    EXPECT_TRUE(CAnimationJava::NeedsBuild(qox, QStringLiteral("Show"))) << "no class";
    touch(cls, t0.addSecs(-10));
    EXPECT_TRUE(CAnimationJava::NeedsBuild(qox, QStringLiteral("Show"))) << "class older than the animation";
    touch(cls, t0);
    EXPECT_FALSE(CAnimationJava::NeedsBuild(qox, QStringLiteral("Show"))) << "equal times are current";
    QFile::remove(page);
    EXPECT_TRUE(CAnimationJava::NeedsBuild(qox, QStringLiteral("Show"))) << "page missing";
}

// --- the preview ---

class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        CAnimationJava::LoadResources();
        m_dir = freshDir(QStringLiteral("java_preview"));
        m_page = QDir(m_dir).filePath(QStringLiteral("Show.html"));
        writeText(m_page, QStringLiteral("<p>"));
    }
    RecordingMessageService m_messages;
    RecordingProcessLauncher m_launcher;
    QString m_dir;
    QString m_page;
};

// Everything the viewer receives follows from the page path and the size: Show.html gives the
// class name with its package in front, and the page's folder becomes the working directory and
// the first CLASSPATH entry, ahead of the inherited one.
TEST_F(Preview, ViewerGetsSizeAndClassInThePagesFolder)
{
    qputenv("CLASSPATH", "/lib/x.jar");
    CJavaPreview::Settings s;
    s.appletViewerPath = QStringLiteral("/usr/bin/viewer");
    ASSERT_TRUE(CJavaPreview().Run(m_page, 320, 200, s));
    ASSERT_EQ(m_launcher.started.size(), 1);
    const ProcessSpec& spec = m_launcher.started[0];
    EXPECT_EQ(spec.program, QStringLiteral("/usr/bin/viewer"));
    EXPECT_EQ(spec.arguments, (QStringList{QStringLiteral("/a"), QStringLiteral("width=320"), QStringLiteral("height=200"),
                                           QStringLiteral("PivraAnimator.Show")}));
    EXPECT_EQ(spec.workingDirectory, m_dir);
    // A detached viewer can stay open on its own, so Run does not have to wait for the user to
    // close it.
    EXPECT_TRUE(spec.detached);
    EXPECT_EQ(spec.environment.value(QStringLiteral("CLASSPATH")), m_dir + QStringLiteral(":/lib/x.jar"));
    EXPECT_EQ(qgetenv("CLASSPATH"), QByteArray("/lib/x.jar")) << "the animator's own environment is left alone";
    // The variable belongs to the whole test process and is removed so that later tests do not
    // inherit it.
    qunsetenv("CLASSPATH");
}

TEST_F(Preview, BrowserOrDesktopProgram)
{
    CJavaPreview::Settings s;
    s.useAppletViewer = false;
    s.browserFilename = QStringLiteral("sh"); // a bare name resolves to its installed path
    ASSERT_TRUE(CJavaPreview().Run(m_page, 10, 10, s));
    ASSERT_EQ(m_launcher.started.size(), 1);
    // The expected path is looked up in the same way on the machine that runs the test, because
    // the shell's location differs between systems.
    EXPECT_EQ(m_launcher.started[0].program, QStandardPaths::findExecutable(QStringLiteral("sh")));
    EXPECT_EQ(m_launcher.started[0].arguments, QStringList{m_page});

    // Nothing configured: the desktop opens the page; an ".htm" page is found.
    const QString htm = QDir(m_dir).filePath(QStringLiteral("Old.htm"));
    writeText(htm, QStringLiteral("<p>"));
    // The browser name is still set from the first half, but with the applet viewer chosen it is
    // not used. The viewer path is empty, so the page goes to the desktop. Old.html was asked for
    // and only Old.htm exists, which is the path that has to be opened.
    s.useAppletViewer = true;
    ASSERT_TRUE(CJavaPreview().Run(QDir(m_dir).filePath(QStringLiteral("Old.html")), 10, 10, s));
    EXPECT_EQ(m_launcher.opened, QStringList{htm});
}

// Our own viewer not installed and none of the user's: the page is not
// handed to the desktop, which cannot run it, and the user hears why.
TEST_F(Preview, AMissingViewerIsNamedInsteadOfOpeningThePage)
{
    CJavaPreview::Settings s;
    // This flag alone changes the outcome. With the same empty viewer path and the flag left at
    // its default, the test above expects the page to be opened by the desktop.
    s.ownViewerMissing = true;
    EXPECT_FALSE(CJavaPreview().Run(m_page, 10, 10, s));
    EXPECT_TRUE(m_launcher.started.isEmpty());
    EXPECT_TRUE(m_launcher.opened.isEmpty());
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].text.startsWith(QLatin1String("The applet viewer is not installed (it was looked for as ")))
        << m_messages.shown[0].text.toStdString();
}

TEST_F(Preview, FailuresAreReported)
{
    // The same switch makes both ways of opening fail. Default settings lead to the desktop and
    // its message about the missing association, and with a viewer path the start itself fails
    // with a different text. The order of the two messages follows the order of the two calls.
    m_launcher.failToStart = true;
    CJavaPreview::Settings s;
    EXPECT_FALSE(CJavaPreview().Run(m_page, 10, 10, s));
    s.appletViewerPath = QStringLiteral("/nowhere/viewer");
    EXPECT_FALSE(CJavaPreview().Run(m_page, 10, 10, s));
    ASSERT_EQ(m_messages.shown.size(), 2);
    EXPECT_TRUE(m_messages.shown[0].text.startsWith(QLatin1String("There is no program associated with 'html' extension")));
    EXPECT_EQ(m_messages.shown[1].text, QStringLiteral("Unable to run the application."));
}
