/*
 * Checks the expression compiler, the validator that goes with it and the list of project
 * variables. CExprCompiler turns a text into prefix tokens and a status letter, and the current
 * project decides which bare names are variables. CExprValidator adds braces, quotes bare words
 * and accepts some texts that the compiler alone rejects. NormalizeToDoValue does the same for an
 * action's value and shows a message when it fails. The fixture's project must be alive during
 * compilation, and the test without a project relies on none being current.
 */
#include "platform/MessageService.h"
#include "project/CDocProject.h"
#include "project/CExprValidator.h"
#include "project/CVariableList.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A current project with the variables a, Counter and x.
class ExprFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No test passes the project on; constructing it has to make it the current one, through
        // which the compiler finds these three names.
        project = std::make_unique<CDocProject>();
        for (const char* name : {"a", "Counter", "x"})
            project->m_variables.AddVariable(QString::fromLatin1(name), QStringLiteral("0"), QString());
    }
    RecordingMessageService messages;
    std::unique_ptr<CDocProject> project;
};

struct CompileCase {
    const char* text;
    char status;
    const char* output; // checked only when the compile succeeds
};

void PrintTo(const CompileCase& c, std::ostream* os) { *os << c.text; }

// ExprFixture already derives from Test, so WithParamInterface just adds the parameter;
// TestWithParam would bring in a second Test base.
class Compile : public ExprFixture, public ::testing::WithParamInterface<CompileCase>
{
};

TEST_P(Compile, GivesTheTokenTextOrTheErrorLetter)
{
    const CompileCase& c = GetParam();
    CExprCompiler compiler;
    compiler.Compile(QString::fromUtf8(c.text));
    EXPECT_EQ(compiler.GetStatus(), c.status);
    if (c.status == '0') {
        EXPECT_EQ(compiler.GetOutput(), QString::fromUtf8(c.output));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Compile,
    ::testing::Values(
        CompileCase{"a + 1", '0', "+I1 V1 a "}, CompileCase{"Do Always", '0', "S9 Do Always "},
        CompileCase{"Hello there & you", 'P', ""}, CompileCase{"2*3/4", '0', "*/I4 I3 I2 "},
        CompileCase{"a*b/c", '0', "*/S1 c S1 b V1 a "}, CompileCase{"a-b+c", '0', "+S1 c -S1 b V1 a "},
        CompileCase{"length(\"abc\") > 2", '0', ">I2 n1 S3 abc "}, CompileCase{"f(x) == 1", '0', "=I1 ?1 f 1 V1 x "},
        CompileCase{"upper(a) & x", '0', "CV1 x u1 V1 a "}, CompileCase{"!contains(a, 'b')", '0', "!c2 S1 b V1 a "},
        CompileCase{"Score: <<Counter>>", '0', "S12 Score: <<Counter>> "}, CompileCase{"x == True", '0', "=T V1 x "},
        CompileCase{"True", '0', "S4 True "}, CompileCase{"upper(a)", '0', "S8 upper(a) "}, CompileCase{"trueValue == 1", 'P', ""}, CompileCase{"!x", '0', "!V1 x "},
        CompileCase{"a && counter || x", '0', "|V1 x &V7 counter V1 a "}, CompileCase{"a <= -3", '0', "LI-3 V1 a "},
        CompileCase{"1.5 != 2", '0', "#I2 R1.5 "}, CompileCase{"-", '0', "I- "},
        CompileCase{"\"a\r\nb\"", '0', "S3 a\nb "}, CompileCase{"\"it\\\"s\"", '0', "S5 it\\\"s "},
        CompileCase{"Button1.Visible == true", '0', "=T VF Button1.Visible "}, CompileCase{"", '0', ""},
        CompileCase{"(a + 1", 'R', ""}, CompileCase{"1 + f(", 'R', ""}, CompileCase{"1 + f(x,", 'R', ""},
        CompileCase{"1 + f(x", 'C', ""}, CompileCase{"(1 + f(x", 'R', ""}, CompileCase{"\"abc", 'L', ""}, CompileCase{"a +", 'P', ""},
        CompileCase{"a = b", 'P', ""}, CompileCase{"a | b", 'P', ""}, CompileCase{"a + #", 'V', ""},
        // Text after a stray ")" or "," is an error rather than silently dropped.
        CompileCase{"a) + 1", 'P', ""}, CompileCase{"1, 2", 'P', ""}));

struct ValidateCase {
    const char* text;
    bool ok;
    const char* compiled;
    const char* normalized;
};

void PrintTo(const ValidateCase& c, std::ostream* os) { *os << c.text; }

class Validate : public ExprFixture, public ::testing::WithParamInterface<ValidateCase>
{
};

TEST_P(Validate, BracesTheOutputAndQuotesBareWords)
{
    const ValidateCase& c = GetParam();
    CExprValidator validator;
    EXPECT_EQ(validator.Check(QString::fromUtf8(c.text)), c.ok);
    if (!c.ok)
        return;
    QString compiled = QStringLiteral("unset");
    EXPECT_TRUE(validator.GetCompiledText(compiled));
    EXPECT_EQ(compiled, QString::fromUtf8(c.compiled));
    EXPECT_EQ(validator.GetNormalizedText(), QString::fromUtf8(c.normalized));
}

// Hello there & you fails in the compiler but is accepted here as one string; its 17 characters
// give S11, in hexadecimal. In a & b & c the variable a stays bare and the other two are quoted.
// An unclosed quote still fails.
INSTANTIATE_TEST_SUITE_P(
    Texts, Validate,
    ::testing::Values(ValidateCase{"a + 1", true, "{+I1 V1 a }", "a + 1"},
                      ValidateCase{"Do Always", true, "{S9 Do Always }", "\"Do Always\""},
                      ValidateCase{"Hello there & you", true, "{S11 Hello there & you }", "\"Hello there & you\""},
                      ValidateCase{"x == hello", true, "{=S5 hello V1 x }", "x == \"hello\""},
                      ValidateCase{"a & b & c", true, "{CS1 c CS1 b V1 a }", "a & \"b\" & \"c\""},
                      ValidateCase{"  x == hello  ", true, "{=S5 hello V1 x }", "x == \"hello\""},
                      ValidateCase{"", true, "", ""}, ValidateCase{"\"abc", false, "", ""},
                      ValidateCase{"a + \"b", false, "", ""}));

TEST_F(ExprFixture, ErrorTextsNameTheFaultAndShowTheSource)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"(a + 1", "Missing right parenthesis:\n"}, {"\"abc", "Unterminated string:\n"}, {"a +", "Unrecognized operator:\n"},
        {"a + #", "Unrecognized value:\n"},         {"1 + f(x", "Expression is not complete:\n"},
    };
    for (const auto& c : cases) {
        CExprCompiler compiler;
        // The two leading spaces must not appear in the message, which ends with the trimmed
        // source.
        compiler.Compile(QStringLiteral("  ") + QString::fromUtf8(c.text));
        EXPECT_EQ(compiler.GetErrorText(), QLatin1Char('\n') + QString::fromUtf8(c.message) + QLatin1Char('\n') + QString::fromUtf8(c.text))
            << c.text;
    }
}

