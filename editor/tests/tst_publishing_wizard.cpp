/*
 * Runs the editor program with scratch projects, its own settings file and loopback servers, and
 * checks the publishing wizard, the server maintenance commands and a procedure run on a project
 * holding links. Each fixture writes its registry values and settings file first and then calls
 * start(), because the editor reads them as it starts. A runner set through KesModal answers the
 * dialogs, and a recording service the messages. The wizard and maintenance tests then quit the
 * editor and let a second run of this executable print the settings file, so the comparison covers
 * what reached the disk.
 */
#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/EditorProgram.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include "editor/EditorIds.h"
#include "platform/net/tests/LoopbackFtpServer.h"
#include "platform/net/tests/LoopbackWebDavServer.h"
#include "platform/ui/KesModal.h"
#include "project/CDocProject.h"
#include "project/CProjItemWindow.h"
#include "publishing/CDistribSettingsFile.h"
#include "publishing/ui/CDlgDistributeStatus.h"
#include "publishing/ui/CDlgServerMaintenance.h"
#include "publishing/ui/CPshDistributionWizard.h"
#include "testsupport/TestEnv.h"
#include "publishing/tests/ServerRecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdio>

namespace {

using TestEnv::filesBelow;

// Its value "Database Filename" points the editor at the test's own settings file. Each fixture
// that writes it deletes the key in TearDown, so the next test cannot pick up an old file.
const QString kDistributionKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Distribution");

// One line per procedure: name, kind, destination, the four package flags
// and the automatic flag, as a fresh reader of the file sees them.
QStringList describe(const CDistributionProfileList& procedures)
{
    // The last field is the number of files in the list. "Alpha|1|/x/site|0000|0|3" is a folder
    // procedure (kind 1; 0 is FTP, 2 a web server) with no package flag, a list chosen by hand and
    // three files in it.
    QStringList out;
    for (const CDistributionProfile* p : procedures.records())
        out << QStringLiteral("%1|%2|%3|%4%5%6%7|%8|%9")
                   .arg(p->m_name)
                   .arg(p->m_destinationKind)
                   .arg(p->m_destination)
                   .arg(p->m_signedLibraryCabinet)
                   .arg(p->m_cabinetOfUsedClasses)
                   .arg(p->m_zipOfUsedClasses)
                   .arg(p->m_allClassesUncompressed)
                   .arg(p->m_automaticFileList)
                   .arg(p->m_fileList.size());
    return out;
}

// The lines with `prefix` that another run of a program prints of a settings
// file (see SettingsDump below).
QStringList readBackInFreshProcess(const QString& file, const QString& prefix = QStringLiteral("procedure: "))
{
    QProcess p;
    // Starts from the whole environment of this run and adds one variable, which tells the
    // SettingsDump test in the child which file to print.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MORVANE_DUMP_SETTINGS"), file);
    p.setProcessEnvironment(env);
    // The child is this same executable, limited by the filter to the one test that prints.
    // Without the filter it would run the wizard tests again.
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SettingsDump.*")});
    // On a timeout or failed start the caller gets a line no settings file yields, so its
    // comparison fails with a readable reason and not with an empty list.
    if (!p.waitForFinished(30000))
        return {QStringLiteral("<no answer>")};
    QStringList lines;
    // The output also holds GoogleTest's own progress lines, so only those with the prefix are
    // kept, and the prefix is cut off: "server: Beta|0|..." becomes "Beta|0|...".
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(prefix))
            lines << line.mid(prefix.size());
    return lines;
}


// The order serves as an index into the folder names of PlantedLinksTest. These are not the
// numbers of m_destinationKind, where FTP is 0 and a folder 1.
enum class Dest { Folder, Ftp, Web };
// New types a name not saved yet, Saved picks a stored procedure and leaves it alone, and Changed
// picks one and then alters its file list.
enum class Proc { New, Saved, Changed };

// One walk through the wizard. The label also names the scratch folder and the generated test, so
// it must be unique and made of letters, digits or underscores.
struct WizardCase {
    const char* label;
    Dest dest;
    Proc proc;
    const char* typed;     // the name typed on page 1
    bool save;             // the save box (shown only for a changed procedure)
    const char* saveAs;    // the name on the last page (null: as it stands)
    // Written as describe() prints them, with %1 where the case's base folder goes; expand() puts
    // it in.
    QStringList expected;  // the procedures afterwards, in order
};

// Saved before the editor starts: "Alpha" for each kind, and "Zeta".
void savedProcedures(CDistributionProfileList& list, const QString& folder)
{
    auto add = [&](const QString& name, int kind, const QString& destination) {
        auto* p = new CDistributionProfile;
        p->m_name = name;
        p->m_destinationKind = kind;
        p->m_destination = destination;
        // The four package flags are cleared explicitly and print as 0000. The automatic flag is
        // left as the constructor sets it, which the expected lines show as 1.
        p->m_cabinetOfUsedClasses = p->m_zipOfUsedClasses = p->m_allClassesUncompressed = 0;
        p->m_signedLibraryCabinet = 0;
        list.AddTail(p);
    };
    // The order counts: kSaved repeats it, and PlantedLinksTest picks a procedure by its place, 0,
    // 1 or 2. For the two servers the destination is a server's name, so it must match the "Site"
    // and "Web" records the fixtures add.
    add("Alpha", 1, folder);
    add("FtpSite", 0, "Site");
    add("WebSite", 2, "Web");
    add("Zeta", 1, folder + "/zeta");
}

