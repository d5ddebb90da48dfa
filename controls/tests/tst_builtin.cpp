/*
 * Drives the built-in controls through the COM interfaces a host uses and checks what comes back.
 * A global environment registers the classes before the tests run, and createControl() then makes
 * each control by its class id. One parameterised test takes every kind, aliases included, through
 * creation, drawing and a save and load; the others look at the registry records, change notices,
 * the extra interface and the stored bytes. The last one also hands a written file to Python, so
 * it needs an interpreter with olefile.
 */
#include "controls/BuiltinClassIds.h"
#include "controls/BuiltinControl.h"
#include "controls/ControlRegistration.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/FontObject.h"
#include "platform/RegistryStore.h"
#include "platform/storage/CompoundFile.h"
#include "platform/storage/KesPropertySet.h"
#include "platform/storage/Storage.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class Environment : public ::testing::Environment
{
public:
    // A failed assertion here keeps googletest from running the tests, which could not create
    // their controls without the registration.
    void SetUp() override { ASSERT_TRUE(registerBuiltinControls()); }
};
// googletest owns and deletes the environment. The variable only gives the call a place to run
// during static initialisation, before main() starts the tests.
const auto* const env = ::testing::AddGlobalTestEnvironment(new Environment);

template <class T>
ComPtr<T> createControl(const QString& clsidText)
{
    // The result code is dropped: out starts empty and stays so unless the call fills it, so a
    // test sees a failed creation as a null pointer.
    ComPtr<T> out;
    ClassRegistry::CoCreateInstance(Guid::fromString(clsidText), nullptr, T::IID_, out.putVoid());
    return out;
}

// Records the changes a control reports.
class Sink : public ComObject<IPropertyNotifySink>
{
public:
    HRESULT OnChanged(DISPID id) override
    {
        changes.append(id);
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return S_OK; }
    QList<DISPID> changes;
};

bool imageHasInk(const QImage& img, QRgb background)
{
    // Compares exact colours, alpha included. That works because a Format_RGB32 image reports
    // opaque pixels and qRgb() builds opaque values.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != background)
                return true;
    return false;
}

} // namespace

class EveryKind : public ::testing::TestWithParam<int> {};

