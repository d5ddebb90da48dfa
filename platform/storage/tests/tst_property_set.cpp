/*
 * Pins the serialized form of a property set to kGolden: sampleSet() must serialize to it, it must
 * parse back to the same values, and the bad inputs are copies of it with one spot damaged. Other
 * tests take sets and a KesSummaryInfo through streams and storages, and the last has an outside
 * reader decode a file that holds both. A change to sampleSet() therefore needs matching changes
 * in kGolden, in the offsets of the damage cases and in the values expected from the outside
 * reader.
 */
#include "OleReader.h"

#include "platform/storage/CompoundFile.h"
#include "platform/storage/KesPropertySet.h"
#include "platform/storage/KesSummaryInfo.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonObject>
#include <QtEndian>

#include <functional>

namespace {

// Serves as both class id and format id. Its first three fields are stored low byte first, so
// F2F73FC0 appears in kGolden as C03FF7F2, while the last eight bytes keep their order.
const Guid kFmtId = Guid::fromString(QStringLiteral("{F2F73FC0-8E33-11CF-B496-00AA005C6344}"));

// One property of each kind the project file uses.
KesPropertySet sampleSet()
{
    // The order of the calls matters: values are written in the order they were set and not by id,
    // so 519 comes before 9 and 10 in kGolden.
    KesPropertySet set;
    set.SetClassID(kFmtId);
    KesPropertySection* s = set.AddSection(kFmtId);
    s->SetName(2, QStringLiteral("Version"));
    // 65001 is UTF-8 and fits 16 bits only when unsigned. It is 0xFDE9, stored as E9FD; read as
    // signed it would be -535.
    s->SetCodePage(65001);
    s->SetUInt32(2, 0x20000);
    s->SetString(3, QStringLiteral("ab"));
    s->SetStringVector(256, {QStringLiteral("x"), QString()});
    s->SetUInt32Vector(257, {1, 2});
    s->SetBlob(519, QByteArray("\xAA\xBB\xCC", 3));
    s->SetBool(9, true);
    // Five bytes that are no valid set: the outer set carries them as a plain block, and their odd
    // length forces three bytes of padding.
    s->Set(KesProperty::fromBlob(10, QByteArray("\x01\x02\x03\x04\x05", 5), PropVt::VT_NESTED_SET));
    return set;
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', "").replace('\n', ""));
}

// The serialized form of sampleSet(), field by field.
const QByteArray kGolden = hex(
    // header: byte order, format version 0, OS version, class id, one section
    "FEFF 0000 05010200 C03FF7F2338ECF11B49600AA005C6344 01000000"
    // format id of the section and its offset 48
    "C03FF7F2338ECF11B49600AA005C6344 30000000"
    // section: size 200, 9 entries, then (id, offset) pairs; the dictionary comes first
    "C8000000 09000000"
    "00000000 50000000  01000000 64000000  02000000 6C000000  03000000 74000000"
    "00010000 80000000  01010000 94000000  07020000 A4000000  09000000 B0000000"
    "0A000000 B8000000"
    // dictionary: one entry, id 2, length 8, "Version" and its NUL
    "01000000 02000000 08000000 56657273696F6E00"
    // code page: VT_I2 65001 stored as its unsigned 16 bits, padded
    "02000000 E9FD0000"
    // VT_UI4 0x20000
    "13000000 00000200"
    // VT_LPSTR "ab": length 3 with the NUL, padded
    "1E000000 03000000 616200 00"
    // vector of VT_LPSTR: two strings packed, the empty one as a single NUL, then padding
    "1E100000 02000000 02000000 7800 01000000 00 00"
    // vector of VT_UI4 {1, 2}
    "13100000 02000000 01000000 02000000"
    // VT_BLOB of three bytes, padded
    "41000000 03000000 AABBCC 00"
    // VT_BOOL true
    "0B000000 FFFF0000"
    // the nested-set type 75: a counted byte block, padded
    "4B000000 05000000 0102030405 000000");

} // namespace

// Offsets in the table count from the start of the section. Eight bytes of size and count and nine
// pairs of eight put the first value at 80, which is 0x50; the dictionary takes 20 bytes, so the
// code page follows at 100, or 0x64.
TEST(PropertySetFormat, WritesThePublishedLayoutByteForByte)
{
    const QByteArray bytes = sampleSet().toBytes();
    // Compared as spaced hex, so a mismatch is printed as readable bytes.
    EXPECT_EQ(bytes.toHex(' '), kGolden.toHex(' '));
}

