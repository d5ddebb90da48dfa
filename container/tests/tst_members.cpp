/*
 * Checks how a page object presents its members to the editor: the built-in events, methods and
 * properties, joined by those of the control it holds. The global environment registers the
 * control kinds before the first test runs, and the fixture gives every test a fresh object
 * manager and document. A test then fills a PageObject, usually through withControl, and follows
 * names and ids through listing, lookup, description and setting. Member ids, list order and
 * displayed text are compared literally, so a change to the built-in tables shows up here.
 */
#include "Fixtures.h"

#include "container/CScriptObjControl.h"
#include "container/KesContainerDoc.h"
#include "container/KesControlItem.h"
#include "container/KesObjectManager.h"
#include "controls/BuiltinClassIds.h"
#include "platform/com/FontObject.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A control kind made for these tests: a property with member id 0 and one
// whose named values have the numbers 1, 2 and 3.
const ControlKind* fixtureKind()
{
    // Built once, on the first call. The environment registers the pointer returned here and the
    // tests read class ids through the same one, so both see the same kind.
    static const ControlKind kind = [] {
        ControlKind k;
        k.typeName = QStringLiteral("Fixture");
        k.clsids = {Guid::fromString(QStringLiteral("{0F1E2D3C-7777-0000-0000-000000000001}"))};
        k.typeLibId = Guid::fromString(QStringLiteral("{0F1E2D3C-7777-0000-0000-000000000002}"));
        k.progId = QStringLiteral("Test.Fixture.1");
        k.displayName = QStringLiteral("Fixture Control");
        k.bitmapId = 900;
        k.defaultSize = QSize(50, 20);
        ControlPropertyDef value{QStringLiteral("Value"), 0, VT_I4, QStringLiteral("0")};
        // The default text "2" makes a fresh control hold 2, which the tests expect to be shown as
        // "Two".
        ControlPropertyDef mode{QStringLiteral("Mode"), 1, VT_I4, QStringLiteral("2"), 5,
                                 {{QStringLiteral("One"), 1}, {QStringLiteral("Two"), 2}, {QStringLiteral("Three"), 3}}};
        // -513 and -512 are the standard COM member ids for ForeColor and Font, so these two also
        // cover negative ids.
        ControlPropertyDef fore{QStringLiteral("ForeColor"), -513, VT_UI4, QStringLiteral("0"), 2};
        // The default text stays empty because setDefaults builds a font object for VT_DISPATCH
        // properties and does not read the text.
        ControlPropertyDef font{QStringLiteral("Font"), -512, VT_DISPATCH, QString(), 3};
        ControlPropertyDef caption{QStringLiteral("Caption"), 2, VT_BSTR, QStringLiteral("x")};
        k.properties = {value, mode, fore, font, caption};
        // The stored ids run in list order: Value gets 260, Mode 261, and so on to Caption with
        // 264. They must differ, since saveState writes each value under its stored id.
        quint32 stored = 260;
        for (auto& p : k.properties)
            p.storedId = stored++;
        // One method without parameters and one with a single parameter; the helper kind reported
        // for a method differs between the two.
        k.methods = {ControlMemberDef{QStringLiteral("Run"), 0x100, {}, 0},
                     ControlMemberDef{QStringLiteral("Go"), 0x101, {{QStringLiteral("Where"), VT_BSTR}}, 0}};
        k.events = {ControlMemberDef{QStringLiteral("Fired"), 0x200, {}, 0}};
        return k;
    }();
    return &kind;
}

// Registers the built-in kinds first and the fixture kind after them. If the first step fails, the
// assertion leaves SetUp and the fixture kind is not registered.
class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(registerBuiltinControls());
        registerFixtureKind(fixtureKind());
    }
};
// The initializer matters for its side effect: it runs before main, and GoogleTest takes ownership
// of the object, so nothing here deletes it.
const auto* const env = ::testing::AddGlobalTestEnvironment(new Environment);

// The smallest concrete page object: it hands out the control item a test gave it, or null when
// there is none, and stands in for the project's check of family names.
class PageObject : public CScriptObjControl
{
public:
    std::unique_ptr<KesControlItem> item;
    KesControlItem* GetControlItem() const override { return item.get(); }
    // The name is both input and output: an accepted name comes back trimmed, and that trimmed
    // form is what the object stores.
    bool CheckFamilyName(QString& name) override
    {
        if (name == QStringLiteral("Taken"))
            return false;
        name = name.trimmed();
        return true;
    }
};

