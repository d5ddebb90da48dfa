/*
 * Checks how a drawing object keeps its events: an event holds conditions, a condition holds a
 * Then and an Else list, and a list holds actions. Some tests feed stored lines to ReadToDoList
 * and compare what WriteToDoList gives back, as stored lines or, with a CAppletDataWriter, in the
 * applet form. Others build the same structure through AddEvent, AddCondition and AddAction, or
 * work on a CToDoList alone. Expressions are compiled on the way, and as no test here creates a
 * project, a plain name such as a becomes a string while a dotted name stays a reference.
 */
#include "platform/MessageService.h"
#include "project/EventStrings.h"
#include "project/CDrawObj.h"
#include "project/PageCommandHooks.h"
#include "publishing/CAppletDataWriter.h"
#include "publishing/ControlKindTable.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QString kClsid = QStringLiteral("{5A6B0011-6D72-11D0-B1A4-00A0C9E6F100}");

// Without a writer the result is the stored form, which ReadToDoList takes back; with one it is
// the applet form, which leaves out disabled actions and the class ids.
QStringList written(const CDrawObj& obj, CAppletDataWriter* writer = nullptr)
{
    QStringList lines;
    obj.WriteToDoList(lines, writer);
    return lines;
}

// Stored lists that must come back line for line.
struct StoredCase {
    const char* name;
    QStringList lines;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

// An event line is condition count, enabled flag and name. A condition line is Then count, Else
// count, enabled flag and text, with the compiled text on the next line. An action takes three
// lines: enabled, variable, method, image number and object.member=value; then the enabled flag
// with the compiled action; then the class id. So 1;1;T;a;b is an enabled condition a;b with one
// action in each branch, because the text is whatever follows the third semicolon. Its six action
// lines come Then first.
QStringList bigList()
{
    return {
        QStringLiteral("2"),
        QStringLiteral("2;T;Click"),
        // a condition text holding ";" and a method action, then a disabled Else action
        QStringLiteral("1;1;T;a;b"),
        QStringLiteral("{S3 a;b }"),
        QStringLiteral("T;F;T;2;Button1.SlideTo(x,y)=10,20"),
        QStringLiteral("T;Button1.SlideTo({I10 },{I20 })"),
        kClsid,
        QStringLiteral("F;T;F;-9;Counter.Assign=Counter+1"),
        QStringLiteral("F;Counter={+I1 V7 Counter }"),
        kClsid,
        // a disabled condition whose enabled Else action has no class id
        QStringLiteral("0;1;F;Do Always"),
        QStringLiteral("{S9 Do Always }"),
        QStringLiteral("T;F;F;-5;Page1.Visible=True"),
        QStringLiteral("T;Page1.Visible={S4 True }"),
        QString(),
        // a disabled event whose only action is disabled
        QStringLiteral("1;F;MouseEnter"),
        QStringLiteral("1;0;T;x == 1"),
        QStringLiteral("{=I1 V1 x }"),
        QStringLiteral("F;F;F;3;Text1.Text=\"50%1 = %2\""),
        QStringLiteral("F;Text1.Text={S9 50%1 = %2 }"),
        kClsid,
    };
}

class StoredForm : public ::testing::TestWithParam<StoredCase>
{
protected:
    // Nothing hands this object on: constructing it is enough for messages to arrive in shown.
    RecordingMessageService messages;
};

TEST_P(StoredForm, ReadsAndWritesTheSameLines)
{
    CDrawRect obj(1);
    obj.ReadToDoList(GetParam().lines);
    EXPECT_EQ(written(obj), GetParam().lines);
    CDrawRect again(2);
    again.ReadToDoList(written(obj));
    EXPECT_EQ(written(again), GetParam().lines);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The last case opens with 0 and still has an event after it, so the first number must not be
// taken as the number of events to read. The event and its disabled action have to survive
// unchanged.
INSTANTIATE_TEST_SUITE_P(Lists, StoredForm,
                         ::testing::Values(StoredCase{"one action",
                                                      {QStringLiteral("1"), QStringLiteral("1;T;Click"), QStringLiteral("1;0;T;Do Always"),
                                                       QStringLiteral("{S9 Do Always }"), QStringLiteral("T;F;F;2;Button1.Visible=False"),
                                                       QStringLiteral("T;Button1.Visible={S5 False }"), kClsid}},
                                           StoredCase{"events, branches, flags and odd texts", bigList()},
                                           StoredCase{"all disabled",
                                                      {QStringLiteral("0"), QStringLiteral("1;T;Click"), QStringLiteral("1;0;F;Do Always"),
                                                       QStringLiteral("{S9 Do Always }"), QStringLiteral("F;F;F;2;Button1.Left=1"),
                                                       QStringLiteral("F;Button1.Left={I1 }"), kClsid}}));

// Looks up the fields one by one, since a reader and a writer that swapped two fields in the same
// way would still pass the round trip.
TEST(Events, TheReadStructureIsWhatTheLinesSay)
{
    RecordingMessageService messages;
    CDrawRect obj(1);
    obj.ReadToDoList(bigList());
    QStringList names;
    obj.GetConditionNames(QStringLiteral("Click"), names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("a;b"), QStringLiteral("Do Always")}));
    ASSERT_TRUE(obj.FindEvents(QStringLiteral("MouseEnter")));
    EXPECT_FALSE(obj.FindEvents(QStringLiteral("MouseEnter"))->m_bEnabled);
    EXPECT_FALSE(obj.FindEvents(QStringLiteral("click"))) << "event names are exact";

