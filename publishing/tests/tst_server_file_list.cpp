/*
 * Tests how an upload decides which files to copy: entries are written and parsed as text,
 * compared with the list from the previous upload, and put to the user when they conflict. The
 * decision cases are a table of steps run against one list, so an answer given in one step can
 * settle the next. A scripted prompt stands in for the dialog and records each question, which
 * lets a test prove that none was asked. The remaining tests cover the meaning and order of the
 * dialog's answers and the joining of destination paths.
 */
#include "platform/StringTable.h"
#include "publishing/CServerFileList.h"
#include "publishing/DestinationPath.h"
#include "publishing/PublishingStrings.h"
#include "publishing/YesToAll.h"
#include "testsupport/QtPrinters.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Month, day, year, hour, minute and second without leading zeros. The two times are one second
// apart, the smallest difference this text can show.
const QString kT1 = QStringLiteral("12 21 2026 10 46 5");
const QString kT2 = QStringLiteral("12 21 2026 10 46 6");

// Flag and destination are the same in each entry, so the decision cases vary only by source and
// time.
QString entry(const char* source, const QString& time = kT1)
{
    return CServerFileList::MakeEntry(QStringLiteral("1"), QString::fromUtf8(source), QStringLiteral("/dest/x"), time);
}

// Answers from a script and records what it was asked.
class ScriptedPrompt : public YesToAllPrompt
{
public:
    // The object is the current prompt for as long as it lives and takes itself out again at its
    // end, so a later test does not reach a destroyed object.
    ScriptedPrompt() { install(this); }
    ~ScriptedPrompt() override { install(nullptr); }
    int ask(const QString& caption, const QString& message) override
    {
        captions.append(caption);
        messages.append(message);
        // With the script used up the answer is Cancel, so an unexpected question copies nothing,
        // yet it is still recorded and fails the step that should not ask.
        return answers.isEmpty() ? YesToAll::Cancel : answers.takeFirst();
    }
    QList<int> answers;
    QStringList captions;
    QStringList messages;
};

constexpr int kNoQuestion = -1;

struct Step {
    QString newEntry;
    int answer;        // kNoQuestion: the step must not ask
    int expected;      // ShouldCopy's result
    QString file;      // the file name the question starts with
    int messageId = 0; // 529 or 530 when asked
};

// One previous list and the entries checked against it in order. The steps share the list object
// because it holds the sticky answer.
struct DecisionCase {
    const char* label;
    QStringList oldList;
    QList<Step> steps;
};

class ShouldCopyDecision : public ::testing::TestWithParam<DecisionCase>
{
};

} // namespace

TEST_P(ShouldCopyDecision, AsksOnlyWhenItMustAndRemembersStickyAnswers)
{
    // The expected question is built from StringTable texts, so they have to be loaded before any
    // step compares messages.
    PublishingStrings::load();
    const DecisionCase& c = GetParam();
    CServerFileList old;
    old.append(c.oldList);
    ScriptedPrompt prompt;
    for (int i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        // Messages pile up over all steps, so each step is judged by growth: after one earlier
        // question, a step that asks must bring the count to 2 and a silent one must leave it at
        // 1.
        const int asked = int(prompt.messages.size());
        // The script is replaced and not extended, so an answer left over from a failed step
        // cannot slip into this one.
        if (s.answer != kNoQuestion)
            prompt.answers = {s.answer};
        EXPECT_EQ(old.ShouldCopy(s.newEntry), s.expected) << "step " << i;
        if (s.answer == kNoQuestion) {
            EXPECT_EQ(prompt.messages.size(), asked) << "step " << i << " asked";
            continue;
        }
        ASSERT_EQ(prompt.messages.size(), asked + 1) << "step " << i << " did not ask";
        EXPECT_EQ(prompt.messages.last(), s.file + StringTable::text(s.messageId)) << "step " << i;
        EXPECT_EQ(prompt.captions.last(), QStringLiteral("Distribution Copy File"));
    }
}

