/*
 * Tests the settings file that holds publishing procedures and servers, from its exact bytes up to
 * two processes saving at once. Helpers build records and a pair of lists; the table-driven cases
 * save, reload and compare them, or load damaged text behind sentinel records.
 * CDistribSettingsFile reads or writes the lists in one go, while CDistribSettings needs a Load
 * first and then, on Save, merges into the file what changed in its lists since. The two-program
 * test starts this same executable again, with environment variables that switch on the writer
 * test.
 */
#include "platform/RegistryStore.h"
#include "publishing/CDistribSettings.h"
#include "publishing/CDistribSettingsFile.h"
#include "publishing/CDistributionProfile.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString scratchFile(const QString& name) { return TestEnv::scratchDir() + QLatin1Char('/') + name; }

// A file that cannot be opened reads like an empty one, so a comparison means something only after
// a save was asserted or against text that is not empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT leaves only this helper, so the calling test goes on after a failed open. The bytes
// are flushed when f is destroyed on return.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The flags argument sets two of the class options and its complement sets the zip option. With 1
// the four options are 1 0 1 0, with 0 they are 0 0 0 1, in the order in which the saved line
// shows them after the kind.
CDistributionProfile* procedure(const QString& name, int kind, const QString& destination, int automatic,
                                const QStringList& files, int flags = 1)
{
    auto* p = new CDistributionProfile;
    p->m_name = name;
    p->m_destinationKind = kind;
    p->m_destination = destination;
    p->m_allClassesUncompressed = flags;
    p->m_signedLibraryCabinet = 0;
    p->m_cabinetOfUsedClasses = flags;
    p->m_zipOfUsedClasses = 1 - flags;
    p->m_automaticFileList = automatic;
    p->m_fileList = files;
    return p;
}

CServerInfo* server(const QString& name, int kind, const QString& user, const QString& plainPassword,
                    const QString& address, const QString& directory, int anonymous = 0, int remember = 1)
{
    auto* s = new CServerInfo;
    s->m_name = name;
    s->m_kind = kind;
    s->m_userName = user;
    // The password goes through the setter because the tests read it back with GetPassword and
    // expect an encoded form in the file.
    s->SetPassword(plainPassword);
    s->m_address = address;
    s->m_directory = directory;
    s->m_anonymous = anonymous;
    s->m_rememberPassword = remember;
    return s;
}

// A CDistribSettingsFile is built anew on the two lists for each call, so nothing passes from a
// load to a save but the records themselves. Loading appends to the lists and does not clear them.
struct Lists {
    CDistributionProfileList procedures;
    CServerList servers;
    bool load(const QString& path) { return CDistribSettingsFile(procedures, servers).Load(path); }
    bool save(const QString& path) { return CDistribSettingsFile(procedures, servers).Save(path); }
};

void expectSameRecords(const Lists& a, const Lists& b)
{
    // The counts are asserted first because the loop indexes b by the positions of a. A mismatch
    // leaves this helper but not the calling test.
    ASSERT_EQ(a.procedures.GetCount(), b.procedures.GetCount());
    for (int i = 0; i < a.procedures.GetCount(); ++i) {
        CDistributionProfile expected;
        // The original is const, so the file list is cleared on a copy: an automatic list is not
        // written and comes back empty, while the rest of the procedure must match.
        expected.CopyFrom(*a.procedures.at(i));
        if (expected.m_automaticFileList)
            expected.m_fileList.clear();
        EXPECT_TRUE(expected.IsEqual(*b.procedures.at(i))) << "procedure " << i;
    }
    ASSERT_EQ(a.servers.GetCount(), b.servers.GetCount());
    for (int i = 0; i < a.servers.GetCount(); ++i) {
        const CServerInfo& x = *a.servers.at(i);
        const CServerInfo& y = *b.servers.at(i);
        EXPECT_EQ(x.m_name, y.m_name);
        EXPECT_EQ(x.m_kind, y.m_kind);
        EXPECT_EQ(x.m_userName, y.m_userName);
        // Passwords are compared in plain form. A server with m_rememberPassword 0 comes back
        // without its password, so a round-trip case of that kind needs an empty one.
        EXPECT_EQ(x.GetPassword(), y.GetPassword());
        EXPECT_EQ(x.m_address, y.m_address);
        EXPECT_EQ(x.m_anonymous, y.m_anonymous);
        EXPECT_EQ(x.m_rememberPassword, y.m_rememberPassword);
        EXPECT_EQ(x.m_directory, y.m_directory);
    }
}

