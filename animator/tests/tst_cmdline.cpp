/*
 * Checks how CAnimatorCommandLineInfo turns program arguments into a shell command, names, a stage
 * size and flags. Each LineCase row goes through ParseCommandLine on a fresh object, and the
 * fields it leaves are compared with the row. The last test calls ParseParam directly, one
 * parameter at a time, because it has to look at the flags between two parameters.
 */
#include "animator/CAnimatorCommandLineInfo.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Rows are filled by position, so the field order must match the table below. Values the arguments
// do not touch are still written out: 400 by 300, editor 0 and a true oleUserControl are what an
// empty line gives.
struct LineCase {
    const char* name;
    QStringList args;
    CommandLineInfo::ShellCommand command;
    QString file;
    QString animation;
    QString folder;
    int width;
    int height;
    // Unsigned, since the table expects 4294967295 here, while the width stops at 2147483647.
    quint32 editor;
    bool oleUserControl;
};

class CommandLine : public ::testing::TestWithParam<LineCase> {};

}

TEST_P(CommandLine, Parses)
{
    const LineCase& c = GetParam();
    CAnimatorCommandLineInfo info;
    info.ParseCommandLine(c.args);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_strFileName, c.file);
    EXPECT_EQ(info.m_strAnimationName, c.animation);
    EXPECT_EQ(info.m_strFolder, c.folder);
    EXPECT_EQ(info.m_nStageWidth, c.width);
    EXPECT_EQ(info.m_nStageHeight, c.height);
    EXPECT_EQ(info.m_nEditorWindow, c.editor);
    EXPECT_EQ(info.m_bOleUserControl, c.oleUserControl);
}

using SC = CommandLineInfo::ShellCommand;
// Digits count up to the first other character: -w12px gives 12, and -habc gives 0, not the
// default 300.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        LineCase{"Empty", {}, SC::FileNew, "", "", "", 400, 300, 0, true},
        LineCase{"LinkedNew", {"-w640", "-h480", "-W123", "-NBanner", "-D/srv/Site"}, SC::FileNew, "", "Banner",
                 "/srv/Site", 640, 480, 123, false},
        LineCase{"LinkedOnFile", {"-NBanner", "-D/p", "/p/Banner.pva"}, SC::FileOpen, "/p/Banner.pva", "Banner", "/p",
                 400, 300, 0, false},
        LineCase{"PlainFile", {"/a/one.pva"}, SC::FileOpen, "/a/one.pva", "", "", 400, 300, 0, true},
        LineCase{"OnlyFirstPlainFile", {"/a/one.pva", "/a/two.pva"}, SC::FileOpen, "/a/one.pva", "", "", 400, 300, 0,
                 true},
        LineCase{"LetterCaseMatters", {"-nBanner", "-H9", "-Embedding", "-p"}, SC::FileNew, "", "", "", 400, 300, 0,
                 true},
        LineCase{"Dde", {"-dde"}, SC::FileDDE, "", "", "", 400, 300, 0, false},
        LineCase{"DdeInCapitalsIsAFolder", {"-DDE"}, SC::FileNew, "", "", "DE", 400, 300, 0, false},
        LineCase{"NumbersEndAtANonDigit", {"-w12px", "-habc", "-W4294967295"}, SC::FileNew, "", "", "", 12, 0,
                 4294967295u, false},
        LineCase{"NumbersSaturate", {"-w99999999999", "-W99999999999"}, SC::FileNew, "", "", "", 2147483647, 300,
                 4294967295u, false},
        LineCase{"FileSwitchIsKept", {"-F/x/y.pva"}, SC::FileNew, "", "", "", 400, 300, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineFlags, LetterSwitchesClearAutomationAndTheLastParameterDecidesTheSplash)
{
    CAnimatorCommandLineInfo info;
    info.m_bRunAutomated = true;
    info.ParseParam("w640", true, false);
    EXPECT_FALSE(info.m_bRunAutomated);
    EXPECT_FALSE(info.m_bShowSplash);
    info.ParseParam("/a/b.pva", false, true);
    EXPECT_TRUE(info.m_bShowSplash);
    EXPECT_EQ(info.m_nShellCommand, CommandLineInfo::FileOpen);

    // Embedding wins over the position: even a last parameter leaves the splash off.
    CAnimatorCommandLineInfo embedded;
    embedded.m_bRunEmbedded = true;
    embedded.ParseParam("x.pva", false, true);
    EXPECT_FALSE(embedded.m_bShowSplash);
}
