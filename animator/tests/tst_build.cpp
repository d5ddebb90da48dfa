/*
 * Checks when the animator recompiles an animation, what a build leaves behind, which files are
 * published and how the procedures menu runs a procedure. The tests lay out files with chosen
 * modification times, open the animation through the fixture, then call the application and
 * compare what was recorded. Compiling, previewing and distributing are replaced by static hooks
 * on CAnimatorApp whose lambdas append to lists local to the test. Because those hooks outlive a
 * test body, they are reset to empty before it returns.
 */
#include "AnimatorFixture.h"

#include <QDateTime>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include <optional>

namespace {

// Creates the file and its folders if needed, then sets its modification time. The text is used
// only for a new file; an existing one is reopened with ReadWrite, which does not truncate it, so
// only its time changes. Writing is finished and closed before the time is set, or the later flush
// could move it again.
void touch(const QString& path, const QDateTime& time, const QByteArray& text = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.exists()) {
        f.open(QIODevice::WriteOnly);
        f.write(text);
        f.close();
    }
    f.open(QIODevice::ReadWrite);
    f.setFileTime(time, QFileDevice::FileModificationTime);
}

// One row of the rebuild decision. Both optional times are offsets in seconds from the animation's
// own time, negative meaning older; an empty one means the file is not created.
struct RebuildCase {
    const char* name;
    bool changed;
    bool animationSaved;
    std::optional<int> program; // seconds after the animation file; none: cannot be examined
    bool page;
    std::optional<int> classFile;
    bool rebuild;
};

class Rebuild : public AnimatorTest, public ::testing::WithParamInterface<RebuildCase> {};

}

TEST_P(Rebuild, FirstRuleThatAppliesDecides)
{
    const RebuildCase& c = GetParam();
    // A folder per case keeps a file made for one case from standing in for one that another case
    // needs missing.
    const QString folder = TestEnv::scratchDir() + "/" + c.name;
    const QString animation = folder + "/Anim.pva";
    const QDateTime t = QDateTime::currentDateTime().addDays(-1);
    touch(animation, t, "animation");
    start({animation});
    // Removed only after opening, so the document stays open while nothing is on disk under its
    // path.
    if (!c.animationSaved)
        QFile::remove(animation);
    const QString program = folder + "/program";
    if (c.program)
        touch(program, t.addSecs(*c.program));
    m_app->programFile = [program] { return program; };
    if (c.page)
        touch(folder + "/Anim.html", t);
    if (c.classFile)
        touch(folder + "/PivraAnimator/Anim.class", t.addSecs(*c.classFile));
    // Set last, so that neither opening the animation nor the set-up above decides the flag.
    doc().SetChangedSinceBuild(c.changed);

    QStringList compiled;
    CAnimatorApp::SetJavaBuild({{}, [&compiled](CDocAnimator&, const QString& source) {
                                    compiled << source;
                                    return true;
                                },
                                {}});
    // The result is true whether or not anything was compiled, so only the recorded list tells a
    // rebuild from a skipped one.
    EXPECT_TRUE(m_app->BuildAndPreview(false));
    EXPECT_EQ(compiled, c.rebuild ? QStringList{folder + "/Anim.java"} : QStringList());
    CAnimatorApp::SetJavaBuild({});
}