// The label becomes part of both file names and also the name of the test, so it has to be unique
// and made of letters, digits and underscores.
struct RoundTripCase {
    const char* label;
    std::function<void(Lists&)> fill;
    QByteArray expectedFile; // empty: only the round trip is checked
};

class SettingsRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

} // namespace

TEST_P(SettingsRoundTrip, SaveLoadSaveIsByteExact)
{
    const RoundTripCase& c = GetParam();
    const QString first = scratchFile(QStringLiteral("first-%1.dsd").arg(QLatin1String(c.label)));
    const QString second = scratchFile(QStringLiteral("second-%1.dsd").arg(QLatin1String(c.label)));
    Lists original;
    c.fill(original);
    ASSERT_TRUE(original.save(first));
    // Comparing two saves alone would pass if writer and reader agreed on a wrong layout; the
    // literal bytes pin down the layout itself.
    if (!c.expectedFile.isEmpty()) {
        EXPECT_EQ(readAll(first), c.expectedFile);
    }

    Lists reloaded;
    ASSERT_TRUE(reloaded.load(first));
    expectSameRecords(original, reloaded);
    // Saving under a second name leaves the first file as it was for the byte comparison.
    ASSERT_TRUE(reloaded.save(second));
    EXPECT_EQ(readAll(second), readAll(first));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRoundTrip,
    ::testing::Values(
        RoundTripCase{"empty", [](Lists&) {}, QByteArray("DSD 1.0 0 0\r\n")},
        RoundTripCase{"one_of_each",
                      [](Lists& l) {
                          // In the file this is an empty separator line, the name, 1 1 0 1 0 for
                          // the kind and the four options, the destination, then 0 2 for a list
                          // that is not automatic and holds two files.
                          l.procedures.AddTail(procedure(QStringLiteral("Site"), 1, QStringLiteral("/srv/www"), 0,
                                                         {QStringLiteral("/p/a.html"), QStringLiteral("/p/b.gif")}));
                          l.servers.AddTail(server(QStringLiteral("Main"), 0, QStringLiteral("me"),
                                                   QStringLiteral("abc"), QStringLiteral("ftp.example.org"),
                                                   QStringLiteral("web")));
                      },
                      QByteArray("DSD 1.0 1 1\r\n"
                                 "\r\nSite\r\n1 1 0 1 0\r\n/srv/www\r\n0 2\r\n/p/a.html\r\n/p/b.gif\r\n"
                                 "\r\nMain\r\n0 0 1\r\nme\r\n3B3839\r\nftp.example.org\r\nweb\r\n")},
        RoundTripCase{"automatic_list_is_not_written",
                      [](Lists& l) {
                          // The automatic flag wins over the one file given here: the last line
                          // reads 1 0 and no path follows it.
                          l.procedures.AddTail(procedure(QStringLiteral("Auto"), 0, QStringLiteral("Main"), 1,
                                                         {QStringLiteral("/ignored")}, 0));
                      },
                      QByteArray("DSD 1.0 1 0\r\n\r\nAuto\r\n0 0 0 0 1\r\nMain\r\n1 0\r\n")},
        RoundTripCase{"blanks_commas_and_other_scripts",
                      [](Lists& l) {
                          // The outer blanks and the empty file name in the middle have to
                          // survive, so the reader can neither trim lines nor skip empty ones. The
                          // kind -1 has to keep its sign.
                          l.procedures.AddTail(procedure(QStringLiteral("  Spring, 2026 edition  "), -1,
                                                         QString(), 0,
                                                         {QStringLiteral("/home/zoë/Ångström, notes.html"),
                                                          QString(), QStringLiteral(" leading blank")}));
                          l.procedures.AddTail(procedure(QStringLiteral("Ünïcode ✓ 日本"), 2,
                                                         QStringLiteral("Front, page"), 0, {}));
                          l.servers.AddTail(server(QStringLiteral("Büro, oben"), 2, QStringLiteral("Jürgen K"),
                                                   QStringLiteral("pä ss,wört€"),
                                                   QStringLiteral("http://intranet.local/"), QStringLiteral(""),
                                                   1, 1));
                          // A server with empty texts still takes its full set of lines, so its
                          // empty lines must not be taken for separators or for the end of the
                          // file.
                          l.servers.AddTail(server(QString(), 0, QString(), QString(), QString(), QString(), 0, 0));
                      },
                      QByteArray()}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.label); });