// Results are 0 for skip, 1 for copy and 2 for copy under a standing yes to all. Question 530 is
// for the same source with another or unreadable time, 529 for the same file name from another
// source. The first match in the old list decides, and the question uses its spelling:
// C:\old\A.gif against /p/a.gif asks about "A.gif". In the yes-to-all case, a.gif asks and gives
// 2, b.gif gives 2 silently, the unchanged c.gif still gives 0, and new.gif, having no conflict,
// gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShouldCopyDecision,
    ::testing::Values(
        DecisionCase{"first_upload_copies_all", {}, {{entry("/p/a.gif"), kNoQuestion, 1, {}}}},
        DecisionCase{"comment_entry_counts_as_copy",
                     {entry("/p/a.gif")},
                     {{QStringLiteral("  ; a comment"), kNoQuestion, 1, {}}}},
        DecisionCase{"same_source_same_time_is_skipped_without_regard_to_case",
                     {QStringLiteral("; header"), entry("/P/A.gif")},
                     {{entry("/p/a.GIF"), kNoQuestion, 0, {}}}},
        DecisionCase{"changed_time_asks_about_a_modified_file",
                     {entry("/p/a.gif")},
                     {{entry("/p/a.gif", kT2), YesToAll::Yes, 1, QStringLiteral("a.gif"), 530}}},
        DecisionCase{"unreadable_time_asks_too",
                     {entry("/p/a.gif", QStringLiteral("yesterday"))},
                     {{entry("/p/a.gif"), YesToAll::No, 0, QStringLiteral("a.gif"), 530}}},
        DecisionCase{"same_name_from_another_folder_asks_even_with_equal_times",
                     {entry("C:\\old\\A.gif")},
                     {{entry("/p/a.gif"), YesToAll::Yes, 1, QStringLiteral("A.gif"), 529}}},
        DecisionCase{"earlier_entry_decides",
                     {entry("/other/a.gif"), entry("/p/a.gif")},
                     {{entry("/p/a.gif"), YesToAll::No, 0, QStringLiteral("a.gif"), 529}}},
        DecisionCase{"unreadable_old_entries_stand_for_nothing",
                     {QStringLiteral("1|/p/a.gif|/dest"), QStringLiteral("|/p/a.gif|/d|") + kT1},
                     {{entry("/p/a.gif"), kNoQuestion, 1, {}}}},
        DecisionCase{"yes_to_all_holds_for_later_conflicts_only",
                     {entry("/p/a.gif"), entry("/p/b.gif"), entry("/p/c.gif")},
                     {{entry("/p/a.gif", kT2), YesToAll::YesToAll, 2, QStringLiteral("a.gif"), 530},
                      {entry("/p/b.gif", kT2), kNoQuestion, 2, {}},
                      {entry("/p/c.gif"), kNoQuestion, 0, {}},
                      {entry("/p/new.gif"), kNoQuestion, 1, {}}}},
        DecisionCase{"no_to_all_skips_later_conflicts",
                     {entry("/p/a.gif"), entry("/p/b.gif")},
                     {{entry("/p/a.gif", kT2), YesToAll::NoToAll, 0, QStringLiteral("a.gif"), 530},
                      {entry("/q/b.gif"), kNoQuestion, 0, {}},
                      {entry("/p/new.gif"), kNoQuestion, 1, {}}}},
        DecisionCase{"cancel_skips_and_asks_again",
                     {entry("/p/a.gif"), entry("/p/b.gif")},
                     {{entry("/p/a.gif", kT2), YesToAll::Cancel, 0, QStringLiteral("a.gif"), 530},
                      {entry("/p/b.gif", kT2), YesToAll::Yes, 1, QStringLiteral("b.gif"), 530}}}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.label); });

