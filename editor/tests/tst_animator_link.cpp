/*
 * Drives the editor's link to the animator program at three depths: the link alone with fake page
 * objects, the link inside a running editor, and the link talking to a started animator process.
 * Notices built by KesAniApi go into the link, either straight through OnCopyData or as records
 * sent to the main window's endpoint. The tests then read what changed in the fake objects, in the
 * hook results and in the link's list of records. Process starts that the link makes are recorded
 * rather than run, so arguments can be compared word for word.
 */
#include "NewProjectAnswer.h"
#include "EditorFixture.h"
#include "editor/CAnimatorLink.h"
#include "editor/LinkedAnimationObject.h"
#include "platform/KesFile.h"
#include "platform/ProcessLauncher.h"
#include "platform/ipc/KesAniApi.h"
#include "platform/ipc/ProgramEndpoint.h"
#include "project/CDocProject.h"
#include "testsupport/TestEnv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

namespace {

// Stands in for an animation object on a page. Its fields are public so that a test can set the
// state before a notice and read afterwards what the link wrote.
class FakeAnimationObject : public LinkedAnimationObject
{
public:
    FakeAnimationObject(QString name, QString file, QRect rect)
        : name(std::move(name)), fileName(std::move(file)), rect(rect)
    {
    }
    QString Name() const override { return name; }
    QString FileName() const override { return fileName; }
    void SetFileName(const QString& f) override
    {
        fileName = f;
        ++fileNameSets;
    }
    void ShowPropertyRow(const QString& property) override { rowsShown << property; }
    QRect Rect() const override { return rect; }
    void SetRect(const QRect& r) override { rect = r; }

