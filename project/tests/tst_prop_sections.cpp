/*
 * Tests the property sets for the application, windows, pages, the project, objects and shapes. A
 * table of expected property IDs, types and names feeds three parameterised tests, which cover a
 * newly made set, its serialised bytes against a golden file, and a read from storage that holds a
 * foreign section. The standalone tests carry values through compound-file bytes and check
 * fallbacks, out-parameters, failed reads and page thumbnails; the last one hands a written file
 * to Python's olefile. Each test builds its own sets and storages, so the state kept on disk is
 * the golden files and one scratch file.
 */
#include "platform/storage/CompoundFile.h"
#include "platform/storage/Storage.h"
#include "project/CApplicationPropSet.h"
#include "project/CObjectPropSet.h"
#include "project/CPagePropSet.h"
#include "project/CProjectPropSet.h"
#include "project/CShapePropSet.h"
#include "project/CWindowPropSet.h"
#include "project/SectionIds.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <functional>
#include <memory>

using namespace PropVt;

namespace {

// One row of a section's expected layout. The setup test compares the row's position as well as
// its contents, so a property that moves within the section fails just like a missing one.
struct Expected {
    quint32 pid;
    quint32 type;
    const char* name; // null: no dictionary entry
};

// One parameter of the Section tests. The kind string serves both as the test name suffix and as
// the golden file's base name, so it must be unique and hold just letters, digits or underscores.
// A factory is stored instead of a set, so constructors run inside the tests and each call gives a
// fresh, unshared set.
struct SectionKind {
    const char* kind;
    Guid formatId;
    std::function<std::unique_ptr<CPropSet>()> make;
    QList<Expected> properties; // in stored order
};

// A vector's type code is the vector flag combined with the element type, so it does not compare
// equal to the plain element type.
constexpr quint32 VEC_UI4 = VT_VECTOR | VT_UI4;
constexpr quint32 VEC_LPSTR = VT_VECTOR | VT_LPSTR;

// The properties that application, window and page sets begin with. Rows follow stored order, not
// numeric order: 258 comes before 256. PID 1 is the code page, which has no dictionary name.
const QList<Expected> kItemBase = {
    {1, VT_I2, nullptr},
    {2, VT_UI4, "Version"},
    {3, VT_LPSTR, "Name"},
    {258, VT_UI4, "User Data"},
    {256, VEC_LPSTR, "ToDo List"},
    {257, VEC_UI4, "Child Object ID's"},
};

// Returns a new list with the base rows first, so section-specific rows are expected after them;
// kItemBase itself is unchanged.
QList<Expected> itemBasePlus(const QList<Expected>& more)
{
    return kItemBase + more;
}

// Window and page sizes default to the screen; tests pin them so that bytes do not depend on it.
std::unique_ptr<CPropSet> pinned(std::unique_ptr<CPropSet> set)
{
    // The cast gives null for other kinds, which pass through untouched. The setup test runs on
    // the pinned set too, so overwriting a size must leave the property at its original place in
    // the section.
    if (auto* w = dynamic_cast<CWindowPropSet*>(set.get())) {
        w->SetWindowWidth(800);
        w->SetWindowHeight(600);
    }
    if (auto* p = dynamic_cast<CPagePropSet*>(set.get())) {
        p->SetWidth(800);
        p->SetHeight(600);
    }
    // Returning the by-value parameter moves it, so ownership passes on to the caller.
    return set;
}

const QList<SectionKind>& kinds()
{
    static const QList<SectionKind> list = {
        {"application", SectionIds::kApplication, [] { return std::make_unique<CApplicationPropSet>(); }, kItemBase},
        {"window", SectionIds::kWindow, [] { return pinned(std::make_unique<CWindowPropSet>()); },
         itemBasePlus({{512, VT_UI4, "Window Height"},
                       {513, VT_LPSTR, "Window icon filename"},
                       {514, VT_UI4, "Window style"},
                       {515, VT_LPSTR, "Window title"},
                       {516, VT_UI4, "Window Width"},
                       {517, VT_UI4, "Window X coord"},
                       {518, VT_UI4, "Window Y coord"},
                       {519, VT_I4, "Folder type"},
                       {520, VT_UI4, "Client Width"},
                       {521, VT_UI4, "Client Height"}})},
        {"page", SectionIds::kPage, [] { return pinned(std::make_unique<CPagePropSet>()); },
         itemBasePlus({{512, VEC_LPSTR, "Page array of object names"},
                       {514, VT_UI4, "BackgroundColor"},
                       {515, VT_UI4, "Drawstyle"},
                       {517, VT_LPSTR, "FileName"},
                       {518, VT_UI4, "PreserveState"},
                       {519, VT_BLOB, "Page thumbnail filename"},
                       {520, VT_UI4, "Background ID"},
                       {521, VT_UI4, "Background"},
                       {522, VT_UI4, "Width"},
                       {523, VT_UI4, "Height"},
                       {524, VT_UI4, "Enabled"},
                       {525, VT_UI4, "DragDropTarget"},
                       {526, VT_UI4, "CursorName"},
                       {527, VEC_LPSTR, "Notes Array"}})},
        {"project", SectionIds::kProject, [] { return std::make_unique<CProjectPropSet>(); },
         {{1, VT_I2, nullptr},
          {2, VT_UI4, "Version"},
          {3, VT_LPSTR, "Name"},
          {256, VT_UI4, "Next ID"},
          {257, VT_UI4, nullptr},
          {258, VT_UI4, nullptr},
          {259, VT_LPSTR, nullptr},
          {264, VEC_LPSTR, "Global Variables"}}},
        {"object", SectionIds::kObject, [] { return std::make_unique<CObjectPropSet>(); },
         {{1, VT_I2, nullptr},
          {2, VT_UI4, "Version"},
          {3, VT_LPSTR, "Name"},
          {256, VEC_LPSTR, "ToDo List"},
          {257, VT_UI4, "Enabled"},
          {259, VT_LPSTR, "HowToShow"},
          {260, VT_LPSTR, "HowToHide"},
          {261, VT_UI4, "Height"},
          {262, VT_UI4, "Width"},
          {263, VT_UI4, "X"},
          {264, VT_UI4, "Y"},
          {265, VT_UI4, "Visible"},
          {266, VT_LPSTR, "Guid"},
          {267, VT_LPSTR, "FamilyName"},
          {268, VEC_LPSTR, "Notes Array"}}},
        {"shape", SectionIds::kShape, [] { return std::make_unique<CShapePropSet>(); },
         {{1, VT_I2, nullptr},
          {2, VT_UI4, "Version"},
          {3, VT_LPSTR, "Name"},
          {256, VEC_UI4, "Extent"},
          {257, VT_UI4, "Shape"},
          {258, VEC_UI4, "Roundness"},
          {259, VEC_LPSTR, "PointArray"},
          {260, VT_UI4, "Shown"},
          {261, VT_UI4, "Expanded"}}},
    };
    return list;
}

// With six kinds in the table and three TEST_P bodies, this fixture yields 18 test cases.
class Section : public ::testing::TestWithParam<SectionKind> {};

// For example, "page" gives project/tests/golden/page.hex under the source directory.
QString goldenPath(const char* kind)
{
    return TestEnv::sourceDir() + QStringLiteral("/project/tests/golden/%1.hex").arg(QLatin1String(kind));
}

} // namespace