// The editor started as its program starts it, without splash or start-up
// dialog; modal dialogs are answered by each test, messages recorded.
class ProgramTest : public ::testing::Test
{
protected:
    static inline const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");

    // Only prepares the registry. The program is not started here, because the derived fixtures
    // still have to name and write their settings file.
    void SetUp() override
    {
        RegistryStore::instance().deleteKey(kProfile);
        setOption("Application", "Show splash screen", 0);
        setOption("Settings", "Show Startup Dialog", 0);
        setOption("Tip", "StartUp", 1);
    }
    // The program goes before the message service, so anything it reports while closing is still
    // recorded. After quit(), or when SetUp ended before start(), the pointer is already null and
    // the reset does nothing.
    void TearDown() override
    {
        program.reset();
        messages.reset();
        KesModal::setRunner({});
    }
    void setOption(const QString& section, const QString& key, int value)
    {
        RegistryStore::instance().writeInteger(kProfile + "\\" + section, key, quint32(value));
    }
    void start()
    {
        program = std::make_unique<EditorProgram>(QStringList());
        // After the program's own message service, which this replaces.
        messages = std::make_unique<RecordingMessageService>();
        ASSERT_TRUE(program->Start());
    }
    // Leaves as a user would and then ends the program object, so that the settings file is
    // complete before another process reads it. app() and router() go through that object and must
    // not be called afterwards.
    void quit()
    {
        router().execute(ID_APP_EXIT);
        program->Finish();
        program.reset();
    }
    CEditorApp& app() { return program->app(); }
    CommandRouter& router() { return *app().mainFrame()->router(); }

    std::unique_ptr<EditorProgram> program;
    std::unique_ptr<RecordingMessageService> messages;
};

// A saved project of one page, Demo/Demo.plv below `base`, with a picture.
void makeDemoProject(const QString& base, const QString& project)
{
    // PlantedLinksTest has just removed the whole base folder, so this write also has to create
    // Demo and its graphics folder before the project is saved there.
    ASSERT_TRUE(TestEnv::writeFile(base + "/Demo/graphics/sun.gif", "GIF89a"));
    CDocProject doc;
    doc.OnNewDocument();
    doc.pagesFolder()->AddNewPage("Page1");
    ASSERT_TRUE(doc.OnSaveDocument(project));
}