    QString name;
    QString fileName;
    QRect rect;
    QStringList rowsShown;
    int fileNameSets = 0;
};

// Holds plain pointers without owning them, so the objects a test lists here have to outlive its
// use of the link.
class FakeObjects : public LinkedAnimationObjects
{
public:
    QString ProjectPath() const override { return projectPath; }
    LinkedAnimationObject* FindAnimationObject(const QString& name) override
    {
        // Names match without regard to case and the first match wins; a name that is not listed
        // gives null, which the NameOnNoOpenPage case relies on.
        for (FakeAnimationObject* o : objects)
            if (o->name.compare(name, Qt::CaseInsensitive) == 0)
                return o;
        return nullptr;
    }
    QString projectPath = "/p/Demo.plv";
    QList<FakeAnimationObject*> objects;
};

// Builds the bytes of one notice. In the tests below kind 1 adds a record, 2 reports a save, 3
// removes a record and 4 only resizes. The window number is what the record later holds as m_hWnd.
QByteArray notice(int kind, const char* name, int width = 400, int height = 300, quint32 window = 9)
{
    return KesAniApi::Format(kind, window, QString::fromUtf8(name), width, height);
}

// Runs the event loop in slices of up to 20 ms until done() holds or three seconds have passed.
// The last call of done() gives the result, so a condition met in the final slice still counts.
template <typename Done>
bool pumpUntil(Done done)
{
    QDeadlineTimer deadline(3000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The link with fake page objects and recorded side effects.
class Link : public ::testing::Test
{
protected:
    // The first hook looks at hasProject on each call, so a test can take the project away and
    // give it back while the link lives. The 4242 comes back as the "-W4242" argument of a started
    // animator.
    Link()
        : link(CAnimatorLink::Hooks{[this]() -> LinkedAnimationObjects* { return hasProject ? &objects : nullptr; },
                                    [this] { ++editorShown; },
                                    [this](const QString& file) { compiled << file; }, [] { return 4242u; }})
    {
        // The object that notices do not name stands first, so a link that simply took the first
        // object would fail the check on other.rect.
        objects.objects = {&other, &intro};
    }
    FakeAnimationObject other{"Other", "", QRect(0, 0, 10, 10)};
    FakeAnimationObject intro{"Intro", "", QRect(20, 30, 50, 40)};
    FakeObjects objects;
    bool hasProject = true;
    int editorShown = 0;
    QStringList compiled;
    CAnimatorLink link;
    RecordingProcessLauncher launcher;
};

// One notice and the state it must leave behind. fileBefore and fileAfter are the file name of
// "Intro"; rowShown covers two effects that go together, the Filename row being shown and the
// editor coming up once.
struct NoticeCase {
    const char* name;
    QByteArray data;
    bool project;
    QString fileBefore;
    QString fileAfter;
    QRect rectAfter;
    QStringList compiled;
    bool rowShown;
};

class Notices : public Link, public ::testing::WithParamInterface<NoticeCase> {};

}

TEST_P(Notices, CompleteTheAnimationObject)
{
    const NoticeCase& c = GetParam();
    hasProject = c.project;
    intro.fileName = c.fileBefore;
    // The answer is true for each case, even for an unknown kind and for bytes that are not a
    // notice.
    EXPECT_TRUE(link.OnCopyData(c.data));
    EXPECT_EQ(intro.fileName, c.fileAfter);
    EXPECT_EQ(intro.rect, c.rectAfter);
    EXPECT_EQ(compiled, c.compiled);
    EXPECT_EQ(intro.rowsShown, c.rowShown ? QStringList{"Filename"} : QStringList());
    EXPECT_EQ(editorShown, c.rowShown ? 1 : 0);
    EXPECT_EQ(other.rect, QRect(0, 0, 10, 10));
    // No case uses kind 1, so the list of records has to stay empty.
    EXPECT_TRUE(link.records().empty());
}

const QRect kOld(20, 30, 50, 40);
// The position of kOld with the default size of notice(): a resize keeps the top left corner.
const QRect kResized(20, 30, 400, 300);

// A save without a file name derives one from the project's folder and the name as the notice
// spells it: "/p/Demo.plv" and "INTRO" give "/p/INTRO.pva", although the object is called "Intro".
// An object that has a file name keeps it, and that file is compiled without showing the row. Kind
// 4 changes the size and compiles nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Notices,
    ::testing::Values(
        NoticeCase{"SavedWithoutFileName", notice(2, "Intro"), true, "", "/p/Intro.pva", kResized, {"/p/Intro.pva"}, true},
        NoticeCase{"SavedWithFileName", notice(2, "Intro"), true, "/q/Old.pva", "/q/Old.pva", kResized, {"/q/Old.pva"},
                   false},
        NoticeCase{"NamesIgnoreCase", notice(2, "INTRO"), true, "", "/p/INTRO.pva", kResized, {"/p/INTRO.pva"}, true},
        NoticeCase{"ResizedOnly", notice(4, "Intro"), true, "", "", kResized, {}, false},
        NoticeCase{"NameOnNoOpenPage", notice(2, "Elsewhere"), true, "", "", kOld, {}, false},
        NoticeCase{"NoProject", notice(2, "Intro"), false, "", "", kOld, {}, false},
        NoticeCase{"UnknownKind", notice(7, "Intro"), true, "", "", kOld, {}, false},
        NoticeCase{"NotANotice", QByteArray("2 9 Intro 400 300"), true, "", "", kOld, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Link, RecordsComeWithOpenAndGoWithClose)
{
    // The window numbers 11, 12 and 13 tell the records apart, as two of the names differ only in
    // case.
    link.OnCopyData(notice(1, "Intro", 400, 300, 11));
    link.OnCopyData(notice(1, "intro", 400, 300, 12));
    link.OnCopyData(notice(1, "Other", 400, 300, 13));
    ASSERT_EQ(link.records().size(), 3u);
    // A close for a name without a record changes nothing.
    link.OnCopyData(notice(3, "Missing"));
    EXPECT_EQ(link.records().size(), 3u);
    // Two records of one name lose one per close, the first first.
    link.OnCopyData(notice(3, "INTRO"));
    ASSERT_EQ(link.records().size(), 2u);
    EXPECT_EQ(link.records().at(0)->m_hWnd, 12u);
    link.OnCopyData(notice(3, "Intro"));
    ASSERT_EQ(link.records().size(), 1u);
    EXPECT_EQ(link.records().at(0)->m_strName, QString("Other"));
    // A save keeps the list as it is.
    link.OnCopyData(notice(2, "Other"));
    EXPECT_EQ(link.records().size(), 1u);
}

TEST_F(Link, RunningAnimatorIsBroughtToTheFrontInsteadOfStartingAnother)
{
    // An endpoint in this process plays the animator; its number travels in the notice as the
    // window to raise.
    ProgramEndpoint animator;
    ASSERT_TRUE(animator.open());
    int raises = 0;
    animator.setRaiseHandler([&raises] { ++raises; });
    link.OnCopyData(notice(1, "intro", 400, 300, animator.number()));

    // False means that no animator was started. The raise reaches the endpoint through the event
    // loop, hence the pumping before it is counted.
    EXPECT_FALSE(link.EditAnimation(intro));
    EXPECT_TRUE(pumpUntil([&] { return raises == 1; }));
    EXPECT_TRUE(launcher.started.isEmpty());

    // Its animator has gone without a word: the record stays and a new one starts.
    animator.close();
    intro.fileName = "/p/Intro.pva";
    EXPECT_TRUE(link.EditAnimation(intro));
    ASSERT_EQ(launcher.started.size(), 1);
    const ProcessSpec& spec = launcher.started.first();
    EXPECT_EQ(spec.program, CAnimatorLink::AnimatorProgram());
    // "-D" is the folder of "/p/Demo.plv", the width and height come from the object's 50 by 40
    // rectangle, and the file goes last.
    EXPECT_EQ(spec.arguments, (QStringList{"-NIntro", "-D/p", "-w50", "-h40", "-W4242", "/p/Intro.pva"}));
    EXPECT_TRUE(spec.detached);
    EXPECT_EQ(link.records().size(), 1u);
}

TEST_F(Link, NothingStartsWithoutAProject)
{
    hasProject = false;
    EXPECT_FALSE(link.EditAnimation(intro));
    // EditAnimation also returns false when it raises a running animator, so the empty launcher is
    // checked as well.
    EXPECT_TRUE(launcher.started.isEmpty());
    hasProject = true;
    EXPECT_TRUE(link.EditAnimation(other));
    // No file yet: the animator starts a new animation of that name.
    EXPECT_EQ(launcher.started.first().arguments, (QStringList{"-NOther", "-D/p", "-w10", "-h10", "-W4242"}));
}

// The link inside the running editor: notices arrive at its main window's endpoint.
class EditorLink : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A folder per test keeps the helper file made by one test from being found by the one
        // that expects it missing.
        install = TestEnv::scratchDir() + "/install-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        QDir().mkpath(install + "/compiler");
        RegistryStore::instance().writeString(kProfile + "\\Application", "Installation Directory", install);
    }
    QString install;
    RecordingProcessLauncher launcher;
};

TEST_F(EditorLink, SavedAnimationIsCompiledAndSized)
{
    // An empty file is enough, because the start is recorded and nothing runs.
    QFile helper(install + "/compiler/zenkc");
    ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
    helper.close();
    CEditorApp& app = start();
    ASSERT_NE(frame().endpointNumber(), 0u);
    FakeObjects objects;
    // The folder of this path, not that of the project created below, decides where Intro.pva is
    // expected.
    objects.projectPath = TestEnv::scratchDir() + "/Demo.plv";
    FakeAnimationObject intro("Intro", "", QRect(5, 6, 10, 10));
    objects.objects = {&intro};
    frame().SetAnimationObjects([&objects] { return &objects; });
    answerNewProject();
    app.OnFileNew();
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);