// Checks a set straight from its constructor, before anything is written or read.
TEST_P(Section, IsSetUpWithItsFormatIdPropertiesTypesAndNames)
{
    const SectionKind& k = GetParam();
    std::unique_ptr<CPropSet> set = k.make();
    EXPECT_EQ(set->GetClassID(), k.formatId);
    EXPECT_EQ(set->GetFormatVersion(), 0);
    // An ASSERT, because the section pointer fetched next is dereferenced without a check of its
    // own.
    ASSERT_EQ(set->GetCount(), 1);
    const KesPropertySection* s = set->GetPropertySection();
    EXPECT_EQ(s->GetFormatID(), k.formatId);
    // 65001 is UTF-8. It does not fit a signed 16-bit value, and the property's type is VT_I2: the
    // same bits read as signed are -535, so the getter has to return the unsigned reading.
    EXPECT_EQ(s->GetCodePage(), 65001);
    // Qt treats null and empty strings as equal, so this accepts either; the tests that need a
    // null name use isNull().
    EXPECT_EQ(set->GetName(), QString(QStringLiteral("")));
    EXPECT_FALSE(s->Has(CPropSet::PID_STYLE)) << "Style is set only on request";

    // Comparing whole ID lists catches extra, missing, duplicated and reordered properties in one
    // step. The lookups by ID further down could not notice an extra property or a changed order.
    QList<quint32> ids;
    for (const KesProperty& p : s->GetProperties())
        ids.append(p.GetID());
    QList<quint32> expectedIds;
    for (const Expected& e : k.properties)
        expectedIds.append(e.pid);
    EXPECT_EQ(ids, expectedIds);
    for (const Expected& e : k.properties) {
        // Stops the test here if the property is absent, since the next line dereferences the
        // result of the same lookup.
        ASSERT_TRUE(s->Get(e.pid)) << e.pid;
        EXPECT_EQ(s->Get(e.pid)->GetType(), e.type) << "PID " << e.pid;
        EXPECT_EQ(s->GetName(e.pid), e.name ? QString::fromLatin1(e.name) : QString()) << "PID " << e.pid;
    }
    // PID 4 is in none of the tables, yet the dictionary already names it: a name can exist
    // without its property.
    EXPECT_EQ(s->GetName(4), QStringLiteral("Style"));
}

