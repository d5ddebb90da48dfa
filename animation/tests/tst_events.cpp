/*
 * Checks the actions tied to events: reading and writing their records, turning combo box indexes
 * into action ids, keeping timeline events sorted by frame, and validating what a user typed for
 * an action. A timeline event is an action with a frame number put in front of its record text.
 * Refused records must leave the target as it was, and refused input is checked through the
 * message that the recording service caught.
 */
#include "AnimTestSupport.h"

#include "animation/CEventAction.h"
#include "animation/CTimelineEvent.h"
#include "platform/MessageService.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

struct ReadCase {
    const char* value;
    bool taken;
    int action;
    const char* data;
};

class EventActionRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(EventActionRead, TakesActionAndData)
{
    const ReadCase& c = GetParam();
    CEventAction action;
    // Data set beforehand shows whether a refused record has overwritten anything.
    action.SetData("before");
    EXPECT_EQ(action.ReadRecord(CPropRecord(50, QString::fromLatin1(c.value))), c.taken);
    if (!c.taken) {
        EXPECT_EQ(action.GetData(), QStringLiteral("before"));
        EXPECT_EQ(action.GetActionId(), 0);
        return;
    }
    EXPECT_EQ(action.GetEventId(), 50);
    EXPECT_EQ(action.GetActionId(), c.action);
    EXPECT_EQ(action.GetData(), QString::fromLatin1(c.data));
}

// Action ids 0 and 9 are refused. Action 4 keeps all the text after the id as its data, while
// action 6 keeps two fields at most, so "extra" is dropped. Quotes hold a field with spaces
// together and stay in the data.
INSTANTIATE_TEST_SUITE_P(Records, EventActionRead, ::testing::Values(
    ReadCase{"3 12", true, 3, "12"}, ReadCase{"0 12", false, 0, ""}, ReadCase{"9 x", false, 0, ""},
    ReadCase{"", false, 0, ""}, ReadCase{"x 1", false, 0, ""}, ReadCase{"1   MyEvent", true, 1, "MyEvent"},
    ReadCase{"4 http://a b", true, 4, "http://a b"},
    ReadCase{"6 http://a main", true, 6, "http://a main"}, ReadCase{"6 http://a main extra", true, 6, "http://a main"},
    ReadCase{"6 http://a", true, 6, "http://a"},
    ReadCase{"6 \"http://a b\" main", true, 6, "\"http://a b\" main"},
    ReadCase{"6 http://a \"my frame\"", true, 6, "http://a \"my frame\""},
    ReadCase{"6 \"http://a b\"", true, 6, "\"http://a b\""}));

TEST(EventActions, RecordsRoundTripAndComboIndexesMap)
{
    CEventAction action;
    ASSERT_TRUE(action.ReadRecord(CPropRecord(51, "7 http://x")));
    CPropRecord out;
    action.WriteRecord(out);
    EXPECT_EQ(out, CPropRecord(51, "7 http://x"));

    CTimelineEvent event;
    ASSERT_TRUE(event.ReadRecord(CPropRecord(52, "7 3 12")));
    EXPECT_EQ(event.GetFrame(), 7);
    EXPECT_EQ(event.GetActionId(), 3);
    event.WriteRecord(out);
    EXPECT_EQ(out, CPropRecord(52, "7 3 12"));
    CTimelineEvent copy;
    copy.CopyFrom(event);
    copy.WriteRecord(out);
    EXPECT_EQ(out, CPropRecord(52, "7 3 12"));
    // A record needs a frame of at least 1, an action other than 0 and its data. For "7 0 12" the
    // frame must stay 0 although the 7 could be read.
    for (const char* bad : {"7 0 12", "x 3 12", "0 3 1", "-2 3 1", "7"}) {
        CTimelineEvent refused;
        EXPECT_FALSE(refused.ReadRecord(CPropRecord(52, bad))) << bad;
        EXPECT_EQ(refused.GetFrame(), 0) << bad;
    }

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ActionIdToComboIndex(ComboIndexToActionId(i)), i);
    EXPECT_EQ(ComboIndexToActionId(6), 1);
    EXPECT_EQ(ComboIndexToActionId(1), 3);
    EXPECT_EQ(ComboIndexToActionId(8), -1);
    EXPECT_EQ(ActionIdToComboIndex(-1), -1);

    // The first quoted part is cut out with its quotes. The spaces on both sides of it stay, which
    // leaves two in a row.
    QString text = "a \"b c\" d \"e\"";
    EXPECT_EQ(ExtractQuotedString(text), QStringLiteral("\"b c\""));
    EXPECT_EQ(text, QStringLiteral("a  d \"e\""));
}

