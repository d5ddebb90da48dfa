/*
 * Tests a control item from creation to saving: hosting through the site, sizing, drawing, the
 * queue of property changes, state in the object's storage, the upgrade of old font properties,
 * and the ambient properties a control asks its container for. Most tests create an item on a
 * fresh document, drive the control through its dispatch interface and compare what comes back. A
 * host window is installed in the document just where a test needs one, because its presence at
 * creation decides whether the control is activated in place. The project file version provider is
 * static and has to be reset after use.
 */
#include "Fixtures.h"

#include "container/KesContainerDoc.h"
#include "container/KesControlItem.h"
#include "container/KesControlSite.h"
#include "container/KesObjectManager.h"
#include "controls/BuiltinClassIds.h"
#include "platform/com/FontObject.h"
#include "platform/storage/CompoundFile.h"
#include "platform/storage/KesPropertySet.h"
#include "platform/storage/Storage.h"
#include "testsupport/QtPrinters.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Makes the built-in class ids creatable before the first test; CreateControl depends on this
// registration.
class Environment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(registerBuiltinControls()); }
};
const auto* const env = ::testing::AddGlobalTestEnvironment(new Environment);

CLSID id(const char* text)
{
    return Guid::fromString(QString::fromLatin1(text));
}

// A view with fixed answers. The font is empty until a test sets it, which makes the container
// fall back to the default interface font; the 96 dpi enter the font size worked out from it.
class FakeHost : public KesHostWindow
{
public:
    WindowHandle handle() const override { return 0x1234; }
    QRect clientRect() const override { return QRect(0, 0, 640, 480); }
    std::optional<QFont> font() const override { return m_font; }
    int logicalDpiY() const override { return 96; }
    std::optional<QFont> m_font;
};

// Keeps the rectangle an item would have on the page, so that a test can see what the site writes
// back when a control asks for a new position.
struct Owner : KesControlItemOwner {
    QRect rect;
    QRect GetItemRect() const override { return rect; }
    void SetItemRect(const QRect& r) override { rect = r; }
};

// Gives each test a new document and owner. Items are locals of the test body, so they are
// destroyed before the document and the owner they point to.
class ContainerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(doc.OnNewDocument()); }
    Variant get(KesControlItem& item, const QString& name)
    {
        // A missing control or an unknown name gives an empty Variant rather than a failure, so a
        // wrong name shows up in the comparison of the value.
        ComPtr<IDispatch> d = item.QueryControl<IDispatch>();
        DISPID dispid = 0;
        Variant v;
        if (d && SUCCEEDED(d->GetIDsOfNames(name, &dispid)))
            d->Invoke(dispid, DISPATCH_PROPERTYGET, {}, &v);
        return v;
    }
    HRESULT put(KesControlItem& item, const QString& name, const Variant& v)
    {
        ComPtr<IDispatch> d = item.QueryControl<IDispatch>();
        DISPID dispid = 0;
        // The item must already have its control, because the dispatch pointer is used directly.
        // An unknown name returns the lookup's error and nothing is set.
        HRESULT hr = d->GetIDsOfNames(name, &dispid);
        return SUCCEEDED(hr) ? d->Invoke(dispid, DISPATCH_PROPERTYPUT, {v}, nullptr) : hr;
    }
    KesContainerDoc doc;
    Owner owner;
};

// A control without a view object.
class BlindControl : public ComObject<IOleObject>
{
public:
    // Counts the living instances, so that a test can tell whether a failed creation let go of the
    // control.
    static inline int alive = 0;
    BlindControl() { ++alive; }
    ~BlindControl() override { --alive; }
    HRESULT SetClientSite(IOleClientSite* s) override
    {
        // Holds a reference to the site until another one is set or the control is destroyed.
        site = ComPtr<IOleClientSite>(s);
        return S_OK;
    }
    HRESULT GetClientSite(IOleClientSite**) override { return E_NOTIMPL; }
    HRESULT Close(quint32) override { return S_OK; }
    HRESULT DoVerb(qint32, IOleClientSite*, qint32, WindowHandle, const QRect&) override { return S_OK; }
    HRESULT GetUserClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT SetExtent(quint32, const QSize&) override { return S_OK; }
    HRESULT GetExtent(quint32, QSize* s) override
    {
        *s = QSize(1000, 1000);
        return S_OK;
    }
    HRESULT GetMiscStatus(quint32, quint32* s) override
    {
        *s = 0;
        return S_OK;
    }
    ComPtr<IOleClientSite> site;
};

} // namespace