    CToDoList* then = obj.GetActionList(QStringLiteral("Click"), QStringLiteral("a;b"), true);
    ASSERT_TRUE(then && then->size() == 1);
    const CToDoItem& method = *then->at(0);
    EXPECT_TRUE(method.m_bMethod);
    EXPECT_EQ(method.m_strObject, QStringLiteral("Button1"));
    // The member keeps its parameter names, while the compiled line has just SlideTo with the
    // arguments in braces. Each argument is compiled on its own, so 10,20 becomes {I10 },{I20 }.
    EXPECT_EQ(method.m_strMember, QStringLiteral("SlideTo(x,y)"));
    EXPECT_EQ(method.m_strValue, QStringLiteral("10,20"));
    EXPECT_EQ(method.m_strCompiled, QStringLiteral("{I10 },{I20 }"));
    EXPECT_EQ(method.m_nImage, 2);

    const CToDoItem& variable = *obj.GetActionList(QStringLiteral("Click"), QStringLiteral("a;b"), false)->at(0);
    EXPECT_TRUE(variable.m_bVariable);
    EXPECT_FALSE(variable.m_bEnabled);
    EXPECT_EQ(variable.m_strObject, QStringLiteral("Counter"));
    EXPECT_EQ(variable.m_strMember, QStringLiteral("Assign"));
    EXPECT_EQ(variable.m_strValue, QStringLiteral("Counter+1"));
    // For a variable the member Assign and the enabled flag drop out, leaving the name, an equals
    // sign and the compiled value.
    EXPECT_EQ(variable.GetAppletText(), QStringLiteral("Counter={+I1 V7 Counter }"));

    // This condition has a Then count of 0, and the absent branch gives a null pointer, not an
    // empty list.
    EXPECT_FALSE(obj.GetActionList(QStringLiteral("Click"), QStringLiteral("Do Always"), true));
    QString condition;
    bool thenList = false;
    EXPECT_EQ(obj.GetFirstActionList(QStringLiteral("Click"), condition, thenList), then);
    EXPECT_EQ(condition, QStringLiteral("a;b"));
    EXPECT_TRUE(thenList);
}