TEST_F(ExprFixture, DeeplyNestedTextsFailInsteadOfExhaustingTheStack)
{
    // A recursive parser would need a nested call for each of the 100000 openings, so the nesting
    // has to be cut off with status E. 100 levels still work, and the parentheses leave no trace
    // in the output.
    for (const QString& opening : {QStringLiteral("("), QStringLiteral("!"), QStringLiteral("f(")}) {
        CExprCompiler compiler;
        compiler.Compile(QStringLiteral("1 + ") + opening.repeated(100000) + QStringLiteral("x"));
        EXPECT_EQ(compiler.GetStatus(), 'E');
        EXPECT_TRUE(compiler.GetErrorText().startsWith(QStringLiteral("\nError parsing expression:\n")));
    }
    CExprCompiler fine;
    fine.Compile(QStringLiteral("(").repeated(100) + QStringLiteral("x") + QStringLiteral(")").repeated(100) + QStringLiteral(" + 1"));
    EXPECT_EQ(fine.GetStatus(), '0');
    EXPECT_EQ(fine.GetOutput(), QStringLiteral("+I1 V1 x "));
}

TEST_F(ExprFixture, ActionValuesAreCheckedWholeOrArgumentByArgument)
{
    QString compiled, display;
    NormalizeToDoValue(QStringLiteral("x == hello"), false, compiled, display);
    EXPECT_EQ(compiled, QStringLiteral("{=S5 hello V1 x }"));
    EXPECT_EQ(display, QStringLiteral("x == \"hello\""));

    // The old text has to be replaced, not extended. With true the value is split at its commas
    // and each argument is compiled, and quoted where needed, on its own; the space before a stays
    // in the display text.
    compiled = QStringLiteral("old");
    display.clear();
    NormalizeToDoValue(QStringLiteral("10, a,left"), true, compiled, display);
    EXPECT_EQ(compiled, QStringLiteral("{I10 },{V1 a },{S4 left }"));
    EXPECT_EQ(display, QStringLiteral("10, a,\"left\""));
    EXPECT_TRUE(messages.shown.isEmpty());

    display.clear();
    NormalizeToDoValue(QStringLiteral("\"abc"), false, compiled, display);
    // compiled still held the three arguments from above, so this shows that a failing call
    // empties it.
    EXPECT_TRUE(compiled.isEmpty());
    EXPECT_TRUE(display.isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("Unrecognized operator:")));
    EXPECT_EQ(messages.shown[0].style & MB_ICONSTOP, unsigned(MB_ICONSTOP));
}

TEST(ExprWithoutProject, BareWordsAreStringsAndDottedNamesAreReferences)
{
    // With no project to list it, a is a string, while the dot alone makes Button1.Left a
    // reference of 12 characters, hence VC.
    ASSERT_FALSE(CDocProject::GetCurrent());
    CExprValidator validator;
    ASSERT_TRUE(validator.Check(QStringLiteral("a + Button1.Left")));
    QString compiled;
    validator.GetCompiledText(compiled);
    EXPECT_EQ(compiled, QStringLiteral("{+VC Button1.Left S1 a }"));
}

