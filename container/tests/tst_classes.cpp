/*
 * Tests how control classes are found and listed: short names taken from ProgIDs, acceptance of
 * registry entries, toolbox images, and the object manager's default list, project list, palette
 * dialog and server loads. The helpers write registry entries key by key; the tests then run the
 * manager against them and compare its records, the recorded messages and the server load counts.
 * The registry store and the server modules are shared by the whole process, so tests use class
 * ids of their own and delete the default-controls key they wrote, or later tests would meet the
 * leftovers.
 */
#include "Fixtures.h"

#include "container/KesCustomizePaletteDlg.h"
#include "container/KesObjectManager.h"
#include "container/KesOleRegObject.h"
#include "controls/BuiltinClassIds.h"
#include "platform/MessageService.h"
#include "platform/storage/KesPropertySet.h"
#include "platform/storage/Storage.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Registers the built-in controls once for the whole program, because several tests look these
// classes up by id and expect their server and images to be there.
class Environment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(registerBuiltinControls()); }
};
// Runs during static initialisation, so the environment is known before the tests start.
// Googletest takes ownership of the object, so it must not be deleted here.
const auto* const env = ::testing::AddGlobalTestEnvironment(new Environment);

const QString TypeLibId = QStringLiteral("{0F1E2D3C-0000-0000-0000-00000000AAAA}");

// A class record with everything a usable control has; cases take parts away.
RegistryFixture usableControl(const QString& clsid, const QString& server, const QString& typeLib = TypeLibId)
{
    RegistryFixture f{clsid};
    f.def(QString(), QStringLiteral("Widget Control"))
        .subKey(QStringLiteral("Control"))
        .def(QStringLiteral("InprocServer32"), server)
        .def(QStringLiteral("Version"), QStringLiteral("1.0"))
        .def(QStringLiteral("TypeLib"), typeLib)
        .def(QStringLiteral("ProgID"), QStringLiteral("Vendor.Widget.1"));
    // The library is registered under version 1.0, the same as the class's Version value; a case
    // that changes one of them breaks the match. The description follows from the id: the shared
    // TypeLibId gives "Widget Library", another id gives "Pair Library", the row text the palette
    // test looks for.
    RegistryFixture::typeLib(typeLib, QStringLiteral("1.0"), typeLib == TypeLibId ? QStringLiteral("Widget Library") : QStringLiteral("Pair Library"));
    return f;
}

} // namespace

struct ProgIdCase {
    const char* progId;
    const char* shortName;
};
class ShortName : public ::testing::TestWithParam<ProgIdCase> {};
TEST_P(ShortName, ComesFromTheProgId)
{
    EXPECT_EQ(ShortNameFromProgID(QString::fromLatin1(GetParam().progId)), QString::fromLatin1(GetParam().shortName));
}
// A last part that is a plain number is skipped as a version, so "Vendor.Widget.1" and "Widget.2"
// both give "Widget". "2b" is not a plain number and is itself the name. An empty last part, as in
// "Widget.", falls back to the part before the dot, and an empty ProgID gives an empty name.
INSTANTIATE_TEST_SUITE_P(Table, ShortName,
                         ::testing::Values(ProgIdCase{"Vendor.Widget.1", "Widget"}, ProgIdCase{"Vendor.Widget", "Widget"},
                                           ProgIdCase{"Widget.2", "Widget"}, ProgIdCase{"Widget", "Widget"},
                                           ProgIdCase{"Widget.2b", "2b"}, ProgIdCase{"Widget.", "Widget"},
                                           ProgIdCase{"", ""}));

// One variation of the usable record: change edits the complete entry before it is read. The
// inProcess value counts just for accepted cases.
struct AcceptanceCase {
    const char* name;
    std::function<void(RegistryFixture&)> change;
    bool accepted;
    bool inProcess;
};
class ClassAcceptance : public ::testing::TestWithParam<AcceptanceCase> {};