TEST(Events, TheAppletFormWritesOnlyEnabledActions)
{
    RecordingMessageService messages;
    CDrawRect obj(1);
    obj.ReadToDoList(bigList());
    obj.AddEvent(QStringLiteral("Change")); // no actions: not written
    CAppletDataWriter writer;
    // Each written condition gets its own Event line, then its compiled text with the numbers of
    // enabled Then and Else actions. For a;b that is 1 0, as the Counter action is disabled. Do
    // Always becomes {T} in place of its stored text, and its enabled Else action is written
    // although the condition's own flag is F. MouseEnter has no enabled action and leaves no line.
    EXPECT_EQ(written(obj, &writer), (QStringList{QStringLiteral("Event Click 2\n"), QStringLiteral("  ?{S3 a;b } 1 0\n"),
                                                  QStringLiteral("    Button1.SlideTo({I10 },{I20 })\n"), QStringLiteral("Event Click 2\n"),
                                                  QStringLiteral("  ?{T} 0 1\n"), QStringLiteral("    Page1.Visible={S4 True }\n")}));
    EXPECT_TRUE(writer.macros().isEmpty());

    CDrawRect effects(2);
    effects.AddEvent(QStringLiteral("Click"));
    effects.AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Pic"), QStringLiteral("displayEffect"), QStringLiteral("\"Fade,Left\""),
                             kClsid);
    written(effects, &writer);
    EXPECT_EQ(writer.macros(), QSet<QString>{QStringLiteral("EFF_1")});
    effects.AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Pic"), QStringLiteral("DisplayEffect"), QStringLiteral("\"Spiral\""),
                             kClsid);
    // The same writer is used again and both effects are written, the first for the second time;
    // the set keeps EFF_1 once. DisplayEffect with a capital D is recognised just as displayEffect
    // was.
    written(effects, &writer);
    EXPECT_EQ(writer.macros(), (QSet<QString>{QStringLiteral("EFF_1"), QStringLiteral("EFF_2")}));
}

TEST(Events, OlderListsUpgrade)
{
    RecordingMessageService messages;
    const QString graphic = ControlKindTable::graphicClsid();
    // An empty id would make the expected lines below match a reader that fills none in.
    ASSERT_FALSE(graphic.isEmpty());
    const QStringList doAlwaysHead{QStringLiteral("1"), QStringLiteral("1;T;Click"), QStringLiteral("1;0;T;Do Always"),
                                   QStringLiteral("{S9 Do Always }")};

    // one "event;object.member=value" line per action
    CDrawRect oldest(1);
    // The single line has no condition, flags or class id. Reading it supplies a default Do Always
    // condition, the enabled flag, image number -9, a compiled value and the graphic class id.
    oldest.ReadToDoList({QStringLiteral("Click;Button1.Left=10")});
    const QStringList oldestAction{QStringLiteral("T;F;F;-9;Button1.Left=10"), QStringLiteral("T;Button1.Left={I10 }"), graphic};
    EXPECT_EQ(written(oldest), doAlwaysHead + oldestAction);
    EXPECT_TRUE(oldest.FindEvents(QStringLiteral("Click"))->m_conditions.at(0)->m_bDefault);

    // actions of two lines, without their class id
    CDrawRect twoLines(2);
    // The Then count is 2 but just four action lines follow, so the line after an action's second
    // one must be recognised as the next action and not taken for a class id. Both actions then
    // get the graphic class id.
    twoLines.ReadToDoList({QStringLiteral("1"), QStringLiteral("1;T;Click"), QStringLiteral("2;0;T;Do Always"), QStringLiteral("{S9 Do Always }"),
                           QStringLiteral("T;F;F;2;Button1.Visible=False"), QStringLiteral("T;Button1.Visible={S5 False }"),
                           QStringLiteral("T;F;F;2;Button2.Left=3"), QStringLiteral("T;Button2.Left={I3 }")});
    EXPECT_EQ(written(twoLines), (QStringList{QStringLiteral("1"), QStringLiteral("1;T;Click"), QStringLiteral("2;0;T;Do Always"),
                                              QStringLiteral("{S9 Do Always }"), QStringLiteral("T;F;F;2;Button1.Visible=False"),
                                              QStringLiteral("T;Button1.Visible={S5 False }"), graphic, QStringLiteral("T;F;F;2;Button2.Left=3"),
                                              QStringLiteral("T;Button2.Left={I3 }"), graphic}));
}