// Every case gets its own project, server folder and settings file holding the four saved
// procedures, with the editor started on them and the project open.
class PublishingWizardTest : public ProgramTest, public ::testing::WithParamInterface<WizardCase>
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        base = TestEnv::scratchDir() + "/wizard-" + QString::fromLatin1(GetParam().label);
        QDir(base).removeRecursively();
        QDir().mkpath(base + "/Demo/graphics");
        project = base + "/Demo/Demo.plv";
        // A failed assertion inside the helper only leaves the helper. The wrapper ends SetUp as
        // well, so no case goes on without its project.
        ASSERT_NO_FATAL_FAILURE(makeDemoProject(base, project));
        serverRoot = base + "/server";
        // The first two are the folders behind the web and FTP servers, /site is the destination
        // of the saved "Alpha", and /fresh is for a new folder procedure.
        for (const char* f : {"/server/web", "/server/site", "/site", "/fresh"})
            QDir().mkpath(base + f);
        if (GetParam().dest == Dest::Ftp) {
            // An empty reason means that the server can run here. Otherwise the case is skipped
            // with the reason; the test body does not run, but TearDown does, with no program
            // started.
            const QString why = LoopbackFtpServer::unavailableReason();
            if (!why.isEmpty())
                GTEST_SKIP() << why.toStdString();
            ASSERT_TRUE(ftp.start(serverRoot, "anna", "pw"));
        } else if (GetParam().dest == Dest::Web) {
            const QString why = LoopbackWebDavServer::unavailableReason();
            if (!why.isEmpty())
                GTEST_SKIP() << why.toStdString();
            ASSERT_TRUE(dav.start(serverRoot));
        }
        settings = base + "/Distrib.dsd";
        // Has to stand in the registry, and the file has to be saved, before start() below, or the
        // editor would come up without these procedures and servers.
        RegistryStore::instance().writeString(kDistributionKey, "Database Filename", settings);
        {
            // These lists belong to the block alone. The editor can only learn of the records by
            // loading the file, which is the path under test.
            CDistributionProfileList procedures;
            CServerList servers;
            savedProcedures(procedures, base + "/site");
            // The port is asked for after the server has been started above, so the record holds
            // the one really listened on. Folder cases store the record too, but do not connect.
            AddFtpServer(servers, "Site", ftp.port(), "anna", "pw", "/site");
            AddWebServer(servers, "Web", dav.address(), "web");
            ASSERT_TRUE(CDistribSettingsFile(procedures, servers).Save(settings));
        }
        start();
        ASSERT_TRUE(app().OpenDocumentFile(project));
        // Saved once by the editor, which writes its page and data file.
        ASSERT_TRUE(CDocProject::GetCurrent()->DoFileSave());
        // The page file has to exist before publishing, as the copied files are later checked for
        // Demo.html.
        ASSERT_TRUE(QFile::exists(base + "/Demo/Demo.html"));
    }
    void TearDown() override
    {
        RegistryStore::instance().deleteKey(kDistributionKey);
        ProgramTest::TearDown();
    }

    // For both servers this is the local folder they serve: what is uploaded to "/site" by FTP
    // arrives in serverRoot/site. The test can therefore check every kind of run by reading the
    // disk.
    QString destination() const
    {
        switch (GetParam().dest) {
        case Dest::Ftp: return serverRoot + "/site";
        case Dest::Web: return serverRoot + "/web";
        default: return base + (GetParam().proc == Proc::New ? "/fresh" : "/site");
        }
    }

    // Drives the wizard as a user would; later dialogs run as usual.
    void answerWizard(bool& shown)
    {
        // Copied into the runner, which is called long after this function has returned. `shown`
        // is held by reference, so it has to live in the test that executes the command.
        const WizardCase c = GetParam();
        KesModal::setRunner([this, c, &shown](QDialog& d) {
            // The status dialog runs the distribution without a modal loop of its own.
            if (auto* status = dynamic_cast<CDlgDistributeStatus*>(&d)) {
                // Filling the dialog comes before running it, the order in which its own modal
                // loop would do it.
                status->OnInitDialog();
                status->OnRun();
                return status->result();
            }
            auto* w = dynamic_cast<CPshDistributionWizard*>(&d);
            if (!w)
                return int(QDialog::Rejected);
            // Lets the test tell a wizard that ran from a command that did nothing, in which case
            // none of the checks in here would have been made.
            shown = true;
            // Shown for real, because isVisible() on the save box of the last page is false while
            // its window is hidden, whatever the page decided.
            w->show();
            CDistributeWizard1* p1 = w->m_page1;
            // Typed key by key, so the combo box reacts as it does to a user: "alpha" must find
            // the saved "Alpha" and choose its kind.
            QTest::keyClicks(p1->procedureCombo()->lineEdit(), QString::fromLatin1(c.typed));
            // Translates the enum to the button numbers, which are those of m_destinationKind: 0
            // for FTP, 1 for a folder, 2 for a web server.
            const int kind = c.dest == Dest::Ftp ? 0 : c.dest == Dest::Folder ? 1 : 2;
            if (c.proc == Proc::New)
                p1->kindButton(kind)->click();
            else
                EXPECT_TRUE(p1->kindButton(kind)->isChecked()) << "a saved procedure's kind is chosen";
            w->nextButton()->click();
            if (c.dest == Dest::Folder) {
                // The way forks here: a folder leads to page 240 and a server to page 102. Both
                // meet again on page 183 and end on page 238.
                EXPECT_EQ(w->GetActivePage()->dialogId(), 240);
                if (c.proc == Proc::New)
                    w->m_page4->pathEdit()->setText(base + "/fresh");
                EXPECT_EQ(w->m_page4->pathEdit()->text(), destination());
            } else {
                EXPECT_EQ(w->GetActivePage()->dialogId(), 102);
                EXPECT_EQ(w->m_page2->serverCombo()->currentText(), c.dest == Dest::Ftp ? "Site" : "Web");
                // The stored password shows as a row of "*" of its length.
                const QString shownPassword = w->m_page2->value(CDistributeWizard2::IDC_PASSWORD)->text();
                // The password "pw" has two letters and so shows two stars. The web server was
                // stored without one and shows nothing.
                EXPECT_EQ(shownPassword, c.dest == Dest::Ftp ? "**" : "");
            }
            w->nextButton()->click();
            EXPECT_EQ(w->GetActivePage()->dialogId(), 183);
            CDistributeWizard5* p5 = w->m_page5;
            // Switched off so that a new procedure is described by 0000, like the saved ones. The
            // saved ones bring their own cleared flags.
            if (c.proc == Proc::New) {
                for (int id : {CDistributeWizard5::IDC_CABINET, CDistributeWizard5::IDC_ZIP,
                               CDistributeWizard5::IDC_ALL_CLASSES, CDistributeWizard5::IDC_SIGNED_LIBRARY})
                    p5->check(id)->setChecked(false);
            }
            // The change: the files chosen by hand, which fills the list with the project's files.
            if (c.proc == Proc::Changed) {
                p5->choiceButton(1)->click();
                EXPECT_TRUE(p5->editListButton()->isEnabled());
                // The same three that end the expected lines of the changed cases, "|0|3": no
                // longer automatic, three files.
                EXPECT_EQ(p5->m_fileList.size(), 3);
            }
            w->nextButton()->click();
            EXPECT_EQ(w->GetActivePage()->dialogId(), 238);
            CDistributeWizard8* p8 = w->m_page8;
            // The question about saving belongs to a changed procedure alone. A new one is saved
            // without it, and an unchanged one has nothing to save.
            EXPECT_EQ(p8->questionShown(), c.proc == Proc::Changed);
            EXPECT_EQ(p8->saveCheck()->isVisible(), c.proc == Proc::Changed);
            if (c.proc == Proc::Changed) {
                EXPECT_TRUE(p8->questionText()->text().contains(QString::fromLatin1(c.typed)));
                // The box is clicked only when it differs from what the case wants, so the test
                // does not depend on how the box starts out.
                if (p8->saveCheck()->isChecked() != c.save)
                    p8->saveCheck()->click();
                // A name is of use only if the procedure is to be saved, so the field follows the
                // box.
                EXPECT_EQ(p8->procedureCombo()->isEnabled(), c.save);
                if (c.saveAs)
                    p8->procedureCombo()->setEditText(QString::fromLatin1(c.saveAs));
            }
            w->finishButton()->click();
            return w->result();
        });
    }

    QString base, project, serverRoot, settings;
    LoopbackFtpServer ftp;
    LoopbackWebDavServer dav;
};

