/*
 * These tests run a ProgramEndpoint and its callers inside one process, then check the text form
 * of KesAniApi notices. attach points an endpoint's handlers at a Received, a test sends through
 * the static functions or a raw socket, and pumpUntil runs the event loop until the counters show
 * the arrival. The receiving side lives on the test's own thread, so nothing reaches a handler
 * without that pumping. The folder test changes environment variables between calls to
 * runtimeFolder, and the NoticeText cases feed byte strings to SetData.
 */
#include "platform/ipc/KesAniApi.h"
#include "platform/ipc/ProgramEndpoint.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QtEndian>

namespace {

// Holds the last record seen plus running counts, so a test can tell one delivery from two and a
// raise from a record.
struct Received {
    quint32 sender = 0;
    QByteArray record;
    int records = 0;
    int raises = 0;
};

// Both lambdas hold `received` by reference, so the endpoint must not process events after
// `received` has gone out of scope.
void attach(ProgramEndpoint& endpoint, Received& received)
{
    endpoint.setRecordHandler([&received](quint32 sender, const QByteArray& record) {
        received.sender = sender;
        received.record = record;
        ++received.records;
    });
    endpoint.setRaiseHandler([&received] { ++received.raises; });
}

// Polls for up to 3000 ms. done() is asked once more after the loop, so a condition met in the
// last round still counts although the deadline has passed.
template <typename Done>
bool pumpUntil(Done done)
{
    QDeadlineTimer deadline(3000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}

TEST(ProgramEndpoint, RecordArrivesWholeWithItsSender)
{
    ProgramEndpoint endpoint;
    Received received;
    attach(endpoint, received);
    ASSERT_TRUE(endpoint.open());
    ASSERT_NE(endpoint.number(), 0u);

    QByteArray record = KesAniApi::Format(2, 77, "Intro", 400, 300);
    record.append('\0').append("tail"); // bytes travel as they are, zero bytes included
    ASSERT_TRUE(ProgramEndpoint::sendRecord(endpoint.number(), 77, record));
    ASSERT_TRUE(pumpUntil([&] { return received.records == 1; }));
    EXPECT_EQ(received.sender, 77u);
    EXPECT_EQ(received.record, record);

    ASSERT_TRUE(ProgramEndpoint::requestRaise(endpoint.number()));
    ASSERT_TRUE(pumpUntil([&] { return received.raises == 1; }));
    // The raise request must not show up as a second record.
    EXPECT_EQ(received.records, 1);
}

TEST(ProgramEndpoint, ExistsOnlyWhileListening)
{
    ProgramEndpoint endpoint;
    ASSERT_TRUE(endpoint.open());
    const quint32 number = endpoint.number();
    EXPECT_TRUE(ProgramEndpoint::exists(number));
    // Zero is what number() gives while not open, so no endpoint may answer to it.
    EXPECT_FALSE(ProgramEndpoint::exists(0));
    // XOR with a nonzero value gives a number that is certain to differ from the open one.
    EXPECT_FALSE(ProgramEndpoint::exists(number ^ 0x1234));
    endpoint.close();
    EXPECT_FALSE(ProgramEndpoint::exists(number));
    EXPECT_FALSE(ProgramEndpoint::sendRecord(number, 1, "x"));
    // Closing has to take the socket's file away as well, not just stop answering.
    EXPECT_FALSE(QFileInfo::exists(ProgramEndpoint::socketPath(number)));
}

TEST(ProgramEndpoint, OversizedRecordsAreRefusedOnBothSides)
{
    ProgramEndpoint endpoint;
    Received received;
    attach(endpoint, received);
    ASSERT_TRUE(endpoint.open());

    // One byte over the limit, 4097, must already fail on the sending side.
    EXPECT_FALSE(ProgramEndpoint::sendRecord(endpoint.number(), 1, QByteArray(ProgramEndpoint::kMaxRecordSize + 1, 'a')));

    // A peer that announces more than a record may hold is cut off before it is read.
    QLocalSocket raw;
    raw.connectToServer(ProgramEndpoint::socketPath(endpoint.number()));
    ASSERT_TRUE(raw.waitForConnected(1000));
    // The raw header is nine bytes: the first is set to 1 and the last four, from offset 5, hold
    // the announced length, lowest byte first. Here that is 1 << 30 = 1073741824, against a limit
    // of 4096.
    QByteArray header(9, '\0');
    header[0] = 1;
    qToLittleEndian<quint32>(1u << 30, header.data() + 5);
    raw.write(header + QByteArray(8192, 'b'));
    raw.waitForBytesWritten(1000);
    ASSERT_TRUE(pumpUntil([&] { return endpoint.rejectedConnections() == 1; }));
    EXPECT_EQ(received.records, 0);

    // The largest record still passes.
    const QByteArray largest(ProgramEndpoint::kMaxRecordSize, 'c');
    // The same endpoint takes this record after the rejection, so cutting off one peer must not
    // end the listening.
    ASSERT_TRUE(ProgramEndpoint::sendRecord(endpoint.number(), 1, largest));
    ASSERT_TRUE(pumpUntil([&] { return received.records == 1; }));
    EXPECT_EQ(received.record, largest);
}

TEST(ProgramEndpoint, SocketsLiveInAPrivateFolder)
{
    // The environment belongs to the whole process, so both values are kept here and put back at
    // the end for the tests that follow.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    const QString base = TestEnv::scratchDir() + "/folders";
    QDir().mkpath(base + "/open");
    QDir().mkpath(base + "/tmp");
    QFile::setPermissions(base + "/open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const auto mode = [](const QString& path) { return QFileInfo(path).permissions(); };
    // QFileInfo reports the current user's rights in the User flags besides the Owner flags, so a
    // 0700 folder of our own compares equal only when both sets are listed.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                         | QFile::WriteUser | QFile::ExeUser;

    // The test's own runtime folder is private: the sockets go below it.
    const QString inRuntime = ProgramEndpoint::runtimeFolder();
    EXPECT_EQ(inRuntime, QString::fromLocal8Bit(runtime) + "/morvane");
    EXPECT_EQ(mode(inRuntime), ownerOnly);

    // A runtime folder others may enter is not used; our own 0700 folder is.
    qputenv("XDG_RUNTIME_DIR", (base + "/open").toLocal8Bit());
    qputenv("TMPDIR", (base + "/tmp").toLocal8Bit());
    // The same process got a different folder a moment ago, so the answer must follow the
    // environment as it stands at each call.
    const QString own = ProgramEndpoint::runtimeFolder();
    EXPECT_TRUE(own.startsWith(base + "/tmp/morvane-")) << own.toStdString();
    EXPECT_EQ(mode(own), ownerOnly);
    ProgramEndpoint endpoint;
    ASSERT_TRUE(endpoint.open());
    EXPECT_TRUE(QFileInfo(ProgramEndpoint::socketPath(endpoint.number())).absolutePath() == own);
    endpoint.close();

    // A folder of that name that others may enter is refused, not repaired.
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                   | QFile::ExeOther);
    QString error;
    EXPECT_TRUE(ProgramEndpoint::runtimeFolder(&error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(endpoint.open());
    // A link in its place is refused as well.
    QDir(own).removeRecursively();
    // QFile::link does not replace an existing entry, so the folder has to be gone before the link
    // can take its name.
    QFile::link(base + "/open", own);
    EXPECT_TRUE(ProgramEndpoint::runtimeFolder().isEmpty());

    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", tmp);
}

// Rows that expect a refusal fill only the first three members; the rest are zeroed, and Reads
// returns before looking at them.
struct NoticeCase {
    const char* name;
    QByteArray data;
    bool read;
    int kind;
    quint32 window;
    const char* animation;
    int width;
    int height;
};

class NoticeText : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(NoticeText, Reads)
{
    const NoticeCase& c = GetParam();
    KesAniApi notice;
    // A known name set beforehand shows whether a refused SetData leaves that field alone.
    notice.m_strName = "before";
    EXPECT_EQ(notice.SetData(c.data), c.read);
    if (!c.read) {
        EXPECT_EQ(notice.m_strName, QString("before"));
        return;
    }
    EXPECT_EQ(notice.m_nKind, c.kind);
    EXPECT_EQ(notice.m_hWnd, c.window);
    EXPECT_EQ(notice.m_strName, QString(c.animation));
    EXPECT_EQ(notice.m_nWidth, c.width);
    EXPECT_EQ(notice.m_nHeight, c.height);
}

const QByteArray kMarker("\xCC\xBB\xFF\xAA", 4);

// The accepted rows fix the reading rules: 4000000000 is beyond a signed 32-bit number but fits
// the window field, and in "1 5 Two Words 1 -2" the name is whatever lies between the first two
// and the last two fields. 4294967296 is one past the largest quint32. TrailingZero passes its
// length, 18 characters plus the zero, because a plain string literal would lose that last byte.
// The lambda makes each row's name part of its test name, so names must be unique and free of
// blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoticeText,
    ::testing::Values(NoticeCase{"Saved", kMarker + "2 4000000000 Banner 640 480", true, 2, 4000000000u, "Banner", 640, 480},
                      NoticeCase{"BlankInName", kMarker + "1 5 Two Words 1 -2", true, 1, 5, "Two Words", 1, -2},
                      NoticeCase{"NoMarker", "2 5 Banner 640 480", false},
                      NoticeCase{"MarkerReversed", QByteArray("\xAA\xFF\xBB\xCC", 4) + "2 5 Banner 640 480", false},
                      NoticeCase{"TooFewFields", kMarker + "2 5 640 480", false},
                      NoticeCase{"WindowNegative", kMarker + "2 -5 Banner 640 480", false},
                      NoticeCase{"WindowTooLarge", kMarker + "2 4294967296 Banner 640 480", false},
                      NoticeCase{"NotANumber", kMarker + "2 5 Banner 64x 480", false},
                      NoticeCase{"TrailingZero", kMarker + QByteArray("2 5 Banner 640 480\0", 19), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NoticeText, FormatIsMarkerThenFields)
{
    EXPECT_EQ(KesAniApi::Format(1, 123, QString::fromUtf8("Intro"), 400, 300), kMarker + "1 123 Intro 400 300");
}
