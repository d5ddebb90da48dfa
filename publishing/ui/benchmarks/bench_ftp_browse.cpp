// Expanding a server folder of 5,000 entries in the Browse Server tree (one
// listing over the program's FTP client, then an item per entry), next to
// `curl --list-only` of the same folder: what the user waits for above the
// bare listing a command-line client gets.
#include "platform/net/FtpClient.h"
#include "publishing/CFtpTransfer.h"
#include "publishing/ui/CDlgBrowseServer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kEntries = 5000;

struct Fixture {
    QTemporaryDir dir;
    QProcess server;
    int port = 0;
    QString netrc;

    Fixture()
    {
        const QString root = dir.filePath(QStringLiteral("root"));
        QDir().mkpath(root + QStringLiteral("/big"));
        for (int i = 0; i < kEntries; ++i) {
            const QString name = root + QStringLiteral("/big/entry%1").arg(i, 4, 10, QLatin1Char('0'));
            if (i % 10 == 0) {
                QDir().mkpath(name);
            } else {
                QFile f(name + QStringLiteral(".gif"));
                f.open(QIODevice::WriteOnly);
            }
        }
        server.setProgram(QStringLiteral("/usr/bin/python3"));
        server.setArguments({QStringLiteral(MORVANE_FTP_SERVER_SCRIPT), root, QStringLiteral("bench"), QStringLiteral("pw")});
        server.start();
        if (server.waitForStarted(5000) && server.waitForReadyRead(10000))
            port = server.readLine().trimmed().toInt();
        // curl reads the log-on from a file, so no password is on its command line.
        netrc = dir.filePath(QStringLiteral("netrc"));
        QFile n(netrc);
        n.open(QIODevice::WriteOnly);
        n.write("machine 127.0.0.1 login bench password pw\n");
    }
    ~Fixture()
    {
        server.closeWriteChannel();
        if (!server.waitForFinished(3000))
            server.kill();
        server.waitForFinished(3000);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Logs on to the fixture's server in its big folder; false (and the
// benchmark skipped) when the server is not there.
bool connect(benchmark::State& state, CFtpTransfer& ftp)
{
    const Fixture& f = fixture();
    if (f.port && ftp.Connect(QStringLiteral("ftp://127.0.0.1:%1").arg(f.port), QStringLiteral("bench"),
                              QStringLiteral("pw"), QStringLiteral("/big"), 0))
        return true;
    state.SkipWithError("no loopback FTP server");
    return false;
}

void BM_ExpandFolderInTree(benchmark::State& state)
{
    CFtpTransfer ftp;
    if (!connect(state, ftp))
        return;
    CTreeFtpFolders tree;
    int shown = 0;
    for (auto _ : state) {
        // Filling lists the root folder afresh: one listing, 5,000 items.
        tree.Fill(ftp.Connection(), QStringLiteral("/big"));
        shown = tree.topLevelItem(0)->childCount();
    }
    state.counters["entries"] = shown;
}
BENCHMARK(BM_ExpandFolderInTree)->Unit(benchmark::kMillisecond);

// The program's client listing the folder, without the tree.
void BM_ClientListing(benchmark::State& state)
{
    CFtpTransfer ftp;
    if (!connect(state, ftp))
        return;
    int entries = 0;
    for (auto _ : state) {
        QList<FtpEntry> list;
        ftp.Connection()->list(QStringLiteral("/big"), list);
        entries = int(list.size());
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_ClientListing)->Unit(benchmark::kMillisecond);

void BM_CurlListOnly(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.port) {
        state.SkipWithError("no loopback FTP server");
        return;
    }
    int lines = 0;
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("--list-only"), QStringLiteral("--netrc-file"),
                                            f.netrc, QStringLiteral("ftp://127.0.0.1:%1/big/").arg(f.port)});
        curl.waitForFinished(30000);
        lines = int(curl.readAllStandardOutput().count('\n'));
    }
    state.counters["entries"] = lines;
}
BENCHMARK(BM_CurlListOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