namespace {

// The result is what Load returns, not whether it found records: a header it does not accept gives
// true with nothing added, while lines that run out before the counts are met give false.
struct DamagedCase {
    const char* label;
    QByteArray content;
    bool result;
    QStringList procedureNames; // what is added after the sentinel records
    QStringList serverNames;
};

class SettingsDamaged : public ::testing::TestWithParam<DamagedCase>
{
};

// Counting starts at 1 because the test puts its sentinel at position 0.
QStringList namesAfterSentinel(const QList<CDistributionProfile*>& records)
{
    QStringList out;
    for (int i = 1; i < records.size(); ++i)
        out.append(records[i]->m_name);
    return out;
}

QStringList namesAfterSentinel(const QList<CServerInfo*>& records)
{
    QStringList out;
    for (int i = 1; i < records.size(); ++i)
        out.append(records[i]->m_name);
    return out;
}

// A complete server record with its leading separator; the empty line after u is the password.
const QByteArray kGoodServer = "\r\nS\r\n0 0 1\r\nu\r\n\r\nhost\r\n/\r\n";

} // namespace

TEST_P(SettingsDamaged, LoadsWhatTheFileHoldsAndNothingElse)
{
    const DamagedCase& c = GetParam();
    const QString path = scratchFile(QStringLiteral("damaged-%1.dsd").arg(QLatin1String(c.label)));
    writeAll(path, c.content);
    Lists l;
    // The sentinels show that Load appends behind the records already there and leaves them alone
    // when it fails.
    l.procedures.AddTail(procedure(QStringLiteral("sentinel"), 1, QStringLiteral("/x"), 1, {}));
    l.servers.AddTail(server(QStringLiteral("sentinel"), 0, {}, {}, {}, {}));
    EXPECT_EQ(l.load(path), c.result);
    ASSERT_EQ(l.procedures.at(0)->m_name, QStringLiteral("sentinel"));
    ASSERT_EQ(l.servers.at(0)->m_name, QStringLiteral("sentinel"));
    EXPECT_EQ(namesAfterSentinel(l.procedures.records()), c.procedureNames);
    EXPECT_EQ(namesAfterSentinel(l.servers.records()), c.serverNames);
}

// Counts that the lines cannot meet reject the file as a whole: in counts_far_beyond_the_lines the
// complete server is not added either. A malformed line costs only its own record. The garbage
// case passes its length, 13 header bytes plus 7, because a plain conversion would stop at the
// zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsDamaged,
    ::testing::Values(
        DamagedCase{"empty_file", "", true, {}, {}},
        DamagedCase{"lower_case_word", "dsd 1.0 0 1\r\n" + kGoodServer, true, {}, {}},
        DamagedCase{"three_header_fields", "DSD 1.0 1\r\n", true, {}, {}},
        DamagedCase{"overlong_header_word", "DSD" + QByteArray(40, '9') + " 1.0 0 1\r\n" + kGoodServer, true, {}, {}},
        DamagedCase{"other_version_is_read", "DSD 2.7 0 1\r\n" + kGoodServer, true, {}, {"S"}},
        DamagedCase{"lf_line_ends_are_read", "DSD 1.0 0 1\n\nS\n0 0 1\nu\n\nhost\n/\n", true, {}, {"S"}},
        DamagedCase{"truncated_record", "DSD 1.0 1 0\r\n\r\nname\r\n1 1 1 1 1\r\n", false, {}, {}},
        DamagedCase{"counts_far_beyond_the_lines", "DSD 1.0 2000000000 2000000000\r\n" + kGoodServer, false, {}, {}},
        DamagedCase{"file_count_beyond_the_lines",
                    "DSD 1.0 1 0\r\n\r\nP\r\n1 1 1 1 1\r\n/d\r\n0 999999999\r\n/a\r\n", false, {}, {}},
        DamagedCase{"number_too_large_for_an_int", "DSD 1.0 1 99999999999999999999\r\n", true, {}, {}},
        // The malformed record consumes its separator, name and failing line;
        // the next record is read from the line after.
        DamagedCase{"malformed_record_is_dropped",
                    "DSD 1.0 2 1\r\n\r\nbad\r\n1 x\r\n\r\ngood\r\n1 1 1 1 1\r\n/d\r\n0 1\r\n/a\r\n" + kGoodServer, true,
                    {"good"}, {"S"}},
        DamagedCase{"malformed_file_count_drops_its_procedure",
                    "DSD 1.0 2 0\r\n\r\nbad\r\n1 1 1 1 1\r\n/d\r\nnone\r\n\r\ngood\r\n1 1 1 1 1\r\n/d\r\n1 0\r\n",
                    true, {"good"}, {}},
        DamagedCase{"binary_garbage", QByteArray("DSD 1.0 1 1\r\n\0\xff\xfe\r\n\x80\x81", 20), false, {}, {}}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.label); });