TEST_P(EveryKind, IsCreatedByClassIdDescribedDrawnAndPersisted)
{
    const ControlKind& kind = ControlKinds::all().at(GetParam());
    // Aliases go through the whole round as well, so ComboBox is tested three times.
    for (const CLSID& clsid : kind.clsids) {
        ComPtr<IOleObject> ole = createControl<IOleObject>(clsid.toString());
        ASSERT_TRUE(ole) << kind.typeName.toStdString();
        ASSERT_EQ(comQuery<IPersistStreamInit>(ole)->InitNew(), S_OK);

        // The class information names exactly the kind's members.
        std::shared_ptr<const ClassDescription> info;
        ASSERT_EQ(comQuery<IProvideClassInfo>(ole)->GetClassInfo(&info), S_OK);
        const InterfaceDescription* incoming = info->defaultInterface(IMPLTYPEFLAG_FDEFAULT);
        ASSERT_TRUE(incoming);
        // Properties appear as vars and events as functions of the source interface, so each count
        // must equal the kind's own list.
        EXPECT_EQ(incoming->vars.size(), kind.properties.size());
        EXPECT_EQ(info->defaultInterface(IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)->funcs.size(), kind.events.size());

        quint32 misc = 0;
        ole->GetMiscStatus(DVASPECT_CONTENT, &misc);
        EXPECT_EQ(bool(misc & OLEMISC_INVISIBLEATRUNTIME), kind.invisibleAtRunTime);

        QImage img(kind.defaultSize, QImage::Format_RGB32);
        // None of the default colours equals this one, so even a control that paints nothing but a
        // white background leaves ink.
        img.fill(qRgb(1, 2, 3));
        {
            // The block ends the painter before the image is read and saved.
            QPainter p(&img);
            EXPECT_EQ(comQuery<IViewObject2>(ole)->Draw(DVASPECT_CONTENT, -1, &p, img.rect(), QRect()), S_OK);
        }
        EXPECT_TRUE(imageHasInk(img, qRgb(1, 2, 3))) << kind.typeName.toStdString();
        img.save(TestEnv::artefactDir() + QStringLiteral("/control-%1.png").arg(kind.typeName));

        // Change every property that takes text, save, load into a fresh control.
        ComPtr<IDispatch> disp = comQuery<IDispatch>(ole);
        for (const ControlPropertyDef& p : kind.properties) {
            // Each value is put as text, whatever the property's type. Alignment receives 7 too,
            // outside its named values 0 to 2, and S_OK is still expected.
            const QString text = p.type == VT_BSTR ? QStringLiteral("v-%1").arg(p.name)
                : p.type == VT_BOOL                ? QStringLiteral("True")
                : p.type == VT_DISPATCH            ? QStringLiteral("Courier New, 14, bold")
                                                   : QStringLiteral("7");
            EXPECT_EQ(disp->Invoke(p.dispid, DISPATCH_PROPERTYPUT, {Variant(text)}, nullptr), S_OK) << p.name.toStdString();
        }
        StoragePtr storage = Storage::create();
        StorageMedium medium;
        medium.storage = storage.get();
        FormatEtc format;
        format.format = persistPropsetFormatName();
        ASSERT_EQ(comQuery<IDataObject>(ole)->GetDataHere(format, medium), S_OK);

        // A second control that has seen none of the puts, so changed values can only reach it
        // through the storage.
        ComPtr<IDispatch> fresh = createControl<IDispatch>(clsid.toString());
        comQuery<IPersistStreamInit>(fresh)->InitNew();
        // false leaves the medium with the caller, so the storage is still this test's to release.
        ASSERT_EQ(comQuery<IDataObject>(fresh)->SetData(format, medium, false), S_OK);
        // The loaded control is measured against the first one, not against the texts put above,
        // so a value converted on the way in still compares equal.
        for (const ControlPropertyDef& p : kind.properties) {
            Variant a, b;
            disp->Invoke(p.dispid, DISPATCH_PROPERTYGET, {}, &a);
            fresh->Invoke(p.dispid, DISPATCH_PROPERTYGET, {}, &b);
            // Two controls hold two font objects, so the fonts' text forms are compared instead of
            // the pointers. Checking the literal as well rules out that both simply kept their
            // default.
            if (p.type == VT_DISPATCH) {
                QString ta, tb;
                ASSERT_TRUE(CFontDispatch::GetFontCString(a.dispatchValue(), &ta));
                ASSERT_TRUE(CFontDispatch::GetFontCString(b.dispatchValue(), &tb));
                EXPECT_EQ(tb, ta);
                EXPECT_EQ(tb, QStringLiteral("Courier New, 14, bold"));
            } else {
                EXPECT_TRUE(a == b) << p.name.toStdString() << " " << b.toText().toStdString();
            }
        }
    }
}

// Range() leaves out its upper end, so the indexes stop at the last kind. The type names become
// part of the test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, ::testing::Range(0, int(ControlKinds::all().size())),
                         [](const auto& info) { return ControlKinds::all().at(info.param).typeName.toStdString(); });