// Pins the serialised form in two ways: against a file kept in the source tree, and against itself
// after a trip through a storage. A change in property order, type, default value or dictionary
// alters the bytes and fails the first comparison.
TEST_P(Section, MatchesItsGoldenBytesAndReadsBackToTheSameBytes)
{
    const SectionKind& k = GetParam();
    const QByteArray bytes = k.make()->toBytes();
    QFile golden(goldenPath(k.kind));
    // When the variable is set, even to an empty value, the golden file is rewritten before the
    // comparison, so that run compares the bytes with what it has just written. Run again without
    // the variable to test against the stored file.
    if (qEnvironmentVariableIsSet("MORVANE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(bytes.toHex() + '\n');
        golden.close();
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << goldenPath(k.kind).toStdString();
    // The file ends with a newline, which trimmed() removes. toHex() gives lowercase digits, so
    // the file must use lowercase too.
    EXPECT_EQ(bytes.toHex(), golden.readAll().trimmed());

    StoragePtr root = Storage::create();
    // Writes a second new set rather than the one serialised above, so construction must give the
    // same bytes each time.
    ASSERT_TRUE(k.make()->WriteContents(root.get()));
    std::unique_ptr<CPropSet> back = k.make();
    // Empties the section first. Otherwise the constructor's own properties could produce matching
    // bytes even if the read had restored nothing.
    back->GetPropertySection()->RemoveAll();
    ASSERT_TRUE(back->ReadContents(root.get()));
    EXPECT_EQ(back->toBytes(), bytes);
}

// The stream here is a valid property set, but its section has another format ID. Such a read
// fails and still clears the set, unlike a missing or damaged stream, which leaves the old values
// in place.
TEST_P(Section, ASetWithoutThisSectionReadsAsFailureWithFallbacks)
{
    const SectionKind& k = GetParam();
    StoragePtr root = Storage::create();
    // A newly created GUID serves as a format ID that matches none of the kinds.
    CPropSet other(Guid::create());
    other.SetName(QStringLiteral("someone else"));
    ASSERT_TRUE(other.WriteContents(root.get()));

    std::unique_ptr<CPropSet> set = k.make();
    EXPECT_FALSE(set->ReadContents(root.get()));
    // Null, not merely empty: the name is now absent, where a new set stores an empty one. The
    // version likewise falls back to 0.
    EXPECT_TRUE(set->GetName().isNull());
    EXPECT_EQ(set->GetVersion(), 0u);
    // After the failed read a setter must still work, so the set has to have a section to store
    // into.
    set->SetName(QStringLiteral("usable"));
    EXPECT_EQ(set->GetName(), QStringLiteral("usable"));
}

// The generator names cases by kind instead of by index, as in AllKinds/Section.<test>/page, which
// lets a filter pick out one kind.
INSTANTIATE_TEST_SUITE_P(AllKinds, Section, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<SectionKind>& info) { return std::string(info.param.kind); });

// Sets values on five kinds of set, stores them side by side under different stream names, and
// reads them into new objects. The writing objects live in an inner block, so none of their state
// can reach the checks below.
TEST(Sections, EveryAccessorRoundTripsThroughAStorage)
{
    StoragePtr root = Storage::create();
    {
        CProjectPropSet p;
        p.SetNextID(42);
        p.SetPageWidth(1024);
        p.SetPageHeight(768);
        p.SetProjectFolder(QStringLiteral("/home/ann/Site"));
        // Neither 0 nor 1, to exercise the reduction to a flag: it reads back as 1.
        p.SetProgressiveRendering(7);
        p.SetFramesPerSecond(24);
        p.SetCodeBase(1);
        p.SetCodeBasePath(QStringLiteral("classes"));
        p.SetGlobalVariables({QStringLiteral("Score=0"), QStringLiteral("Name=")});
        p.SetStartupMessage(QStringLiteral("Loading"));
        p.SetStartupColor(QStringLiteral("192, 192, 192"));
        p.SetStatusMessage(QStringLiteral("Ready"));
        ASSERT_TRUE(p.WriteToStorage(root.get(), QStringLiteral("P")));

        CWindowPropSet w;
        w.SetName(QStringLiteral("Pages"));
        w.SetStyle(5555);
        // Out of numeric order, so the check below also shows that child IDs keep their order.
        w.WriteChildIds({3, 1, 2});
        w.SetUserData(9);
        w.SetWindowIconFilename(QStringLiteral("No file name yet"));
        w.SetWindowTitle(QStringLiteral("No title yet"));
        w.SetWindowXCoord(10);
        w.SetWindowYCoord(20);
        w.SetWindowWidth(300);
        w.SetWindowHeight(200);
        w.SetWindowStyle(3);
        w.SetFolderType(1);
        w.SetClientWidth(290);
        w.SetClientHeight(180);
        ASSERT_TRUE(w.WriteToStorage(root.get(), QStringLiteral("W")));

        CPagePropSet g;
        g.SetBackgroundColor(0x00C0C0C0);
        g.SetDrawstyle(2);
        g.SetFileName(QStringLiteral("images/back.gif"));
        g.SetPreserveState(0);
        g.SetBackgroundID(17);
        g.SetBackground(1);
        g.SetWidth(640);
        g.SetHeight(480);
        g.SetEnabled(0);
        g.SetDragDropTarget(1);
        g.SetCursorName(32512);
        // The empty last string must survive as an element: the list has to come back with two
        // entries, not one.
        g.SetNotesArray({QStringLiteral("first"), QString()});
        g.SetToDoList({QStringLiteral("1")});
        ASSERT_TRUE(g.WriteToStorage(root.get(), QStringLiteral("G")));

        CObjectPropSet o;
        o.SetName(QStringLiteral("Button1"));
        o.SetEnabled(1);
        o.SetHowToShow(QStringLiteral("Fade"));
        o.SetHowToHide(QStringLiteral("Wipe"));
        o.SetX(5);
        o.SetY(6);
        o.SetWidth(70);
        o.SetHeight(80);
        o.SetVisible(1);
        o.SetGuid(QStringLiteral("{FB8F0821-0164-101B-84ED-08002B2EC713}"));
        o.SetFamilyName(QStringLiteral("Buttons"));
        o.SetNotesArray({QStringLiteral("note")});
        ASSERT_TRUE(o.WriteToStorage(root.get(), CObjectPropSet::kStreamName));

        CShapePropSet s;
        s.SetShown(0);
        s.SetExpanded(0);
        ASSERT_TRUE(s.WriteToStorage(root.get(), CShapePropSet::kStreamName));
    }
    // Through real compound-file bytes, as the project file does.
    const CompoundFile::ReadResult file = CompoundFile::fromBytes(CompoundFile::toBytes(*root));
    ASSERT_TRUE(file);
    // A borrowed pointer into the tree that file owns, so file must stay alive for as long as r is
    // used.
    Storage* r = file.root.get();

    CProjectPropSet p;
    ASSERT_TRUE(p.ReadFromStorage(r, QStringLiteral("P")));
    // Not set above: this is the version the constructor stored.
    EXPECT_EQ(p.GetVersion(), 0x20000u);
    EXPECT_EQ(p.GetNextID(), 42u);
    EXPECT_EQ(p.GetPageWidth(), 1024u);
    EXPECT_EQ(p.GetPageHeight(), 768u);
    EXPECT_EQ(p.GetProjectFolder(), QStringLiteral("/home/ann/Site"));
    EXPECT_EQ(p.GetProgressiveRendering(), 1u) << "stored as 0 or 1";
    EXPECT_EQ(p.GetFramesPerSecond(), 24u);
    EXPECT_EQ(p.GetCodeBase(), 1u);
    EXPECT_EQ(p.GetCodeBasePath(), QStringLiteral("classes"));
    QStringList lines;
    ASSERT_TRUE(p.GetGlobalVariables(lines));
    EXPECT_EQ(lines, QStringList({QStringLiteral("Score=0"), QStringLiteral("Name=")}));
    EXPECT_EQ(p.GetStartupMessage(), QStringLiteral("Loading"));
    EXPECT_EQ(p.GetStartupColor(), QStringLiteral("192, 192, 192"));
    EXPECT_EQ(p.GetStatusMessage(), QStringLiteral("Ready"));

    CWindowPropSet w;
    ASSERT_TRUE(w.ReadFromStorage(r, QStringLiteral("W")));
    EXPECT_EQ(w.GetName(), QStringLiteral("Pages"));
    EXPECT_EQ(w.GetStyle(), 5555u);
    QList<quint32> ids;
    ASSERT_TRUE(w.GetChildIds(ids));
    EXPECT_EQ(ids, QList<quint32>({3, 1, 2}));
    EXPECT_EQ(w.GetUserData(), 9u);
    EXPECT_EQ(w.GetWindowIconFilename(), QStringLiteral("No file name yet"));
    EXPECT_EQ(w.GetWindowTitle(), QStringLiteral("No title yet"));
    EXPECT_EQ(w.GetWindowXCoord(), 10u);
    EXPECT_EQ(w.GetWindowYCoord(), 20u);
    EXPECT_EQ(w.GetWindowWidth(), 300u);
    EXPECT_EQ(w.GetWindowHeight(), 200u);
    EXPECT_EQ(w.GetWindowStyle(), 3u);
    EXPECT_EQ(w.GetFolderType(), 1);
    // The value 1 would look the same under an unsigned type, so the stored type is checked
    // separately.
    EXPECT_EQ(w.GetPropertySection()->Get(CWindowPropSet::PID_FOLDER_TYPE)->GetType(), VT_I4);
    EXPECT_EQ(w.GetClientWidth(), 290u);
    EXPECT_EQ(w.GetClientHeight(), 180u);
    // True because child IDs were written; the page below wrote none and reports false.
    EXPECT_TRUE(w.HasChildren());

    CPagePropSet g;
    ASSERT_TRUE(g.ReadFromStorage(r, QStringLiteral("G")));
    EXPECT_EQ(g.GetBackgroundColor(), 0x00C0C0C0u);
    EXPECT_EQ(g.GetDrawstyle(), 2u);
    EXPECT_EQ(g.GetFileName(), QStringLiteral("images/back.gif"));
    EXPECT_EQ(g.GetPreserveState(), 0u);
    EXPECT_EQ(g.GetBackgroundID(), 17u);
    EXPECT_EQ(g.GetBackground(), 1u);
    EXPECT_EQ(g.GetWidth(), 640u);
    EXPECT_EQ(g.GetHeight(), 480u);
    EXPECT_EQ(g.GetEnabled(), 0u);
    EXPECT_EQ(g.GetDragDropTarget(), 1u);
    EXPECT_EQ(g.GetCursorName(), 32512u);
    EXPECT_EQ(g.GetPropertySection()->Get(CPagePropSet::PID_CURSOR_NAME)->GetType(), VT_UI4);
    // The list still holds the project's two global variables, so the equality check also shows
    // that the getter replaces the contents instead of appending.
    ASSERT_TRUE(g.GetNotesArray(lines));
    EXPECT_EQ(lines, QStringList({QStringLiteral("first"), QString()}));
    ASSERT_TRUE(g.GetToDoList(lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("1")});
    EXPECT_FALSE(g.HasChildren());

    CObjectPropSet o;
    // The literal pins the name that was written through kStreamName. The olefile test spells it
    // "Common"; names in a compound file are compared without regard to case.
    ASSERT_TRUE(o.ReadFromStorage(r, QStringLiteral("common")));
    EXPECT_EQ(o.GetName(), QStringLiteral("Button1"));
    EXPECT_EQ(o.GetEnabled(), 1u);
    EXPECT_EQ(o.GetHowToShow(), QStringLiteral("Fade"));
    EXPECT_EQ(o.GetHowToHide(), QStringLiteral("Wipe"));
    EXPECT_EQ(o.GetX(), 5u);
    EXPECT_EQ(o.GetY(), 6u);
    EXPECT_EQ(o.GetWidth(), 70u);
    EXPECT_EQ(o.GetHeight(), 80u);
    EXPECT_EQ(o.GetVisible(), 1u);
    EXPECT_EQ(o.GetGuid(), QStringLiteral("{FB8F0821-0164-101B-84ED-08002B2EC713}"));
    EXPECT_EQ(o.GetFamilyName(), QStringLiteral("Buttons"));
    ASSERT_TRUE(o.GetNotesArray(lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("note")});

    CShapePropSet s;
    ASSERT_TRUE(s.ReadFromStorage(r, QStringLiteral("internal")));
    EXPECT_EQ(s.GetShown(), 0u);
    EXPECT_EQ(s.GetExpanded(), 0u);
    // The extent was never set, so this pair comes from the constructor. It also replaces the
    // three child IDs left in the list.
    ASSERT_TRUE(s.GetExtent(ids));
    EXPECT_EQ(ids, QList<quint32>({0, 0}));
}

// A set read from a stream replaces everything: what the stream lacks is
// absent, and the getters give their fallbacks, not the constructor's values.
TEST(Sections, MissingPropertiesReadAsFallbacks)
{
    StoragePtr root = Storage::create();
    // A plain set that carries just the right format ID. That is enough for the read to succeed,
    // even though the typed set's own properties are absent.
    CPropSet bare(SectionIds::kProject);
    bare.WriteContents(root.get());
    CPropSet barePage(SectionIds::kPage);
    // A separate stream name, because WriteContents has already used "Contents" in this storage
    // for the project set.
    barePage.WriteToStorage(root.get(), QStringLiteral("Page"));

    CProjectPropSet p;
    ASSERT_TRUE(p.ReadContents(root.get()));
    // This fallback is 15, not zero. The page width does fall back to 0, although a new project
    // stores 640.
    EXPECT_EQ(p.GetFramesPerSecond(), 15u);
    EXPECT_EQ(p.GetPageWidth(), 0u);
    EXPECT_TRUE(p.GetStatusMessage().isNull());
    // Filled beforehand to show that a getter which returns false leaves the caller's list alone;
    // ids below does the same for child IDs.
    QStringList lines{QStringLiteral("untouched")};
    EXPECT_FALSE(p.GetGlobalVariables(lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("untouched")});

    CPagePropSet g;
    ASSERT_TRUE(g.ReadFromStorage(root.get(), QStringLiteral("Page")));
    EXPECT_EQ(g.GetEnabled(), 0u) << "not the constructor's 1";
    EXPECT_EQ(g.GetPreserveState(), 0u);
    EXPECT_TRUE(g.GetThumbnail().isNull());
    QList<quint32> ids{7};
    EXPECT_FALSE(g.ReadChildIds(ids));
    EXPECT_EQ(ids, QList<quint32>{7});
    // A read drops the dictionary entries the stream lacks; SetNames brings them back.
    g.SetNames();
    EXPECT_EQ(g.GetPropertySection()->GetName(CPagePropSet::PID_CURSOR_NAME), QStringLiteral("CursorName"));
}

// The return value tells whether the property exists, not whether it has elements. A stored empty
// vector returns true and clears the list; once removed, the getter returns false and the list
// keeps "old".
TEST(Sections, VectorAndBlobGettersTellEmptyFromAbsent)
{
    CObjectPropSet o;
    QStringList lines{QStringLiteral("old")};
    EXPECT_TRUE(o.GetToDoList(lines)) << "an empty stored vector exists";
    EXPECT_TRUE(lines.isEmpty());
    o.GetPropertySection()->Remove(CObjectPropSet::PID_TODO_LIST);
    lines = QStringList{QStringLiteral("old")};
    EXPECT_FALSE(o.GetToDoList(lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("old")});

    CPagePropSet g;
    // A non-null marker that is never dereferenced. It shows that the failing call resets both
    // outputs, to null and 0, unlike the list getters, which leave theirs untouched.
    const char* data = reinterpret_cast<const char*>(1);
    quint32 size = 5;
    EXPECT_FALSE(g.GetBlob(CPagePropSet::PID_THUMBNAIL, &data, &size)) << "an empty blob has no bytes";
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(g.GetBlob(CPagePropSet::PID_FILENAME, &data, &size)) << "not a blob";
    ASSERT_TRUE(g.SetBlob(CPagePropSet::PID_THUMBNAIL, "abc", 3));
    ASSERT_TRUE(g.GetBlob(CPagePropSet::PID_THUMBNAIL, &data, &size));
    // The bytes need no terminator: the length comes from size.
    EXPECT_EQ(QByteArray(data, size), QByteArray("abc"));

    CShapePropSet s;
    // After a null pointer the extent reads as two zeros, which is also what a new shape holds.
    s.SetDWordPair(CShapePropSet::PID_EXTENT, nullptr);
    QList<quint32> pair;
    ASSERT_TRUE(s.GetExtent(pair));
    EXPECT_EQ(pair, QList<quint32>({0, 0}));
    // The setter receives a pointer without a length, so the array must hold two values.
    const quint32 values[2] = {3, 4};
    s.SetDWordPair(CShapePropSet::PID_EXTENT, values);
    ASSERT_TRUE(s.GetExtent(pair));
    EXPECT_EQ(pair, QList<quint32>({3, 4}));
}

// The ID 5 serves as a marker: it must survive a null storage, a missing stream and bytes that do
// not parse. A read therefore must not discard the old contents before it has parsed the new ones.
TEST(Sections, StorageFailuresReadAndWriteNothing)
{
    CProjectPropSet p;
    p.SetNextID(5);
    EXPECT_FALSE(p.WriteContents(nullptr));
    EXPECT_FALSE(p.ReadContents(nullptr));
    StoragePtr root = Storage::create();
    EXPECT_FALSE(p.ReadContents(root.get())) << "no stream";
    EXPECT_EQ(p.GetNextID(), 5u) << "a missing stream leaves the set as it was";
    root->createStream(QStringLiteral("Contents"))->write("not a property set");
    EXPECT_FALSE(p.ReadContents(root.get()));
    EXPECT_EQ(p.GetNextID(), 5u) << "a damaged stream leaves the set as it was";
    // The compound file format forbids a slash in an entry name, so the write must report failure.
    EXPECT_FALSE(p.WriteToStorage(root.get(), QStringLiteral("bad/name")));
}

// Uses two flat colours, which fit in a palette without loss, so the decoded pixels can be
// compared exactly.
TEST(PageThumbnail, IsStoredReducedToPaletteColoursAndDecodedBack)
{
    QImage image(32, 16, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    // Colours the left half of row 3, x from 0 to 15. Of the points sampled below, (1, 3) lies
    // inside this run and (20, 10) outside it.
    for (int x = 0; x < 16; ++x)
        image.setPixelColor(x, 3, QColor(250, 0, 0));
    CPagePropSet g;
    ASSERT_TRUE(g.SetThumbnail(image));
    // SetThumbnail takes the image by reference and converts it in place, so a caller that needs
    // the original must pass a copy.
    EXPECT_EQ(image.format(), QImage::Format_Indexed8) << "the caller's image is the stored one";

    StoragePtr root = Storage::create();
    ASSERT_TRUE(g.WriteContents(root.get()));
    CPagePropSet back;
    ASSERT_TRUE(back.ReadContents(root.get()));
    const QImage thumb = back.GetThumbnail();
    ASSERT_FALSE(thumb.isNull());
    EXPECT_EQ(thumb.size(), QSize(32, 16));
    EXPECT_EQ(thumb.pixelColor(1, 3), QColor(250, 0, 0));
    EXPECT_EQ(thumb.pixelColor(20, 10), QColor(10, 200, 30));

    // A null image is accepted and clears the thumbnail. It has to be a named variable because the
    // setter takes a modifiable reference.
    QImage none;
    ASSERT_TRUE(back.SetThumbnail(none));
    EXPECT_TRUE(back.GetThumbnail().isNull());
    QByteArray blob{"x"};
    EXPECT_FALSE(back.GetBlob(CPagePropSet::PID_THUMBNAIL, blob));
    // Bytes that are no image give no thumbnail.
    back.SetBlob(CPagePropSet::PID_THUMBNAIL, QByteArray("definitely not an image"));
    EXPECT_TRUE(back.GetThumbnail().isNull());
}

// Checks the file with a reader that shares no code with the classes under test, so a mistake made
// alike in writing and reading cannot cancel out. The nesting is Project, Page Root/7/8 and Window
// Root/3, with each set in a stream of its storage.
TEST(Sections, OutsideReaderSeesTheProjectLayout)
{
    StoragePtr root = Storage::create();
    CProjectPropSet project;
    project.SetNextID(12);
    project.WriteContents(root->createStorage(QStringLiteral("Project")).get());
    StoragePtr page = root->createStorage(QStringLiteral("Page Root"))->createStorage(QStringLiteral("7"));
    CPagePropSet pageSet;
    pageSet.SetName(QStringLiteral("Page1"));
    pageSet.WriteContents(page.get());
    StoragePtr object = page->createStorage(QStringLiteral("8"));
    CObjectPropSet common;
    common.SetGuid(QStringLiteral("{FB8F0821-0164-101B-84ED-08002B2EC713}"));
    common.WriteToStorage(object.get(), CObjectPropSet::kStreamName);
    CWindowPropSet window;
    window.SetFolderType(1);
    window.WriteContents(root->createStorage(QStringLiteral("Window Root"))->createStorage(QStringLiteral("3")).get());

    const QString dir = TestEnv::scratchDir() + QStringLiteral("/layout");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/demo.plv");
    ASSERT_TRUE(CompoundFile::writeFile(*root, path));

    // olefile returns a dictionary keyed by PID, with VT_LPSTR values as bytes. decode() assumes
    // UTF-8, which matches the sets' code page. Project PID 257 has no dictionary name but holds
    // the page width.
    const QString script = QStringLiteral(R"(
import json, sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
pr = ole.getproperties("Project/Contents")
pg = ole.getproperties("Page Root/7/Contents")
ob = ole.getproperties("Page Root/7/8/Common")
wn = ole.getproperties("Window Root/3/Contents")
print(json.dumps({"version": pr[2], "next": pr[256], "width": pr[257], "page": pg[3].decode(),
                  "enabled": pg[524], "colour": pg[514], "guid": ob[266].decode(), "folder": wn[519]}))
)");
    QProcess python;
    // Arguments are passed as a list, so no shell quoting is needed. With -c, the path after the
    // script becomes sys.argv[1].
    python.start(TestEnv::systemPython(), {QStringLiteral("-c"), script, path});
    // Also false if Python cannot be started, or is still running after 60 seconds.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Output that does not parse gives an empty object, whose values read as 0 or an empty string.
    // The expected values below are all nonzero or non-empty, so that case fails too.
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(o[QStringLiteral("version")].toInt(), 0x20000);
    EXPECT_EQ(o[QStringLiteral("next")].toInt(), 12);
    // The width, the enabled flag and the colour are never set in this test, so they show that
    // constructor defaults reach the file.
    EXPECT_EQ(o[QStringLiteral("width")].toInt(), 640);
    EXPECT_EQ(o[QStringLiteral("page")].toString(), QStringLiteral("Page1"));
    EXPECT_EQ(o[QStringLiteral("enabled")].toInt(), 1);
    EXPECT_EQ(o[QStringLiteral("colour")].toInt(), 0xFFFFFF);
    EXPECT_EQ(o[QStringLiteral("guid")].toString(), QStringLiteral("{FB8F0821-0164-101B-84ED-08002B2EC713}"));
    EXPECT_EQ(o[QStringLiteral("folder")].toInt(), 1);
}