TEST_F(ContainerTest, ControlIsCreatedByClassIdHostedSizedAndDrawn)
{
    KesControlItem item(&doc, &owner);
    // The rectangle goes in as the wanted place and comes back with the size the control settled
    // on; the corner is kept.
    QRect rect(10, 20, 300, 300); // the push button has a size of its own
    ASSERT_TRUE(item.CreateControl(id(BuiltinClassIds::PushBtn), rect));
    EXPECT_EQ(rect.topLeft(), QPoint(10, 20));
    EXPECT_EQ(rect.size(), QSize(300, 300)); // it accepted the wanted size
    EXPECT_EQ(item.GetClsidText(), QString::fromLatin1(BuiltinClassIds::PushBtn));
    EXPECT_EQ(item.GetSite()->m_controlInfo.cb, 16u);

    // Created before the page has a view: not in-place active.
    ComPtr<IOleInPlaceObject> inPlace = item.QueryControl<IOleInPlaceObject>();
    EXPECT_FALSE(static_cast<BuiltinControl*>(item.GetControlObject())->isInPlaceActive());

    // Without a view the call reports false; the same rectangle with a view succeeds and reaches
    // the site's position.
    EXPECT_FALSE(item.SetExtent(QRect(0, 0, 120, 40), nullptr));
    FakeHost view;
    EXPECT_TRUE(item.SetExtent(QRect(0, 0, 120, 40), &view));
    EXPECT_EQ(item.GetSite()->m_position.size(), QSize(120, 40));
    EXPECT_FALSE(static_cast<BuiltinControl*>(item.GetControlObject())->isShown());

    ASSERT_EQ(put(item, QStringLiteral("Text"), Variant("OK")), S_OK);
    QImage img(120, 40, QImage::Format_RGB32);
    // Starting from black makes the control's painting visible: the grey found at (60, 5) must
    // have been drawn by it.
    img.fill(Qt::black);
    {
        QPainter p(&img);
        EXPECT_TRUE(item.Draw(&p, img.rect()));
    }
    EXPECT_EQ(img.pixel(60, 5), qRgb(192, 192, 192)); // the button face
    QImage blank(1, 1, QImage::Format_RGB32);
    QPainter p(&blank);
    EXPECT_FALSE(item.Draw(&p, QRect())); // nothing to draw into

    // Controls that have no presence at run time keep their icon size.
    KesControlItem timer(&doc, &owner);
    // The wanted 200 x 100 is replaced by the icon's 32 x 32 at creation, and a later resize is
    // refused even though a view is given.
    QRect t(0, 0, 200, 100);
    ASSERT_TRUE(timer.CreateControl(id(BuiltinClassIds::Timer), t));
    EXPECT_EQ(t.size(), QSize(32, 32));
    EXPECT_FALSE(timer.SetExtent(QRect(0, 0, 50, 50), &view));
}

TEST_F(ContainerTest, WithAHostWindowTheControlIsActivatedInPlaceAndHidden)
{
    FakeHost view;
    // Has to come before CreateControl, since activation happens while the control is being
    // created.
    doc.SetHostWindow(&view);
    KesControlItem item(&doc, &owner);
    QRect rect(0, 0, 100, 20);
    ASSERT_TRUE(item.CreateControl(id(BuiltinClassIds::CheckBox), rect));
    auto* control = static_cast<BuiltinControl*>(item.GetControlObject());
    EXPECT_TRUE(control->isInPlaceActive());
    EXPECT_FALSE(control->isShown());

    // IUnknown is the control object itself, with one more reference.
    IUnknown* unk = static_cast<IUnknown*>(item.QueryControlInterface(IUnknown::IID_));
    EXPECT_EQ(unk, static_cast<IUnknown*>(item.GetControlObject()));
    // Say the count is 3 after the query. AddRef makes it 4, kept in refs; the two releases bring
    // it to 2, and the next AddRef returns 3, which is refs - 1. The second release gives back the
    // reference the query had added. The pointer stays usable after that because the item still
    // holds the control.
    const quint32 refs = unk->AddRef();
    unk->Release();
    unk->Release();
    EXPECT_EQ(unk->AddRef(), refs - 1);
    unk->Release();
}