// What describe() gives for savedProcedures(), in the same order; both must be changed together.
// The folder passed in is already base + "/site", so "Zeta" ends up at %1/site/zeta.
const QStringList kSaved = {"Alpha|1|%1/site|0000|1|0", "FtpSite|0|Site|0000|1|0", "WebSite|2|Web|0000|1|0",
                            "Zeta|1|%1/site/zeta|0000|1|0"};

// The tables are built before any test runs, when the base folder of a case is not yet known, so
// it is filled in here: "Alpha|1|%1/site|..." becomes "Alpha|1|<base>/site|...".
QStringList expand(const QStringList& lines, const QString& base)
{
    QStringList out;
    for (const QString& l : lines)
        out << QString(l).replace("%1", base);
    return out;
}

} // namespace

// Checks one run from three sides: the files at the destination, the procedures in the running
// editor, and the settings file after it has quit.
TEST_P(PublishingWizardTest, FinishSavesTheProcedureAndPublishes)
{
    bool shown = false;
    answerWizard(shown);
    ASSERT_TRUE(router().query(ID_PROJECT_PUBLISHING_WIZARD).enabled());
    router().execute(ID_PROJECT_PUBLISHING_WIZARD);
    ASSERT_TRUE(shown);
    // An empty record also covers the editor's questions, so publishing through the wizard must
    // get by without one.
    EXPECT_EQ(messages->texts(), QStringList()) << "the run reports no failure";
    // The destination holds the project's page, data file and content, and the copy list.
    const QStringList copied = filesBelow(destination());
    // Each file is looked for by itself, so further files at the destination do not fail the test.
    for (const char* f : {"Filelist.lst", "Demo.VQS", "Demo.html", "graphics/sun.gif"})
        EXPECT_TRUE(copied.contains(QString::fromLatin1(f))) << f << " in " << copied.join(", ").toStdString();
    // The project is open again afterwards.
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(CDocProject::GetCurrent()->GetPathName(), project);

    EXPECT_EQ(describe(app().procedures()), expand(GetParam().expected, base));
    // The editor is ended first, so that the second process reads the file as the editor finally
    // left it.
    quit();
    EXPECT_EQ(readBackInFreshProcess(settings), expand(GetParam().expected, base));
}

// Uses kSaved by value while the program is being initialised, so it has to stand below kSaved in
// the same file. The position is part of each expectation: in "FolderChanged" the first line drops
// out and comes back as the last.
const WizardCase kWizardCases[] = {
    // A new procedure is always saved, at the end.
    {"FolderNew", Dest::Folder, Proc::New, "Gamma", true, nullptr,
     QStringList(kSaved) << "Gamma|1|%1/fresh|0000|1|0"},
    {"FtpNew", Dest::Ftp, Proc::New, "Upload", true, nullptr, QStringList(kSaved) << "Upload|0|Site|0000|1|0"},
    {"WebNew", Dest::Web, Proc::New, "Webbed", true, nullptr, QStringList(kSaved) << "Webbed|2|Web|0000|1|0"},
    // An unchanged saved procedure, typed in another letter case, stays where it is.
    {"FolderSaved", Dest::Folder, Proc::Saved, "alpha", true, nullptr, kSaved},
    {"FtpSaved", Dest::Ftp, Proc::Saved, "FTPSITE", true, nullptr, kSaved},
    {"WebSaved", Dest::Web, Proc::Saved, "website", true, nullptr, kSaved},
    // A changed one saved under its name moves to the end.
    {"FolderChanged", Dest::Folder, Proc::Changed, "Alpha", true, nullptr,
     {kSaved[1], kSaved[2], kSaved[3], "Alpha|1|%1/site|0000|0|3"}},
    {"FtpChanged", Dest::Ftp, Proc::Changed, "FtpSite", true, nullptr,
     {kSaved[0], kSaved[2], kSaved[3], "FtpSite|0|Site|0000|0|3"}},
    {"WebChanged", Dest::Web, Proc::Changed, "WebSite", true, nullptr,
     {kSaved[0], kSaved[1], kSaved[3], "WebSite|2|Web|0000|0|3"}},
    // ... under a new name it is added and the old one kept.
    {"FolderChangedNewName", Dest::Folder, Proc::Changed, "Alpha", true, "Beta",
     QStringList(kSaved) << "Beta|1|%1/site|0000|0|3"},
    // ... over another saved name it replaces that one.
    {"FolderChangedOverAnother", Dest::Folder, Proc::Changed, "Alpha", true, "zeta",
     {kSaved[0], kSaved[1], kSaved[2], "zeta|1|%1/site|0000|0|3"}},
    // With the save box off nothing is saved, but the run uses the changes.
    {"FolderChangedNotSaved", Dest::Folder, Proc::Changed, "Alpha", false, nullptr, kSaved},
    {"WebChangedNotSaved", Dest::Web, Proc::Changed, "WebSite", false, nullptr, kSaved},
    {"FtpChangedNotSaved", Dest::Ftp, Proc::Changed, "FtpSite", false, nullptr, kSaved},
};

INSTANTIATE_TEST_SUITE_P(Paths, PublishingWizardTest, ::testing::ValuesIn(kWizardCases),
                         [](const auto& info) { return std::string(info.param.label); });

// --- server maintenance through the Tools commands ---