class Members : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The provider captures this fixture, so it must not outlive it; TearDown removes it
        // before the manager is destroyed.
        SetProjectObjectManagerProvider([this] { return &manager; });
        ASSERT_TRUE(doc.OnNewDocument());
    }
    void TearDown() override { SetProjectObjectManagerProvider(nullptr); }

    // An object with a control of the class, the class listed in the project.
    void withControl(PageObject& obj, const QString& clsid)
    {
        // The record is added once per class. A second control of the same class finds the
        // existing record, which the last test in this file depends on.
        if (!manager.FindClass(clsid)) {
            auto r = std::make_unique<KesControlClass>();
            r->m_strClsid = clsid;
            manager.m_classes.Append(std::move(r));
        }
        obj.item = std::make_unique<KesControlItem>(&doc, nullptr);
        // The size is that of the fixture kind's default, 50 by 20, and is passed for the built-in
        // classes as well.
        QRect rect(0, 0, 50, 20);
        ASSERT_TRUE(obj.item->CreateControl(Guid::fromString(clsid), rect));
    }

    // Declared before the document and therefore destroyed after it. Page objects local to a test
    // are gone before either.
    KesObjectManager manager;
    KesContainerDoc doc;
};

} // namespace

// Whole lists are compared, so order counts as well as content. The same list variable is passed
// to each call, which must therefore replace the earlier names rather than add to them.
TEST_F(Members, BuiltinNamesAndIds)
{
    PageObject obj;
    QStringList names;
    obj.ListPropertyNames(names);
    EXPECT_EQ(names, (QStringList{"Enabled", "Name", "FamilyName", "X", "Y", "Width", "Height", "HowToHide", "HowToShow", "Visible"}));
    obj.ListEventNames(names);
    EXPECT_EQ(names, (QStringList{"Create", "Hide", "Show", "SlideToComplete"}));
    obj.ListMethodNames(names);
    EXPECT_EQ(names, (QStringList{"MoveAndSize", "SlideTo"}));

    struct Lookup { const char* name; int id; };
    int id = 0;
    // Event ids count up from 0x1000 in list order: Show is the third name, hence 0x1002. The
    // mixed spellings show that case is ignored.
    for (const Lookup& l : {Lookup{"show", 0x1002}, Lookup{"Create", 0x1000}, Lookup{"SLIDETOCOMPLETE", 0x1003}}) {
        ASSERT_TRUE(obj.LookupEvent(QString::fromLatin1(l.name), id)) << l.name;
        EXPECT_EQ(id, l.id);
    }
    // A method name may carry its "()" as it would in a script. SlideTo is the second method, so
    // its id is 0x2000 + 1.
    ASSERT_TRUE(obj.LookupMethod(QStringLiteral("SlideTo()"), id));
    EXPECT_EQ(id, 0x2001);
    // Visible is the tenth property, at index 9, which gives 0x3009.
    ASSERT_TRUE(obj.LookupProperty(QStringLiteral("visible"), id));
    EXPECT_EQ(id, 0x3009);
    EXPECT_FALSE(obj.LookupProperty(QStringLiteral("Colour"), id));

    CPropInfo info;
    ASSERT_TRUE(obj.GetMethodInfoByName(QStringLiteral("MoveAndSize()"), info));
    EXPECT_EQ(info.m_id, 0x2000);
    EXPECT_EQ(info.m_helperKind, 11);
    EXPECT_EQ(info.m_usage, 16);
}

// For a control without a run-time presence the lists leave out members about place and
// visibility, such as Hide and MoveAndSize. Lookup still searches the full table, so Width keeps
// id 0x3005.
TEST_F(Members, InvisibleClassesOfferFewerMembersButEveryNameIsFound)
{
    PageObject timer;
    withControl(timer, QString::fromLatin1(BuiltinClassIds::Timer));
    QStringList names;
    timer.ListEventNames(names);
    EXPECT_EQ(names, (QStringList{"Create", "Timer"}));
    timer.ListMethodNames(names);
    EXPECT_EQ(names, (QStringList{"Start", "Stop"}));
    timer.ListPropertyNames(names);
    // Just the first four are compared, because more of the timer's own properties may follow
    // Interval.
    EXPECT_EQ(names.mid(0, 4), (QStringList{"Enabled", "Name", "FamilyName", "Interval"}));
    int id = 0;
    ASSERT_TRUE(timer.LookupProperty(QStringLiteral("Width"), id));
    EXPECT_EQ(id, 0x3005);
}

// One row of the table: the property and text to set, the expected answer, and the rectangle and
// enabled state afterwards. Both states are checked in every row, so an unwanted side effect fails
// too.
struct SetCase {
    const char* property;
    const char* text;
    bool answer;
    PageRect rect;
    bool enabled;
};
class SetBuiltin : public ::testing::TestWithParam<SetCase> {};