TEST_F(ContainerTest, ChangeQueueKeepsTheLastElevenOldestFirst)
{
    KesControlItem item(&doc, &owner);
    QRect rect(0, 0, 120, 80);
    ASSERT_TRUE(item.CreateControl(id(BuiltinClassIds::ImageStrip), rect));
    ComPtr<IDispatch> d = item.QueryControl<IDispatch>();
    DISPID cell = 0;
    d->GetIDsOfNames(QStringLiteral("CurrentCell"), &cell);
    DISPID delay = 0;
    d->GetIDsOfNames(QStringLiteral("FrameDelay"), &delay);
    // Creation may have queued changes of its own, which would take up places counted below.
    item.ClearPropertyChanges();
    // Twelve changes go into a queue of eleven: FrameDelay once, then CurrentCell eleven times.
    // The oldest has to make room, so just the CurrentCell entries are left.
    for (int i = 0; i < 12; ++i)
        d->Invoke(i == 0 ? delay : cell, DISPATCH_PROPERTYPUT, {Variant::fromInt(i)}, nullptr);
    QList<DISPID> got;
    DISPID next = 0;
    // Each call takes one entry out of the queue and returns false once it is empty, so the loop
    // also clears the queue for the next part.
    while (item.GetNextPropertyChange(next))
        got.append(next);
    EXPECT_EQ(got, QList<DISPID>(11, cell)); // the first change (FrameDelay) was dropped

    // A side effect the control reports is queued after the change that caused it.
    DISPID file = 0;
    d->GetIDsOfNames(QStringLiteral("FileName"), &file);
    // Setting the file name makes the control change its current cell too. The expected order is
    // cause first, then effect, so a reader of the queue sees FileName before CurrentCell.
    d->Invoke(file, DISPATCH_PROPERTYPUT, {Variant("strip.gif")}, nullptr);
    ASSERT_TRUE(item.GetNextPropertyChange(next));
    EXPECT_EQ(next, file);
    ASSERT_TRUE(item.GetNextPropertyChange(next));
    EXPECT_EQ(next, cell);
    EXPECT_FALSE(item.GetNextPropertyChange(next));
}

TEST_F(ContainerTest, StateMovesIntoTheObjectStorageAndBackUnchanged)
{
    StoragePtr object = Storage::create(QStringLiteral("12"));
    {
        KesControlItem item(&doc, &owner);
        QRect rect(0, 0, 200, 60);
        ASSERT_TRUE(item.CreateControl(id(BuiltinClassIds::Text), rect));
        put(item, QStringLiteral("Text"), Variant("Hello\nworld"));
        // The number is passed as text; the control converts it, and 255 is read back as an
        // integer below.
        put(item, QStringLiteral("ForeColor"), Variant("255"));
        put(item, QStringLiteral("Alignment"), Variant::fromInt(2));
        put(item, QStringLiteral("Font"), Variant("Times New Roman, 18, italic"));
        // False saves and true loads. The item is destroyed right after this, so what the second
        // item gets can come from the storage alone.
        item.SerializeState(false, object.get());
    }
    ASSERT_TRUE(object->hasStream(QStringLiteral("Contents")));
    const QByteArray saved = object->openStream(QStringLiteral("Contents"))->data();
    // Through a real compound file and back.
    StoragePtr root = Storage::create();
    // Goes through the bytes of a compound file, so the test also covers the file format and not
    // just the storage held in memory.
    ASSERT_TRUE(object->copyTo(*root->createStorage(QStringLiteral("12"))));
    QString error;
    const CompoundFile::ReadResult reread = CompoundFile::fromBytes(CompoundFile::toBytes(*root, &error));
    ASSERT_TRUE(reread) << reread.error.toStdString() << error.toStdString();
    object = reread.root->openStorage(QStringLiteral("12"));
    ASSERT_TRUE(object);

    KesControlItem back(&doc, &owner);
    QRect rect(0, 0, 10, 10);
    ASSERT_TRUE(back.CreateControl(id(BuiltinClassIds::Text), rect));
    back.SerializeState(true, object.get());
    EXPECT_EQ(get(back, QStringLiteral("Text")).textValue(), QStringLiteral("Hello\nworld"));
    EXPECT_EQ(get(back, QStringLiteral("ForeColor")).intValue(), 255);
    EXPECT_EQ(get(back, QStringLiteral("Alignment")).intValue(), 2);
    QString font;
    ASSERT_TRUE(CFontDispatch::GetFontCString(get(back, QStringLiteral("Font")).dispatchValue(), &font));
    EXPECT_EQ(font, QStringLiteral("Times New Roman, 18, italic"));
    StoragePtr again = Storage::create();
    back.SerializeState(false, again.get());
    // Saving again must give the same bytes: a property lost, changed or reordered on loading
    // would show here even if it is not among the four read above.
    EXPECT_EQ(again->openStream(QStringLiteral("Contents"))->data(), saved);
}