TEST(Events, DamagedListsEndAtTheirLastLine)
{
    RecordingMessageService messages;
    // The counts promise more than the lines hold: 9 conditions with one given, 5 actions with
    // none, or 3 and 2 actions with a single line. The third list has a word and a negative number
    // where counts belong, and the last is an old-style line without an equals sign.
    const QStringList cases[] = {
        {QStringLiteral("1"), QStringLiteral("9;T;Click"), QStringLiteral("5;0;T;Do Always")},
        {QStringLiteral("1"), QStringLiteral("1;T;Click"), QStringLiteral("3;2;T;Do Always"), QStringLiteral("{S9 Do Always }"),
         QStringLiteral("T;F;F;2;Button1.Left=1")},
        {QStringLiteral("x"), QStringLiteral("junk"), QStringLiteral("-4;T;Click"), QStringLiteral("a;b;c")},
        {QStringLiteral("Click;no separators")},
    };
    for (const QStringList& lines : cases) {
        CDrawRect obj(1);
        obj.ReadToDoList(lines); // must end, and not read past the array
        QStringList out;
        obj.WriteToDoList(out);
        EXPECT_FALSE(out.isEmpty());
    }
    CDrawRect obj(1);
    obj.ReadToDoList(cases[0]);
    QStringList names;
    obj.GetConditionNames(QStringLiteral("Click"), names);
    EXPECT_EQ(names, QStringList{QStringLiteral("Do Always")});
}

TEST(Events, EventMapOperations)
{
    RecordingMessageService messages;
    CDrawRect obj(1);
    const QString click = QStringLiteral("Click");
    obj.AddEvent(click);
    obj.AddEvent(click);
    QStringList names;
    obj.GetConditionNames(click, names);
    EXPECT_EQ(names, QStringList{QStringLiteral("Do Always")});
    EXPECT_FALSE(obj.EventHasActions(click));
    EXPECT_EQ(written(obj), QStringList{QStringLiteral("0")}) << "an event without actions is not stored";

    obj.AddCondition(click, QStringLiteral("a == 1"), false);
    obj.AddCondition(click, QStringLiteral("b"), true, nullptr);
    const QString given = QStringLiteral("{given}");
    obj.AddCondition(click, QStringLiteral("c"), true, &given);
    CCondition* a = obj.FindEvents(click)->m_conditions.Find(QStringLiteral("a == 1"));
    ASSERT_TRUE(a);
    // Without a given compiled text AddCondition compiles the condition itself: the operator comes
    // first, then the right side 1, then the left side a as a string of one character. A given
    // text, as for c, is kept as it is.
    EXPECT_EQ(a->m_strCompiled, QStringLiteral("{=I1 S1 a }"));
    EXPECT_FALSE(a->m_bEnabled);
    EXPECT_EQ(obj.FindEvents(click)->m_conditions.Find(QStringLiteral("c"))->m_strCompiled, given);

    obj.SetConditionText(click, QStringLiteral("b"), QStringLiteral("\"unclosed"));
    CCondition* renamed = obj.FindEvents(click)->m_conditions.Find(QStringLiteral("\"unclosed"));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->m_strCompiled, QStringLiteral("\"unclosed")) << "a failing text is its own compiled form";

    // The false selects the Else branch, and a single action there is enough for the event to
    // count as having actions.
    obj.AddAction(click, QStringLiteral("c"), false, QStringLiteral("T;F;F;1;B.Left=2"), QStringLiteral("T;B.Left={I2 }"), kClsid);
    EXPECT_TRUE(obj.EventHasActions(click));
    auto* list = new CToDoList;
    list->AddAction(QStringLiteral("B"), QStringLiteral("Top"), QStringLiteral("4"), kClsid);
    // SetActionList takes ownership and stores the pointer itself, as the next comparison shows,
    // so the test must not delete the list.
    obj.SetActionList(click, QStringLiteral("a == 1"), true, list);
    EXPECT_EQ(obj.GetBranchActions(click, QStringLiteral("a == 1"), true), list);
    obj.SetActionList(click, QStringLiteral("missing"), true, new CToDoList); // taken and dropped

    // At this point the event holds Do Always, a == 1, the renamed condition and c. The given
    // names set the new order, unknown ones are skipped, and conditions not named are removed.
    obj.ReorderConditions(click, {QStringLiteral("c"), QStringLiteral("nothing"), QStringLiteral("a == 1")});
    names.clear();
    obj.GetConditionNames(click, names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("c"), QStringLiteral("a == 1")}));
    obj.RemoveCondition(click, QStringLiteral("c"));
    obj.RemoveCondition(QStringLiteral("Nope"), QStringLiteral("a == 1"));
    names.clear();
    obj.GetConditionNames(click, names);
    EXPECT_EQ(names, QStringList{QStringLiteral("a == 1")});

    // Unlike AddEvent, SetEventEnabled creates a missing event without a Do Always condition, so
    // AddDefaultAction below has nowhere to put its action.
    obj.SetEventEnabled(QStringLiteral("Change"), false);
    ASSERT_TRUE(obj.FindEvents(QStringLiteral("Change")));
    EXPECT_TRUE(obj.FindEvents(QStringLiteral("Change"))->m_conditions.isEmpty());
    obj.AddDefaultAction(QStringLiteral("Change"), QStringLiteral("B"), QStringLiteral("Left"), QStringLiteral("1"), kClsid);
    EXPECT_FALSE(obj.EventHasActions(QStringLiteral("Change"))) << "no Do Always condition to take it";

    // Reading again (a page reloaded in place) replaces the events instead of doubling them.
    obj.ReadToDoList({});
    // An empty list leaves the events alone, while a list with just 0 clears them.
    EXPECT_TRUE(obj.FindEvents(click));
    obj.ReadToDoList(bigList());
    obj.ReadToDoList(bigList());
    EXPECT_EQ(written(obj), bigList());
    obj.ReadToDoList({QStringLiteral("0")});
    EXPECT_TRUE(obj.events().empty());
}

