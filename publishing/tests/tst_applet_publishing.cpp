/*
 * Saves small projects through their document with the real publish step installed, then checks
 * the files that appear beside the project. The Publishing fixture sets fixed project settings,
 * buildTour fills a project and save stores the open pages before the document. Exact output is
 * compared with golden files; the other tests look at repeated saves, existing pages, hostile
 * texts, failures and links. Warnings reach the tests through g_logged, messages to the user
 * through the fixture's message service.
 */
#include "project/CVariableList.h"
#include "project/tests/PageFixture.h"
#include "publishing/CAppletDataWriter.h"
#include "publishing/ControlKindTable.h"
#include "publishing/output/ProjectPublishing.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Warnings of the publish step, caught while a test runs.
QStringList g_logged;
// Keeps only warnings of the publishing category, so that other Qt warnings cannot upset the
// counts; everything else is dropped while it is installed. Qt takes a plain function here, which
// is why the list is a global.
void catchWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && context.category && QLatin1String(context.category) == QLatin1String("morvane.publishing.save"))
        g_logged << text;
}

// A file that cannot be opened gives empty bytes, the same as an empty file; tests that care about
// the difference ask QFile::exists.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The assertion leaves only this helper: the test is marked as failed but goes on after the call.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString golden(const QString& name) { return TestEnv::sourceDir() + QStringLiteral("/publishing/tests/golden/") + name; }

// Compares with a committed file; what was written is left in the artefacts for review.
void expectGolden(const QByteArray& actual, const QString& name)
{
    writeBytes(TestEnv::artefactDir() + QLatin1Char('/') + name, actual);
    EXPECT_EQ(QString::fromUtf8(actual), QString::fromUtf8(bytesOf(golden(name)))) << name.toStdString();
}

} // namespace

// A project saved through its document runs the real publish step.
class Publishing : public PageFixture
{
protected:
    // The settings are reset to their defaults before the fixed values are set, as the golden
    // files depend on each of them. The status message has quotes and angle brackets, so the
    // golden page covers escaping too.
    void SetUp() override
    {
        PageFixture::SetUp();
        path = file(QStringLiteral("Tour.plv"));
        SetPublishOnSaveHook({});
        ProjectPublishing::Install();
        ProjectSettingsValues& s = host.projectSettings();
        s = ProjectSettingsValues();
        s.m_nWidth = 400;
        s.m_nHeight = 300;
        s.m_nFramesPerSecond = 12;
        s.m_strStatusMessage = QStringLiteral("Loading \"tour\" <now>");
    }
    void TearDown() override
    {
        // Taken out before the base fixture goes down, because the provider reads the current
        // project and host.
        ProjectPublishing::Uninstall();
        PageFixture::TearDown();
    }

    // Two pages, a background page and objects of several kinds.
    void buildTour()
    {
        newProject();
        project->m_variables.AddVariable(QStringLiteral("Score"), QStringLiteral("0"), QStringLiteral("points"));
        project->m_variables.AddVariable(QStringLiteral("Player"), QStringLiteral("\"Anna\""), QString());
        page2 = project->pagesFolder()->AddNewPage(QStringLiteral("Page2"));
        // Page1 shows Back behind it, so the data file has a background page and a reference to
        // it.
        page1->SetBackgroundByName(QStringLiteral("Back"));

        CDocPage* p1 = open(page1, true);
        CDrawObj* go = place(p1, BuiltinClassIds::PushBtn, rectOf(10, 20, 80, 24), QStringLiteral("Go"));
        CDrawObj* pic = place(p1, BuiltinClassIds::Graphic, rectOf(100, 20, 64, 48), QStringLiteral("Pic"));
        place(p1, BuiltinClassIds::Timer, rectOf(0, 0, 16, 16), QStringLiteral("Tick"));
        EXPECT_TRUE(setTextProperty(pic, QStringLiteral("FileName"), QStringLiteral("/home/anna/pictures/sun.gif")));
        go->AddEvent(QStringLiteral("Click"));
        // The value has its own quotes and a comma, both of which must survive the way through the
        // stored to-do list.
        go->AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Pic"), QStringLiteral("displayEffect"), QStringLiteral("\"Wipe,Left\""),
                             ControlKindTable::graphicClsid());
        go->AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Page2"), QStringLiteral("Visible"), QStringLiteral("True"),
                             ControlKindTable::graphicClsid());

        CDocPage* bg = open(back, true);
        CDrawObj* title = place(bg, BuiltinClassIds::Text, rectOf(5, 5, 200, 40), QStringLiteral("Title"));
        EXPECT_TRUE(setTextProperty(title, QStringLiteral("Text"), QStringLiteral("Welcome")));
    }

    // Publishing reads the project's storages, not the open pages, so each open page has to store
    // its changes first; without that, objects placed by the test would be missing from the
    // output.
    void save()
    {
        for (CDocPage* page : project->openPages())
            page->SaveModified();
        ASSERT_TRUE(project->OnSaveDocument(path));
    }

    QString path;
    CProjItemPage* page2 = nullptr;
};