// Each row isolates one rule. ChangedSinceBuild rebuilds although its class is 10 seconds newer,
// and NeverSavedUnchanged does not rebuild although program, page and class are all missing, so
// that rule must come before the file checks. Equal times count as current: ClassSameTime has
// program and class at 0 and compiles nothing, while a class at -10 compiles. The names also serve
// as test names and folder names, so they must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rebuild,
    ::testing::Values(RebuildCase{"ChangedSinceBuild", true, false, 0, true, 10, true},
                      RebuildCase{"NeverSavedUnchanged", false, false, std::nullopt, false, std::nullopt, false},
                      RebuildCase{"ProgramUnknown", false, true, std::nullopt, true, 10, true},
                      RebuildCase{"ProgramNewer", false, true, 10, true, 10, true},
                      RebuildCase{"PageMissing", false, true, 0, false, 10, true},
                      RebuildCase{"ClassMissing", false, true, 0, true, std::nullopt, true},
                      RebuildCase{"ClassOlder", false, true, 0, true, -10, true},
                      RebuildCase{"ClassSameTime", false, true, 0, true, 0, false},
                      RebuildCase{"AllCurrent", false, true, -10, true, 10, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A name with a dot: generation names the class after the document's name
// ("Show" for "Show.v2"), and the current class is looked for by that name.
TEST_F(AnimatorTest, CurrentClassIsTheOneGenerationNamed)
{
    const QString folder = TestEnv::scratchDir() + "/Named";
    const QDateTime t = QDateTime::currentDateTime().addDays(-1);
    touch(folder + "/Show.v2.pva", t, "animation");
    start({folder + "/Show.v2.pva"});
    const QString program = folder + "/program";
    // An older program, a present page and an unchanged document leave the class file as the sole
    // reason to rebuild.
    touch(program, t.addSecs(-10));
    m_app->programFile = [program] { return program; };
    touch(folder + "/Show.html", t);
    doc().SetChangedSinceBuild(false);
    QStringList compiled;
    CAnimatorApp::SetJavaBuild({{}, [&compiled](CDocAnimator&, const QString& source) {
                                    compiled << source;
                                    return true;
                                },
                                {}});
    // Newer than the animation, so it would prevent the build if it were accepted under this name.
    touch(folder + "/PivraAnimator/Show_v2.class", t.addSecs(10));
    EXPECT_TRUE(m_app->BuildAndPreview(false));
    EXPECT_EQ(compiled, QStringList{folder + "/Show.java"}) << "a class named after the whole file name is not this one";
    touch(folder + "/PivraAnimator/Show.class", t.addSecs(10));
    EXPECT_TRUE(m_app->BuildAndPreview(false));
    EXPECT_EQ(compiled.size(), 1) << "the generated class is current";
    CAnimatorApp::SetJavaBuild({});
}

TEST_F(AnimatorTest, BuildOutcomeDecidesFlagsAndPreview)
{
    const QString animation = animationFile("Show.pva");
    start({animation});
    // Captured by reference below, so flipping it later changes the outcome without installing the
    // hooks again.
    bool compiles = false;
    QStringList generated, previews;
    CAnimatorApp::SetJavaBuild({[&generated](CDocAnimator&, const QString& qox, int w, int h) {
                                    generated << QString("%1 %2x%3").arg(qox).arg(w).arg(h);
                                    return true;
                                },
                                [&compiles](CDocAnimator&, const QString&) { return compiles; },
                                [&previews](const QString& page, int, int) { previews << page; }});
    doc().SetChangedSinceBuild(true);
    EXPECT_FALSE(m_app->BuildAndPreview(true));
    EXPECT_TRUE(doc().IsChangedSinceBuild());
    // A failed compile still marks the preview as built, while the changed flag stays set and no
    // page is opened.
    EXPECT_TRUE(doc().IsPreviewBuilt());
    EXPECT_TRUE(previews.isEmpty());

    compiles = true;
    ASSERT_TRUE(frame().router()->execute(ID_JAVA_PREVIEW));
    EXPECT_FALSE(doc().IsChangedSinceBuild());
    EXPECT_EQ(previews, QStringList{TestEnv::scratchDir() + "/Show.html"});
    const QString qox = TestEnv::scratchDir() + "/Show.qox";
    // Generation ran for the failed attempt too, hence the last entry; it receives the stage's
    // width and height.
    EXPECT_EQ(generated.last(), qox + QString(" %1x%2").arg(doc().GetStage()->GetWidth()).arg(doc().GetStage()->GetHeight()));
    CAnimatorApp::SetJavaBuild({});
    EXPECT_FALSE(query(ID_JAVA_PREVIEW).enabled());
}

TEST_F(AnimatorTest, PublishFilesAreThePageAndTheMediaFolders)
{
    const QString folder = TestEnv::scratchDir() + "/Publish";
    const QDateTime t = QDateTime::currentDateTime();
    touch(folder + "/Site.pva", t, "animation");
    touch(folder + "/Site.htm", t);
    touch(folder + "/audio/beep.au", t);
    touch(folder + "/graphics/logo.gif", t);
    // A subfolder must not appear in the list, which holds files only.
    QDir().mkpath(folder + "/graphics/nested");
    start({folder + "/Site.pva"});
    EXPECT_EQ(m_app->GetPublishFiles(),
              (QStringList{folder + "/Site.htm", folder + "/audio/beep.au", folder + "/graphics/logo.gif"}));
    // With both pages present, the .html one takes precedence over .htm.
    touch(folder + "/Site.html", t);
    EXPECT_EQ(m_app->GetPublishFiles().first(), folder + "/Site.html");
}

namespace {

// Looks one level below the menu bar and matches the text with its mnemonic ampersand; returns
// null if no such submenu exists.
QMenu* procedureMenu(CMainFrame& frame)
{
    for (QAction* top : frame.menuBar()->actions())
        for (QAction* a : top->menu()->actions())
            if (a->menu() && a->text() == "P&ublishing Procedures")
                return a->menu();
    return nullptr;
}

QStringList itemTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << a->text();
    return out;
}

}

TEST_F(AnimatorTest, ProceduresMenuListsTheStoredProceduresAndRunsTheChosenOne)
{
    const QString animation = animationFile("Published.pva");
    start({animation});
    QMenu* menu = procedureMenu(frame());
    ASSERT_NE(menu, nullptr);
    // The entries are filled in when the menu is about to show, so the signal is emitted by hand
    // before reading them.
    emit menu->aboutToShow();
    EXPECT_EQ(itemTexts(menu), QStringList{"&Procedure"});
    EXPECT_FALSE(query(ID_PUBLISHING_PROCEDURE_FIRST).enabled());

    for (const char* name : {"One", "Two", "Site & Mirror", "4", "5", "6", "7", "8", "9", "Tenth"}) {
        auto* p = new CDistributionProfile;
        p->m_name = name;
        m_app->procedures().AddTail(p);
    }
    emit menu->aboutToShow();
    const QStringList texts = itemTexts(menu);
    ASSERT_EQ(texts.size(), 10);
    // The first nine entries get their position as mnemonic, and an ampersand in a name is doubled
    // so that it shows literally. The tenth has no digit left and keeps its bare name.
    EXPECT_EQ(texts.at(2), QString("&3 Site && Mirror"));
    EXPECT_EQ(texts.at(8), QString("&9 9"));
    EXPECT_EQ(texts.at(9), QString("Tenth"));
    EXPECT_TRUE(menu->actions().at(2)->isEnabled());

    QStringList compiled, runs;
    CAnimatorApp::SetJavaBuild({{}, [&compiled](CDocAnimator&, const QString& s) {
                                    compiled << s;
                                    return true;
                                },
                                {}});
    CAnimatorApp::SetDistributionRun(
        [&runs](const CDistributionProfile& p, const QString& path) { runs << p.m_name + " " + path; });
    // One answer for each trigger: the first choice is declined and must run nothing, the second
    // is confirmed.
    messages.answers = {IDNO, IDYES};
    menu->actions().at(2)->trigger();
    EXPECT_EQ(messages.texts().value(0), QString("Do you want to distribute using procedure \"Site & Mirror\"?"));
    EXPECT_TRUE(runs.isEmpty());
    menu->actions().at(2)->trigger();
    // No directive file yet: the animation counts as changed and is rebuilt first.
    EXPECT_EQ(compiled.size(), 1);
    EXPECT_EQ(runs, QStringList{"Site & Mirror " + animation});
    CAnimatorApp::SetJavaBuild({});
    CAnimatorApp::SetDistributionRun({});
}
