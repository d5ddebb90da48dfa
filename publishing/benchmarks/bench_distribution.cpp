// Packaging and publishing where users wait, next to the standard tools on
// the same files: the cabinet of the class library plus 200 classes against
// `gcab -c -z`, the zip against `zip -0`, and publishing 500 pages and 200
// content files to a loopback FTP server, first and unchanged runs, against
// `curl -T` of the same files. Prints each figure and ratio.
#include "platform/KesFile.h"
#include "platform/MessageService.h"
#include "platform/net/CurlFtpClient.h"
#include "publishing/CDistribSettingsFile.h"
#include "publishing/CDistributionProfile.h"
#include "publishing/CDistributionRun.h"
#include "publishing/CPackageBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Creates the parent folders and fills the file with random bytes, which leave a compressor almost
// nothing to shrink; the content differs from one benchmark run to the next.
void writeFile(const QString& path, int bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QByteArray data(bytes, '\0');
    for (char& c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    f.write(data);
}

// Returns the tool's wall time in milliseconds, process start included, or -1 when the program is
// not on the search path, does not finish within ten minutes or exits with an error. Callers pass
// that -1 on to line().
double timeTool(const QString& program, const QStringList& arguments, const QString& folder)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return -1;
    QProcess tool;
    tool.setWorkingDirectory(folder);
    // The tool's errors stay visible, while its normal output is dropped so that it does not mix
    // with the printed figures.
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    tool.start(program, arguments);
    if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

// A ratio above 1 means our code was slower: 30 ms against 20 ms prints 1.50. A tool time of -1
// prints the ratio as 0.00, which stands for "no comparison".
void line(const char* what, double ours, double theirs)
{
    std::printf("%-34s ours %9.1f ms | tool %9.1f ms | ratio %.2f\n", what, ours, theirs, theirs > 0 ? ours / theirs : 0.0);
}

// Counts the folder listings a run asks for.
int g_listings = 0;
// Counts before it delegates, so a listing that fails is counted as well.
class CountingClient : public CurlFtpClient
{
public:
    bool list(const QString& path, QList<FtpEntry>& entries) override
    {
        ++g_listings;
        return CurlFtpClient::list(path, entries);
    }
};

// Overrides nothing: the base class's own behaviour answers whatever the run reports or asks.
class Silent : public DistributionProgress
{
};

}

