/*
 * Checks how a script text is read into a list of steps, and that written text survives the way
 * back. FindTag and SplitField are tried on single lines, LineWriter's output is passed through
 * Read and compared with what went in, and larger texts go straight into Read. The resulting
 * Script is judged by its step kinds, step values and problem report. The two parameterised suites
 * take their inputs from tables, so a new case is one more row. The tests share no state.
 */
#include "publishing/VuxText.h"

#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Vux;

namespace {
// One line and the tags FindTag must return for it: `start` when asked for opening tags, `end`
// when asked for closing ones, and NoTag where there is none.
struct TagCase {
    const char* line;
    int start;
    int end;
};

// Reduces a script to its kinds, so that one comparison covers both the number and the order of
// the steps.
QList<Step::Kind> kinds(const Script& s)
{
    QList<Step::Kind> k;
    for (const Step& step : s.steps)
        k << step.kind;
    return k;
}
}

class TagLines : public ::testing::TestWithParam<TagCase>
{
};

TEST_P(TagLines, TheLowestNumberedTagBeforeAnyEqualsSignWins)
{
    const TagCase& c = GetParam();
    EXPECT_EQ(FindTag(QString::fromUtf8(c.line), false), c.start) << c.line;
    EXPECT_EQ(FindTag(QString::fromUtf8(c.line), true), c.end) << c.line;
}

// The tag's number decides, not its position: "x <EVENT> y <PAGE>" gives Page although EVENT
// stands first. Opening and closing tags are looked up separately, so "<TOPIC></APPLET
// PARAMETERS>" yields one of each. Names must match in letter case, and what follows an equals
// sign is value text, which is why the "<>" in "a <> b" is not DataContent.
INSTANTIATE_TEST_SUITE_P(
    Vux, TagLines,
    ::testing::Values(TagCase{"<PAGE>", Page, NoTag}, TagCase{"    </OBJECT>", NoTag, Object}, TagCase{"<>", DataContent, NoTag},
                      TagCase{"</>", NoTag, DataContent}, TagCase{"x <EVENT> y <PAGE>", Page, NoTag},
                      TagCase{"<TOPIC></APPLET PARAMETERS>", Topic, AppletParameters}, TagCase{"<page>", NoTag, NoTag},
                      TagCase{"<DO IF FALSE><DO IF TRUE>", DoIfTrue, NoTag}, TagCase{"Condition = a <> b", NoTag, NoTag},
                      TagCase{"<PAGE> Name = </OBJECT>", Page, NoTag},
                      TagCase{"#IF $$INCLUDE_PAGE=True$$", NoTag, NoTag}, TagCase{"<DELETE CONTENT>", DeleteContent, NoTag}));

TEST(VuxFields, SplitAtTheFirstEqualsSign)
{
    QString name, value;
    // The later equals sign belongs to the value, and the blanks around both parts are dropped.
    SplitField(QStringLiteral("  T;F;F;-9;Pic.Caption = a=b  "), name, value);
    EXPECT_EQ(name, QStringLiteral("T;F;F;-9;Pic.Caption"));
    EXPECT_EQ(value, QStringLiteral("a=b"));
    // Without an equals sign the whole line becomes the value, and the name left by the call
    // before has to be emptied.
    SplitField(QStringLiteral("  no field "), name, value);
    EXPECT_EQ(name, QString());
    EXPECT_EQ(value, QStringLiteral("no field"));
}

// What the writer continues over lines reads back as it was.
TEST(VuxText, ContinuedTextsReadBackAsWritten)
{
    // The values with a backslash before a line end or at the end of the text are the hard ones:
    // it must come back as text and not be taken for a continuation. Empty lines, even a leading
    // one, must survive too.
    for (const QString& value : {QStringLiteral("one line"), QStringLiteral("two\nlines"), QStringLiteral("ends in \\"),
                                 QStringLiteral("a\\\nb\\\n\nc"), QStringLiteral("\nstarts empty")}) {
        LineWriter w;
        w.tag(0, Object, false);
        w.field(1, QStringLiteral("Object"), QStringLiteral("Text"));
        w.field(1, QStringLiteral("Guid"), QStringLiteral("{5A6B0010-6D72-11D0-B1A4-00A0C9E6F100}"));
        w.continuedField(1, QStringLiteral("Text"), value);
        w.tag(0, Object, true);
        const Script s = Read(w.bytes());
        ASSERT_FALSE(s.fatal) << s.ProblemReport().toStdString();
        // Ends the test before steps[1] is read if the object gave another number of steps.
        ASSERT_EQ(s.steps.size(), 3) << value.toStdString();
        EXPECT_EQ(s.steps[1].b, value);
    }
}