TEST_F(Publishing, SaveWritesTheDataFileAndThePage)
{
    buildTour();
    save();
    expectGolden(bytesOf(file(QStringLiteral("Tour.VQS"))), QStringLiteral("Tour.VQS"));
    expectGolden(bytesOf(file(QStringLiteral("Tour.html"))), QStringLiteral("Tour.html"));
    const QByteArray ddf = bytesOf(file(QStringLiteral("Tour.ddf")));
    EXPECT_TRUE(ddf.contains("%KES_DIR%\\player\\*.class\r\n")) << ddf.constData();
    EXPECT_FALSE(ddf.contains("$$"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Covers two repeated saves: one without a change, which must give the same bytes, and one with a
// new object and variable.
TEST_F(Publishing, SavingAgainRewritesAfterAChange)
{
    buildTour();
    save();
    const QByteArray first = bytesOf(file(QStringLiteral("Tour.VQS")));
    writeBytes(file(QStringLiteral("Tour.zip")), "old package");
    writeBytes(file(QStringLiteral("Tour.cab")), "old package");

    // Nothing changed: the packages stay.
    project->SetModifiedFlag(true);
    save();
    EXPECT_EQ(bytesOf(file(QStringLiteral("Tour.VQS"))), first);
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Tour.zip"))));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Tour.cab"))));

    // An audio object and a new variable: the data file grows; the packages
    // hold the whole player already and stay.
    project->m_variables.AddVariable(QStringLiteral("Level"), QStringLiteral("1"), QString());
    // buildTour adds Page2 without opening it, and an object can only be placed on an open page.
    place(page2->GetDocument() ? page2->GetDocument() : open(page2, true), BuiltinClassIds::Audio, rectOf(0, 0, 32, 32), QStringLiteral("Beep"));
    save();
    const QByteArray second = bytesOf(file(QStringLiteral("Tour.VQS")));
    // The last number of the header counts the variables: Score, Player and the new Level make 3.
    EXPECT_TRUE(second.startsWith("VQS 4 2.0 3\r\n")) << second.left(40).constData();
    EXPECT_TRUE(second.contains("\"Beep\" Audio "));
    EXPECT_TRUE(second.contains("Level 1\r\n"));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Tour.zip"))));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Tour.cab"))));
}

TEST_F(Publishing, AnExistingPageKeepsWhatLiesOutsideTheBlock)
{
    buildTour();
    const QByteArray head = "<html><head><title>My tour</title></head>\r\n<body>\r\n<h1>Welcome</h1>\r\n";
    const QByteArray tail = "<p>Made by Anna</p>\r\n</body></html>\r\n";
    // The old applet lies between the two markers, and only that part may be replaced.
    writeBytes(file(QStringLiteral("Tour.html")), head + "<!-- Pivra Begin -->\r\nold applet\r\n<!-- Pivra End -->\r\n" + tail);
    save();
    const QByteArray page = bytesOf(file(QStringLiteral("Tour.html")));
    ASSERT_TRUE(page.startsWith(head)) << page.constData();
    EXPECT_TRUE(page.endsWith(tail)) << page.constData();
    EXPECT_FALSE(page.contains("old applet"));
    // What is left after cutting off the known head and tail is the block itself, markers
    // included.
    const QByteArray block = page.mid(head.size(), page.size() - head.size() - tail.size());
    const QByteArray fresh = bytesOf(golden(QStringLiteral("Tour.html")));
    // The golden page is taken from its begin marker to its end, so the block has to match that
    // whole rest.
    EXPECT_EQ(block, fresh.mid(fresh.indexOf("<!-- Pivra Begin -->")));

    // A page without the markers is made anew.
    writeBytes(file(QStringLiteral("Tour.html")), "<html><body>no markers</body></html>\r\n");
    // The save before has cleared the modified flag.
    project->SetModifiedFlag(true);
    save();
    EXPECT_EQ(bytesOf(file(QStringLiteral("Tour.html"))), fresh);
}