TEST(Events, ReorderingKeepsConditionsThatShareAText)
{
    CDrawRect obj(1);
    const QString e = QStringLiteral("Click");
    obj.SetEventEnabled(e, true);
    for (const char* text : {"x", "y", "x"})
        obj.AddCondition(e, QString::fromLatin1(text), true);
    // Each name must take a different condition. Looking up by text alone would find the first x
    // both times, so one condition would be used twice and the other lost.
    obj.ReorderConditions(e, {QStringLiteral("y"), QStringLiteral("x"), QStringLiteral("x")});
    QStringList names;
    obj.GetConditionNames(e, names);
    EXPECT_EQ(names, (QStringList{QStringLiteral("y"), QStringLiteral("x"), QStringLiteral("x")}));
}

// --- actions ---

TEST(ToDoItems, ActionsBuiltFromTheirParts)
{
    RecordingMessageService messages;
    CToDoList list;
    list.AddAction(QStringLiteral("Button1"), QStringLiteral("SlideTo(x,y)"), QStringLiteral("10,20"), kClsid);
    list.AddAction(QStringLiteral("Text1"), QStringLiteral("Text"), QStringLiteral("hello"), kClsid);
    ASSERT_EQ(list.size(), 2);
    const CToDoItem& method = *list[0];
    EXPECT_TRUE(method.m_bMethod && method.m_bEnabled && !method.m_bVariable);
    EXPECT_EQ(method.m_nImage, -9);
    EXPECT_EQ(method.GetDisplayText(), QStringLiteral("T;Button1.SlideTo({I10 },{I20 })"));
    EXPECT_EQ(list[1]->m_strValue, QStringLiteral("\"hello\"")) << "bare words are quoted";
    EXPECT_EQ(list[1]->GetStoredText(), QStringLiteral("T;F;F;-9;Text1.Text=\"hello\""));
    EXPECT_EQ(list[1]->GetDisplayText(), QStringLiteral("T;Text1.Text={S5 hello }"));

    // Object and member come from the part before the first equals sign, so the value keeps its
    // own dot and equals sign: a.b=c. A compiled part without braces is not accepted, and the
    // compiled value stays empty.
    list.AddStored(QStringLiteral("T;T;F;-9;Counter.Assign=a.b=c"), QStringLiteral("T;Counter=no braces"), QString());
    EXPECT_TRUE(list[2]->m_bVariable);
    EXPECT_EQ(list[2]->m_strMember, QStringLiteral("Assign"));
    EXPECT_EQ(list[2]->m_strValue, QStringLiteral("a.b=c"));
    EXPECT_TRUE(list[2]->m_strCompiled.isEmpty());

    QStringList lines;
    list[1]->m_bEnabled = false;
    CAppletDataWriter writer;
    // The disabled Text1 action is skipped, and the empty compiled value still gives a line, which
    // ends at the equals sign.
    list.Write(lines, &writer);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("    Button1.SlideTo({I10 },{I20 })\n"), QStringLiteral("    Counter=\n")}));
}