TEST(VuxText, ReaderFollowsTheFormsOfTheFormat)
{
    // Mixes CRLF and LF line ends, a blank line within a section and lower-case field names, all
    // of which must be read without a problem.
    const QByteArray text = "<APPLET PARAMETERS>\r\n"
                            "    Applet Size            = 320 x 200\r\n"
                            "    Progressive Rendering  = true\r\n"
                            "    Frames per second      = 9\r\n"
                            "</APPLET PARAMETERS>\r\n"
                            "<VARIABLES>\r\n    A = 1\r\n\r\n    B = x = y\r\n</VARIABLES>\r\n"
                            "<PAGE>\n    Name = P\n    Width = 5\n"
                            "    <EVENT>\n        name = Enter\n        T;T;F;-9;A.=2\n        {}\n"
                            "        <CONDITION>\n            Condition = A > 1\n            <DO IF FALSE>\n"
                            "                T;F;T;-9;Pic.Show()=\n                {X}\n            </DO IF FALSE>\n"
                            "        </CONDITION>\n    </EVENT>\n"
                            "    <TOPIC>\n        label = L\n        data = first\n        second = line\n    </TOPIC>\n"
                            "</PAGE>\n";
    const Script s = Read(text);
    ASSERT_FALSE(s.fatal);
    EXPECT_TRUE(s.problems.isEmpty()) << s.ProblemReport().toStdString();
    // An action takes two lines, its head and the braces after it, but gives one step that holds
    // them in a and b, as steps[9] shows. The condition adds its text and its branch's action but
    // no closing step, whereas the event ends with EndEvent.
    const QList<Step::Kind> expected{Step::AppletSize,   Step::Progressive,   Step::FramesPerSecond, Step::AddVariable,
                                     Step::AddVariable,  Step::BeginPage,     Step::PageProperty,    Step::BeginEvent,
                                     Step::EventName,    Step::EventAction,   Step::ConditionText,   Step::BranchAction,
                                     Step::EndEvent,     Step::AddTopic};
    EXPECT_EQ(kinds(s), expected);
    EXPECT_EQ(s.steps[0].n1, 320);
    EXPECT_EQ(s.steps[0].n2, 200);
    EXPECT_EQ(s.steps[1].n1, 1);
    EXPECT_EQ(s.steps[4].b, QStringLiteral("x = y"));
    EXPECT_EQ(s.steps[9].a, QStringLiteral("T;T;F;-9;A.=2"));
    EXPECT_EQ(s.steps[9].b, QStringLiteral("{}"));
    EXPECT_EQ(s.steps[11].n1, 1) << "a call";
    EXPECT_EQ(s.steps[11].n2, 0) << "the else list";
    // Inside topic data "second = line" is text, not a field, and the lines are joined with CRLF
    // although the input has LF here.
    EXPECT_EQ(s.steps[13].b, QStringLiteral("first\r\nsecond = line"));
}

struct BadCase {
    const char* label;
    QByteArray text;
    bool fatal;
    const char* problem; // part of the report
};

class DamagedTexts : public ::testing::TestWithParam<BadCase>
{
};

// A text that cannot be read as one changes nothing; a line that cannot be
// used, or a section the text leaves open, is reported with its number.
TEST_P(DamagedTexts, AreReportedInOneListWithLineNumbers)
{
    const BadCase& c = GetParam();
    const Script s = Read(c.text);
    EXPECT_EQ(s.fatal, c.fatal) << c.label;
    if (c.fatal) {
        EXPECT_TRUE(s.steps.isEmpty()) << c.label;
    }
    EXPECT_TRUE(s.ProblemReport().contains(QString::fromUtf8(c.problem))) << c.label << ": " << s.ProblemReport().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Vux, DamagedTexts,
    ::testing::Values(
        BadCase{"binary", QByteArray("<PAGE>\n\0\x01</PAGE>\n", 17), true, "not text"},
        BadCase{"oversized", QByteArray(int(kMaxTextBytes) + 1, 'a'), true, "larger than"},
        BadCase{"open section", "<VARIABLES>\nA = 1\n<PAGE>\n", false, "Line 1: The section <VARIABLES> is not closed"},
        BadCase{"open text", "<OBJECT>\nObject = Text\nGuid = {5A6B0010-6D72-11D0-B1A4-00A0C9E6F100}\nText = a\\\nb\\\n", false,
                "Line 1: The section <OBJECT> is not closed"},
        BadCase{"too deep", QByteArray("<PAGE>\n").repeated(kMaxNesting + 1), true, "nested too deeply"},
        BadCase{"wrong end tag", "<VARIABLES>\nA = 1\n</PAGE>\n", false, "Line 3: Malformed end tag found: </PAGE>"},
        BadCase{"no Guid", "<PAGE>\n<OBJECT>\nObject = Text\nName = T\n<EVENT>\nname = Click\n</EVENT>\n</OBJECT>\n</PAGE>\n", false,
                "Line 4: Missing Guid Identifier: Name = T"},
        BadCase{"applet size", "<APPLET PARAMETERS>\nApplet Size = 99999 x 10\n</APPLET PARAMETERS>\n", false, "Line 2: The applet size"},
        BadCase{"applet size without x", "<APPLET PARAMETERS>\nApplet Size = 640\n</APPLET PARAMETERS>\n", false, "applet size"}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        std::string n = info.param.label;
        // GoogleTest accepts no blanks in test names, so "open section" becomes "open_section".
        // Labels must still differ after this, since names have to be unique within the suite.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

// The object without its Guid takes its events with it: none lands on the page.
TEST(VuxText, AnObjectThatCannotBeMadeKeepsItsLines)
{
    const Script s = Read("<PAGE>\n<OBJECT>\nObject = Text\nName = T\n<EVENT>\nname = Click\nT;T;F;-9;A.=1\n{}\n</EVENT>\n</OBJECT>\n"
                          "Name = P\n</PAGE>\n");
    // No event step may remain, although the event inside the dropped object is well formed;
    // reading resumes with the page's own lines after the object.
    EXPECT_EQ(kinds(s), QList<Step::Kind>({Step::BeginPage, Step::PageProperty}));
}