// Puts quotes, tags and the end marker itself into settings and a page name, and checks that they
// come out as plain text.
TEST_F(Publishing, TextsInThePageCannotBreakOutOfTheBlock)
{
    newProject();
    ProjectSettingsValues& s = host.projectSettings();
    s.m_nCodeBase = 1;
    s.m_strCodeBasePath = QStringLiteral("x\" onload=\"evil()");
    s.m_strStartupMessage = QStringLiteral("--> <!-- Pivra End --><script>evil()</script>");
    s.m_strStartupColor.clear();
    page1->SetName(QStringLiteral("A'\"<b>"));
    save();
    const QByteArray page = bytesOf(file(QStringLiteral("Tour.html")));
    // Only the block's own end marker may remain; a second one would blur where the block ends
    // when the page is published again.
    EXPECT_EQ(page.count("<!-- Pivra End -->"), 1) << page.constData();
    EXPECT_FALSE(page.contains("<script>"));
    // An escaped quote gives onload=&quot;, which does not match; a match would mean that the text
    // had closed the codebase attribute and started a new one.
    EXPECT_FALSE(page.contains("onload=\""));
    EXPECT_TRUE(page.contains("<applet codebase=\"x&quot; onload=&quot;evil()\"  code="));
    // An empty startup colour leaves the parameter out altogether.
    EXPECT_FALSE(page.contains("AppletColor"));
}

// A publishing failure is logged and not shown to the user, and the project still counts as saved.
TEST_F(Publishing, AFailingPublishStepNeverFailsTheSave)
{
    buildTour();
    g_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(catchWarnings);
    // A folder in the way of the data file: it cannot be created.
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("Tour.VQS"))));
    save();
    EXPECT_FALSE(project->IsModified());
    ASSERT_EQ(g_logged.size(), 1);
    EXPECT_TRUE(g_logged[0].contains(QStringLiteral("Tour.VQS"))) << g_logged[0].toStdString();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(messages.shown.isEmpty());
    // The directive file is still written.
    EXPECT_TRUE(bytesOf(file(QStringLiteral("Tour.ddf"))).contains("%KES_DIR%\\player\\*.class"));

    // Without a publisher the save goes on as well.
    ProjectPublishing::Uninstall();
    project->SetModifiedFlag(true);
    save();
    qInstallMessageHandler(previous);
    EXPECT_FALSE(project->IsModified());
    // The save without a publisher has added exactly one warning to the first.
    EXPECT_EQ(g_logged.size(), 2);
}

// A project from someone else whose data file or page is a link to a file
// outside its folder: the save goes on, the outside file stays as it was,
// and the user is told which file was refused. With the link gone, the next
// save writes it.
class PublishingThroughLinks : public Publishing, public ::testing::WithParamInterface<const char*>
{
};

// Runs once with the data file and once with the page as the link, each time put in place before
// the first save.
TEST_P(PublishingThroughLinks, AFileLeadingOutOfTheFolderIsRefusedAndNamed)
{
    const QString name = QString::fromLatin1(GetParam());
    const QString outside = TestEnv::scratchDir() + QStringLiteral("/outside-") + name;
    writeBytes(outside, "SECRET");
    ASSERT_TRUE(QFile::link(outside, file(name)));
    buildTour();
    save();
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(bytesOf(outside), QByteArray("SECRET"));
    EXPECT_TRUE(QFileInfo(file(name)).isSymLink());
    // A page that cannot be written normally gives way to the .htm name; a refused link must not
    // take that path.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Tour.htm")))) << "no second page under the other name";
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(file(name) + QStringLiteral(" is a link that leads out of the folder")))
        << messages.texts().first().toStdString();

    // Removes the link itself and leaves the file it points to, which is compared once more at the
    // end.
    ASSERT_TRUE(QFile::remove(file(name)));
    messages.shown.clear();
    project->SetModifiedFlag(true);
    save();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(QFileInfo(file(name)).isSymLink());
    EXPECT_TRUE(bytesOf(file(name)).contains("StartPage")) << bytesOf(file(name)).constData();
    EXPECT_EQ(bytesOf(outside), QByteArray("SECRET"));
}

INSTANTIATE_TEST_SUITE_P(Files, PublishingThroughLinks, ::testing::Values("Tour.VQS", "Tour.html"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // Tour.VQS becomes Tour_VQS.
                             return QString::fromLatin1(info.param).replace('.', '_').toStdString();
                         });