TEST(SettingsFile, RefusesWithoutTouchingTheLists)
{
    Lists l;
    l.procedures.AddTail(procedure(QStringLiteral("kept"), 1, QStringLiteral("/x"), 1, {}));
    EXPECT_FALSE(l.load(QString()));
    EXPECT_FALSE(l.load(scratchFile(QStringLiteral("missing.dsd"))));
    EXPECT_FALSE(l.load(TestEnv::scratchDir()));
    // An endless source is refused after a bounded read.
    EXPECT_FALSE(l.load(QStringLiteral("/dev/zero")));
    // None of the four failed loads above may have added or removed a record.
    EXPECT_EQ(l.procedures.GetCount(), 1);
    EXPECT_EQ(l.servers.GetCount(), 0);
    EXPECT_FALSE(l.save(QString()));
    // Save does not create folders at this level, so a path into one that does not exist fails.
    EXPECT_FALSE(l.save(scratchFile(QStringLiteral("no-such-folder/Distrib.dsd"))));
}

TEST(SettingsFile, ServerNumbersAboveZeroCountAsSet)
{
    const QString path = scratchFile(QStringLiteral("flags.dsd"));
    // The numbers are 0 5 -1: the kind stays 0, the 5 is stored as 1 and the -1 as 0.
    writeAll(path, "DSD 1.0 0 1\r\n\r\nS\r\n0 5 -1\r\nu\r\n\r\nhost\r\n/\r\n");
    Lists l;
    ASSERT_TRUE(l.load(path));
    ASSERT_EQ(l.servers.GetCount(), 1);
    EXPECT_EQ(l.servers.at(0)->m_kind, 0);
    EXPECT_EQ(l.servers.at(0)->m_anonymous, 1);
    EXPECT_EQ(l.servers.at(0)->m_rememberPassword, 0);
}

TEST(SettingsFile, KeepsLogOnDataPrivateAndFieldsOnTheirLines)
{
    const QString path = scratchFile(QStringLiteral("private.dsd"));
    // An existing file keeps its mode when saved, and the check below is about the mode of a new
    // one.
    QFile::remove(path);
    Lists l;
    // Each CR or LF is written as one blank, since a line break inside a field would shift the
    // fields after it. The LF in the name comes back as one blank, the CR LF in the destination as
    // two.
    l.procedures.AddTail(procedure(QStringLiteral("two\nlines"), 1, QStringLiteral("/a\r\n/b"), 0, {}));
    l.servers.AddTail(server(QStringLiteral("forgets"), 0, QStringLiteral("u"), QStringLiteral("secret"),
                             QStringLiteral("h"), QString(), 0, 0));
    l.servers.AddTail(server(QStringLiteral("keeps"), 0, QStringLiteral("u"), QStringLiteral("secret"),
                             QStringLiteral("h"), QString(), 0, 1));
    ASSERT_TRUE(l.save(path));
    const QFile::Permissions perms = QFile::permissions(path);
    EXPECT_TRUE(perms.testFlag(QFile::ReadOwner) && perms.testFlag(QFile::WriteOwner));
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));

    Lists back;
    ASSERT_TRUE(back.load(path));
    ASSERT_EQ(back.procedures.GetCount(), 1);
    EXPECT_EQ(back.procedures.at(0)->m_name, QStringLiteral("two lines"));
    EXPECT_EQ(back.procedures.at(0)->m_destination, QStringLiteral("/a  /b"));
    ASSERT_EQ(back.servers.GetCount(), 2);
    // With m_rememberPassword 0 the password is left out on save, so nothing of it can be loaded
    // again.
    EXPECT_EQ(back.servers.at(0)->m_password, QString());
    EXPECT_EQ(back.servers.at(1)->GetPassword(), QStringLiteral("secret"));
    EXPECT_FALSE(readAll(path).contains("secret"));

    // A file its owner opened to the group keeps that mode when replaced.
    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, shared));
    ASSERT_TRUE(back.save(path));
    // Qt reports the rights of the current user in separate User flags. They are masked out so
    // that only the owner, group and other bits set above are compared.
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), shared);
}