TEST_F(ContainerTest, UnregisteredClassKeepsItsClassIdAndStateAcrossOpenAndSave)
{
    const QString unknown = QStringLiteral("{0F1E2D3C-4444-0000-0000-000000000001}");
    StoragePtr object = Storage::create(QStringLiteral("7"));
    object->createStream(QStringLiteral("Contents"))->setData(QByteArray("state of a control we do not have"));
    object->createStream(QStringLiteral("Extra"))->setData(QByteArray("more"));

    KesControlItem item(&doc, &owner);
    QRect rect(0, 0, 50, 50);
    // Creation fails, yet the item remembers the class id it was asked for. GetClsidText speaks
    // for a living control and is empty, while GetStoredClassIdText gives the id to be saved with
    // the project.
    EXPECT_FALSE(item.CreateControl(Guid::fromString(unknown), rect));
    EXPECT_TRUE(item.GetClsidText().isEmpty());
    EXPECT_EQ(item.GetStoredClassIdText(), unknown);
    // With no control to load into, the item keeps the content of the storage itself. The later
    // save writes it back, including the stream "Extra" besides "Contents", so opening and saving
    // a project does not destroy the state of a control that is not installed.
    item.SerializeState(true, object.get());
    EXPECT_TRUE(item.HasKeptState());

    StoragePtr saved = Storage::create(QStringLiteral("7"));
    item.SerializeState(false, saved.get());
    ASSERT_TRUE(saved->hasStream(QStringLiteral("Contents")));
    EXPECT_EQ(saved->openStream(QStringLiteral("Contents"))->data(), QByteArray("state of a control we do not have"));
    EXPECT_EQ(saved->openStream(QStringLiteral("Extra"))->data(), QByteArray("more"));
    // Without a control there is nothing to draw and no interface to hand out; callers must be
    // ready for false and null.
    EXPECT_FALSE(item.Draw(nullptr, QRect(0, 0, 5, 5)));
    EXPECT_EQ(item.QueryControlInterface(IDispatch::IID_), nullptr);
}

TEST_F(ContainerTest, ControlWithoutViewObjectIsNotCreatedAndReleased)
{
    const CLSID blind = Guid::fromString(QStringLiteral("{0F1E2D3C-5555-0000-0000-000000000001}"));
    ClassRegistry::registerFactory(blind, [](const IID& iid, void** out) { return makeComObject<BlindControl>()->QueryInterface(iid, out); });
    KesControlItem item(&doc, &owner);
    QRect rect(0, 0, 10, 10);
    EXPECT_FALSE(item.CreateControl(blind, rect));
    // Zero means that the failed creation left no instance behind. The item has no site either, so
    // it looks as if nothing had been created.
    EXPECT_EQ(BlindControl::alive, 0);
    EXPECT_EQ(item.GetSite(), nullptr);
    // Factories are registered for the whole process, so this one is taken out again.
    ClassRegistry::unregisterFactory(blind);
}