// Surrounding blanks and line ends are dropped and a fifth field is ignored. A source of 259
// characters is the longest accepted, as the case with 260 fails. A flag of three characters, a
// time of 30, an empty source and a missing field are refused as well.
TEST(ServerFileList, ParseLineNeedsFourBoundedFields)
{
    struct Case {
        QString line;
        bool ok;
        QString flag, source, destination, time;
    };
    const QString path259(259, QLatin1Char('p'));
    const Case cases[] = {
        {QStringLiteral("  1|/p/a b.gif|/d/a b.gif|12 21 2026 10 46 5 \r\n"), true, QStringLiteral("1"),
         QStringLiteral("/p/a b.gif"), QStringLiteral("/d/a b.gif"), QStringLiteral("12 21 2026 10 46 5")},
        {QStringLiteral("3|s|d|t|more"), true, QStringLiteral("3"), QStringLiteral("s"), QStringLiteral("d"),
         QStringLiteral("t")},
        {QStringLiteral("2|") + path259 + QStringLiteral("|d|t"), true, QStringLiteral("2"), path259,
         QStringLiteral("d"), QStringLiteral("t")},
        {QStringLiteral("1|s|d"), false, {}, {}, {}, {}},
        {QStringLiteral("1||d|t"), false, {}, {}, {}, {}},
        {QStringLiteral("123|s|d|t"), false, {}, {}, {}, {}},
        {QStringLiteral("1|") + path259 + QStringLiteral("p|d|t"), false, {}, {}, {}, {}},
        {QStringLiteral("1|s|d|") + QString(30, QLatin1Char('9')), false, {}, {}, {}, {}},
        {QString(), false, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // All four outputs start with a marker, so a refused line can be shown to leave each of
        // them as it was, even when the fault is in the last field.
        QString flag = QStringLiteral("untouched"), source = flag, destination = flag, time = flag;
        EXPECT_EQ(CServerFileList::ParseLine(c.line, &source, &destination, &flag, &time), c.ok) << c.line.toStdString();
        if (!c.ok) {
            EXPECT_EQ(flag + source + destination + time, QStringLiteral("untouched").repeated(4));
            continue;
        }
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(destination, c.destination);
        EXPECT_EQ(time, c.time);
    }
}

TEST(ServerFileList, WrittenEntriesReadBackAndDecide)
{
    // Single-digit parts show that nothing is padded: 07:05:09 on 29 March becomes "3 29 2026 7 5
    // 9". The names hold a blank and letters beyond ASCII to show that both survive the way out
    // and back.
    const QDateTime when(QDate(2026, 3, 29), QTime(7, 5, 9), Qt::LocalTime);
    const QString line = CServerFileList::MakeEntry(QStringLiteral("1"), QStringLiteral("/p/Ä ö.html"),
                                                    QStringLiteral("/web/Ä ö.html"), CServerFileList::TimeText(when));
    EXPECT_EQ(line, QStringLiteral("1|/p/Ä ö.html|/web/Ä ö.html|3 29 2026 7 5 9"));
    CServerFileList list;
    list.append(line);
    QString source, destination;
    ASSERT_TRUE(list.ParseEntry(0, &source, &destination));
    EXPECT_EQ(source, QStringLiteral("/p/Ä ö.html"));
    EXPECT_EQ(destination, QStringLiteral("/web/Ä ö.html"));
    // The list has one entry, so index 1 is just past the end and -1 just before the start. Both
    // give false.
    EXPECT_FALSE(list.ParseEntry(1, &source));
    EXPECT_FALSE(list.ParseEntry(-1, &source));
    ScriptedPrompt prompt;
    // An entry compared with itself has equal source and time, so it is skipped, and the installed
    // prompt proves that this happened without a question.
    EXPECT_EQ(list.ShouldCopy(line), 0);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST(YesToAllQuestion, ButtonsAnswersAndOrder)
{
    struct Case {
        int controlId;
        int answer;
        bool copies;
        bool sticky;
    };
    // Copying and stickiness are independent: yes to all has both, no to all is sticky without
    // copying. An id that belongs to no button, such as 4711, counts as Cancel, which does
    // neither.
    const Case cases[] = {
        {YesToAll::IDC_YES, YesToAll::Yes, true, false},
        {YesToAll::IDC_YES_TO_ALL, YesToAll::YesToAll, true, true},
        {YesToAll::IDC_NO, YesToAll::No, false, false},
        {YesToAll::IDC_NO_TO_ALL, YesToAll::NoToAll, false, true},
        {YesToAll::IDC_CANCEL, YesToAll::Cancel, false, false},
        {4711, YesToAll::Cancel, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YesToAll::AnswerFor(c.controlId), c.answer) << c.controlId;
        EXPECT_EQ(YesToAll::MeansCopy(c.answer), c.copies) << c.controlId;
        EXPECT_EQ(YesToAll::IsSticky(c.answer), c.sticky) << c.controlId;
    }
    auto ids = [](YesToAll::Layout layout) {
        QList<int> out;
        for (const YesToAll::Button& b : YesToAll::Buttons(layout))
            out.append(b.controlId);
        return out;
    };
    // Both layouts hold the same five buttons, and only the one with id 3 moves: last in the
    // editor, first in the animator.
    EXPECT_EQ(ids(YesToAll::Layout::Editor), QList<int>({6, 1165, 1166, 2, 3}));
    EXPECT_EQ(ids(YesToAll::Layout::Animator), QList<int>({3, 6, 1165, 1166, 2}));
    // Without a prompt installed nothing is copied.
    EXPECT_EQ(YesToAllPrompt::current()->ask(QStringLiteral("c"), QStringLiteral("m")), YesToAll::Cancel);
}

TEST(DestinationPath, StaysBelowTheFolder)
{
    struct Case {
        const char* folder;
        const char* relative;
        const char* joined; // null: refused
    };
    // Both kinds of slash separate parts, "." parts vanish and doubled slashes collapse, so
    // "sub\.\b c.gif" becomes "sub/b c.gif". A ".." part is refused even where the result would
    // stay inside, as in "a\..\b". Absolute, network and drive paths are refused too, and so is a
    // path that leaves no name, such as "./". An empty folder yields the cleaned relative path
    // alone.
    const Case cases[] = {
        {"/srv/www", "Pivra/a.class", "/srv/www/Pivra/a.class"},
        {"/srv/www/", "sub\\.\\b c.gif", "/srv/www/sub/b c.gif"},
        {"", "x//y", "x/y"},
        {"/srv/www", "../etc/passwd", nullptr},
        {"/srv/www", "a/../../b", nullptr},
        {"/srv/www", "a\\..\\b", nullptr},
        {"/srv/www", "/etc/passwd", nullptr},
        {"/srv/www", "\\\\host\\share\\f", nullptr},
        {"/srv/www", "C:\\f.txt", nullptr},
        {"/srv/www", "", nullptr},
        {"/srv/www", "./", nullptr},
    };
    for (const Case& c : cases) {
        // On refusal the output must keep its old value, so the marker is what the comparison
        // expects for the null cases.
        QString joined = QStringLiteral("untouched");
        const bool ok = DestinationPath::JoinBelow(QString::fromUtf8(c.folder), QString::fromUtf8(c.relative), joined);
        EXPECT_EQ(ok, c.joined != nullptr) << c.relative;
        EXPECT_EQ(joined, c.joined ? QString::fromUtf8(c.joined) : QStringLiteral("untouched")) << c.relative;
    }
}