TEST(SettingsFile, NameComesFromTheRegistryElseTheUsersDataFolder)
{
    EXPECT_EQ(CDistribSettingsFile::DefaultFileName(), qEnvironmentVariable("XDG_DATA_HOME") + "/morvane/Distrib.dsd");
    // Unsetting the variable holds for the whole process, so its value is kept and put back right
    // after the check; otherwise later lookups would go to the real home folder.
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(CDistribSettingsFile::DefaultFileName(), QDir::homePath() + "/.local/share/morvane/Distrib.dsd");
    qputenv("XDG_DATA_HOME", data);
    // A name inside this program's scratch folder, and gone again afterwards,
    // so no later case or other test program shares the file.
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Distribution");
    const QString named = scratchFile("shared/Sites.dsd");
    // The registry value takes precedence over the data folder and is returned as it stands; the
    // test creates no file under that name.
    ASSERT_TRUE(RegistryStore::instance().writeString(key, QStringLiteral("Database Filename"), named));
    EXPECT_EQ(CDistribSettingsFile::DefaultFileName(), named);
    RegistryStore::instance().deleteKey(key);
}

TEST(ServerPassword, StoredFormIsHexOfScrambledBytes)
{
    struct Case {
        QString plain;
        QString stored;
    };
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("abc"), QStringLiteral("3B3839")},
        {QStringLiteral("\u00e9"), QStringLiteral("99F3")}, // UTF-8 C3 A9, both above 127
    };
    // Each byte of the UTF-8 text gives two hex digits, so abc takes six and the two-byte é takes
    // four. The bytes above 127 would show up a mistake with signed chars.
    for (const Case& c : cases) {
        EXPECT_EQ(CServerInfo::EncodePassword(c.plain), c.stored);
        EXPECT_EQ(CServerInfo::DecodePassword(c.stored), c.plain);
    }
    // Damaged stored forms decode as far as they are sound.
    EXPECT_EQ(CServerInfo::DecodePassword(QStringLiteral("3B3")), QStringLiteral("a"));
    // Lower-case digits are accepted, and decoding ends at the first pair that is not hex: 3b
    // gives a, ZZ stops it, and 38 is not decoded to b. In 3B3 above, the single digit left over
    // is dropped.
    EXPECT_EQ(CServerInfo::DecodePassword(QStringLiteral("3bZZ38")), QStringLiteral("a"));
    EXPECT_EQ(CServerInfo::DecodePassword(QStringLiteral("Z")), QString());
}

TEST(RecordLists, LookupsIgnoreCaseAndFindTheFirst)
{
    Lists l;
    l.procedures.AddTail(procedure(QStringLiteral("Web"), 1, QStringLiteral("/one"), 1, {}));
    l.procedures.AddTail(procedure(QStringLiteral("WEB"), 1, QStringLiteral("/two"), 1, {}));
    l.procedures.AddTail(procedure(QStringLiteral("Ärger"), 1, QStringLiteral("/three"), 1, {}));
    // Web and WEB both match, so the earlier one is returned. The next check shows that case is
    // ignored beyond ASCII too.
    EXPECT_EQ(l.procedures.FindByName(QStringLiteral("web"))->m_destination, QStringLiteral("/one"));
    EXPECT_EQ(l.procedures.FindByName(QStringLiteral("ärger"))->m_destination, QStringLiteral("/three"));
    EXPECT_EQ(l.procedures.FindByName(QStringLiteral("none")), nullptr);
    // Only the first match is removed: wEb takes out Web, and WEB stays in the list.
    l.procedures.RemoveByName(QStringLiteral("wEb"));
    KesStringArray names;
    l.procedures.GetNames(names);
    EXPECT_EQ(names, QStringList({QStringLiteral("WEB"), QStringLiteral("Ärger")}));
    l.procedures.RemoveByName(QStringLiteral("none"));
    EXPECT_EQ(l.procedures.GetCount(), 2);

    l.servers.AddTail(server(QStringLiteral("F1"), 0, {}, {}, {}, {}));
    l.servers.AddTail(server(QStringLiteral("P1"), 2, {}, {}, {}, {}));
    l.servers.AddTail(server(QStringLiteral("F2"), 0, {}, {}, {}, {}));
    // The old entry shows that GetNamesOfKind empties the array before filling it. For kind 1,
    // which no server has, the array ends up empty.
    names = {QStringLiteral("stale")};
    l.servers.GetNamesOfKind(names, 0);
    EXPECT_EQ(names, QStringList({QStringLiteral("F1"), QStringLiteral("F2")}));
    l.servers.GetNamesOfKind(names, 1);
    EXPECT_TRUE(names.isEmpty());
}

