/*
 * Runs CAppletDataWriter over project storages built by hand and compares the data file it writes
 * as text. Section collects the properties of one stream, and the Writer fixture arranges such
 * streams into folders, pages and objects, linked by id as in a project file. Its run method
 * opens, writes and closes, then keeps the macros and class lists the writer gathered on the way.
 * The effect and text tests at the end need no storage at all.
 */
#include "platform/com/FontObject.h"
#include "platform/storage/KesPropertySet.h"
#include "platform/storage/Storage.h"
#include "publishing/CAppletDataWriter.h"
#include "publishing/ControlKindTable.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A section under construction: properties with their dictionary names.
struct Section {
    KesPropertySet set;
    // Called for every property with the same section id; the helpers rely on getting the existing
    // section back, so that all properties land in one.
    KesPropertySection* sec() { return set.AddSection(Guid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"))); }
    // Returns itself so that calls can be chained. Without a name the property gets no dictionary
    // entry and can be found only by its id, as the id lists are.
    Section& add(const KesProperty& p, const char* name = nullptr)
    {
        KesPropertySection* s = sec();
        s->Set(p);
        if (name)
            s->SetName(p.GetID(), QString::fromLatin1(name));
        return *this;
    }
    Section& text(quint32 id, const char* name, const QString& value) { return add(KesProperty::fromString8(id, value.toUtf8()), name); }
    Section& number(quint32 id, const char* name, qint32 value) { return add(KesProperty::fromInt32(id, value), name); }
    Section& ids(quint32 id, const QList<quint32>& values) { return add(KesProperty::fromUInt32Vector(id, values)); }
    // Writes the whole set as the stream's content, so it has to be the last call of a chain.
    void into(const StoragePtr& storage, const char* stream) const { storage->createStream(QString::fromLatin1(stream))->setData(set.toBytes()); }
};

// Currency is a 64-bit integer in ten-thousandths: 95000 stands for 9.5.
KesProperty currency(quint32 id, qint64 scaled)
{
    QByteArray raw(8, '\0');
    qToLittleEndian<qint64>(scaled, raw.data());
    return KesProperty(id, PropVt::VT_CY, raw);
}

// Looks the class id up in the writer's own table, so the tests need no copies of the ids; an
// unknown type name gives an empty string.
QString clsidOf(const char* typeName)
{
    for (const ControlKindRow& row : ControlKindTable::rows())
        if (row.typeName == QLatin1String(typeName))
            return row.clsidText;
    return QString();
}

// A project file's storages made by hand, read by a writer without the page model.
class Writer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Needed before a font can be saved to a stream and loaded back by class id.
        FontObject::registerClass();
        // A new folder for each test, so that a page left by one test cannot be taken for an
        // existing page by another.
        dir = QDir(TestEnv::scratchDir()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        QDir().mkpath(dir);
        src.project = root->createStorage(QStringLiteral("Project"));
        src.application = root->createStorage(QStringLiteral("Application"));
        src.windowRoot = root->createStorage(QStringLiteral("Window Root"));
        src.pageRoot = root->createStorage(QStringLiteral("Page Root"));
        Section().number(2, "Version", 0x20000).into(src.project, "Contents");
        // Knows a single class id, Clock; any other gives an empty name.
        src.registeredClassName = [](const QString& clsid) {
            return clsid == QLatin1String("{ABCDEF00-0000-0000-0000-000000000001}") ? QStringLiteral("Clock") : QString();
        };
    }

    // Property 257 lists the pages in order. Type 0 is used below for ordinary pages and type 1
    // for backgrounds.
    void folder(quint32 id, qint32 type, const QList<quint32>& pages)
    {
        Section().ids(257, pages).number(519, "Folder type", type).into(src.windowRoot->createStorage(QString::number(id)), "Contents");
    }
    // The extra properties are a copy, so the caller's section is not changed. Listing an object
    // id here does not create it: object() does that in the returned storage, and a test may leave
    // it out on purpose.
    StoragePtr page(quint32 id, const char* name, const QList<quint32>& objects, Section extra = Section())
    {
        StoragePtr s = src.pageRoot->createStorage(QString::number(id));
        extra.text(3, "Name", QString::fromLatin1(name)).ids(257, objects).into(s, "Contents");
        return s;
    }
    // Name and class id go to the Common stream, the control's own properties to Contents.
    void object(const StoragePtr& pageStorage, quint32 id, const char* name, const QString& clsid, const Section& control,
                Section common = Section())
    {
        StoragePtr s = pageStorage->createStorage(QString::number(id));
        common.text(3, "Name", QString::fromLatin1(name)).text(266, "Guid", clsid).into(s, "Common");
        control.into(s, "Contents");
    }

    // The file is read only after Close. As many "\r\n" as "\n" proves that no line ends in a bare
    // line feed; the text is then reduced to "\n" to keep the expectations readable.
    QString run()
    {
        CAppletDataWriter writer(src);
        EXPECT_TRUE(writer.Open(dir + QStringLiteral("/Demo.plv")));
        EXPECT_EQ(writer.Write(), 1);
        EXPECT_TRUE(writer.Close());
        macros = writer.macros();
        javaClasses = writer.ddf().javaClasses();
        animationClasses = writer.ddf().animationClasses();
        QFile f(dir + QStringLiteral("/Demo.VQS"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        return QString::fromUtf8(bytes).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    }
    // A missing page reads differently from an empty one, a difference the test without a start
    // page depends on.
    QString pageText() const
    {
        QFile f(dir + QStringLiteral("/Demo.html"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
    }

    StoragePtr root = Storage::create();
    AppletProjectSource src;
    QString dir;
    QSet<QString> macros;
    QStringList javaClasses;
    QStringList animationClasses;
};

} // namespace

// Covers the order of the file, the counts in its headers and ids that lead to no storage.
TEST_F(Writer, FoldersPagesAndObjectsInFileOrder)
{
    src.variables = {{QStringLiteral("Score"), QStringLiteral("10")}};
    Section().ids(257, {7, 8}).into(src.application, "Contents");
    folder(7, 0, {10, 11, 99}); // 99 has no storage: neither written nor counted in the header
    folder(8, 1, {20});
    Section pageProps;
    // Of these five only two are written: the colour, and the background, whose id 20 becomes the
    // name "Back". The empty file name and the thumbnail are left out.
    pageProps.number(514, "BackgroundColor", 255).text(517, "FileName", QString()).number(519, "Page thumbnail filename", 1)
        .number(520, "Background ID", 20).number(522, "Width", 640);
    StoragePtr p10 = page(10, "Start", {100, 101, 102}, pageProps);
    page(11, "Second", {});
    StoragePtr p20 = page(20, "Back", {200});
    object(p10, 100, "Clock1", QStringLiteral("{ABCDEF00-0000-0000-0000-000000000001}"), Section().number(260, "Speed", 3));
    // Neither the table nor the registered classes know this id, so its type is empty and the
    // expected line has two blanks after the name.
    object(p10, 101, "Odd", QStringLiteral("{00000000-0000-0000-0000-00000000dead}"), Section());
    // 102 has no storage: neither written nor counted on the page line
    object(p20, 200, "Tick", clsidOf("Timer"), Section().number(260, "Interval", 500));

    // Backgrounds come first although their folder is listed last. The header counts 3 pages,
    // without 99, and 1 variable. "Start" has 2 objects, without 102, and 3 properties.
    EXPECT_EQ(run(), QStringLiteral("VQS 3 2.0 1\n"
                                    "Score 10\n"
                                    "\n\"Back\" 1 0\n"
                                    "\n\"Tick\" Timer 1\nInterval 500\n"
                                    "\n\"Start\" 2 3\n"
                                    "BackgroundColor 255\nBackgroundPage \"Back\"\nWidth 640\n"
                                    "\n\"Clock1\" Clock 1\nSpeed 3\n"
                                    "\n\"Odd\"  0\n"
                                    "\n\"Second\" 0 0\n"));
    // Only the built-in Timer sets a macro; the registered Clock and the unknown object set none.
    EXPECT_EQ(macros, QSet<QString>{QStringLiteral("OBJ_TIMER")});
    // The first page of the pages folder starts the applet.
    EXPECT_TRUE(pageText().contains(QStringLiteral("<param name=\"page\" value=\"Start\">"))) << pageText().toStdString();
}

TEST_F(Writer, PropertyKindsAndTheirLines)
{
    Section().ids(257, {7}).into(src.application, "Contents");
    folder(7, 0, {10});
    StoragePtr p10 = page(10, "P", {100, 101, 102});

    QBuffer fontBytes;
    fontBytes.open(QIODevice::ReadWrite);
    FontDesc d;
    d.faceName = QStringLiteral("Verdana");
    // Sizes are in ten-thousandths of a point: 120000 is 12 points, and at 96 dpi 12 * 96 / 72
    // gives the expected height -16. The nested font's 9.5 points give 12.67, rounded to -13.
    d.size = 120000;
    d.weight = 700;
    d.italic = true;
    // Stores the class id in front of the font's data, the form in which a font property is kept
    // as a blob.
    ASSERT_EQ(OleSaveToStream(comQuery<IPersistStream>(FontObject::create(d)).get(), &fontBytes), S_OK);
    Section nestedFont;
    nestedFont.text(2, "Name", QStringLiteral("Times New Roman")).add(currency(3, 95000), "Size").number(4, "Weight", 400)
        .add(KesProperty::fromBool(5, true), "Underline");
    Section nestedOther;
    nestedOther.number(2, "Left", 4).text(3, "Label", QStringLiteral("in"));

    // One property for each kind the writer tells apart. The 16-bit -1 comes out unsigned as
    // 65535, and currency keeps its low 32 bits: 0x34567890 is 878082192. A number vector gives
    // its first element, or 0 when empty; the text vector and the plain blob give no line.
    Section control;
    control.add(KesProperty::fromInt16(260, -1), "Short")
        .number(261, "Long", -5)
        .add(currency(262, 0x1234567890LL), "Money")
        .add(KesProperty::fromDouble(263, 1.5), "Ratio")
        .add(KesProperty::fromBool(264, true), "Flag")
        .add(KesProperty(265, PropVt::VT_UI1, QByteArray("A")), "Letter")
        .text(266, "Lines", QStringLiteral("one\r\ntwo\r\nthree"))
        .text(267, "Caption", QString())
        .text(269, "FileName", QStringLiteral("C:\\Pictures\\sun.gif"))
        .number(270, "ForeColor", 1)
        .number(271, "BackColor", 2)
        .add(KesProperty::fromUInt32Vector(272, {9, 8}), "Many")
        .add(KesProperty::fromUInt32Vector(273, {}), "None")
        .add(KesProperty::fromString8Vector(274, {"a", "b"}), "Texts")
        .add(KesProperty::fromBlob(275, "bytes"), "Other")
        .add(KesProperty::fromBlob(276, fontBytes.data()), "Font")
        .add(KesProperty::fromBlob(277, nestedFont.set.toBytes(), PropVt::VT_NESTED_SET), "Font")
        .add(KesProperty::fromBlob(278, nestedOther.set.toBytes(), PropVt::VT_NESTED_SET), "Margins")
        .text(279, "displayEffect", QStringLiteral("\"Spiral,3\""))
        .number(268, "Notes Array", 0)
        .add(KesProperty::fromBlob(280, "\x05\x00\x00\x00xyz"), "Font"); // a damaged font writes nothing
    // Enabled, the empty HowToShow and the notes are not written, whereas an empty text among the
    // control's own properties, like Caption, is.
    Section common;
    common.add(KesProperty::fromString8Vector(256, {"2", "stored"}), "ToDo List")
        .add(KesProperty::fromUInt32(257, 1), "Enabled")
        .text(259, "HowToShow", QString())
        .text(260, "HowToHide", QStringLiteral("Fade"))
        .number(261, "Height", 20)
        .add(KesProperty::fromUInt32(265, 0), "Visible")
        .text(267, "FamilyName", QStringLiteral("Cars"))
        .number(268, "Notes Array", 0);
    object(p10, 100, "Pic", clsidOf("Graphic"), control, common);
    // The count of a to-do list is the blocks actually written, whatever the stored count says.
    src.toDoToApplet = [](const QStringList& stored, CAppletDataWriter& writer) {
        EXPECT_EQ(stored, (QStringList{QStringLiteral("2"), QStringLiteral("stored")}));
        // Effects named inside actions count too. Zoom needs only EFF_1; EFF_2 comes from the
        // control's own "Spiral,3".
        writer.CheckActionEffect(QStringLiteral("displayEffect=\"Zoom\""));
        return QStringList{QStringLiteral("Event Click 2\n"), QStringLiteral("  ?{T} 1 0\n"), QStringLiteral("    Score={I1 }\n")};
    };
    object(p10, 101, "Ext", clsidOf("Java"), Section().text(260, "ExtensionName", QStringLiteral("Clock")));
    // The data file gets the name without its folder, with the blank replaced and an underscore
    // before the leading digit: "_2_intro.ani". The class list keeps "2 intro" and appends Plv.
    object(p10, 102, "Anim", clsidOf("Animator"), Section().text(260, "FileName", QStringLiteral("/work/2 intro.ani")));

    const QString text = run();
    // The 23 is made up of 13 plain lines, 2 fonts, 2 lines from the nested Margins set,
    // displayEffect, 1 to-do block and 4 common properties. The block counts once although it
    // fills three lines.
    const QString expectedPic = QStringLiteral(
        "\n\"Pic\" Graphic 23\n"
        "Short 65535\nLong -5\nMoney 878082192\nRatio 1.500000\nFlag 1\nLetter A\n"
        "Lines \"one\\\ntwo\\\nthree\"\nCaption \"\"\nFileName \"sun.gif\"\nTextColor 1\nBackgroundColor 2\nMany 9\nNone 0\n"
        "Font -16,0,0,0,700,1,0,0,0,0,0,0,0,Verdana\n"
        "Font -13,0,0,0,400,0,1,0,0,0,0,0,0,Times New Roman\n"
        "Left 4\nLabel \"in\"\n"
        "displayEffect \"\"Spiral,3\"\"\n"
        "Event Click 2\n  ?{T} 1 0\n    Score={I1 }\n"
        "HowToHide \"Fade\"\nHeight 20\nVisible 0\nFamilyName \"Cars\"\n");
    EXPECT_TRUE(text.contains(expectedPic)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n\"Ext\" Java 1\nExtensionName \"Clock\"\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n\"Anim\" Animator 1\nFileName \"_2_intro.ani\"\n"))) << text.toStdString();
    EXPECT_EQ(javaClasses, QStringList{QStringLiteral("Clock.class")});
    EXPECT_EQ(animationClasses, QStringList{QStringLiteral("PivraAnimator\\2 introPlv.class")});
    EXPECT_EQ(macros, (QSet<QString>{QStringLiteral("OBJ_GRAPHIC"), QStringLiteral("OBJ_JAVA"), QStringLiteral("OBJ_ANIMATOR"),
                                     QStringLiteral("OBJ_SPECIALLOADER"), QStringLiteral("EFF_1"), QStringLiteral("EFF_2")}));
}

// Only a background folder exists, so no page can start the applet.
TEST_F(Writer, WithoutAStartPageThePageIsLeftAsItWas)
{
    Section().ids(257, {8}).into(src.application, "Contents");
    folder(8, 1, {20});
    page(20, "Back", {});
    EXPECT_EQ(run(), QStringLiteral("VQS 1 2.0 0\n\n\"Back\" 0 0\n"));
    // The page file has been created but holds nothing; a missing file would read "<missing>".
    EXPECT_EQ(pageText(), QString());

    QFile existing(dir + QStringLiteral("/Demo.html"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("<html>mine</html>\n");
    existing.close();
    // Writes into the same folder again, this time with a page already there.
    run();
    EXPECT_EQ(pageText(), QStringLiteral("<html>mine</html>\n"));

    // A ".html" name that cannot be written gives way to ".htm".
    existing.remove();
    // A folder of that name keeps the file from being opened. The other name is chosen in Open, so
    // no Write is needed to see it.
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/Demo.html")));
    CAppletDataWriter writer(src);
    ASSERT_TRUE(writer.Open(dir + QStringLiteral("/Demo.plv")));
    EXPECT_EQ(writer.pagePath(), dir + QStringLiteral("/Demo.htm"));
}

// A displayEffect value and whether it needs the second effect macro besides the first.
struct EffectCase {
    const char* value;
    bool eff2;
};

class DisplayEffect : public ::testing::TestWithParam<EffectCase>
{
};

TEST_P(DisplayEffect, SetsTheEffectMacros)
{
    CAppletDataWriter writer;
    // The property name is given in capitals to show that its case does not matter.
    writer.CheckDisplayEffect(QStringLiteral("DISPLAYEFFECT"), QString::fromLatin1(GetParam().value));
    EXPECT_TRUE(writer.IsMacroUsed(QStringLiteral("EFF_1")));
    EXPECT_EQ(writer.IsMacroUsed(QStringLiteral("EFF_2")), GetParam().eff2) << GetParam().value;
}

// Quotes and the part after the comma are ignored. Fade, Wipe, Zoom and tickertape stay with the
// first macro; other names need both, even "Fader", so names are compared whole, and so does an
// empty value.
INSTANTIATE_TEST_SUITE_P(Values, DisplayEffect,
                         ::testing::Values(EffectCase{"Fade,3", false}, EffectCase{"Fade", false}, EffectCase{"\"tickertape\"", false},
                                           EffectCase{"Wipe", false}, EffectCase{"\"Zoom,1\"", false}, EffectCase{"Spiral", true},
                                           EffectCase{"Fader", true}, EffectCase{"", true}));

TEST(AppletText, LineBreaksAndHtml)
{
    // Once a text has a "\r\n", only those breaks get the backslash and a single "\n" stays as it
    // is; a text without any gets it before "\n".
    EXPECT_EQ(CAppletDataWriter::EscapeLineBreaks(QStringLiteral("a\r\nb\nc")), QStringLiteral("a\\\nb\nc"));
    EXPECT_EQ(CAppletDataWriter::EscapeLineBreaks(QStringLiteral("a\nb")), QStringLiteral("a\\\nb"));
    // The ampersands of the entities are not escaped a second time, and a line feed becomes &#10;,
    // so the value stays on one line.
    EXPECT_EQ(CAppletDataWriter::EscapeHtml(QStringLiteral("<a href='x'>\"&\"</a>\n")),
              QStringLiteral("&lt;a href=&#39;x&#39;&gt;&quot;&amp;&quot;&lt;/a&gt;&#10;"));
}