TEST_P(SetBuiltin, ChangesTheStandardState)
{
    PageObject obj;
    // The rectangle holds edges, not a size: this one is 100 wide and 50 high.
    obj.m_rect = {10, 20, 110, 70};
    CPropInfo info;
    ASSERT_TRUE(obj.GetPropertyInfoByName(QString::fromLatin1(GetParam().property), info));
    EXPECT_EQ(obj.SetProperty(info, QString::fromLatin1(GetParam().text)), GetParam().answer);
    EXPECT_TRUE(obj.m_rect == GetParam().rect) << obj.m_rect.left << "," << obj.m_rect.top << "," << obj.m_rect.right << "," << obj.m_rect.bottom;
    EXPECT_EQ(obj.m_bEnabled, GetParam().enabled);
}

// Setting X or Y moves the object and keeps its size: X = 50 turns 10..110 into 50..150. Setting
// Width or Height moves the right or bottom edge: 10 + 30 = 40. "7px" counts as 7, so the bottom
// becomes 20 + 7 = 27. "yes" leaves the object enabled, while "FALSE" disables it whatever the
// case.
INSTANTIATE_TEST_SUITE_P(Table, SetBuiltin,
                         ::testing::Values(SetCase{"X", "50", true, {50, 20, 150, 70}, true},
                                           SetCase{"Y", "-5", true, {10, -5, 110, 45}, true},
                                           SetCase{"Width", "30", true, {10, 20, 40, 70}, true},
                                           SetCase{"Height", "7px", true, {10, 20, 110, 27}, true},
                                           SetCase{"Enabled", "yes", true, {10, 20, 110, 70}, true},
                                           SetCase{"enabled", "FALSE", true, {10, 20, 110, 70}, false}));

TEST_F(Members, BuiltinDescriptionsAndFamilyNames)
{
    PageObject obj;
    obj.m_rect = {10, 20, 110, 70};
    obj.m_strName = QStringLiteral("Button1");
    CPropInfoArray infos;
    // With no control the result is the ten built-in properties, in the order of
    // ListPropertyNames; index 0 is Enabled, 1 Name, 5 Width and 7 HowToHide.
    ASSERT_EQ(obj.ListPropertyInfos(infos), 10);
    EXPECT_EQ(infos[0]->m_strValue, QStringLiteral("True"));
    EXPECT_EQ(infos[0]->m_valueNames, (QStringList{"True", "False"}));
    EXPECT_EQ(infos[1]->m_strValue, QStringLiteral("Button1"));
    EXPECT_EQ(infos[1]->m_usage, 1);
    // The width is worked out from the edges: 110 - 10 = 100.
    EXPECT_EQ(infos[5]->m_strValue, QStringLiteral("100"));
    EXPECT_EQ(infos[5]->m_helperKind, 7);
    EXPECT_EQ(infos[5]->m_usage, 16);
    EXPECT_EQ(infos[7]->m_helperKind, 11);

    CPropInfo family;
    ASSERT_TRUE(obj.GetPropertyInfoByName(QStringLiteral("FamilyName"), family));
    EXPECT_TRUE(obj.SetProperty(family, QStringLiteral(" Cars ")));
    EXPECT_EQ(obj.m_strFamilyName, QStringLiteral("Cars"));
    // A refused name must leave the earlier family name in place, as the next line confirms.
    EXPECT_FALSE(obj.SetProperty(family, QStringLiteral("Taken")));
    EXPECT_EQ(obj.m_strFamilyName, QStringLiteral("Cars"));
}