// Two programs hold the file from start to exit; each exit merges.
TEST(SettingsSession, EachProgramKeepsWhatTheOtherChangedMeanwhile)
{
    const QString path = scratchFile("merge/Distrib.dsd");
    QDir().mkpath(scratchFile("merge"));
    {
        Lists seed;
        seed.procedures.AddTail(procedure("Kept", 1, "/web", 1, {}));
        seed.procedures.AddTail(procedure("Dropped by editor", 1, "/old", 1, {}));
        seed.servers.AddTail(server("Ftp", 0, "ann", "pw", "ftp.example", "/"));
        ASSERT_TRUE(seed.save(path));
    }
    // Both sessions load the same starting state. The lists may be changed only after Load,
    // because Save works out what this session changed against what was loaded.
    Lists editor, animator;
    CDistribSettings editorFile(editor.procedures, editor.servers);
    CDistribSettings animatorFile(animator.procedures, animator.servers);
    ASSERT_TRUE(editorFile.Load(path));
    ASSERT_TRUE(animatorFile.Load(path));

    editor.procedures.AddTail(procedure("New in editor", 1, "/e", 1, {}));
    // The animator still has this procedure in its lists and its save keeps it in the file; the
    // editor's save has to take it out all the same.
    editor.procedures.RemoveByName("Dropped by editor");
    animator.servers.AddTail(server("Web", 2, "bob", "", "http://web", "site"));
    // The editor still holds ftp.example in memory. It did not change that record itself, so its
    // later save must not put the old address back.
    animator.servers.at(0)->m_address = "ftp2.example";
    ASSERT_TRUE(animatorFile.Save());
    ASSERT_TRUE(editorFile.Save()); // last to exit, yet nothing of the animator's is lost

    Lists back;
    ASSERT_TRUE(back.load(path));
    QStringList procedures, servers;
    for (auto* p : back.procedures.records())
        procedures << p->m_name;
    for (auto* s : back.servers.records())
        servers << s->m_name + "@" + s->m_address;
    EXPECT_EQ(procedures, QStringList({"Kept", "New in editor"}));
    EXPECT_EQ(servers, QStringList({"Ftp@ftp2.example", "Web@http://web"}));
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), 0) << "it holds log-on data";
}

TEST(SettingsSession, NothingIsWrittenWithoutALoadOrAChange)
{
    const QString path = scratchFile("untouched.dsd");
    // A rewrite would lose the trailing words, since empty lists are saved as DSD 1.0 0 0 alone.
    // Comparing the bytes therefore reveals a write.
    writeAll(path, "DSD 1.0 0 0 trailing words\r\n");
    Lists lists;
    CDistribSettings notLoaded(lists.procedures, lists.servers);
    EXPECT_FALSE(notLoaded.Save()) << "a start-up that failed before the load";
    CDistribSettings unchanged(lists.procedures, lists.servers);
    ASSERT_TRUE(unchanged.Load(path));
    EXPECT_TRUE(unchanged.Save());
    EXPECT_EQ(readAll(path), QByteArray("DSD 1.0 0 0 trailing words\r\n"));

    // A truncated file loads nothing and stays for the user to repair.
    const QString truncated = scratchFile("truncated.dsd");
    // The header promises two procedures, but the text ends after the name of the first.
    writeAll(truncated, "DSD 1.0 2 0\r\n\r\nOnly\r\n");
    CDistribSettings damaged(lists.procedures, lists.servers);
    EXPECT_FALSE(damaged.Load(truncated));
    // The lists have not changed since the failed load, so Save reports success without replacing
    // the user's file with empty lists.
    EXPECT_TRUE(damaged.Save());
    EXPECT_EQ(readAll(truncated), QByteArray("DSD 1.0 2 0\r\n\r\nOnly\r\n"));
}