namespace {

QStringList describeServers(const CServerList& servers)
{
    QStringList out;
    for (const CServerInfo* s : servers.records())
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7%8")
                   .arg(s->m_name)
                   .arg(s->m_kind)
                   .arg(s->m_address)
                   .arg(s->m_userName)
                   .arg(s->GetPassword())
                   .arg(s->m_directory)
                   .arg(s->m_anonymous)
                   .arg(s->m_rememberPassword);
    return out;
}

// The dialog's controls carry the object name "control" followed by their number, and this looks
// one up. The result is null if the number is unknown or the control is not a T, so the type asked
// for must fit.
template <typename T>
T* child(QWidget& w, int id)
{
    return w.findChild<T*>(QStringLiteral("control%1").arg(id));
}

using Action = std::function<void(CDlgServerMaintenance&, QStringList& prompts)>;

// The action works on the open dialog, and the test closes the dialog after it. Answers and
// prompts are used up in order as messages and name prompts appear.
struct MaintenanceCase {
    const char* label;
    int command;
    bool confirm;
    QList<int> answers;      // message answers in order
    QStringList prompts;     // names typed into the name prompts, in order
    Action action;
    QStringList expected;    // the servers afterwards, as a fresh reader sees them
    QStringList shown;       // the messages shown
};

// The old text is selected so that the typing replaces it. Key clicks count as an edit by the
// user, which QLineEdit reports differently from setText().
void typeInto(QWidget& dialog, int id, const QString& text)
{
    auto* edit = child<QLineEdit>(dialog, id);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// These three lines are what describeServers() gives for the servers stored in SetUp, and have to
// follow any change made there.
const QString kFtpA = "Alpha|0|ftp://a.example|ann|pw|/pub|01";
const QString kFtpB = "Beta|0|ftp://b.example|bob|pw2|/site|01";
const QString kWeb = "Webby|2|http://w.example||||00";

// Each case starts the editor on a settings file with three servers, two for FTP and one for the
// web, and without any procedures.
class ServerMaintenanceTest : public ProgramTest, public ::testing::WithParamInterface<MaintenanceCase>
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        settings = TestEnv::scratchDir() + "/servers-" + QString::fromLatin1(GetParam().label) + ".dsd";
        // The file lies directly in the scratch folder and not in a folder of its own that is
        // emptied, so one from an earlier run is removed by itself.
        QFile::remove(settings);
        RegistryStore::instance().writeString(kDistributionKey, "Database Filename", settings);
        setOption("Settings", "Confirm Changes", GetParam().confirm ? 1 : 0);
        CDistributionProfileList procedures;
        CServerList servers;
        auto add = [&](const QString& name, int kind, const QString& address, const QString& user, const QString& pw,
                       const QString& dir) {
            auto* s = new CServerInfo;
            s->m_name = name;
            s->m_kind = kind;
            s->m_address = address;
            s->m_userName = user;
            s->SetPassword(pw);
            s->m_directory = dir;
            // Only the FTP servers remember a password; the web server is stored without one,
            // hence 01 and 00 at the end of their lines.
            s->m_rememberPassword = kind == 0 ? 1 : 0;
            servers.AddTail(s);
        };
        // Beta is stored before Alpha on purpose. The dialog sorts, so Alpha is the one selected
        // there, while the file has to keep this order, as the expected lists show.
        add("Beta", 0, "ftp://b.example", "bob", "pw2", "/site");
        add("Alpha", 0, "ftp://a.example", "ann", "pw", "/pub");
        add("Webby", 2, "http://w.example", "", "", "");
        ASSERT_TRUE(CDistribSettingsFile(procedures, servers).Save(settings));
        start();
    }
    void TearDown() override
    {
        RegistryStore::instance().deleteKey(kDistributionKey);
        ProgramTest::TearDown();
    }
    QString settings;
};

} // namespace