TEST(PropertySetFormat, ReadsBackEveryKindAndRewritesTheSameBytes)
{
    KesPropertySet set;
    QString error;
    ASSERT_TRUE(set.fromBytes(kGolden, &error)) << error.toStdString();
    EXPECT_EQ(set.GetClassID(), kFmtId);
    EXPECT_EQ(set.GetOSVersion(), KesPropertySet::kDefaultOSVersion);
    const KesPropertySection* s = set.GetSection(kFmtId);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetCodePage(), 65001) << "the code page is unsigned";
    EXPECT_EQ(s->GetName(2), QStringLiteral("Version"));
    EXPECT_EQ(s->GetInteger(2), 0x20000);
    EXPECT_EQ(s->GetString(3), QStringLiteral("ab"));
    // The raw value of a string is its length field, text and NUL, 4 + 3 = 7 bytes. The type
    // before it and the padding byte after it are left out. The explicit 7 is needed because the
    // literal contains zeros.
    EXPECT_EQ(s->Get(3)->GetRawValue(), QByteArray("\x03\0\0\0ab\0", 7));
    QStringList texts;
    ASSERT_TRUE(s->GetStringVector(256, texts));
    EXPECT_EQ(texts, QStringList({QStringLiteral("x"), QString()}));
    QList<quint32> values;
    ASSERT_TRUE(s->GetUInt32Vector(257, values));
    EXPECT_EQ(values, QList<quint32>({1, 2}));
    QByteArray blob;
    ASSERT_TRUE(s->GetBlob(519, blob));
    EXPECT_EQ(blob, QByteArray("\xAA\xBB\xCC"));
    EXPECT_TRUE(s->Get(9)->toBool());
    EXPECT_EQ(s->Get(10)->GetType(), PropVt::VT_NESTED_SET);
    EXPECT_EQ(s->Get(10)->toBlob(), QByteArray("\x01\x02\x03\x04\x05"));
    // The parsed set must also write back unchanged, which covers the order of the entries and
    // whatever the getters above do not look at.
    EXPECT_EQ(set.toBytes(), kGolden);
}

TEST(PropertySetFormat, UnicodeTextUsesTheUtf8CodePage)
{
    KesPropertySet set;
    KesPropertySection* s = set.AddSection(kFmtId);
    s->SetCodePage(KesPropertySection::kUtf8CodePage);
    // The last two characters need two and three bytes in UTF-8, so the 8 characters become 11
    // bytes and a length counted in characters would cut the text short.
    const QString text = QStringLiteral("Seite \u00FC\u20AC");
    s->SetString(3, text);
    s->SetName(3, QStringLiteral("N\u00E4me"));
    KesPropertySet back;
    ASSERT_TRUE(back.fromBytes(set.toBytes()));
    EXPECT_EQ(back.GetSection(kFmtId)->GetString(3), text);
    EXPECT_EQ(back.GetSection(kFmtId)->GetName(3), QStringLiteral("N\u00E4me"));
    // toString8 gives the bytes as stored, without decoding them and without the NUL.
    EXPECT_EQ(back.GetSection(kFmtId)->Get(3)->toString8(), text.toUtf8());
}

TEST(PropertySetReader, AcceptsAnyNonZeroBooleanAndTrailingBytes)
{
    QByteArray bytes = kGolden;
    // Skips the four type bytes to reach the value, which lies at 48 + 0xB0 + 4 = 228.
    const int boolValue = bytes.indexOf(hex("0B000000 FFFF0000")) + 4;
    // The value becomes 1 where the writer stores 0xFFFF; both must read as true.
    bytes[boolValue] = 0x01;
    bytes[boolValue + 1] = 0x00;
    bytes.append("trailing junk after the set");
    KesPropertySet set;
    ASSERT_TRUE(set.fromBytes(bytes));
    EXPECT_TRUE(set.GetSection(kFmtId)->Get(9)->toBool());
    // With the other byte already 0, the whole value is now zero and must read as false. The same
    // set object is parsed again, so the new contents have to replace the old.
    bytes[boolValue] = 0x00;
    ASSERT_TRUE(set.fromBytes(bytes));
    EXPECT_FALSE(set.GetSection(kFmtId)->Get(9)->toBool());
}