namespace {
// A nested font set of an older project: name, size and weight by name.
QByteArray nestedFontSet(const QString& name, quint32 size, quint16 weight)
{
    // The section's format id is arbitrary here; the fields are found by their names. The size is
    // in ten-thousandths of a point, so 120000 stands for 12 points, and a weight of 700 comes out
    // as bold.
    KesPropertySet set;
    KesPropertySection* s = set.AddSection(Guid::fromString(QStringLiteral("{0F1E2D3C-6666-0000-0000-000000000001}")));
    s->SetString(2, name);
    s->SetName(2, QStringLiteral("Name"));
    s->Set(KesProperty::fromInt32(3, qint32(size)));
    s->SetName(3, QStringLiteral("Size"));
    s->Set(KesProperty::fromInt16(4, weight));
    s->SetName(4, QStringLiteral("Weight"));
    s->SetBool(5, true);
    s->SetName(5, QStringLiteral("Italic"));
    return set.toBytes();
}

StoragePtr oldObject()
{
    KesPropertySet set;
    // Holds two nested font sets whose names differ just in case, "font" at 270 and "Font" at 271,
    // so that a test can see which one is converted. The first face name is longer than 31
    // characters to show how it is cut.
    KesPropertySection* s = set.AddSection(Guid::fromString(QString::fromLatin1(BuiltinClassIds::Text)));
    s->SetString(260, QStringLiteral("old"));
    s->SetName(260, QStringLiteral("Text"));
    s->Set(KesProperty::fromBlob(270, nestedFontSet(QStringLiteral("A Face Name Much Longer Than Thirty-One Chars"), 120000, 700), PropVt::VT_NESTED_SET));
    s->SetName(270, QStringLiteral("font"));
    s->Set(KesProperty::fromBlob(271, nestedFontSet(QStringLiteral("Second"), 90000, 400), PropVt::VT_NESTED_SET));
    s->SetName(271, QStringLiteral("Font"));
    StoragePtr object = Storage::create(QStringLiteral("3"));
    object->createStream(QStringLiteral("Contents"))->setData(set.toBytes());
    return object;
}
}

TEST_F(ContainerTest, OldProjectsFontsAreUpgradedOnceAndOnlyForOldVersions)
{
    StoragePtr object = oldObject();
    UpgradeOldFontProperties(object.get());
    KesPropertySet set;
    ASSERT_TRUE(set.fromBytes(object->openStream(QStringLiteral("Contents"))->data()));
    const KesPropertySection* s = set.GetSection(0);
    ASSERT_TRUE(s->Get(270));
    EXPECT_EQ(s->Get(270)->GetType(), PropVt::VT_BLOB);
    EXPECT_EQ(s->Get(271)->GetType(), PropVt::VT_NESTED_SET); // only the first is converted
    QByteArray blob;
    ASSERT_TRUE(s->GetBlob(270, blob));
    // The converted value starts with the font object's 16-byte class id, followed by the font's
    // own data, which is how a stored object is recognised on loading.
    EXPECT_EQ(blob.left(16), FontObject::ClassId.toBytes());

    // Loaded into a control of a project older than 2.0, the control sees the converted font.
    KesControlItem::SetProjectFileVersionProvider([] { return 0x10000u; });
    KesControlItem item(&doc, &owner);
    QRect rect(0, 0, 10, 10);
    ASSERT_TRUE(item.CreateControl(id(BuiltinClassIds::Text), rect));
    // A new object is needed because the upgrade rewrites the storage it is given, and the first
    // one has already been converted.
    StoragePtr fresh = oldObject();
    item.SerializeState(true, fresh.get());
    QString font;
    ASSERT_TRUE(CFontDispatch::GetFontCString(get(item, QStringLiteral("Font")).dispatchValue(), &font));
    // Traced from the nested set: the name is cut to its first 31 characters, which ends in "Th";
    // 120000 / 10000 gives 12; weight 700 gives "bold"; and the italic flag gives the last word.
    EXPECT_EQ(font, QStringLiteral("A Face Name Much Longer Than Th, 12, bold, italic"));
    EXPECT_EQ(get(item, QStringLiteral("Text")).textValue(), QStringLiteral("old"));

    // Version 2.0 and later: no conversion.
    KesControlItem::SetProjectFileVersionProvider([] { return 0x20000u; });
    StoragePtr current = oldObject();
    const QByteArray before = current->openStream(QStringLiteral("Contents"))->data();
    item.SerializeState(true, current.get());
    // A conversion would have been written into this very stream, so equal bytes show that none
    // took place.
    EXPECT_EQ(current->openStream(QStringLiteral("Contents"))->data(), before);
    // The provider is static and would otherwise decide the version for later tests as well.
    KesControlItem::SetProjectFileVersionProvider(nullptr);
}