TEST(BuiltinControls, RegistryRecordsCarryWhatHostsCheck)
{
    RegistryStore& reg = RegistryStore::instance();
    for (const ControlKind& kind : ControlKinds::all()) {
        const QString key = ClassRegistry::classKey(kind.clsids.first());
        EXPECT_TRUE(reg.keyExists(key + QStringLiteral("\\Control"))) << kind.typeName.toStdString();
        EXPECT_EQ(reg.readString(key + QStringLiteral("\\ProgID"), QString()), kind.progId);
        const QString typeLib = reg.readString(key + QStringLiteral("\\TypeLib"), QString());
        EXPECT_FALSE(reg.readString(QStringLiteral("HKEY_CLASSES_ROOT\\TypeLib\\%1\\1.0").arg(typeLib), QString()).isEmpty());
        const QString bitmap = reg.readString(key + QStringLiteral("\\ToolboxBitmap32"), QString());
        QImage img;
        // Splitting at the last comma keeps commas that belong to the path: a,b,7 gives the path
        // a,b and the number 7.
        ASSERT_TRUE(ServerModules::bitmap(bitmap.section(QLatin1Char(','), 0, -2), bitmap.section(QLatin1Char(','), -1).toInt(), &img));
        EXPECT_EQ(img.size(), QSize(16, 15));
    }
    // Registering again writes nothing new and changes nothing.
    const QByteArray before = [&] { QFile f(reg.location()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // The store's whole file is compared byte by byte, so even reordered entries would show.
    ASSERT_TRUE(registerBuiltinControls());
    QFile f(reg.location());
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
}

TEST(BuiltinControls, PropertyChangesAreReportedIncludingSideEffects)
{
    ComPtr<IDispatch> strip = createControl<IDispatch>(QString::fromLatin1(BuiltinClassIds::ImageStrip));
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(comQuery<IConnectionPointContainer>(strip)->FindConnectionPoint(IPropertyNotifySink::IID_, point.put()), S_OK);
    ComPtr<Sink> sink = makeComObject<Sink>();
    quint32 cookie = 0;
    ASSERT_EQ(point->Advise(sink->unknown(), &cookie), S_OK);

    DISPID fileName = 0, cell = 0;
    // The lower-case name must find FileName, so the lookup has to ignore case.
    ASSERT_EQ(strip->GetIDsOfNames(QStringLiteral("filename"), &fileName), S_OK);
    ASSERT_EQ(strip->GetIDsOfNames(QStringLiteral("CurrentCell"), &cell), S_OK);
    ASSERT_EQ(strip->Invoke(cell, DISPATCH_PROPERTYPUT, {Variant("3")}, nullptr), S_OK);
    ASSERT_EQ(strip->Invoke(fileName, DISPATCH_PROPERTYPUT, {Variant("graphics\\strip.gif")}, nullptr), S_OK);
    // The third entry is the side effect: putting FileName reports CurrentCell as changed too.
    // CurrentCell had been moved from its default 0 to 3 beforehand.
    EXPECT_EQ(sink->changes, (QList<DISPID>{cell, fileName, cell}));

    // Refused values change nothing and report nothing.
    EXPECT_EQ(strip->Invoke(cell, DISPATCH_PROPERTYPUT, {Variant("three")}, nullptr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(sink->changes.size(), 3);
    EXPECT_EQ(strip->Invoke(cell, DISPATCH_PROPERTYPUT, {}, nullptr), DISP_E_BADPARAMCOUNT);

    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    strip->Invoke(cell, DISPATCH_PROPERTYPUT, {Variant("1")}, nullptr);
    EXPECT_EQ(sink->changes.size(), 3);
    // A cookie is good for one Unadvise only.
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
}

TEST(BuiltinControls, ExtraInterfaceAnswersHelpersDefaultsAndFiles)
{
    ComPtr<IKesControl> graphic = createControl<IKesControl>(QString::fromLatin1(BuiltinClassIds::Graphic));
    ComPtr<IDispatch> disp = comQuery<IDispatch>(graphic);
    struct Case { const char* name; int kind; };
    // The numbers are those of the builder's Helper enum, which is local to its own file: 1 file,
    // 2 colour, 4 true or false, 12 object list, 0 plain edit.
    for (const Case& c : {Case{"FileName", 1}, Case{"BackColor", 2}, Case{"DragDropTarget", 4}, Case{"CanBeDraggedTo", 12}, Case{"displayEffect", 0}}) {
        DISPID id = 0;
        ASSERT_EQ(disp->GetIDsOfNames(QString::fromLatin1(c.name), &id), S_OK) << c.name;
        // No helper kind has this value, so the 0 expected for displayEffect proves that the call
        // wrote it.
        int kind = -9;
        graphic->GetHelperKind(id, &kind);
        EXPECT_EQ(kind, c.kind) << c.name;
    }
    QString text;
    graphic->GetDefaultPropertyName(&text);
    // Graphic names no default property, so done() took its first one.
    EXPECT_EQ(text, QStringLiteral("FileName"));
    OpenFileRecord record;
    ASSERT_EQ(graphic->GetOpenFileRecord(QStringLiteral("a.gif"), &record), S_OK);
    EXPECT_EQ(record.fileName, QStringLiteral("a.gif"));
    EXPECT_TRUE(record.filter.contains(QStringLiteral("*.gif")));
    QString folder;
    EXPECT_EQ(comQuery<IKesFileProperty>(graphic)->GetContentSubfolder(QStringLiteral("/p"), &folder), S_OK);
    EXPECT_EQ(folder, QStringLiteral("graphics\\"));

    ComPtr<IKesControl> audio = createControl<IKesControl>(QString::fromLatin1(BuiltinClassIds::Audio2));
    // folder still holds the graphics folder from above, so the new value must have come from this
    // call on the alias.
    comQuery<IKesFileProperty>(audio)->GetContentSubfolder(QStringLiteral("/p"), &folder);
    EXPECT_EQ(folder, QStringLiteral("audio\\"));
    ComPtr<IKesControl> button = createControl<IKesControl>(QString::fromLatin1(BuiltinClassIds::PushBtn));
    // PushBtn was built without file(), so it has neither a filter nor a subfolder.
    EXPECT_EQ(button->GetOpenFileRecord(QString(), &record), E_NOTIMPL);
    EXPECT_EQ(comQuery<IKesFileProperty>(button)->GetContentSubfolder(QStringLiteral("/p"), &folder), S_FALSE);

    ComPtr<IKesControl> animator = createControl<IKesControl>(QString::fromLatin1(BuiltinClassIds::Animator));
    DISPID events = 0;
    comQuery<IDispatch>(animator)->GetIDsOfNames(QStringLiteral("EventNames"), &events);
    // EventNames is the Animator's extraEventsProperty, so the text put here must come back from
    // GetExtraEvents() unchanged.
    comQuery<IDispatch>(animator)->Invoke(events, DISPATCH_PROPERTYPUT, {Variant("Intro;Finale")}, nullptr);
    animator->GetExtraEvents(&text);
    EXPECT_EQ(text, QStringLiteral("Intro;Finale"));
}

TEST(BuiltinControls, StoredContentsIsAPropertySetWithNamesOthersCanRead)
{
    ComPtr<IDispatch> button = createControl<IDispatch>(QString::fromLatin1(BuiltinClassIds::PushBtn));
    comQuery<IPersistStreamInit>(button)->InitNew();
    DISPID text = 0;
    button->GetIDsOfNames(QStringLiteral("Text"), &text);
    // The accented letter takes two bytes in UTF-8, which the script decodes with, so another
    // encoding would show in its output.
    button->Invoke(text, DISPATCH_PROPERTYPUT, {Variant(QStringLiteral("Go \u00e9"))}, nullptr);

    StoragePtr root = Storage::create();
    StoragePtr object = root->createStorage(QStringLiteral("17"));
    StorageMedium medium;
    medium.storage = object.get();
    FormatEtc format;
    format.format = persistPropsetFormatName();
    ASSERT_EQ(comQuery<IDataObject>(button)->GetDataHere(format, medium), S_OK);
    const QString file = TestEnv::scratchDir() + QStringLiteral("/control.plv");
    QString error;
    ASSERT_TRUE(CompoundFile::writeFile(*root, file, &error)) << error.toStdString();

    // The dictionary is parsed here because the reader leaves property 0 alone.
    const char* script = R"(
import olefile, struct, sys
ole = olefile.OleFileIO(sys.argv[1])
data = ole.openstream('17/Contents').read()
off = struct.unpack_from('<I', data, 44)[0]
count = struct.unpack_from('<I', data, off + 4)[0]
pairs = [struct.unpack_from('<II', data, off + 8 + 8 * i) for i in range(count)]
offsets = dict(pairs)
names = {}
pos = off + offsets[0]
n = struct.unpack_from('<I', data, pos)[0]; pos += 4
for _ in range(n):
    pid, length = struct.unpack_from('<II', data, pos); pos += 8
    names[pid] = data[pos:pos + length].rstrip(b'\0').decode('utf-8'); pos += length
props = ole.getproperties('17/Contents')
for pid in sorted(names):
    v = props.get(pid)
    if isinstance(v, bytes): v = v.decode('utf-8', 'replace') if pid != 0 else ''
    print('%d %s=%s' % (pid, names[pid], v))
)";
    QProcess py;
    // The script prints one line per named property: id, name and value. Its offset 44 follows
    // from the property set format: a 28-byte header and the first section's 16-byte format id
    // come before that section's offset.
    py.start(TestEnv::systemPython(), {QStringLiteral("-c"), QString::fromLatin1(script), file});
    ASSERT_TRUE(py.waitForFinished(30000));
    const QString out = QString::fromUtf8(py.readAllStandardOutput());
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    // 65536 is ControlKinds::StateVersion, 0x00010000.
    EXPECT_TRUE(out.contains(QStringLiteral("256 _Version=65536"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("=Go \u00e9\n"))) << out.toStdString();
    // This is PushBtn's default colour, which the test never puts: unchanged values are stored as
    // well.
    EXPECT_TRUE(out.contains(QStringLiteral(" BackColor=12632256"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(" Font="))) << out.toStdString();
    // done() steps over 268, and PushBtn's six properties end at 265.
    EXPECT_FALSE(out.contains(QStringLiteral("268 "))) << out.toStdString();

    // Every stored property has a name, and nothing but the bookkeeping ids lies below 260.
    KesPropertySet set;
    ASSERT_TRUE(set.fromBytes(object->openStream(QStringLiteral("Contents"))->data()));
    for (const KesProperty& p : set.GetSection(0)->GetProperties()) {
        EXPECT_FALSE(set.GetSection(0)->GetName(p.GetID()).isEmpty()) << p.GetID();
        // The bookkeeping ids start at 256 and the properties at 260, so 256 is the lowest id
        // allowed.
        EXPECT_GE(p.GetID(), 256u);
    }
}