    CAnimatorLink& link = *frame().animatorLink();
    // A successful send does not mean the notice has been handled; the main window's endpoint gets
    // it while events are pumped.
    ASSERT_TRUE(ProgramEndpoint::sendRecord(frame().endpointNumber(), 77, notice(1, "Intro", 320, 200, 77)));
    ASSERT_TRUE(pumpUntil([&] { return link.records().size() == 1; }));

    ASSERT_TRUE(ProgramEndpoint::sendRecord(frame().endpointNumber(), 77, notice(2, "Intro", 320, 200, 77)));
    ASSERT_TRUE(pumpUntil([&] { return !launcher.started.isEmpty(); }));
    const QString file = TestEnv::scratchDir() + "/Intro.pva";
    EXPECT_EQ(intro.fileName, file);
    EXPECT_EQ(intro.rect, QRect(5, 6, 320, 200));
    EXPECT_TRUE(frame().GetObjectEditor()->window()->isVisible());
    const ProcessSpec& spec = launcher.started.first();
    EXPECT_EQ(spec.program, install + "/compiler/zenkc");
    EXPECT_EQ(spec.arguments, QStringList{file});
    EXPECT_EQ(spec.workingDirectory, install);
    EXPECT_EQ(app.compileHelperCount(), 1);

    ASSERT_TRUE(ProgramEndpoint::sendRecord(frame().endpointNumber(), 77, notice(3, "Intro", 320, 200, 77)));
    ASSERT_TRUE(pumpUntil([&] { return link.records().empty(); }));
}

