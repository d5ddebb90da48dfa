/*
 * Checks ids, value conversion, colour text, fonts and class registration through their public
 * calls, mostly against literal results. The conversions form a table run through one
 * parameterised body, so a further rule needs just another row. The font tests build an object
 * from a description, send it through a stream or its dispatch interface and compare what comes
 * back. The registry test writes one record, reads it by several routes, then adds and removes a
 * factory under the same class id, so its steps depend on their order. The default locale and the
 * class registrations outlive a single test body, which is why some tests undo their changes.
 */
#include "platform/com/ClassRegistry.h"
#include "platform/com/FontObject.h"
#include "platform/com/Variant.h"
#include "platform/RegistryStore.h"
#include "testsupport/QtPrinters.h"

#include <QBuffer>
#include <QLocale>

#include <gtest/gtest.h>

TEST(Guid, TextAndBytesRoundTrip)
{
    bool ok = false;
    // Reading accepts lower case and missing braces; writing gives upper case with braces.
    const Guid g = Guid::fromString(QStringLiteral("a49a7280-9120-11cf-b496-00aa005c6344"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(g.toString(), QStringLiteral("{A49A7280-9120-11CF-B496-00AA005C6344}"));
    EXPECT_EQ(Guid::fromString(g.toString()), g);
    const QByteArray b = g.toBytes();
    EXPECT_EQ(b.left(4), QByteArray::fromHex("80729aa4")); // first field little-endian
    EXPECT_EQ(Guid::fromBytes(b), g);
    // The texts fail for one reason apiece: nothing at all, a last group of eleven digits instead
    // of twelve, an "x" where a hyphen belongs, and "G" as a hex digit. The third has no braces,
    // but the text at the top of this test shows that this alone is accepted.
    for (const char* bad : {"", "{A49A7280-9120-11CF-B496-00AA005C634}", "A49A7280x9120-11CF-B496-00AA005C6344", "{G49A7280-9120-11CF-B496-00AA005C6344}"}) {
        Guid::fromString(QString::fromLatin1(bad), &ok);
        EXPECT_FALSE(ok) << bad;
    }
}

// One row of the conversion table. `expected` is compared only when `hr` is a success code, so
// failing rows carry an empty Variant there.
struct Conversion {
    Variant from;
    VARTYPE to;
    HRESULT hr;
    Variant expected;
};

class VariantConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(VariantConversion, FollowsThePinnedRules)
{
    const Conversion& c = GetParam();
    // The output starts as a recognisable text, so a failing conversion that wrote anything to it,
    // even an empty value, would be noticed.
    Variant out = Variant(QStringLiteral("untouched"));
    EXPECT_EQ(c.from.changeType(c.to, &out), c.hr);
    if (SUCCEEDED(c.hr))
        EXPECT_TRUE(out == c.expected) << out.toText().toStdString();
    else
        EXPECT_EQ(out.textValue(), QStringLiteral("untouched"));
}

// Range rows sit at or beyond a limit: 70000 exceeds the 32767 of VT_I2, -1 lies below an unsigned
// kind, and 4294967295 is the largest VT_UI4. Currency rows show the scale, 125000 / 10000 = 12.5.
// An empty Variant converts to 0, while a Variant holding an empty text is a type mismatch; the
// two must stay distinct.
INSTANTIATE_TEST_SUITE_P(
    Table, VariantConversion,
    ::testing::Values(
        Conversion{Variant(" 42 "), VT_I4, S_OK, Variant::fromInt(42)},
        Conversion{Variant("-7"), VT_I2, S_OK, Variant::fromInt(-7, VT_I2)},
        Conversion{Variant("2.5"), VT_I4, S_OK, Variant::fromInt(2)},  // half to even
        Conversion{Variant("3.5"), VT_I4, S_OK, Variant::fromInt(4)},
        Conversion{Variant("1,5"), VT_R8, DISP_E_TYPEMISMATCH, Variant()}, // never a locale's comma
        Conversion{Variant("0.25"), VT_R8, S_OK, Variant::fromReal(0.25)},
        Conversion{Variant(""), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        Conversion{Variant("abc"), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        Conversion{Variant("70000"), VT_I2, DISP_E_OVERFLOW, Variant()},
        Conversion{Variant("-1"), VT_UI4, DISP_E_OVERFLOW, Variant()},
        Conversion{Variant("4294967295"), VT_UI4, S_OK, Variant::fromInt(4294967295LL, VT_UI4)},
        Conversion{Variant("true"), VT_BOOL, S_OK, Variant::fromBool(true)},
        Conversion{Variant("FALSE"), VT_BOOL, S_OK, Variant::fromBool(false)},
        Conversion{Variant("5"), VT_BOOL, S_OK, Variant::fromBool(true)},
        Conversion{Variant("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, Variant()},
        Conversion{Variant::fromBool(true), VT_BSTR, S_OK, Variant("True")},
        Conversion{Variant::fromBool(false), VT_BSTR, S_OK, Variant("False")},
        Conversion{Variant::fromBool(true), VT_I4, S_OK, Variant::fromInt(-1)},
        Conversion{Variant::fromInt(0xC0C0C0, VT_UI4), VT_BSTR, S_OK, Variant("12632256")},
        Conversion{Variant::fromReal(1.0 / 3), VT_BSTR, S_OK, Variant("0.333333333333333")},
        Conversion{Variant::fromReal(2.0), VT_BSTR, S_OK, Variant("2")},
        Conversion{Variant::fromCurrency(125000), VT_BSTR, S_OK, Variant("12.5")},
        Conversion{Variant("12.5"), VT_CY, S_OK, Variant::fromCurrency(125000)},
        Conversion{Variant(), VT_BSTR, S_OK, Variant("")},
        Conversion{Variant(), VT_I4, S_OK, Variant::fromInt(0)},
        Conversion{Variant::null(), VT_BSTR, DISP_E_TYPEMISMATCH, Variant()}));

// The table's suite is named with the prefix "Table/", so this plain test can use the same suite
// name without needing the parameterised fixture.
TEST(VariantConversion, IgnoresTheUserLocale)
{
    const QLocale before;
    // German writes a decimal comma and groups digits with dots, so code that followed the default
    // locale would give "0,5" and "1.234.567" below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Variant::fromReal(0.5).toText(), QStringLiteral("0.5"));
    EXPECT_EQ(Variant::fromCurrency(12345).toText(), QStringLiteral("1.2345"));
    Variant v;
    EXPECT_EQ(Variant("1.25").changeType(VT_R8, &v), S_OK);
    EXPECT_EQ(v.realValue(), 1.25);
    EXPECT_EQ(Variant("1,25").changeType(VT_R8, &v), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(Variant::fromInt(1234567).toText(), QStringLiteral("1234567")); // no group separators
    // The default locale belongs to the whole process. The checks above are EXPECTs, which carry
    // on after a failure, so this line is still reached; an ASSERT among them could return early
    // and leave later tests in German.
    QLocale::setDefault(before);
}

TEST(OleColor, TextFormAndNumbers)
{
    EXPECT_EQ(OleColor::toText(0xC0C0C0), QStringLiteral("192, 192, 192"));
    EXPECT_EQ(OleColor::toText(OleColor::fromRgb(255, 128, 0)), QStringLiteral("255, 128, 0"));
    quint32 c = 0;
    ASSERT_TRUE(OleColor::fromText(QStringLiteral("255,128, 0"), &c));
    // Red is the low byte: 255 gives 0xFF, green 128 gives 0x80 one byte up, and blue 0 leaves the
    // third byte clear. The plain number 16711680 below is 0xFF0000, which is pure blue in this
    // order.
    EXPECT_EQ(c, 0x0080FFu);
    ASSERT_TRUE(OleColor::fromText(QStringLiteral("16711680"), &c));
    EXPECT_EQ(c, 0xFF0000u);
    // A component above 255 is refused here, whereas ColorFromText in platform/gdi clamps it.
    EXPECT_FALSE(OleColor::fromText(QStringLiteral("256, 0, 0"), &c));
    EXPECT_FALSE(OleColor::fromText(QStringLiteral("red"), &c));
}

TEST(FontObject, PersistsWithItsClassIdAndComesBack)
{
    // Loading learns from the class id in the stream which class to create, so the class must be
    // registered first.
    FontObject::registerClass();
    FontDesc d;
    d.faceName = QStringLiteral("Times New Roman");
    d.size = 125000;
    d.weight = 700;
    d.italic = true;
    d.charset = 2;
    ComPtr<IFont> font = FontObject::create(d);

    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    ASSERT_EQ(OleSaveToStream(comQuery<IPersistStream>(font).get(), &buf), S_OK);
    // The class id takes the first 16 bytes, ahead of the font's own data.
    EXPECT_EQ(buf.data().left(16), FontObject::ClassId.toBytes());
    // Saving leaves the position at the end of the written data, so the load has to be sent back
    // to the start.
    buf.seek(0);
    ComPtr<IFont> back;
    ASSERT_EQ(OleLoadFromStream(&buf, IFont::IID_, back.putVoid()), S_OK);
    EXPECT_TRUE(back->desc() == d);

    // A stream cut short does not make a font.
    QBuffer cut;
    // Twenty bytes keep the 16-byte class id whole and leave four bytes of font data, so it is the
    // font's part that runs short. QBuffer takes new data only while closed, hence setData before
    // open.
    cut.setData(buf.data().left(20));
    cut.open(QIODevice::ReadOnly);
    ComPtr<IFont> none;
    EXPECT_TRUE(FAILED(OleLoadFromStream(&cut, IFont::IID_, none.putVoid())));
    EXPECT_FALSE(none);
}

TEST(FontObject, TextFormRoundTripsAndDispatchWorks)
{
    ComPtr<IFont> font = FontObject::create(FontDesc());
    // `disp` and `font` are two interfaces of one object, so changes made through dispatch show up
    // in font->desc() further down.
    ComPtr<IDispatch> disp = comQuery<IDispatch>(font);
    ASSERT_TRUE(CFontDispatch::SetFontCString(disp.get(), QStringLiteral("Arial, 10.5, bold, underline")));
    QString text;
    ASSERT_TRUE(CFontDispatch::GetFontCString(disp.get(), &text));
    EXPECT_EQ(text, QStringLiteral("Arial, 10.5, bold, underline"));
    // A face name without a size is refused, and so is an unknown style word, even after a valid
    // face and size.
    EXPECT_FALSE(CFontDispatch::SetFontCString(disp.get(), QStringLiteral("Arial")));
    EXPECT_FALSE(CFontDispatch::SetFontCString(disp.get(), QStringLiteral("Arial, 10, wobbly")));

    Variant v;
    ASSERT_EQ(disp->Invoke(DISPID_FONT_SIZE, DISPATCH_PROPERTYGET, {}, &v), S_OK);
    // Still 10.5 and not the 10 of the refused "Arial, 10, wobbly" text: a refused text must not
    // be applied in part.
    EXPECT_EQ(v.toText(), QStringLiteral("10.5"));
    // The Boolean property takes the text "False" and converts it. Turning bold off brings the
    // weight back to 400.
    ASSERT_EQ(disp->Invoke(DISPID_FONT_BOLD, DISPATCH_PROPERTYPUT, {Variant("False")}, nullptr), S_OK);
    EXPECT_EQ(font->desc().weight, 400);
    EXPECT_EQ(disp->Invoke(99, DISPATCH_PROPERTYGET, {}, &v), DISP_E_MEMBERNOTFOUND);
}

TEST(ClassRegistry, RecordsAndFactories)
{
    const CLSID id = Guid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    ClassRecord r;
    r.clsid = id;
    r.name = QStringLiteral("Sample Control");
    r.progId = QStringLiteral("Sample.Widget.1");
    r.typeLibId = Guid::fromString(QStringLiteral("{11111111-2222-3333-4444-666666666666}"));
    r.typeLibDescription = QStringLiteral("Sample Library");
    r.serverPath = ServerModules::builtinServerPath();
    r.miscStatus = OLEMISC_INVISIBLEATRUNTIME;
    ASSERT_TRUE(ClassRegistry::writeClassRecord(r));

    RegistryStore& reg = RegistryStore::instance();
    const QString key = ClassRegistry::classKey(id);
    EXPECT_EQ(reg.readString(key, QString()), r.name);
    // Nothing set in the record above mentions Control or Insertable, so these two checks pin what
    // a record writes by default. The "1.0" in the type library key below is likewise a default.
    EXPECT_TRUE(reg.keyExists(key + QStringLiteral("\\Control")));
    EXPECT_FALSE(reg.keyExists(key + QStringLiteral("\\Insertable")));
    EXPECT_EQ(reg.readString(QStringLiteral("HKEY_CLASSES_ROOT\\TypeLib\\{11111111-2222-3333-4444-666666666666}\\1.0"), QString()),
              r.typeLibDescription);
    quint32 misc = 0;
    ASSERT_TRUE(ClassRegistry::OleRegGetMiscStatus(id, DVASPECT_CONTENT, &misc));
    EXPECT_EQ(misc, quint32(OLEMISC_INVISIBLEATRUNTIME));
    EXPECT_EQ(ClassRegistry::CLSIDFromProgID(r.progId), id);

    ComPtr<IFont> none;
    // A written record is not enough to create an object; until a factory is registered for the
    // id, creation reports the class as not registered.
    EXPECT_EQ(ClassRegistry::CoCreateInstance(id, nullptr, IFont::IID_, none.putVoid()), REGDB_E_CLASSNOTREG);
    // Any object that answers IDispatch would serve. The factory passes on QueryInterface's own
    // result, so an interface the object lacks would reach the caller as a failure.
    ClassRegistry::registerFactory(id, [](const IID& iid, void** out) { return FontObject::create(FontDesc())->QueryInterface(iid, out); });
    ComPtr<IDispatch> made;
    EXPECT_EQ(ClassRegistry::CoCreateInstance(id, nullptr, IDispatch::IID_, made.putVoid()), S_OK);
    EXPECT_TRUE(made);
    // Factories are shared by the process, so this one is taken out again before other tests run.
    ClassRegistry::unregisterFactory(id);

    EXPECT_EQ(ServerModules::load(QStringLiteral("/no/such/server.so")), 0u);
    const auto h = ServerModules::load(r.serverPath);
    EXPECT_NE(h, 0u);
    EXPECT_EQ(ServerModules::load(r.serverPath), h);
    // Loading the same path twice returns one handle and counts two loads, which two calls to free
    // bring back to 0. `made` is still alive here, yet it adds nothing to the count.
    EXPECT_EQ(ServerModules::loadCount(r.serverPath), 2);
    ServerModules::free(h);
    ServerModules::free(h);
    EXPECT_EQ(ServerModules::loadCount(r.serverPath), 0);
}