TEST_F(ContainerTest, UpgradeLeavesUnreadableStreamsAlone)
{
    StoragePtr none = Storage::create();
    UpgradeOldFontProperties(none.get()); // no stream: nothing happens
    EXPECT_FALSE(none->hasStream(QStringLiteral("Contents")));

    // A nested block whose count claims more bytes than the stream holds.
    KesPropertySet set;
    KesPropertySection* s = set.AddSection(Guid::fromString(QString::fromLatin1(BuiltinClassIds::Text)));
    QByteArray raw(4, '\0');
    // The block starts with a little-endian byte count of 0x7FFFFFF0, but just the four bytes
    // "abcd" follow. The count has to be checked against the bytes present before anything is read
    // or allocated by it.
    qToLittleEndian<quint32>(0x7FFFFFF0u, raw.data());
    raw += "abcd";
    s->Set(KesProperty(270, PropVt::VT_NESTED_SET, raw));
    s->SetName(270, QStringLiteral("Font"));
    StoragePtr object = Storage::create();
    object->createStream(QStringLiteral("Contents"))->setData(set.toBytes());
    const QByteArray before = object->openStream(QStringLiteral("Contents"))->data();
    UpgradeOldFontProperties(object.get());
    // If the nested set cannot be read, the whole stream stays as it was, byte for byte, instead
    // of being written back with the font missing.
    EXPECT_EQ(object->openStream(QStringLiteral("Contents"))->data(), before);
}

// An ambient property id with the result and value the site must give. The value is compared just
// for a successful result.
struct Ambient {
    DISPID id;
    HRESULT hr;
    Variant value;
};
// The fixture already derives from the googletest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
class AmbientProperty : public ContainerTest, public ::testing::WithParamInterface<Ambient> {};

TEST_P(AmbientProperty, IsAnsweredAsTheTableSays)
{
    KesControlItem item(&doc, &owner);
    QRect rect(0, 0, 10, 10);
    ASSERT_TRUE(item.CreateControl(id(BuiltinClassIds::PushBtn), rect));
    Variant v;
    EXPECT_EQ(item.GetSite()->Invoke(GetParam().id, DISPATCH_PROPERTYGET, {}, &v), GetParam().hr);
    if (SUCCEEDED(GetParam().hr)) {
        EXPECT_TRUE(v == GetParam().value) << v.toText().toStdString();
    }
}

// An ambient property the container does not offer, such as the text alignment, must answer
// DISP_E_MEMBERNOTFOUND just like the unknown id -1234, so that the control uses its own default
// instead of an empty value.
INSTANTIATE_TEST_SUITE_P(
    Table, AmbientProperty,
    ::testing::Values(Ambient{DISPID_AMBIENT_APPEARANCE, S_OK, Variant::fromInt(1, VT_I2)},
                      Ambient{DISPID_AMBIENT_USERMODE, S_OK, Variant::fromBool(true)},
                      Ambient{DISPID_AMBIENT_SHOWGRABHANDLES, S_OK, Variant::fromBool(false)},
                      Ambient{DISPID_AMBIENT_TEXTALIGN, DISP_E_MEMBERNOTFOUND, Variant()},
                      Ambient{DISPID_AMBIENT_BACKCOLOR, S_OK, Variant::fromInt(0xFFFFFF)},
                      Ambient{DISPID_AMBIENT_FORECOLOR, S_OK, Variant::fromInt(0)},
                      Ambient{DISPID_AMBIENT_SCALEUNITS, S_OK, Variant("Pixel")},
                      Ambient{DISPID_AMBIENT_DISPLAYNAME, S_OK, Variant("")},
                      Ambient{-1234, DISP_E_MEMBERNOTFOUND, Variant()}));

TEST_F(ContainerTest, AmbientFontComesFromTheViewOrTheDefaultFontOnce)
{
    KesControlContainer* c = doc.GetContainer();
    Variant v;
    EXPECT_FALSE(c->OnAmbientProperty(nullptr, DISPID_AMBIENT_FONT, &v)); // no view, no font

    FakeHost view; // reports no font: the default interface font is used
    doc.SetHostWindow(&view);
    ASSERT_TRUE(c->OnAmbientProperty(nullptr, DISPID_AMBIENT_FONT, &v));
    const QFont def = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The font may be given in pixels or in points. Points are turned into pixels at the view's 96
    // dpi: 9 points give 9 * 96 / 72 = 12 pixels.
    const int height = def.pixelSize() > 0 ? def.pixelSize() : qRound(def.pointSizeF() * 96 / 72.0);
    FontDesc d;
    ASSERT_TRUE(CFontDispatch::GetFontDesc(v.dispatchValue(), &d));
    // The size is in ten-thousandths of a point, and 720000 of them make an inch. At 96 dpi a
    // pixel is 7500, so a height of 12 pixels gives 90000, or 9 points.
    EXPECT_EQ(d.size, qint64(height) * 720000 / 96);

    // Built once: a later font of the view is not followed.
    view.m_font = QFont(QStringLiteral("Courier New"), 20);
    Variant again;
    c->OnAmbientProperty(nullptr, DISPID_AMBIENT_FONT, &again);
    // The same object has to come back, not just an equal font, which shows that the container
    // keeps the one it built first.
    EXPECT_EQ(again.dispatchValue(), v.dispatchValue());

    // A control created now starts with the ambient font.
    KesControlItem item(&doc, &owner);
    QRect rect(0, 0, 80, 20);
    ASSERT_TRUE(item.CreateControl(id(BuiltinClassIds::PushBtn), rect));
    FontDesc fd;
    ASSERT_TRUE(CFontDispatch::GetFontDesc(get(item, QStringLiteral("Font")).dispatchValue(), &fd));
    EXPECT_TRUE(fd == d);
}