// A class library that is not built ends the program with 1, as nothing can be packed. A missing
// FTP server ends it with 0, since the cabinet and zip figures are printed by then.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordingMessageService messages;
    QTemporaryDir work;
    const QString project = work.filePath("Tour");
    QString classDir;
    // The folder is joined to "Pivra/player" below without a separator, so it has to end in one.
    if (!CPackageBuilder::GetClassDir(classDir)) {
        std::printf("the class library is not built (target class_library)\n");
        return 1;
    }

    // 200 extension classes of 4 KB beside the class library's.
    QByteArray directive = ".OPTION EXPLICIT\r\n.Set CabinetNameTemplate=%PROJECT%.CAB\r\n.Set DiskDirectoryTemplate=%PROJECT_DIR%\r\n"
                           ".Set Compress=on\r\n.Set CompressionType=MSZIP\r\n.Set MaxDiskSize=0\r\n.Set DestinationDir=Pivra\\player\r\n";
    QStringList gcabFiles, zipFiles;
    const QStringList library = QDir(classDir + "Pivra/player").entryList({"*.class"}, QDir::Files, QDir::Name);
    // gcab and zip are given the library's files copied beside the project.
    QDir().mkpath(project + "/Pivra/player");
    for (const QString& c : library) {
        // The directive file names the class through its %KES_DIR% variable, while gcab and zip
        // get a relative path to the copy; both lead to the same bytes.
        directive += "%KES_DIR%\\player\\" + c.toUtf8() + "\r\n";
        QFile::copy(classDir + "Pivra/player/" + c, project + "/Pivra/player/" + c);
        gcabFiles << "Pivra/player/" + c;
    }
    // From here on the files go to the root of the cabinet, just as gcab stores the Ext classes it
    // is given without a folder.
    directive += ".Set DestinationDir=.\r\n";
    for (int i = 0; i < 200; ++i) {
        const QString name = QStringLiteral("Ext%1.class").arg(i);
        writeFile(project + "/" + name, 4096);
        directive += "%PROJECT_DIR%\\" + name.toUtf8() + "\r\n";
        gcabFiles << name;
    }
    zipFiles = gcabFiles;
    QFile ddf(project + "/Tour.DDF");
    ddf.open(QIODevice::WriteOnly);
    ddf.write(directive);
    // Closing flushes the directives to disk before the builder opens the file by its path.
    ddf.close();
    KesFile::CreateTextFile(project + "/Tour.plv", "p");

    CPackageBuilder builder;
    QElapsedTimer timer;
    timer.start();
    builder.BuildCabinet(project + "/Tour.DDF");
    const double cab = double(timer.nsecsElapsed()) / 1e6;
    // The tool runs only after our time has been taken, so its time is not part of ours. File
    // names are relative to the project folder, which is its working directory.
    line("cabinet, library + 200 classes", cab, timeTool("gcab", QStringList{"-c", "-z", "theirs.cab"} << gcabFiles, project));
    // Restarted because the timer kept running while gcab worked.
    timer.restart();
    builder.BuildZip(project + "/Tour.DDF");
    const double zip = double(timer.nsecsElapsed()) / 1e6;
    line("zip, library + 200 classes", zip, timeTool("zip", QStringList{"-0", "-q", "theirs.zip"} << zipFiles, project));

    // Publishing 500 pages and 200 content files to loopback FTP.
    const QString site = work.filePath("site");
    const QString serverRoot = work.filePath("server");
    QDir().mkpath(serverRoot);
    // The system interpreter is preferred to the first python3 on the path; whichever is taken
    // must be able to import pyftpdlib.
    const QString python = QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(python, {QStringLiteral(MORVANE_FTP_SERVER_SCRIPT), serverRoot, "bench", "pw"});
    // The first output of the server is the line with its port, so waiting for it also waits until
    // the server has come up.
    if (!server.waitForStarted(10000) || !server.waitForReadyRead(20000)) {
        std::printf("no loopback FTP server (python3-pyftpdlib)\n");
        return 0;
    }
    const int port = server.readLine().trimmed().toInt();
    DistributionJob job;
    job.kind = DistributionJob::FtpServer;
    job.serverName = "Bench";
    QStringList pages, content;
    for (int i = 0; i < 500; ++i) {
        writeFile(site + QStringLiteral("/page%1.html").arg(i), 2048);
        pages << site + QStringLiteral("/page%1.html").arg(i);
    }
    for (int i = 0; i < 200; ++i) {
        writeFile(site + QStringLiteral("/graphics/g%1.gif").arg(i), 8192);
        content << site + QStringLiteral("/graphics/g%1.gif").arg(i);
    }
    job.files = pages + content;
    KesFile::CreateTextFile(site + "/Site.plv", "p");
    CServerList servers;
    auto* s = new CServerInfo;
    s->m_name = "Bench";
    s->m_kind = 0;
    s->m_address = QStringLiteral("ftp://127.0.0.1:%1").arg(port);
    s->m_userName = "bench";
    s->SetPassword("pw");
    // Our files and curl's go to separate folders, so curl's uploads cannot disturb what the
    // unchanged run finds on the server.
    s->m_directory = "/ours";
    servers.AddTail(s);
    // Must be in place before the first run, or the folder listings of that run would not be
    // counted.
    FtpClient::setFactory([] { return std::make_unique<CountingClient>(); });
    Silent progress;
    for (const char* what : {"FTP publish, first run", "FTP publish, unchanged run"}) {
        g_listings = 0;
        // Both passes use the same job and server folder; the second one finds the files that the
        // first has uploaded.
        CDistributionRun run(job, site + "/Site.plv", servers, progress);
        timer.restart();
        run.Run();
        const double ours = double(timer.nsecsElapsed()) / 1e6;
        QString all;
        // Joins the names for curl's brace form, {page0.html,page1.html,...}, which sends them all
        // in one call instead of starting a process for each file.
        for (const QString& p : pages)
            all += (all.isEmpty() ? "" : ",") + QFileInfo(p).fileName();
        QString gifs;
        for (const QString& c : content)
            gifs += (gifs.isEmpty() ? "" : ",") + QFileInfo(c).fileName();
        const QString url = QStringLiteral("ftp://bench:pw@127.0.0.1:%1/theirs/").arg(port);
        // curl sends everything again on each pass, so the unchanged run is measured against a
        // full upload. Two calls are needed because pages and graphics go to different folders.
        const double first = timeTool("curl", {"-s", "--ftp-create-dirs", "-T", "{" + all + "}", url}, site);
        const double second = timeTool("curl", {"-s", "--ftp-create-dirs", "-T", "{" + gifs + "}", url + "graphics/"},
                                       site + "/graphics");
        // The tool's figure is the sum of both calls; if either failed, the sum would be
        // misleading and -1 is passed instead.
        line(what, ours, first >= 0 && second >= 0 ? first + second : -1);
        std::printf("%-34s %s; %d folder listings\n", "", qPrintable(run.Summary().text()), g_listings);
    }
    FtpClient::setFactory({});
    server.close();
    return 0;
}