TEST_P(ClassAcceptance, FollowsTheRegistryEntries)
{
    static int n = 0;
    // The counter gives each case a fresh class id, since keys written by an earlier case stay in
    // the store. The number is padded to the twelve digits of the last group, so n = 1 gives
    // "000000000001".
    const QString clsid = QStringLiteral("{0F1E2D3C-0000-0000-0000-%1}").arg(++n, 12, 10, QLatin1Char('0'));
    const QString server = existingFile(TestEnv::scratchDir() + QStringLiteral("/widget.so"));
    RegistryFixture f = usableControl(clsid, server);
    GetParam().change(f);
    KesOleRegObject reg;
    KesControlClass record;
    EXPECT_EQ(KesObjectManager::ReadClassFromRegistry(clsid, reg, &record), GetParam().accepted);
    // A rejected record has no agreed content, so its fields are compared just after acceptance.
    if (GetParam().accepted) {
        EXPECT_EQ(record.m_inProcess, GetParam().inProcess);
        EXPECT_EQ(record.m_strClsid, clsid);
    }
}

// Each case starts from a complete control and changes as little as it can, so a rejection has a
// single cause. In the over-long case the version has 300 characters, above the 260-byte buffer;
// ReadDefault returns ERROR_MORE_DATA, and without a version the type library cannot be matched.
INSTANTIATE_TEST_SUITE_P(
    Table, ClassAcceptance,
    ::testing::Values(
        AcceptanceCase{"UsableControl", [](RegistryFixture&) {}, true, true},
        AcceptanceCase{"ControlWithoutTypeLib", [](RegistryFixture& f) { RegistryStore::instance().deleteKey(f.key() + QStringLiteral("\\TypeLib")); }, false, false},
        AcceptanceCase{"TypeLibWithoutThisVersion", [](RegistryFixture& f) { f.def(QStringLiteral("Version"), QStringLiteral("2.0")); }, false, false},
        AcceptanceCase{"InsertableWithoutTypeLib", [](RegistryFixture& f) {
            // The Control key has to go as well: a control without a type library is rejected,
            // while a class that is just insertable is accepted without one.
            RegistryStore::instance().deleteKey(f.key() + QStringLiteral("\\TypeLib"));
            RegistryStore::instance().deleteKey(f.key() + QStringLiteral("\\Control"));
            f.subKey(QStringLiteral("Insertable"));
        }, true, true},
        AcceptanceCase{"OldClass", [](RegistryFixture& f) { f.subKey(QStringLiteral("Ole1Class")); }, false, false},
        AcceptanceCase{"NeitherControlNorInsertable", [](RegistryFixture& f) { RegistryStore::instance().deleteKey(f.key() + QStringLiteral("\\Control")); }, false, false},
        AcceptanceCase{"NoServer", [](RegistryFixture& f) { RegistryStore::instance().deleteKey(f.key() + QStringLiteral("\\InprocServer32")); }, false, false},
        AcceptanceCase{"LocalServerOnly", [](RegistryFixture& f) {
            // With the in-process key gone the local server is enough for acceptance, but the
            // record must then say that the class does not run in process. The value carries a
            // command-line argument, so it is more than a plain path.
            RegistryStore::instance().deleteKey(f.key() + QStringLiteral("\\InprocServer32"));
            f.def(QStringLiteral("LocalServer32"), QStringLiteral("/usr/bin/widget -automation"));
        }, true, false},
        AcceptanceCase{"OverLongValueIsNotRead", [](RegistryFixture& f) { f.def(QStringLiteral("Version"), QString(300, QLatin1Char('1'))); }, false, false},
        AcceptanceCase{"BothServersPreferInProcess", [](RegistryFixture& f) { f.def(QStringLiteral("LocalServer32"), QStringLiteral("/usr/bin/widget")); }, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ToolboxImage, FromBitmapResourceOrIconGroupOrServerFallback)
{
    // An image source has the form "file,number". For a control the number is a bitmap id, here 3;
    // for an insertable object it is the zero-based position of an icon group in the file.
    const QString resources = existingFile(TestEnv::scratchDir() + QStringLiteral("/resources.dll"));
    QImage three(16, 15, QImage::Format_RGB32);
    three.fill(Qt::red);
    ServerModules::addBitmap(resources, 3, three);

    KesControlClass control;
    control.m_isControl = true;
    control.m_strToolboxBitmapSource = resources + QStringLiteral(",3");
    ASSERT_TRUE(control.LoadToolboxBitmap());
    EXPECT_EQ(control.m_toolboxBitmap.pixel(0, 0), QColor(Qt::red).rgb());

    // A missing file falls back to the server file with bitmap 0, which it does not have.
    control.m_strToolboxBitmapSource = QStringLiteral("/no/such.dll,3");
    control.m_strServerPath = resources;
    // The image from the first load is cleared, otherwise the null check below would find the old
    // red one.
    control.m_toolboxBitmap = QImage();
    EXPECT_FALSE(control.LoadToolboxBitmap());
    EXPECT_TRUE(control.m_toolboxBitmap.isNull());

    // An insertable object: the second icon group, on the button face, 16 x 15.
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    // The blue square covers pixels 4 to 11 both ways and the rest stays transparent. That lets
    // the two checks below tell apart the icon itself, at (8, 7), and the grey face showing
    // through at (0, 0).
    QPainter(&icon).fillRect(4, 4, 8, 8, Qt::blue);
    const QString program = existingFile(TestEnv::scratchDir() + QStringLiteral("/program"));
    // This group just takes position 0, so that ",1" has to pick DOC, the second one. With two
    // groups in the file, ",2" is past the end and the load fails.
    ServerModules::addIconGroup(program, QStringLiteral("MAIN"), QImage(16, 16, QImage::Format_ARGB32));
    ServerModules::addIconGroup(program, QStringLiteral("DOC"), icon);
    KesControlClass insertable;
    insertable.m_isInsertable = true;
    insertable.m_strToolboxBitmapSource = program + QStringLiteral(",1");
    ASSERT_TRUE(insertable.LoadToolboxBitmap());
    EXPECT_EQ(insertable.m_toolboxBitmap.size(), QSize(16, 15));
    EXPECT_EQ(insertable.m_toolboxBitmap.pixel(0, 0), qRgb(192, 192, 192));
    EXPECT_EQ(insertable.m_toolboxBitmap.pixel(8, 7), QColor(Qt::blue).rgb());
    insertable.m_strToolboxBitmapSource = program + QStringLiteral(",2");
    EXPECT_FALSE(insertable.LoadToolboxBitmap());
}

TEST(ObjectManager, ListsRegisteredBuiltinClassesWithShortNamesAndImages)
{
    KesControlClassList list;
    KesObjectManager::EnumerateRegisteredClasses(list);
    for (const ControlKind& kind : ControlKinds::all()) {
        // Classes are looked up by id and the total is not compared, because entries written by
        // other tests may be in the same store.
        const int i = list.GetIndexOf(kind.clsids.first().toString());
        ASSERT_GE(i, 0) << kind.typeName.toStdString();
        KesControlClass* r = list.GetAt(i);
        EXPECT_EQ(r->m_strShortName, kind.typeName);
        EXPECT_EQ(r->m_strName, kind.displayName);
        EXPECT_TRUE(r->m_isControl);
        EXPECT_TRUE(r->m_inProcess);
        EXPECT_EQ(bool(r->m_miscStatus & OLEMISC_INVISIBLEATRUNTIME), kind.invisibleAtRunTime);
        ASSERT_TRUE(r->LoadToolboxBitmap());
        EXPECT_EQ(r->m_toolboxBitmap.size(), QSize(16, 15));
    }
}

TEST(ObjectManager, NewPalettesStartWithEveryBuiltinKindUnlessTheUserChoseOthers)
{
    RecordingMessageService messages;
    RegistryStore& reg = RegistryStore::instance();
    // An existing entry would count as the user's own choice and keep the built-in defaults from
    // being written, so the key is removed first.
    reg.deleteKey(KesObjectManager::DefaultControlsKey);
    ASSERT_TRUE(installDefaultControls());
    KesObjectManager m;
    m.LoadDefaultControls();
    ASSERT_EQ(m.m_classes.GetCount(), ControlKinds::all().size());
    for (int i = 0; i < m.m_classes.GetCount(); ++i) {
        // The order matters as well as the content: position i of the palette must be position i
        // of the built-in kinds.
        EXPECT_EQ(m.GetClassAt(i)->m_strShortName, ControlKinds::all()[i].typeName);
        EXPECT_FALSE(m.GetClassAt(i)->m_toolboxBitmap.isNull());
        EXPECT_NE(m.GetClassAt(i)->m_serverModule, 0u);
    }
    EXPECT_TRUE(messages.texts().isEmpty());

    reg.deleteKey(KesObjectManager::DefaultControlsKey);
    // A single entry of the user's own is enough: the install call still reports success but adds
    // nothing beside "Mine".
    reg.writeString(KesObjectManager::DefaultControlsKey + QStringLiteral("\\Mine"), QStringLiteral("Guid"), QString::fromLatin1(BuiltinClassIds::Timer));
    ASSERT_TRUE(installDefaultControls());
    EXPECT_EQ(reg.subKeys(KesObjectManager::DefaultControlsKey), QStringList{QStringLiteral("Mine")});
    reg.deleteKey(KesObjectManager::DefaultControlsKey);
}

TEST(ObjectManager, ProjectListRoundTripsAndDropsClassesThatCannotBeUsed)
{
    RecordingMessageService messages;
    StoragePtr controls = Storage::create();
    const QString gone = QStringLiteral("{0F1E2D3C-1111-0000-0000-000000000001}");
    {
        KesObjectManager m;
        m.m_showInsertables = true;
        m.m_showSelItems = true;
        // Saving needs no more than the class id and the use count, so the unregistered class is
        // written to the stream too. It is dropped on loading, which moves Timer from position 2
        // to position 1.
        for (const QString& id : {QString::fromLatin1(BuiltinClassIds::PushBtn), gone, QString::fromLatin1(BuiltinClassIds::Timer)}) {
            auto r = std::make_unique<KesControlClass>();
            r->m_strClsid = id;
            r->m_useCount = 5;
            m.m_classes.Append(std::move(r));
        }
        m.SerializeControlList(controls.get(), false);
    }
    KesObjectManager loaded;
    loaded.SerializeControlList(controls.get(), true);
    EXPECT_TRUE(loaded.m_showInsertables);
    EXPECT_TRUE(loaded.m_showControls);
    EXPECT_TRUE(loaded.m_showSelItems);
    ASSERT_EQ(loaded.m_classes.GetCount(), 2);
    EXPECT_EQ(loaded.GetClassAt(1)->m_strClsid, QString::fromLatin1(BuiltinClassIds::Timer));
    EXPECT_EQ(loaded.GetClassAt(1)->m_useCount, 5u);
    EXPECT_FALSE(loaded.GetClassAt(0)->m_toolboxBitmap.isNull());
    EXPECT_NE(loaded.GetClassAt(0)->m_serverModule, 0u);
    // Three classes were stored and one was dropped, and the user is told once.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Project contains a control that can not be installed.")});
    EXPECT_EQ(loaded.FindClass(QString::fromLatin1(BuiltinClassIds::Timer).toLower()), nullptr);
    EXPECT_EQ(loaded.GetClassAt(2), nullptr);
    EXPECT_EQ(loaded.GetClassAt(-1), nullptr);

    // A shorter use-count vector leaves the later classes at 0.
    KesPropertySet set;
    KesPropertySection* s = set.AddSection(KesObjectManager::ControlListFormatId);
    // Property 259 holds the class ids and 260 the use counts, paired by position. Two ids with
    // the counts {9} give 9 for the first class and leave 0 for the second.
    s->SetStringVector(259, {QString::fromLatin1(BuiltinClassIds::PushBtn), QString::fromLatin1(BuiltinClassIds::Graphic)});
    s->SetUInt32Vector(260, {9});
    StoragePtr shortList = Storage::create();
    shortList->createStream(QStringLiteral("Contents"))->setData(set.toBytes());
    KesObjectManager m2;
    m2.SerializeControlList(shortList.get(), true);
    ASSERT_EQ(m2.m_classes.GetCount(), 2);
    EXPECT_EQ(m2.GetClassAt(0)->m_useCount, 9u);
    EXPECT_EQ(m2.GetClassAt(1)->m_useCount, 0u);
    EXPECT_FALSE(m2.m_showControls); // a flag missing from the stream reads as 0
}

TEST(ObjectManager, DefaultControlsNeedTheirServerFile)
{
    RecordingMessageService messages;
    const QString missingServer = QStringLiteral("/no/such/widget.so");
    const QString clsid = QStringLiteral("{0F1E2D3C-2222-0000-0000-000000000001}");
    usableControl(clsid, missingServer);
    RegistryStore& reg = RegistryStore::instance();
    reg.writeString(KesObjectManager::DefaultControlsKey + QStringLiteral("\\0"), QStringLiteral("Guid"), QString::fromLatin1(BuiltinClassIds::PushBtn));
    reg.writeString(KesObjectManager::DefaultControlsKey + QStringLiteral("\\1"), QStringLiteral("Guid"), clsid);
    // The three entries take different paths: the first is usable, the second is registered but
    // its server file does not exist, which is reported by name, and the third is not registered
    // and is dropped without a message.
    reg.writeString(KesObjectManager::DefaultControlsKey + QStringLiteral("\\2"), QStringLiteral("Guid"), QStringLiteral("{0F1E2D3C-2222-0000-0000-0000000000FF}"));
    KesObjectManager m;
    m.LoadDefaultControls();
    ASSERT_EQ(m.m_classes.GetCount(), 1);
    EXPECT_EQ(m.GetClassAt(0)->m_strShortName, QStringLiteral("PushBtn"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Cound not open ") + missingServer});
    reg.deleteKey(KesObjectManager::DefaultControlsKey);
}

TEST(ObjectManager, PaletteDialogChoosesWholeTypeLibrariesAndKeepsUnregisteredClasses)
{
    RecordingMessageService messages;
    const QString server = existingFile(TestEnv::scratchDir() + QStringLiteral("/pair.so"));
    const QString a = QStringLiteral("{0F1E2D3C-3333-0000-0000-00000000000A}");
    const QString b = QStringLiteral("{0F1E2D3C-3333-0000-0000-00000000000B}");
    for (const QString& id : {a, b}) {
        // Both classes name the same type library, which is what puts them in one row of the
        // dialog. Their image source is bitmap 1 of the shared server, added below in green so
        // that the loaded image can be recognised.
        usableControl(id, server, QStringLiteral("{0F1E2D3C-0000-0000-0000-00000000BBBB}")).def(QStringLiteral("ToolboxBitmap32"), server + QStringLiteral(",1"));
    }
    QImage img(16, 15, QImage::Format_RGB32);
    img.fill(Qt::green);
    ServerModules::addBitmap(server, 1, img);

    KesObjectManager project;
    auto stale = std::make_unique<KesControlClass>();
    // This class has no registry entry, so the dialog cannot show it. It must still be in the
    // project afterwards, because the user had no chance to deselect it.
    stale->m_strClsid = QStringLiteral("{0F1E2D3C-3333-0000-0000-0000000000FF}");
    project.m_classes.Append(std::move(stale));
    auto push = std::make_unique<KesControlClass>();
    push->m_strClsid = QString::fromLatin1(BuiltinClassIds::PushBtn);
    project.m_classes.Append(std::move(push));

    // Stands in for the user while ChooseControls runs: it checks the pair's row, narrows the list
    // to the chosen classes, unchecks the push button and answers OK.
    KesObjectManager::SetDialogRunner([&](KesCustomizePaletteDlg& dlg) {
        dlg.OnInitDialog();
        // Both widget controls share their library's row.
        int widgets = 0, row = -1;
        for (int i = 0; i < dlg.rows().size(); ++i)
            if (dlg.rows()[i].text == QStringLiteral("Pair Library")) {
                ++widgets;
                row = i;
            }
        EXPECT_EQ(widgets, 1);
        dlg.OnSelChange(row);
        EXPECT_EQ(dlg.selectedLocation(), server.toLower());
        // Checking the one row has to select both classes of the library, a and b.
        dlg.OnCheckChange(true, {row});
        // Only the project's registered classes when the switch is on.
        dlg.OnShowOnlyRegistered(true);
        QStringList shown;
        for (const auto& r : dlg.rows())
            shown << r.text;
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Morvane PushBtn Control Library"), QStringLiteral("Pair Library")}));
        // Deselect the push button.
        dlg.OnCheckChange(false, {int(shown.indexOf(QStringLiteral("Morvane PushBtn Control Library")))});
        return int(IDOK);
    });
    EXPECT_EQ(project.ChooseControls(), int(IDOK));
    // The runner holds references to locals of this test, so it has to be removed before they go
    // out of scope.
    KesObjectManager::SetDialogRunner(nullptr);

    EXPECT_TRUE(project.m_showSelItems);
    EXPECT_TRUE(project.FindClass(QStringLiteral("{0F1E2D3C-3333-0000-0000-0000000000FF}"))); // not registered: untouched
    EXPECT_FALSE(project.FindClass(QString::fromLatin1(BuiltinClassIds::PushBtn)));
    ASSERT_TRUE(project.FindClass(a));
    ASSERT_TRUE(project.FindClass(b));
    // The selection mark belongs to the dialog session and must not stay on the project's own
    // records.
    EXPECT_FALSE(project.FindClass(a)->m_selected);
    EXPECT_EQ(project.FindClass(a)->m_toolboxBitmap.pixel(0, 0), QColor(Qt::green).rgb());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(QLatin1Char('|')).toStdString();
}

TEST(ObjectManager, CopiesHoldTheirOwnServerLoads)
{
    const QString server = ServerModules::builtinServerPath();
    // The server may already be loaded for other reasons, so the checks count from this value
    // rather than from zero.
    const int before = ServerModules::loadCount(server);
    {
        KesControlClassList copies;
        {
            KesObjectManager m;
            auto r = std::make_unique<KesControlClass>();
            r->m_strClsid = QString::fromLatin1(BuiltinClassIds::Graphic);
            m.m_classes.Append(std::move(r));
            // Only the class id was set by hand, so the record is checked against the registry
            // before its server is loaded.
            m.ValidateClasses();
            m.LoadClassServers();
            m.LoadClassServers(); // a second call does not stack loads
            EXPECT_EQ(ServerModules::loadCount(server), before + 1);
            // The copy takes a load of its own, which makes two above the start. When the manager
            // goes its load goes with it, leaving one, and the end of the copied list releases the
            // last. A copy that merely shared the module number would lose the server at the first
            // step.
            copies.CopyFrom(m.m_classes);
            EXPECT_EQ(ServerModules::loadCount(server), before + 2);
        }
        EXPECT_EQ(ServerModules::loadCount(server), before + 1);
    }
    EXPECT_EQ(ServerModules::loadCount(server), before);
}