// Four puts leave three events, as the second one for frame 5 replaces the first. Putting an event
// with action 0 removes the one at its frame and adds nothing. The list takes over the events it
// is given.
TEST(TimelineEventList, StaysSortedWithOneEventPerFrame)
{
    CTimelineEventList list;
    auto event = [](int frame, int action, const char* data = "1") {
        auto* e = new CTimelineEvent;
        e->SetFrame(frame);
        e->SetActionId(action);
        e->SetData(data);
        return e;
    };
    list.PutEvent(event(9, 3));
    list.PutEvent(event(5, 3));
    list.PutEvent(event(7, 4, "http://x"));
    list.PutEvent(event(5, 3, "2"));
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(0)->GetFrame(), 5);
    EXPECT_EQ(list.GetAt(0)->GetData(), QStringLiteral("2"));
    EXPECT_EQ(list.GetAt(1)->GetFrame(), 7);
    EXPECT_EQ(list.GetAt(2)->GetFrame(), 9);
    list.PutEvent(event(7, 0));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.FindEvent(7), nullptr);
    CTimelineEvent* nine = list.FindEvent(9);
    list.InsertSorted(nine); // re-inserting an event of the list keeps it
    EXPECT_EQ(list.FindEvent(9), nine);
    EXPECT_TRUE(list.RemoveEventAtFrame(5));
    EXPECT_FALSE(list.RemoveEventAtFrame(5));
    EXPECT_EQ(list.GetCount(), 1);
}

struct ValidateCase {
    int combo;
    const char* data;
    int message; // 0: accepted without a message; -1: refused without a message
};

class ValidateAction : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(ValidateAction, AcceptsOrNamesTheFault)
{
    LoadAnimatorStrings();
    const QString folder = TestEnv::scratchDir() + "/anim";
    QDir().mkpath(folder + "/audio");
    // Opening for writing creates an empty file, which is enough: the audio case needs "ping.au"
    // to exist in the audio folder.
    QFile(folder + "/audio/ping.au").open(QIODevice::WriteOnly);
    RecordingMessageService messages;
    const ValidateCase& c = GetParam();
    // The 20 is the highest frame accepted, which is why "12" passes and "21" is refused.
    const bool ok = ValidateActionData(c.combo, QString::fromLatin1(c.data), 20, folder);
    EXPECT_EQ(ok, c.message == 0);
    if (c.message > 0) {
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_EQ(messages.shown.last().text, StringTable::format(c.message, c.data == QString("bad!") ? "!" : ""));
    } else {
        EXPECT_TRUE(messages.shown.isEmpty());
    }
}

// The first number is a combo index, not an action id: index 1 is action 3, a frame number, and
// index 6 is action 1, an event name. Index 8 has no action, so it is refused without a message.
INSTANTIATE_TEST_SUITE_P(Actions, ValidateAction, ::testing::Values(
    ValidateCase{0, "", 0}, ValidateCase{1, "12", 0}, ValidateCase{1, "", 662}, ValidateCase{1, "0", 662},
    ValidateCase{1, "21", 662}, ValidateCase{1, "1a", 662}, ValidateCase{1, "99999999999", 662},
    ValidateCase{6, "Go2", 0}, ValidateCase{6, "", 671}, ValidateCase{6, "two words", 674}, ValidateCase{6, "bad!", 664},
    ValidateCase{7, "ping.au", 0}, ValidateCase{7, "nope.au", 665}, ValidateCase{7, "", 665},
    ValidateCase{2, "http://x", 0}, ValidateCase{2, "www.x.com", 663}, ValidateCase{3, "http://x more", 668},
    ValidateCase{5, "\"http://x more\"", 0}, ValidateCase{4, "http://x", 670}, ValidateCase{4, "http://x main", 0},
    ValidateCase{4, "http://x a b", 669}, ValidateCase{4, "http://x \"my frame\"", 0},
    ValidateCase{2, "http://x \"", 675}, ValidateCase{8, "x", -1}));

}