TEST_F(EditorLink, MissingCompileHelperIsReported)
{
    CEditorApp& app = start();
    app.StartCompileHelper("/p/Intro.pva", nullptr);
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{install + "/compiler/zenkc not found"});

    QFile helper(install + "/compiler/zenkc");
    ASSERT_TRUE(helper.open(QIODevice::WriteOnly));
    helper.close();
    const QString name = "Intro";
    app.StartCompileHelper("/p/Intro.pva", &name);
    ASSERT_EQ(launcher.started.size(), 1);
    // Given a name, the helper also receives the editor's endpoint number and that name; after a
    // save it gets the file alone.
    EXPECT_EQ(launcher.started.first().arguments,
              (QStringList{"/p/Intro.pva", QString::number(frame().endpointNumber()), "Intro"}));
}

// The two programs for real: the editor starts the animator for an object,
// hears it report itself open, and brings it forward rather than starting a
// second one.
TEST_F(EditorLink, StartedAnimatorReportsBackAndIsNotStartedTwice)
{
    const QString program = TestEnv::binaryDir() + "/animator/animator";
    if (!QFile::exists(program))
        GTEST_SKIP() << "the animator program is not built";
    start();
    FakeObjects objects;
    objects.projectPath = TestEnv::scratchDir() + "/Two/Demo.plv";
    FakeAnimationObject banner("Banner", "", QRect(0, 0, 240, 120));
    objects.objects = {&banner};
    frame().SetAnimationObjects([&objects] { return &objects; });
    answerNewProject();
    m_app->OnFileNew();

    CAnimatorLink& link = *frame().animatorLink();
    // Built here rather than through EditAnimation, whose starts are only recorded. The endpoint
    // number tells the animator where to report, and the empty file name makes it begin a new
    // animation.
    ProcessSpec spec = CAnimatorLink::AnimatorCommand("Banner", TestEnv::scratchDir() + "/Two", 240, 120,
                                                      frame().endpointNumber(), QString());
    spec.program = program;
    // Kept attached so that the test can kill the process and wait for its end.
    spec.detached = false;
    ProcessLauncher real;
    std::unique_ptr<ProcessHandle> animator = real.start(spec);
    ASSERT_TRUE(animator);
    ASSERT_TRUE(pumpUntil([&] { return link.records().size() == 1; }));
    const KesAniApi* record = link.records().front().get();
    EXPECT_EQ(record->m_strName, QString("Banner"));
    EXPECT_EQ(record->m_nWidth, 240);
    EXPECT_EQ(record->m_nHeight, 120);
    EXPECT_TRUE(ProgramEndpoint::exists(record->m_hWnd));

    EXPECT_FALSE(link.EditAnimation(banner));
    EXPECT_TRUE(launcher.started.isEmpty());

    animator->kill();
    // The process must be gone before the next edit, or its endpoint could still be found and
    // raised instead of a new start.
    animator->waitForFinished(3000);
    // Gone without a word: the record stays, and the next edit starts a new animator.
    EXPECT_EQ(link.records().size(), 1u);
    EXPECT_TRUE(link.EditAnimation(banner));
    EXPECT_EQ(launcher.started.size(), 1);
}
