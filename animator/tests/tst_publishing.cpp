// The animator publishing an animation through a stored procedure, started
// as main() starts it: the Java build, then the distribution run with its
// status dialog, to a folder and to a loopback FTP server.
#include "AnimatorFixture.h"
#include "animator/AnimatorProgram.h"
#include "animoutput/JavaBuildInstall.h"
#include "platform/ui/CommandIds.h"
#include "platform/Profile.h"
#include "platform/net/tests/LoopbackFtpServer.h"
#include "publishing/CDistribSettingsFile.h"
#include "publishing/CDistributionProfile.h"
#include "publishing/tests/ServerRecords.h"
#include "publishing/ui/CPshDistributionWizard.h"
#include "platform/ui/KesModal.h"

#include <QDirIterator>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <sys/stat.h>

namespace {

using TestEnv::filesBelow;

using TestEnv::writeFile;

QByteArray fixtureText()
{
    const QStringList lines{"QOX 1.1 2 3 0", "121 10", "120 5", "127 1",
                            "Stage 1 3", "103 200", "104 100", "117 255,255,255",
                            "Hello 2 6", "124 Hello", "125 1", "126 10", "100 10", "101 10", "116 Hello"};
    return lines.join("\r\n").toLatin1() + "\r\n";
}



int modeOf(const QString& path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QMenu* procedureMenu(CMainFrame& frame)
{
    for (QAction* top : frame.menuBar()->actions())
        for (QAction* a : top->menu()->actions())
            if (a->menu() && a->text() == "P&ublishing Procedures")
                return a->menu();
    return nullptr;
}

QStringList listing(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The animator as main() sets it up, with the real Java build.
class ProgramWithJava : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        if (QStandardPaths::findExecutable("javac").isEmpty())
            GTEST_SKIP() << "javac is installed by scripts/setup.sh";
        AnimatorProgram::Install();
        Profile profile(QString::fromLatin1(AnimatorProfile::kBaseKey));
        profile.WriteProfileString("Application", "Compiler Path", QStandardPaths::findExecutable("javac"));
    }
    void TearDown() override
    {
        AnimatorTest::TearDown();
        AnimatorProgram::Uninstall();
    }
};

class Publishing : public ProgramWithJava, public ::testing::WithParamInterface<bool>
{
protected:
    LoopbackFtpServer ftp;
};

using FirstPublish = ProgramWithJava;

// Drives the Publishing Wizard with the mouse and keys to a new folder
// procedure with the automatic file list; any other window runs as it would.
int answerWizard(QDialog& dialog, const QString& destination, bool& shown)
{
    auto* w = dynamic_cast<CPshDistributionWizard*>(&dialog);
    if (!w)
        return dialog.exec();
    shown = true;
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return QDialog::Rejected;
    QTest::keyClicks(w->m_page1->procedureCombo(), "Site");
    QTest::mouseClick(w->m_page1->kindButton(1), Qt::LeftButton);
    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    QTest::keyClicks(w->m_page4->pathEdit(), destination);
    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    EXPECT_TRUE(w->m_page5->choiceButton(0)->isChecked()) << "the files are the animation's own";
    QTest::mouseClick(w->nextButton(), Qt::LeftButton);
    QTest::mouseClick(w->finishButton(), Qt::LeftButton);
    return w->result();
}

} // namespace