TEST(PropertySetReader, KeepsTheStoredOrderAndValuesOfUnknownTypes)
{
    KesPropertySet set;
    // The ids go in unsorted, so a reader or writer that sorted them would fail the comparison
    // below.
    KesPropertySection* s = set.AddSection(kFmtId);
    s->SetUInt32(500, 5);
    s->SetUInt32(3, 3);
    // A type this code does not know: its bytes must survive a rewrite.
    s->Set(KesProperty(400, 0x0049, QByteArray("\x11\x22\x33\x44\x55\x66\x77\x88", 8)));
    s->SetUInt32(4, 4);
    KesPropertySet back;
    ASSERT_TRUE(back.fromBytes(set.toBytes()));
    QList<quint32> ids;
    for (const KesProperty& p : back.GetSection(kFmtId)->GetProperties())
        ids.append(p.GetID());
    EXPECT_EQ(ids, QList<quint32>({500, 3, 400, 4}));
    // Eight bytes need no padding to a multiple of four, so the value must come back at exactly
    // the length it was given.
    EXPECT_EQ(back.GetSection(kFmtId)->Get(400)->GetRawValue(), QByteArray("\x11\x22\x33\x44\x55\x66\x77\x88", 8));
    EXPECT_EQ(back.toBytes(), set.toBytes());
}

// Older control states keep a font as a whole property set inside a type-75 property.
TEST(PropertySetReader, FindsANestedSetByNameAndReadsIt)
{
    KesPropertySet font;
    KesPropertySection* f = font.AddSection(kFmtId);
    f->SetName(2, QStringLiteral("name"));
    f->SetString(2, QStringLiteral("Arial"));
    f->SetName(3, QStringLiteral("weight"));
    f->Set(KesProperty::fromInt16(3, 700));

    KesPropertySet outer;
    KesPropertySection* s = outer.AddSection(kFmtId);
    s->SetName(5, QStringLiteral("Caption"));
    s->SetString(5, QStringLiteral("OK"));
    s->SetName(6, QStringLiteral("FONT"));
    // The inner set is serialized first and stored as a block of bytes. Parsing the outer set does
    // not open it; the reader has to parse the block itself, as done below.
    s->Set(KesProperty::fromBlob(6, font.toBytes(), PropVt::VT_NESTED_SET));

    KesPropertySet back;
    ASSERT_TRUE(back.fromBytes(outer.toBytes()));
    // Stored as "FONT" and looked up as "font": names match without regard to case, here and for
    // "Name" in the inner set.
    const KesProperty* p = back.GetSection(kFmtId)->FindByName(QStringLiteral("font"));
    // p refers to a property held by back, so back must not be parsed again or changed while p is
    // in use.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetID(), 6u);
    EXPECT_EQ(p->GetType(), PropVt::VT_NESTED_SET);
    KesPropertySet nested;
    ASSERT_TRUE(nested.fromBytes(p->toBlob()));
    const KesPropertySection* n = nested.GetSection(kFmtId);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->GetString(n->FindByName(QStringLiteral("Name"))->GetID()), QStringLiteral("Arial"));
    EXPECT_EQ(n->FindByName(QStringLiteral("weight"))->toInteger(), 700);
    EXPECT_EQ(back.GetSection(kFmtId)->FindByName(QStringLiteral("missing")), nullptr);
}

TEST(PropertySetReader, WritesOverAStreamWithoutTruncatingIt)
{
    StoragePtr root = Storage::create();
    StreamPtr stream = root->createStream(QStringLiteral("Contents"));
    stream->write(QByteArray(1000, 'z'));
    // The write left the cursor at 1000. Without this seek the set would be appended there instead
    // of overwriting the start.
    stream->seek(0);
    ASSERT_TRUE(sampleSet().WriteToStream(*stream));
    // The set takes 48 + 200 = 248 bytes, so the other 752 are still 'z' and the stream keeps its
    // size.
    EXPECT_EQ(stream->size(), 1000);
    // Writing moved the cursor past the set, and reading starts at the cursor.
    stream->seek(0);
    KesPropertySet back;
    ASSERT_TRUE(back.ReadFromStream(*stream)) << "the old tail is trailing bytes";
    EXPECT_EQ(back.toBytes(), kGolden);
}

namespace {

struct BadSet {
    const char* what;
    std::function<void(QByteArray&)> damage;
};

// Does no bounds check: pos + 4 must lie within b. Calling data() on the non-const array detaches
// it first, so damaging a copy leaves kGolden as it was.
void putU32(QByteArray& b, int pos, quint32 v)
{
    qToLittleEndian(v, b.data() + pos);
}

class DamagedPropertySet : public ::testing::TestWithParam<BadSet> {};

} // namespace