TEST_F(Members, ControlMembersAreDescribedReadAndSet)
{
    PageObject obj;
    withControl(obj, fixtureKind()->clsids.first().toString());
    QStringList names;
    obj.ListEventNames(names);
    EXPECT_EQ(names.last(), QStringLiteral("Fired"));
    obj.ListMethodNames(names);
    // The control's methods come after the built-in ones, in the order the kind lists them.
    EXPECT_EQ(names, (QStringList{"MoveAndSize", "SlideTo", "Run", "Go"}));

    // The member with id 0 is not among the descriptions, but found by name.
    CPropInfoArray infos;
    obj.ListPropertyInfos(infos);
    QStringList described;
    for (const CPropInfo* i : infos)
        described << i->m_strName;
    // The first ten entries are the built-in properties, so the control's own start at index 10.
    EXPECT_EQ(described.mid(10), (QStringList{"Mode", "ForeColor", "Font", "Caption"}));
    CPropInfo value;
    EXPECT_TRUE(obj.GetPropertyInfoByName(QStringLiteral("value"), value));
    EXPECT_EQ(value.m_id, 0);

    // A number with a named value shows the name; the names and their numbers come along.
    CPropInfo mode;
    // Here the lookup is by the control's member id, not by position; id 1 is Mode.
    ASSERT_TRUE(obj.GetPropertyInfo(1, mode));
    EXPECT_EQ(mode.m_strValue, QStringLiteral("Two"));
    EXPECT_EQ(mode.m_valueNames, (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(mode.m_valueIds, (QList<quint32>{1, 2, 3}));
    EXPECT_EQ(mode.m_helperKind, 0); // only the colour and font kinds come from the type information
    EXPECT_EQ(mode.m_usage, 17);

    CPropInfo fore;
    ASSERT_TRUE(obj.GetPropertyInfoByName(QStringLiteral("ForeColor"), fore));
    EXPECT_EQ(fore.m_helperKind, 2);
    ASSERT_TRUE(obj.SetProperty(fore, QStringLiteral("255")));
    ASSERT_TRUE(obj.GetPropertyInfo(-513, fore));
    EXPECT_EQ(fore.m_strValue, QStringLiteral("255"));
    // Text the type does not take gives the zero value rather than a refusal.
    ASSERT_TRUE(obj.SetProperty(fore, QStringLiteral("red")));
    ASSERT_TRUE(obj.GetPropertyInfo(-513, fore));
    EXPECT_EQ(fore.m_strValue, QStringLiteral("0"));

    CPropInfo font;
    ASSERT_TRUE(obj.GetPropertyInfoByName(QStringLiteral("Font"), font));
    EXPECT_EQ(font.m_helperKind, 3);
    // The font's size of 100000 is shown as 10, since sizes are kept in ten-thousandths of a
    // point.
    EXPECT_EQ(font.m_strValue, QStringLiteral("Arial, 10"));
    ASSERT_TRUE(obj.SetProperty(font, QStringLiteral("Courier New, 9, bold")));
    ASSERT_TRUE(obj.GetPropertyInfoByName(QStringLiteral("Font"), font));
    EXPECT_EQ(font.m_strValue, QStringLiteral("Courier New, 9, bold"));
    // Unlike numbers, font text that cannot be read is refused.
    EXPECT_FALSE(obj.SetProperty(font, QStringLiteral("not a font")));

    CPropInfo method;
    // Go takes a parameter and reports helper kind 8; Run takes none and reports -1.
    ASSERT_TRUE(obj.GetMethodInfoByName(QStringLiteral("go()"), method));
    EXPECT_EQ(method.m_helperKind, 8);
    ASSERT_TRUE(obj.GetMethodInfo(0x100, method));
    EXPECT_EQ(method.m_strName, QStringLiteral("Run"));
    EXPECT_EQ(method.m_helperKind, -1);

    // Without a control only the built-in members remain.
    obj.item.reset();
    obj.ListPropertyNames(names);
    EXPECT_EQ(names.size(), 10);
    EXPECT_FALSE(obj.GetPropertyInfoByName(QStringLiteral("Mode"), mode));
}

TEST_F(Members, TypeInformationIsReadOncePerClass)
{
    PageObject a, b;
    withControl(a, QString::fromLatin1(BuiltinClassIds::Graphic));
    // The record pointer is kept across the second withControl call, which adds no class and so
    // does not disturb the list.
    KesControlClass* record = manager.FindClass(QString::fromLatin1(BuiltinClassIds::Graphic));
    // Creating the first control has filled the record. Reading the type information again would
    // add the same members twice and change this count.
    const int properties = record->m_properties.size();
    EXPECT_GT(properties, 0);
    EXPECT_TRUE(record->m_visibleAtRunTime);
    withControl(b, QString::fromLatin1(BuiltinClassIds::Graphic));
    EXPECT_EQ(record->m_properties.size(), properties);
    EXPECT_EQ(record->m_events.size(), ControlKinds::findByTypeName(QStringLiteral("Graphic"))->events.size());
    // The predefined values of a true-or-false property come from the control.
    bool seen = false;
    for (const KesPropertyMember& m : record->m_properties) {
        if (m.name == QStringLiteral("DragDropTarget")) {
            seen = true;
            EXPECT_TRUE(m.hasPredefinedValues && m.predefinedValues.size() == 2 && m.predefinedValues[0].text == QStringLiteral("True"));
        }
    }
    EXPECT_TRUE(seen);
}