// One of the two programs of the test below: adds servers one at a time,
// saving after each, as a user adding servers in one program does.
TEST(SettingsWriter, AddsServersOneByOne)
{
    // The parent test sets this variable for its child processes. In an ordinary run it is empty
    // and the test skips itself.
    const QString path = qEnvironmentVariable("MORVANE_DSD_WRITER");
    if (path.isEmpty())
        GTEST_SKIP() << "only run by the two-program test";
    const QString who = qEnvironmentVariable("MORVANE_DSD_WHO");
    Lists lists;
    CDistribSettings file(lists.procedures, lists.servers);
    // The result is ignored because in the OneName run the file may not exist yet. The call itself
    // has to stay, as Save fails in a session without a Load.
    file.Load(path);
    for (int i = 0; i < 200; ++i) {
        lists.servers.AddTail(server(QStringLiteral("%1-%2").arg(who).arg(i), 0, "u", "pw", "ftp.example", "/"));
        // Each round saves while the other process may be doing the same. A failure gives this
        // process a non-zero exit code, which the parent checks.
        ASSERT_TRUE(file.Save());
    }
}

// Each program may name the file through its own link ("Database Filename");
// the file keeps its mode, and the links stay links.
class TwoPrograms : public ::testing::TestWithParam<bool>
{
};

TEST_P(TwoPrograms, SavingAtOnceKeepEveryRecord)
{
    const bool linked = GetParam();
    const QString folder = scratchFile(linked ? "two-linked" : "two");
    // Leftovers of an earlier run would already hold the 400 names and hide lost records. In the
    // OneName run the folder is not created again here, so the writers' saves have to create it.
    QDir(folder).removeRecursively();
    const QString path = folder + "/real/Distrib.dsd";
    QStringList names{path, path};
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther;
    if (linked) {
        QDir().mkpath(folder + "/real");
        QDir().mkpath(folder + "/animator");
        writeAll(path, "DSD 1.0 0 0\r\n");
        ASSERT_TRUE(QFile::setPermissions(path, mode));
        ASSERT_TRUE(QFile::link(path, folder + "/editor.dsd"));
        // A relative target counts from the folder of the link, here animator, and not from the
        // working directory.
        ASSERT_TRUE(QFile::link("../real/Distrib.dsd", folder + "/animator/Distrib.dsd"));
        names = QStringList{folder + "/editor.dsd", folder + "/animator/Distrib.dsd"};
    }
    QList<QProcess*> writers;
    int n = 0;
    for (const char* who : {"editor", "animator"}) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MORVANE_DSD_WRITER", names[n++]);
        env.insert("MORVANE_DSD_WHO", who);
        p->setProcessEnvironment(env);
        // Errors go straight to the console, while standard output is kept for the failure message
        // below.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Both processes are started before either is waited for, so their saves can overlap.
        // Without the filter the child would run this test as well and start further processes.
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SettingsWriter.*"});
        writers << p;
    }
    for (QProcess* p : writers) {
        EXPECT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
        delete p;
    }
    Lists back;
    ASSERT_TRUE(back.load(path));
    QStringList servers;
    for (auto* s : back.servers.records())
        servers << s->m_name;
    // Each writer adds 200 names. The total of 400 together with the lookups below shows that each
    // name occurs exactly once.
    EXPECT_EQ(servers.size(), 400);
    for (const char* who : {"editor", "animator"})
        for (int i = 0; i < 200; ++i)
            EXPECT_TRUE(servers.contains(QStringLiteral("%1-%2").arg(who).arg(i))) << who << i;
    EXPECT_FALSE(QFile::exists(path + ".lock"));
    if (linked) {
        EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), mode);
        for (const QString& name : names)
            EXPECT_TRUE(QFileInfo(name).isSymLink()) << name.toStdString();
        // A link to a file is listed as a file, while the folders real and animator are not. A
        // lock named after the editor's link would therefore appear next to it.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"editor.dsd"}) << "no lock is left beside a link";
    }
}

INSTANTIATE_TEST_SUITE_P(Names, TwoPrograms, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "ThroughTwoLinks" : "OneName"); });