TEST_F(ContainerTest, SiteAnswersFrameAndCoordinates)
{
    KesControlItem item(&doc, &owner);
    QRect rect(5, 6, 80, 20);
    ASSERT_TRUE(item.CreateControl(id(BuiltinClassIds::PushBtn), rect));
    KesControlSite* site = item.GetSite();

    // The outputs start with values that differ from the expected ones, here 1 and further down a
    // non-null document and a filled clip rectangle. The checks can then tell an output that was
    // written from one left alone.
    WindowHandle h = 1;
    EXPECT_EQ(site->GetWindow(&h), E_FAIL);
    EXPECT_EQ(h, 0u);
    ComPtr<IOleInPlaceFrame> frame;
    void* document = &h;
    QRect pos, clip(1, 1, 1, 1);
    FrameInfo info;
    ASSERT_EQ(site->GetWindowContext(frame.put(), &document, &pos, &clip, &info), S_OK);
    EXPECT_TRUE(frame);
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(pos, QRect(5, 6, 80, 20));
    EXPECT_TRUE(clip.isNull());

    // 2540 hundredths of a millimetre are one inch, so the width in pixels must equal the
    // horizontal dpi.
    QPoint himetric(2540, 2540);
    QPointF container;
    ASSERT_EQ(site->TransformCoords(&himetric, &container, XFORMCOORDS_HIMETRICTOCONTAINER | XFORMCOORDS_SIZE), S_OK);
    EXPECT_GT(container.y(), 0); // the y axis is turned for sizes
    EXPECT_EQ(container.x(), ScreenMetrics::logicalDpiX());
    // The same y comes out negative for a position, because HIMETRIC positions count upwards and
    // container pixels downwards; the flag for size or position decides the sign.
    ASSERT_EQ(site->TransformCoords(&himetric, &container, XFORMCOORDS_HIMETRICTOCONTAINER | XFORMCOORDS_POSITION), S_OK);
    EXPECT_LT(container.y(), 0);
    // The fraction is cut off before scaling: 96.7 counts as 96. At 96 dpi the result is 96 * 2540
    // / 96 = 2540 across and 48 * 2540 / 96 = 1270 down.
    container = QPointF(96.7, 48);
    ASSERT_EQ(site->TransformCoords(&himetric, &container, XFORMCOORDS_CONTAINERTOHIMETRIC | XFORMCOORDS_SIZE), S_OK);
    EXPECT_EQ(himetric, QPoint(96 * 2540 / ScreenMetrics::logicalDpiX(), 48 * 2540 / ScreenMetrics::logicalDpiY()));
    // A call needs both a direction and a choice of size or position; leaving out either is an
    // invalid argument.
    EXPECT_EQ(site->TransformCoords(&himetric, &container, XFORMCOORDS_SIZE), E_INVALIDARG);
    EXPECT_EQ(site->TransformCoords(&himetric, &container, XFORMCOORDS_HIMETRICTOCONTAINER), E_INVALIDARG);
    EXPECT_EQ(site->notifySink()->OnRequestEdit(1), S_OK);

    // A position request from the control keeps the owner's corner and takes the size.
    owner.rect = QRect(100, 100, 80, 20);
    // The control speaks in its own coordinates, with its corner at (0, 0). The owner therefore
    // takes just the 90 x 30 and stays at (100, 100), while the site records the rectangle as the
    // control gave it.
    site->OnPosRectChange(QRect(0, 0, 90, 30));
    EXPECT_EQ(owner.rect, QRect(100, 100, 90, 30));
    EXPECT_EQ(site->m_position, QRect(0, 0, 90, 30));
}