// --- variables ---

TEST(Variables, TextFormRoundTrips)
{
    const struct {
        const char* name;
        const char* value;
        const char* comment;
        const char* text;
    } cases[] = {
        {"Count", "0", "", "Count|0|"},
        {"Pipe", "a|b", "x|y", "Pipe|a\\|b|x\\|y"},
        {"Path", "C:\\Data", "", "Path|C:\\Data|"},
        {"Notes", "", "two words", "Notes||two words"},
        {"Tail", "x", "ends\\", "Tail|x|ends\\"},
        {"Slash\\\\|", "C:\\Temp\\", "c\\", "Slash\\\\\\||C:\\Temp|c|0,1,1"},
        {"Nm\\\\", "v|\\", "", "Nm|v\\|||2,1,0"},
    };
    for (const auto& c : cases) {
        const CVariable v(QString::fromUtf8(c.name), QString::fromUtf8(c.value), QString::fromUtf8(c.comment));
        EXPECT_EQ(v.GetText(), QString::fromUtf8(c.text));
        CVariable back;
        EXPECT_TRUE(back.SetFromText(v.GetText()));
        EXPECT_EQ(back.m_strName, v.m_strName);
        EXPECT_EQ(back.m_strValue, v.m_strValue) << c.text;
        EXPECT_EQ(back.m_strComment, v.m_strComment);
    }
    CVariable extra;
    // A fourth field that isn't a set of counts belongs to the comment.
    extra.SetFromText(QStringLiteral("n|v|c|d"));
    EXPECT_EQ(extra.m_strComment, QStringLiteral("c|d"));
    CVariable shortText;
    shortText.SetFromText(QStringLiteral("Lonely"));
    EXPECT_EQ(shortText.m_strName, QStringLiteral("Lonely"));
    EXPECT_TRUE(shortText.m_strValue.isEmpty() && shortText.m_strComment.isEmpty());
}

TEST(Variables, ListFindsNamesWithoutCaseButRenamesExactly)
{
    CVariableList list;
    EXPECT_EQ(list.AddVariable(QStringLiteral("Count"), QStringLiteral("0"), QString()), 0);
    EXPECT_EQ(list.AddVariable(QStringLiteral("Total"), QStringLiteral("1"), QString()), 1);
    EXPECT_TRUE(list.HasVariable(QStringLiteral("count")));
    EXPECT_TRUE(list.HasVariable(QStringLiteral("  Count ")));
    EXPECT_FALSE(list.HasVariable(QStringLiteral("Coun")));
    // Rename and remove need the exact spelling, so count and total change nothing here, although
    // HasVariable finds names in either case.
    EXPECT_FALSE(list.RenameVariable(QStringLiteral("count"), QStringLiteral("Other")));
    EXPECT_TRUE(list.RenameVariable(QStringLiteral("Count"), QStringLiteral("Score")));
    list.RemoveVariable(QStringLiteral("total"));
    EXPECT_EQ(list.GetTexts(), (QStringList{QStringLiteral("Score|0|"), QStringLiteral("Total|1|")}));
    list.RemoveVariable(QStringLiteral("Total"));
    EXPECT_EQ(list.GetTexts(), QStringList{QStringLiteral("Score|0|")});
    // Replaces the whole list and skips the empty text.
    list.SetFromTexts({QStringLiteral("A|1|"), QString(), QStringLiteral("B|2|c")});
    EXPECT_EQ(list.GetTexts(), (QStringList{QStringLiteral("A|1|"), QStringLiteral("B|2|c")}));
}

TEST(Variables, NamesFollowTheirOwnRules)
{
    // This has 129 characters and also starts with a digit: the length is reported first.
    const QString tooLong = QStringLiteral("1") + QString(128, QLatin1Char('a'));
    const struct {
        QString name;
        bool ok;
        const char* message;
    } cases[] = {
        {QStringLiteral("x_1"), true, ""},
        {QString(128, QLatin1Char('z')), true, ""},
        {QString(), false, "A name must not be empty."},
        {tooLong, false, "A name can not be longer than 128 characters."},
        {QStringLiteral("_x"), false, "A variable name can only include"},
        {QStringLiteral("1x"), false, "A variable name can only include"},
        {QStringLiteral("a-b"), false, "A variable name can only include"},
        // Read as the constants wherever they start a name.
        {QStringLiteral("true"), false, "A variable name can only include"},
        {QStringLiteral("False"), false, "A variable name can only include"},
        {QStringLiteral("TRUEx"), false, "A variable name can only include"},
        {QStringLiteral("false_1"), false, "A variable name can only include"},
        {QStringLiteral("Truth"), true, ""},
        {QStringLiteral("fals"), true, ""},
    };
    for (const auto& c : cases) {
        QString message;
        EXPECT_EQ(CheckVariableName(c.name, &message), c.ok) << c.name.toStdString();
        EXPECT_EQ(message.isEmpty(), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message))) << message.toStdString();
        }
        // The message pointer may be null when just the answer is wanted.
        EXPECT_EQ(CheckVariableName(c.name, nullptr), c.ok);
    }
}

} // namespace