TEST(ToDoItems, CopiesCompareEqualUntilAFieldDiffers)
{
    RecordingMessageService messages;
    CToDoList list;
    list.AddAction(QStringLiteral("B"), QStringLiteral("Left"), QStringLiteral("1"), kClsid);
    list.AddAction(QStringLiteral("B"), QStringLiteral("Top"), QStringLiteral("2"), kClsid);
    const CToDoList copy(list);
    EXPECT_TRUE(copy.Equals(list));
    EXPECT_NE(copy[0], list[0]);
    // Each change touches one field, so a field that Equals forgot would make one of the loop's
    // checks fail. Turning B into b also shows that object names are compared with case.
    const std::function<void(CToDoItem&)> changes[] = {
        [](CToDoItem& i) { i.m_bEnabled = false; },          [](CToDoItem& i) { i.m_bVariable = true; },
        [](CToDoItem& i) { i.m_bMethod = true; },            [](CToDoItem& i) { i.m_nImage = 4; },
        [](CToDoItem& i) { i.m_strObject = "b"; },           [](CToDoItem& i) { i.m_strMember += "x"; },
        [](CToDoItem& i) { i.m_strValue += "x"; },           [](CToDoItem& i) { i.m_strCompiled += "x"; },
        [](CToDoItem& i) { i.m_strClassId.clear(); },
    };
    for (const auto& change : changes) {
        CToDoList other(list);
        change(*other[1]);
        EXPECT_FALSE(other.Equals(list));
    }
    CToDoList shorter;
    shorter.CopyFrom(list);
    delete shorter.takeLast();
    EXPECT_FALSE(shorter.Equals(list));
}