// The first publish of a new animation: the page the build writes just
// before the run is among the files it copies.
TEST_F(FirstPublish, ThePageTheBuildWritesReachesTheDestination)
{
    const QString folder = TestEnv::scratchDir() + "/first-publish/";
    QDir(folder).removeRecursively();
    const QString destination = TestEnv::scratchDir() + "/first-publish-site";
    QDir(destination).removeRecursively();
    QDir().mkpath(destination);
    CAnimatorApp& app = makeApp({});
    app.dialogs().startup = [] { return 1033; }; // New
    app.dialogs().newAnimation = [folder](CAnimatorApp::NewAnimationValues& v) {
        v.folder = folder;
        v.name = "Intro";
        v.width = 200;
        v.height = 100;
        v.frames = 5;
        v.frameRate = 5;
        return true;
    };
    ASSERT_TRUE(app.InitInstance());
    pumpFor(50);
    ASSERT_TRUE(doc().IsOpen());
    doc().SetModifiedFlag(true);
    ASSERT_TRUE(frame().router()->execute(ID_FILE_SAVE));
    ASSERT_TRUE(QFile::exists(folder + "Intro.pva"));
    ASSERT_FALSE(QFile::exists(folder + "Intro.html")) << "nothing is built yet";

    bool shown = false;
    KesModal::setRunner([&](QDialog& d) { return answerWizard(d, destination, shown); });
    ASSERT_TRUE(frame().router()->execute(ID_PUBLISHING_WIZARD));
    KesModal::setRunner({});
    ASSERT_TRUE(shown);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    const QStringList copied = filesBelow(destination);
    EXPECT_TRUE(copied.contains("Intro.html")) << copied.join(' ').toStdString();
    QFile page(destination + "/Intro.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("PivraAnimator.Intro"));
}

TEST_P(Publishing, AProcedureBuildsPacksAndCopiesTheAnimation)
{
    const bool overFtp = GetParam();
    const QString base = TestEnv::scratchDir() + (overFtp ? "/pub-ftp" : "/pub-folder");
    const QString folder = base + "/Bounce";
    ASSERT_TRUE(writeFile(folder + "/Bounce.pva", fixtureText()));
    QString destination = base + "/site";
    auto* procedure = new CDistributionProfile;
    procedure->m_name = "Site";
    procedure->m_zipOfUsedClasses = procedure->m_cabinetOfUsedClasses = 1;
    procedure->m_allClassesUncompressed = 1;
    procedure->m_automaticFileList = 1;
    if (overFtp) {
        const QString why = LoopbackFtpServer::unavailableReason();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        QDir().mkpath(base + "/server");
        ASSERT_TRUE(ftp.start(base + "/server", "anna", "pw"));
        procedure->m_destinationKind = 0;
        procedure->m_destination = "Server";
        destination = base + "/server/anim";
    } else {
        procedure->m_destinationKind = 1;
        procedure->m_destination = destination;
    }
    // Packages get the mode every written file gets: what the umask leaves of 0666.
    const mode_t oldMask = ::umask(027);
    const auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
    start({folder + "/Bounce.pva"});
    ASSERT_TRUE(doc().IsOpen());
    m_app->procedures().AddTail(procedure);
    if (overFtp) {
        AddFtpServer(m_app->servers(), "Server", ftp.port(), "anna", "pw", "/anim");
    }

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // The first upload to the server asks to create its folder.
        messages.answers = {IDYES, IDYES};
        QMenu* menu = procedureMenu(frame());
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        ASSERT_FALSE(menu->actions().isEmpty());
        menu->actions().first()->trigger();
        EXPECT_EQ(messages.texts().value(0), "Do you want to distribute using procedure \"Site\"?");
        EXPECT_EQ(messages.texts().size(), overFtp && round == 1 ? 2 : 1) << messages.texts().join('|').toStdString();
        messages.shown.clear();
        // The animation stays open.
        EXPECT_TRUE(doc().IsOpen());
        const QStringList copied = filesBelow(destination);
        for (const char* f : {"Bounce.html", "Bounce.CAB", "Bounce.zip", "Filelist.lst", "PivraAnimator/Bounce.class",
                              "PivraAnimator/BounceObj.class"})
            EXPECT_TRUE(copied.contains(f)) << f << " in " << copied.join(' ').toStdString();
        // Both packages are built again at every run.
        const QByteArray log = [&] {
            QFile f(folder + "/Distrib.log");
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        EXPECT_TRUE(log.contains("*** Cabinet File List ***")) << log.constData();
        EXPECT_TRUE(log.contains("*** ZIP File List ***"));
        // Publishing changes nothing the user made: the animation does not ask to be saved.
        EXPECT_FALSE(doc().IsModified());
        QStringList packages{folder + "/Bounce.zip", folder + "/Bounce.CAB"};
        if (!overFtp)
            packages << destination + "/Bounce.zip" << destination + "/Bounce.CAB";
        for (const QString& package : packages)
            EXPECT_EQ(modeOf(package), 0640) << package.toStdString();
    }
    frame().close();
    EXPECT_TRUE(messages.shown.isEmpty()) << "closing asks nothing: " << messages.texts().join('|').toStdString();
    if (!QStandardPaths::findExecutable("cabextract").isEmpty()) {
        const QStringList cab = listing("cabextract", {"-l", destination + "/Bounce.CAB"});
        EXPECT_TRUE(cab.join('\n').contains("PivraAnimator/Bounce.class")) << cab.join('\n').toStdString();
    }
    if (!QStandardPaths::findExecutable("zipinfo").isEmpty()) {
        const QStringList zip = listing("zipinfo", {"-1", destination + "/Bounce.zip"});
        EXPECT_TRUE(zip.contains("PivraAnimator/Bounce.class")) << zip.join(' ').toStdString();
        for (const QString& name : zip)
            EXPECT_TRUE(name.startsWith("PivraAnimator/")) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Destinations, Publishing, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return std::string(info.param ? "Ftp" : "Folder"); });

namespace {

// An animation from someone else with one file of its folder a link to a
// file outside it, and what the user does that would write or publish it.
enum class Action { Save, Preview, Publish };

struct LinkedFile {
    const char* name;   // in the animation's folder
    Action action;
    bool folder;        // the link leads to a folder
    bool source;        // publishing would copy it; refused in the log and the summary
};

void PrintTo(const LinkedFile& c, std::ostream* os) { *os << c.name; }

class LinkedFileCase : public ProgramWithJava, public ::testing::WithParamInterface<LinkedFile>
{
};

} // namespace

TEST_P(LinkedFileCase, TheOutsideFileIsNeitherWrittenNorPublished)
{
    const LinkedFile c = GetParam();
    const QString base = TestEnv::scratchDir() + "/linked-" + QString(c.name).replace('/', '-');
    QDir(base).removeRecursively();
    const QString folder = base + "/Bounce";
    const QString outside = base + "/outside/" + (c.folder ? "dir" : "file");
    const QByteArray secret = "SECRET " + QByteArray(c.name);
    ASSERT_TRUE(writeFile(folder + "/Bounce.pva", fixtureText()));
    ASSERT_TRUE(writeFile(c.folder ? outside + "/inside.gif" : outside, c.action == Action::Save ? fixtureText() : secret));
    const QString link = folder + "/" + c.name;
    QFile::remove(link);
    QDir().mkpath(QFileInfo(link).absolutePath());
    ASSERT_TRUE(QFile::link(outside, link));
    const QString destination = base + "/site";
    auto* procedure = new CDistributionProfile;
    procedure->m_name = "Site";
    procedure->m_destinationKind = 1;
    procedure->m_destination = destination;
    procedure->m_zipOfUsedClasses = procedure->m_cabinetOfUsedClasses = procedure->m_allClassesUncompressed = 1;
    procedure->m_automaticFileList = 1;
    // The viewer is an outside program; what it is handed is enough here.
    QStringList previewed;
    CAnimatorApp::SetJavaBuild({JavaBuildInstall::Generate, JavaBuildInstall::Compile,
                                [&previewed](const QString& page, int, int) { previewed << page; }});

    start({folder + "/Bounce.pva"});
    ASSERT_TRUE(doc().IsOpen());
    m_app->procedures().AddTail(procedure);
    switch (c.action) {
    case Action::Save:
        doc().SetModifiedFlag(true);
        frame().router()->execute(ID_FILE_SAVE);
        EXPECT_TRUE(doc().IsModified());
        break;
    case Action::Preview:
        frame().router()->execute(ID_JAVA_PREVIEW);
        EXPECT_TRUE(previewed.isEmpty()) << "a page that was not written is not shown";
        break;
    case Action::Publish: {
        messages.answers = {IDYES};
        QMenu* menu = procedureMenu(frame());
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        ASSERT_FALSE(menu->actions().isEmpty());
        menu->actions().first()->trigger();
        break;
    }
    }
    const QString shown = messages.texts().join('|');
    if (c.source) {
        EXPECT_TRUE(shown.contains("1 refused")) << shown.toStdString();
        QFile log(folder + "/Distrib.log");
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(log.readAll().contains(("refused (a link that leads out of the folder): " + link).toUtf8()));
    } else {
        EXPECT_TRUE(shown.contains(c.action == Action::Save ? link : QString(c.name))) << shown.toStdString();
    }
    EXPECT_EQ(TestEnv::readFile(c.folder ? outside + "/inside.gif" : outside), c.action == Action::Save ? fixtureText() : secret);
    if (c.folder) {
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"inside.gif"});
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink() || c.action == Action::Publish) << "only the run's own copy list is removed";
    for (const QString& file : filesBelow(destination))
        EXPECT_FALSE(TestEnv::readFile(destination + "/" + file).contains("SECRET")) << file.toStdString();
    CAnimatorApp::SetJavaBuild({});
}

INSTANTIATE_TEST_SUITE_P(
    Files, LinkedFileCase,
    ::testing::Values(LinkedFile{"Bounce.pva", Action::Save, false, false}, LinkedFile{"Bounce.html", Action::Preview, false, false},
                      LinkedFile{"Bounce.java", Action::Preview, false, false},
                      LinkedFile{"QOXDef.java", Action::Preview, false, false},
                      LinkedFile{"PivraAnimator", Action::Preview, true, false},
                      LinkedFile{"Distrib.log", Action::Publish, false, false},
                      LinkedFile{"Filelist.lst", Action::Publish, false, false},
                      LinkedFile{"graphics/leak.gif", Action::Publish, false, true},
                      LinkedFile{"audio", Action::Publish, true, true},
                      LinkedFile{"PivraAnimator/Extra.class", Action::Publish, false, true}),
    [](const ::testing::TestParamInfo<LinkedFile>& info) {
        QString name = QString::fromLatin1(info.param.name);
        for (QChar& ch : name)
            if (!ch.isLetterOrNumber())
                ch = '_';
        return name.toStdString();
    });