TEST_P(ServerMaintenanceTest, ToolsCommandEditsTheServerList)
{
    const MaintenanceCase c = GetParam();
    messages->answers = c.answers;
    // A copy, because the runner takes names out of it while the case itself is constant.
    QStringList prompts = c.prompts;
    bool shown = false;
    // Called again while it is still running: the action clicks New or Rename in the maintenance
    // dialog, which opens the name prompt, and the prompt arrives here as a second dialog.
    KesModal::setRunner([&](QDialog& d) {
        if (auto* prompt = dynamic_cast<CDlgPrompt*>(&d)) {
            // Typed names are tried in turn; a refused one keeps the prompt open.
            while (!prompts.isEmpty()) {
                prompt->edit()->setText(prompts.takeFirst());
                prompt->okButton()->click();
                // A refused name leaves the prompt without the accepted result, so the next is
                // tried. With "WEBBY" and "Gamma" the loop goes round twice; when the names run
                // out the prompt is cancelled, so it cannot hang.
                if (prompt->result() == QDialog::Accepted)
                    return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        }
        auto* dialog = dynamic_cast<CDlgServerMaintenance*>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        shown = true;
        dialog->show();
        c.action(*dialog, prompts);
        // Closed with its own button, as a user would. Several cases never switch to another
        // server, and the edits they leave in the fields still have to reach the list.
        if (dialog->isVisible())
            child<QPushButton>(*dialog, CDlgServerMaintenance::IDC_CLOSE)->click();
        return dialog->result();
    });
    router().execute(c.command);
    ASSERT_TRUE(shown);
    EXPECT_EQ(messages->texts(), c.shown);
    // Checked in the running editor first and from the file after quitting, so a failure shows
    // whether the editing or the saving went wrong.
    EXPECT_EQ(describeServers(app().servers()), c.expected);
    quit();
    EXPECT_EQ(readBackInFreshProcess(settings, QStringLiteral("server: ")), c.expected);
}

const MaintenanceCase kMaintenanceCases[] = {
    {"ConfirmAnsweredNo", ID_TOOLS_FTP_SERVERS, true, {IDNO}, {},
     [](CDlgServerMaintenance& d, QStringList&) {
         auto* combo = child<QComboBox>(d, CDlgServerMaintenance::IDC_SERVER);
         EXPECT_EQ(combo->currentText(), "Alpha") << "sorted, the first selected";
         typeInto(d, CDlgServerMaintenance::IDC_ADDRESS, "ftp://changed");
         // Leaving the edited server is what raises the question, answered No here: Alpha keeps
         // its old address in the expected lines.
         combo->setCurrentIndex(1);
         // The change is dropped, and the other server is shown all the same.
         EXPECT_EQ(child<QLineEdit>(d, CDlgServerMaintenance::IDC_ADDRESS)->text(), "ftp://b.example");
     },
     {kFtpB, kFtpA, kWeb},
     {"Do you want to save changes to server: Alpha?"}},
    {"ConfirmAnsweredYes", ID_TOOLS_FTP_SERVERS, true, {IDYES}, {},
     [](CDlgServerMaintenance& d, QStringList&) {
         // The same way with Yes: the folder "/new" is stored with Alpha when the selection moves
         // on, although the fields then show Beta.
         typeInto(d, CDlgServerMaintenance::IDC_DIRECTORY, "/new");
         child<QComboBox>(d, CDlgServerMaintenance::IDC_SERVER)->setCurrentIndex(1);
     },
     {kFtpB, "Alpha|0|ftp://a.example|ann|pw|/new|01", kWeb},
     {"Do you want to save changes to server: Alpha?"}},
    {"AnonymousOn", ID_TOOLS_FTP_SERVERS, false, {}, {},
     [](CDlgServerMaintenance& d, QStringList&) {
         // With confirming off no question appears. The click fills in the anonymous user name and
         // locks the name and password fields, and the last field of the line turns from 01 into
         // 11.
         child<QCheckBox>(d, CDlgServerMaintenance::IDC_ANONYMOUS)->click();
         EXPECT_EQ(child<QLineEdit>(d, CDlgServerMaintenance::IDC_USER_NAME)->text(), "anonymous");
         EXPECT_TRUE(child<QLineEdit>(d, CDlgServerMaintenance::IDC_USER_NAME)->isReadOnly());
         EXPECT_FALSE(child<QLineEdit>(d, CDlgServerMaintenance::IDC_PASSWORD)->isEnabled());
         EXPECT_TRUE(child<QCheckBox>(d, CDlgServerMaintenance::IDC_REMEMBER)->isChecked());
     },
     {kFtpB, "Alpha|0|ftp://a.example|anonymous|guest@example.com|/pub|11", kWeb},
     {}},
    {"AnonymousOnThenOff", ID_TOOLS_FTP_SERVERS, false, {}, {},
     [](CDlgServerMaintenance& d, QStringList&) {
         // Two clicks bring the box back to where it was, but not the whole record: the user name
         // returns, while the password stays empty in the expected line.
         auto* anonymous = child<QCheckBox>(d, CDlgServerMaintenance::IDC_ANONYMOUS);
         anonymous->click();
         anonymous->click();
         // The stored user name comes back; the password is to be typed again.
         EXPECT_EQ(child<QLineEdit>(d, CDlgServerMaintenance::IDC_USER_NAME)->text(), "ann");
         EXPECT_EQ(child<QLineEdit>(d, CDlgServerMaintenance::IDC_PASSWORD)->text(), "");
         EXPECT_FALSE(child<QPushButton>(d, CDlgServerMaintenance::IDC_BROWSE)->isEnabled());
     },
     {kFtpB, "Alpha|0|ftp://a.example|ann||/pub|01", kWeb},
     {}},
    {"RememberPasswordOff", ID_TOOLS_FTP_SERVERS, false, {}, {},
     [](CDlgServerMaintenance& d, QStringList&) { child<QCheckBox>(d, CDlgServerMaintenance::IDC_REMEMBER)->click(); },
     // No password is kept for a server that is not to remember it.
     {kFtpB, "Alpha|0|ftp://a.example|ann||/pub|00", kWeb},
     {}},
    {"DeleteTheLastServer", ID_TOOLS_FRONTPAGE_SERVERS, false, {IDYES}, {},
     [](CDlgServerMaintenance& d, QStringList&) {
         // This command lists the web servers only. Webby is the single one, so deleting it
         // empties the dialog while both FTP servers stay in the file.
         EXPECT_EQ(d.windowTitle(), "FrontPage Server Maintenance");
         EXPECT_TRUE(child<QCheckBox>(d, CDlgServerMaintenance::IDC_ANONYMOUS)->isHidden());
         EXPECT_FALSE(child<QLineEdit>(d, CDlgServerMaintenance::IDC_USER_NAME)->isEnabled());
         // The deletion is confirmed with Yes although this case has "Confirm Changes" off: that
         // setting does not cover deleting.
         child<QPushButton>(d, CDlgServerMaintenance::IDC_DELETE)->click();
         // Nothing left to select: only New, Close and the confirm box stay usable.
         EXPECT_EQ(child<QComboBox>(d, CDlgServerMaintenance::IDC_SERVER)->currentIndex(), -1);
         for (int id : {int(CDlgServerMaintenance::IDC_SERVER), int(CDlgServerMaintenance::IDC_ADDRESS),
                        int(CDlgServerMaintenance::IDC_DELETE), int(CDlgServerMaintenance::IDC_RENAME),
                        int(CDlgServerMaintenance::IDC_BROWSE), int(CDlgServerMaintenance::IDC_DIRECTORY)})
             EXPECT_FALSE(child<QWidget>(d, id)->isEnabled()) << id;
         for (int id : {int(CDlgServerMaintenance::IDC_NEW), int(CDlgServerMaintenance::IDC_CLOSE),
                        int(CDlgServerMaintenance::IDC_CONFIRM)})
             EXPECT_TRUE(child<QWidget>(d, id)->isEnabled()) << id;
     },
     {kFtpB, kFtpA},
     {"Are you sure you want to delete server: Webby?"}},
    {"NewRefusesANameOfTheOtherKind", ID_TOOLS_FTP_SERVERS, false, {}, {"WEBBY", "Gamma"},
     [](CDlgServerMaintenance& d, QStringList&) {
         // "WEBBY" is refused because of Webby, which this dialog does not even list: names are
         // unique over both kinds and regardless of letter case. "Gamma" is then accepted and
         // selected.
         child<QPushButton>(d, CDlgServerMaintenance::IDC_NEW)->click();
         EXPECT_EQ(child<QComboBox>(d, CDlgServerMaintenance::IDC_SERVER)->currentText(), "Gamma");
         // Typed after the server was made and stored when the dialog closes. The new server goes
         // to the end of the file, with remembering the password on.
         typeInto(d, CDlgServerMaintenance::IDC_ADDRESS, "ftp://g.example");
     },
     {kFtpB, kFtpA, kWeb, "Gamma|0|ftp://g.example||||01"},
     {"Server name must be unique."}},
    {"RenameKeepsTheEditsWithTheServer", ID_TOOLS_FTP_SERVERS, false, {}, {"Zulu"},
     [](CDlgServerMaintenance& d, QStringList&) {
         // Typed before renaming and not yet stored, so the rename has to carry it over to the
         // server's new name.
         typeInto(d, CDlgServerMaintenance::IDC_DIRECTORY, "/moved");
         child<QPushButton>(d, CDlgServerMaintenance::IDC_RENAME)->click();
         auto* combo = child<QComboBox>(d, CDlgServerMaintenance::IDC_SERVER);
         // The dialog sorts again, so the former Alpha moves behind Beta to index 1 and stays
         // selected. In the file it was second and keeps that place.
         EXPECT_EQ(combo->itemText(1), "Zulu");
         EXPECT_EQ(combo->currentIndex(), 1);
         EXPECT_EQ(child<QLineEdit>(d, CDlgServerMaintenance::IDC_DIRECTORY)->text(), "/moved");
     },
     {kFtpB, "Zulu|0|ftp://a.example|ann|pw|/moved|01", kWeb},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Actions, ServerMaintenanceTest, ::testing::ValuesIn(kMaintenanceCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Run by the tests above in a process of its own: prints the procedures of
// the settings file that MORVANE_DUMP_SETTINGS names.
TEST(SettingsDump, PrintsTheProcedures)
{
    // Empty in a normal run, where this test is skipped. Only the process started by
    // readBackInFreshProcess() has the variable set.
    const QString file = qEnvironmentVariable("MORVANE_DUMP_SETTINGS");
    if (file.isEmpty())
        GTEST_SKIP() << "only run by the wizard tests";
    CDistributionProfileList procedures;
    CServerList servers;
    // If loading fails nothing is printed, so the calling test compares with an empty list and
    // fails there.
    ASSERT_TRUE(CDistribSettingsFile(procedures, servers).Load(file));
    // Uses the same describe functions as the comparison in the other process, so both sides are
    // formatted alike and differ only in the data.
    for (const QString& line : describe(procedures))
        std::printf("procedure: %s\n", line.toUtf8().constData());
    for (const QString& line : describeServers(servers))
        std::printf("server: %s\n", line.toUtf8().constData());
    // In the child stdout is a pipe and therefore buffered, so the lines are pushed out here and
    // not left to the end of the process.
    std::fflush(stdout);
}


namespace {

// A project from someone else with links planted in it, published through a
// saved procedure as the editor runs one.
class PlantedLinksTest : public ProgramTest, public ::testing::WithParamInterface<Dest>
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Indexed by the value of Dest, so the names must stand in the order of that enum.
        const char* names[] = {"folder", "ftp", "web"};
        base = TestEnv::scratchDir() + "/planted-" + names[int(GetParam())];
        QDir(base).removeRecursively();
        project = base + "/Demo/Demo.plv";
        ASSERT_NO_FATAL_FAILURE(makeDemoProject(base, project));
        outside = base + "/outside";
        // Each file holds "SECRET " and its own name. The word reveals a copy under any file name,
        // and the exact text shows at the end whether the original was written to.
        for (const char* f : {"secret.gif", "dir/key.gif", "Distrib.log"})
            ASSERT_TRUE(TestEnv::writeFile(outside + "/" + f, QByteArray("SECRET ") + f));
        // The four links differ in kind: a picture outside, a whole folder outside, a picture
        // inside the project, and Distrib.log, where writing to the name would change a file
        // outside.
        ASSERT_TRUE(QFile::link(outside + "/secret.gif", base + "/Demo/graphics/leak.gif"));
        ASSERT_TRUE(QFile::link(outside + "/dir", base + "/Demo/stolen"));
        // The target is relative and is resolved from the folder of the link, so it means
        // graphics/sun.gif and stays within the project.
        ASSERT_TRUE(QFile::link("sun.gif", base + "/Demo/graphics/same.gif"));
        ASSERT_TRUE(QFile::link(outside + "/Distrib.log", base + "/Demo/Distrib.log"));

        const QString serverRoot = base + "/server";
        for (const char* f : {"/server/web", "/server/site", "/site"})
            QDir().mkpath(base + f);
        if (GetParam() == Dest::Ftp) {
            const QString why = LoopbackFtpServer::unavailableReason();
            if (!why.isEmpty())
                GTEST_SKIP() << why.toStdString();
            ASSERT_TRUE(ftp.start(serverRoot, "anna", "pw"));
        } else if (GetParam() == Dest::Web) {
            const QString why = LoopbackWebDavServer::unavailableReason();
            if (!why.isEmpty())
                GTEST_SKIP() << why.toStdString();
            ASSERT_TRUE(dav.start(serverRoot));
        }
        // For the servers too this is a local folder, the one they serve, so the test can walk the
        // published files on disk.
        destination = GetParam() == Dest::Ftp ? serverRoot + "/site" : GetParam() == Dest::Web ? serverRoot + "/web" : base + "/site";
        RegistryStore::instance().writeString(kDistributionKey, "Database Filename", base + "/Distrib.dsd");
        {
            CDistributionProfileList procedures;
            CServerList servers;
            savedProcedures(procedures, base + "/site");
            AddFtpServer(servers, "Site", ftp.port(), "anna", "pw", "/site");
            AddWebServer(servers, "Web", dav.address(), "web");
            ASSERT_TRUE(CDistribSettingsFile(procedures, servers).Save(base + "/Distrib.dsd"));
        }
        start();
        ASSERT_TRUE(app().OpenDocumentFile(project));
    }
    void TearDown() override
    {
        RegistryStore::instance().deleteKey(kDistributionKey);
        ProgramTest::TearDown();
    }

    QString base, project, outside, destination;
    LoopbackFtpServer ftp;
    LoopbackWebDavServer dav;
};

} // namespace

TEST_P(PlantedLinksTest, AProcedureLeavesOutWhatLeadsOutOfTheProject)
{
    // Only the status dialog is expected, as a saved procedure runs without the wizard; any other
    // dialog is refused.
    KesModal::setRunner([](QDialog& d) {
        if (auto* status = dynamic_cast<CDlgDistributeStatus*>(&d)) {
            status->OnInitDialog();
            status->OnRun();
            return status->result();
        }
        return int(QDialog::Rejected);
    });
    messages->answers = {IDYES};
    // "Alpha" (a folder), "FtpSite" and "WebSite", in the order they were saved.
    ASSERT_TRUE(router().execute(ID_PUBLISHING_PROCEDURE_FIRST + int(GetParam() == Dest::Folder ? 0 : GetParam() == Dest::Ftp ? 1 : 2)));
    // Joined into one text because the test asks only that certain messages appear, not in which
    // order or how many there are.
    const QString shown = messages->texts().join('|');
    EXPECT_TRUE(shown.contains("Do you want to distribute using procedure")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(base + "/Demo/Distrib.log is a link that leads out of the folder")) << shown.toStdString();
    // The two are graphics/leak.gif and stolen/key.gif. The inner link same.gif is published and
    // not counted, and Distrib.log is reported by a message of its own.
    EXPECT_TRUE(shown.contains("2 refused")) << "the leaking file and the file in the linked folder: " << shown.toStdString();
    QStringList copied;
    QDirIterator it(destination, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Makes the path relative to the destination; the added 1 skips the slash, leaving for
        // example "graphics/sun.gif".
        copied << file.mid(destination.size() + 1);
        // Looks at the contents and not at the names, so an outside file would be noticed under
        // whatever name it arrived.
        EXPECT_FALSE(TestEnv::readFile(file).contains("SECRET")) << file.toStdString();
    }
    EXPECT_TRUE(copied.contains("graphics/sun.gif")) << copied.join(' ').toStdString();
    EXPECT_TRUE(copied.contains("graphics/same.gif")) << "a link inside the project is published";
    EXPECT_FALSE(copied.contains("graphics/leak.gif"));
    EXPECT_FALSE(copied.contains("stolen/key.gif"));
    // The files outside must be unchanged as well as uncopied. For Distrib.log this shows that the
    // run wrote nothing through the link.
    for (const char* f : {"secret.gif", "dir/key.gif", "Distrib.log"})
        EXPECT_EQ(TestEnv::readFile(outside + "/" + f), QByteArray("SECRET ") + f) << f;
    // The project is open again afterwards.
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(CDocProject::GetCurrent()->GetPathName(), project);
}

INSTANTIATE_TEST_SUITE_P(Destinations, PlantedLinksTest, ::testing::Values(Dest::Folder, Dest::Ftp, Dest::Web),
                         [](const ::testing::TestParamInfo<Dest>& info) {
                             return std::string(info.param == Dest::Folder ? "Folder" : info.param == Dest::Ftp ? "Ftp" : "Web");
                         });