TEST(ToDoItems, RenamingAndDeletingLeaveQuotedTextAlone)
{
    RecordingMessageService messages;
    // The four actions cover the object name in another case, a reference beside a quoted copy of
    // the name, a quoted name alone, and the longer name Button10.
    auto makeList = [](CToDoList& list) {
        list.AddStored(QStringLiteral("T;F;F;1;button1.Left=10"), QString(), kClsid);
        list.AddStored(QStringLiteral("T;F;F;1;Text1.Text=Button1.Text & \"Button1\""), QString(), kClsid);
        list.AddStored(QStringLiteral("T;F;F;1;Text1.Text=\"Button1 was here\""), QString(), kClsid);
        list.AddStored(QStringLiteral("T;F;F;1;Text1.Text=Button10.Text"), QString(), kClsid);
    };
    CToDoList list;
    makeList(list);
    EXPECT_TRUE(list.References(QStringLiteral("Button1")));
    EXPECT_TRUE(list.ReplaceName(true, QStringLiteral("Button1"), QStringLiteral("Go")));
    EXPECT_EQ(list[0]->m_strObject, QStringLiteral("Go"));
    EXPECT_EQ(list[1]->m_strValue, QStringLiteral("Go.Text & \"Button1\""));
    // The compiled value follows the rename, with the quoted Button1 as a string and Go.Text as a
    // reference, both seven characters long.
    EXPECT_EQ(list[1]->m_strCompiled, QStringLiteral("{CS7 Button1 V7 Go.Text }"));
    EXPECT_EQ(list[2]->m_strValue, QStringLiteral("\"Button1 was here\""));
    EXPECT_EQ(list[3]->m_strValue, QStringLiteral("Button10.Text"));
    EXPECT_FALSE(list.References(QStringLiteral("Button1")));
    EXPECT_FALSE(list.ReplaceName(true, QStringLiteral("Button1"), QStringLiteral("Go")));

    CToDoList doomed;
    makeList(doomed);
    // Deleting removes whole actions: the one acting on Button1 and the one whose value refers to
    // it. Quoted text and Button10 don't count as uses, so two remain.
    EXPECT_TRUE(doomed.ReplaceName(false, QStringLiteral("Button1"), DeleteMarker()));
    ASSERT_EQ(doomed.size(), 2);
    EXPECT_EQ(doomed[0]->m_strValue, QStringLiteral("\"Button1 was here\""));
    EXPECT_EQ(doomed[1]->m_strValue, QStringLiteral("Button10.Text"));
}

TEST(ToDoItems, ContentFilesGoThroughTheInstalledCopier)
{
    RecordingMessageService messages;
    QStringList asked;
    // The copier is static state that outlives this test and captures asked by reference, so it
    // has to be removed again before the test ends.
    CToDoItem::SetContentFileCopier([&](const QString& file, const QString& classId, const QString& source, QString* newName) {
        asked << file + QLatin1Char('|') + classId + QLatin1Char('|') + source;
        *newName = QStringLiteral("a1.gif");
        return true;
    });
    CDrawRect obj(1);
    obj.AddEvent(QStringLiteral("Click"));
    obj.AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Pic"), QStringLiteral("FileName"), QStringLiteral("\"a.gif\""), kClsid);
    obj.AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Pic"), QStringLiteral("Left"), QStringLiteral("1"), kClsid);
    EXPECT_TRUE(obj.CopyActionContentFiles(QStringLiteral("/old/p.plv")));
    // The copier is asked once, for the FileName action and not for Left, and gets the value with
    // its quotes. It answers with a bare name, which is quoted again when stored in the action.
    EXPECT_EQ(asked, QStringList{QStringLiteral("\"a.gif\"|") + kClsid + QStringLiteral("|/old/p.plv")});
    // The action names the copy, which took another name beside a different file.
    const CToDoList* list = obj.GetActionList(QStringLiteral("Click"), EventStrings::DoAlways(), true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->first()->m_strValue, QStringLiteral("\"a1.gif\""));
    EXPECT_EQ(list->at(1)->m_strValue, QStringLiteral("1"));
    CToDoItem::SetContentFileCopier({});
    EXPECT_FALSE(obj.CopyActionContentFiles(QStringLiteral("/old/p.plv")));
}

} // namespace

TEST(Events, FileNameActionsNameTheirContentFiles)
{
    // These actions have two lines each and no class id. Just the FileName value is returned, as
    // written with its backslash and without quotes, and no drawing object has to be built.
    const QStringList lines{QStringLiteral("1"), QStringLiteral("1;T;Click"), QStringLiteral("2;0;T;Do Always"),
                            QStringLiteral("{S9 Do Always }"), QStringLiteral("T;F;F;2;Picture1.FileName=images\\logo.gif"),
                            QStringLiteral("T;Picture1.FileName={S15 images\\logo.gif }"),
                            QStringLiteral("T;F;F;2;Picture1.Left=3"), QStringLiteral("T;Picture1.Left={I3 }")};
    PageCommandHooks plain;
    EXPECT_EQ(plain.toDoContentFiles(lines), QStringList{QStringLiteral("images\\logo.gif")});
    EXPECT_TRUE(plain.toDoContentFiles({}).isEmpty());
}