TEST_P(DamagedPropertySet, FailsWithAMessageAndKeepsTheOldContents)
{
    // How the damage offsets are built: entry 2 of the table starts at 56 + 8 * 2, and its offset
    // field lies four bytes further, at 76. The length of "ab" lies at 48 + 0x74 + 4 = 168, the
    // section start plus the value's offset plus its type field.
    QByteArray bytes = kGolden;
    GetParam().damage(bytes);
    KesPropertySet set;
    // Id 77 does not occur in kGolden, so finding it after the failure shows that fromBytes did
    // not replace the contents, not even in part, before it met the damage.
    set.AddSection(kFmtId)->SetUInt32(77, 7);
    QString error;
    EXPECT_FALSE(set.fromBytes(bytes, &error)) << GetParam().what;
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(set.GetSection(kFmtId));
    EXPECT_EQ(set.GetSection(kFmtId)->GetInteger(77), 7);
}

// Offsets into kGolden: section at 48, its table at 56, values from 128.
INSTANTIATE_TEST_SUITE_P(
    BadInput, DamagedPropertySet,
    ::testing::Values(
        BadSet{"empty", [](QByteArray& b) { b.clear(); }},
        BadSet{"truncated header", [](QByteArray& b) { b.truncate(20); }},
        BadSet{"truncated section", [](QByteArray& b) { b.truncate(150); }},
        BadSet{"wrong byte order", [](QByteArray& b) { b[0] = char(0xFF); b[1] = char(0xFE); }},
        BadSet{"unknown format version", [](QByteArray& b) { b[2] = 7; }},
        BadSet{"section count beyond the stream", [](QByteArray& b) { putU32(b, 24, 0xFFFFFFFF); }},
        BadSet{"section offset beyond the stream", [](QByteArray& b) { putU32(b, 44, 0x7FFFFFFF); }},
        BadSet{"section size beyond the stream", [](QByteArray& b) { putU32(b, 48, 5000); }},
        BadSet{"property count beyond the section", [](QByteArray& b) { putU32(b, 52, 0x10000000); }},
        BadSet{"property offset beyond the section", [](QByteArray& b) { putU32(b, 60 + 8 * 2, 0x00FFFFFF); }},
        BadSet{"string length beyond the section", [](QByteArray& b) { putU32(b, 48 + 0x74 + 4, 0xFFFFFFF0); }},
        BadSet{"vector count beyond the section", [](QByteArray& b) { putU32(b, 48 + 0x80 + 4, 0xFFFFFFFF); }},
        BadSet{"vector element length beyond the section", [](QByteArray& b) { putU32(b, 48 + 0x80 + 8, 0x7FFFFFFF); }},
        BadSet{"blob count beyond the section", [](QByteArray& b) { putU32(b, 48 + 0xA4 + 4, 0x7FFFFFFF); }},
        BadSet{"dictionary count beyond the section", [](QByteArray& b) { putU32(b, 48 + 0x50, 0x40000000); }},
        BadSet{"dictionary name beyond the section", [](QByteArray& b) { putU32(b, 48 + 0x50 + 8, 0x01000000); }}),
    [](const ::testing::TestParamInfo<BadSet>& info) {
        // The description doubles as the test's name, in which GoogleTest takes no spaces.
        std::string n = info.param.what;
        for (char& c : n)
            c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

TEST(SummaryInfo, RecordsDatesRevisionsAndEditingTime)
{
    QDateTime now = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    KesSummaryInfo info;
    // The clock reads now by reference, so changing the variable moves the time that info sees.
    // The variable has to live as long as the clock is used.
    info.setClock([&now] { return now; });
    info.StartEditTimeCount();
    info.RecordCreateDate();
    info.SetNumPages(1);
    info.SetAppname(QStringLiteral("Pivra"));
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, which moves the clock to 06:08:12 and must
    // come back as an edit time of 1:02:05.
    now = now.addSecs(3725);
    info.AddCountToEditTime();
    info.RecordSaveDate();
    // The number starts unset, so two increments must give 2.
    info.IncrRevNum();
    info.IncrRevNum();

    StoragePtr root = Storage::create();
    ASSERT_TRUE(info.WriteToStorage(*root));
    KesSummaryInfo back;
    ASSERT_TRUE(back.ReadFromStorage(*root));
    // This text stops at the minute and drops the 7 seconds; the save time below is compared in
    // full.
    EXPECT_EQ(back.GetCreateDate(), QStringLiteral("2026-03-04 05:06"));
    EXPECT_EQ(back.GetLastSaveDateTime(), now);
    EXPECT_EQ(back.GetLastPrintDate(), QString(QStringLiteral(""))) << "never printed";
    EXPECT_EQ(back.GetEditTime(), QStringLiteral("1:02:05"));
    EXPECT_EQ(back.GetRevNum(), QStringLiteral("2"));
    EXPECT_EQ(back.GetNumPages(), 1);
    EXPECT_EQ(back.GetAppname(), QStringLiteral("Pivra"));

    // A storage without the summary stream makes the read fail, and back must keep what it read
    // before.
    StoragePtr empty = Storage::create();
    EXPECT_FALSE(back.ReadFromStorage(*empty));
    EXPECT_EQ(back.GetAppname(), QStringLiteral("Pivra")) << "a failed read changes nothing";
}

TEST(OutsideReader, ReadsOurPropertyStreamsAndSummaryInformation)
{
    const QString dir = TestEnv::scratchDir() + QStringLiteral("/props");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/props.plv");

    StoragePtr root = Storage::create();
    StoragePtr project = root->createStorage(QStringLiteral("Project"));
    ASSERT_TRUE(sampleSet().WriteToStream(*project->createStream(QStringLiteral("Contents"))));
    KesSummaryInfo info;
    // A fixed clock, set before RecordCreateDate asks for the time, makes the creation date
    // predictable.
    info.setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC); });
    info.SetTitle(QStringLiteral("Demo"));
    info.SetAuthor(QStringLiteral("Ann"));
    info.SetAppname(QStringLiteral("Pivra"));
    info.SetNumPages(3);
    info.RecordCreateDate();
    info.SetRevNum(4);
    ASSERT_TRUE(info.WriteToStorage(*root));
    ASSERT_TRUE(CompoundFile::writeFile(*root, path));

    // olefile returns the 16-bit code page as a signed number, so the script masks it: -535 &
    // 0xFFFF is 65001. Strings arrive as bytes and have to be decoded before they can go into
    // JSON.
    const QString script = QStringLiteral(R"(
import json, sys, olefile
ole = olefile.OleFileIO(sys.argv[1])
p = ole.getproperties("Project/Contents")
raw = ole.openstream("Project/Contents").read()
m = ole.get_metadata()
print(json.dumps({
    "codepage": p[1] & 0xFFFF, "version": p[2], "name": p[3].decode(), "blob": p[519].hex(),
    "flag": p[9], "raw": raw.hex(),
    "title": m.title.decode(), "author": m.author.decode(), "app": m.creating_application.decode(),
    "pages": m.num_pages, "revision": m.revision_number.decode(), "created": m.create_time.isoformat(),
    "summary_codepage": m.codepage}))
)");
    QString error;
    const QJsonDocument doc = OleReader::run(script, path, &error);
    ASSERT_FALSE(doc.isNull()) << error.toStdString();
    const QJsonObject o = doc.object();
    EXPECT_EQ(o[QStringLiteral("codepage")].toInt(), 65001);
    EXPECT_EQ(o[QStringLiteral("version")].toInt(), 0x20000);
    EXPECT_EQ(o[QStringLiteral("name")].toString(), QStringLiteral("ab"));
    EXPECT_EQ(o[QStringLiteral("blob")].toString(), QStringLiteral("aabbcc"));
    EXPECT_TRUE(o[QStringLiteral("flag")].toBool());
    // The vectors and the nested block are not decoded one by one; comparing the whole stream
    // covers them. Both sides write lower-case hex.
    EXPECT_EQ(o[QStringLiteral("raw")].toString().toLatin1(), kGolden.toHex());
    EXPECT_EQ(o[QStringLiteral("title")].toString(), QStringLiteral("Demo"));
    EXPECT_EQ(o[QStringLiteral("author")].toString(), QStringLiteral("Ann"));
    EXPECT_EQ(o[QStringLiteral("app")].toString(), QStringLiteral("Pivra"));
    EXPECT_EQ(o[QStringLiteral("pages")].toInt(), 3);
    // Set as a number but stored as text, so the reader finds the string "4".
    EXPECT_EQ(o[QStringLiteral("revision")].toString(), QStringLiteral("4"));
    // The stored time keeps its seconds and is in UTC; olefile's text has no zone suffix.
    EXPECT_EQ(o[QStringLiteral("created")].toString(), QStringLiteral("2026-03-04T05:06:07"));
}
