// Help in every dialog of the animator, each opened as a user opens it in the
// running program (menu commands on the real menu bar, buttons of the dialogs
// on the way): its Help button and F1 open the page written for that dialog.
#include "animation/CDocAnimator.h"
#include "animator/AnimatorProfile.h"
#include "animator/AnimatorProgram.h"
#include "animator/CAnimatorApp.h"
#include "animator/CMainFrame.h"
#include "animator/CViewStage.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/HelpBook.h"
#include "testsupport/DialogWalk.h"
#include "testsupport/HelpChecks.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

namespace {
// The commands of the menus that open a dialog.
enum : int {
    kFileNew = ID_FILE_NEW,
    kFileOpen = ID_FILE_OPEN,
    kSaveAs = ID_FILE_SAVE_AS,
    kExport = 34542,
    kOptions = 32801,
    kToolbars = 32857,
    kGridSettings = 32854,
    kServers = 33145,
    kFrontPageServers = 33195,
    kPublishingWizard = 34552,
    kAbout = ID_APP_ABOUT,
    kAnimation = 32841,
    kProperties = 32840,
    kFade = 34000,
    kLayerChange = 34100,
    kRotate = 34500,
    kHide = 34400,
    kZoom = 34200,
};

struct Expected {
    const char* page;
    bool helpButton;
};
// The page of each dialog, and whether it carries a Help button (the others answer F1).
const QHash<QString, Expected> kPages = {
    {"Start-up", {"animator/startup.html", false}},
    {"New Project Wizard", {"animator/new-animation.html", false}},
    {"Open", {"shared/file-chooser.html", false}},
    {"Save As", {"animator/save-as.html", false}},
    {"Export", {"animator/export.html", true}},
    {"Options", {"animator/options.html", false}},
    {"Toolbars", {"animator/toolbars.html", true}},
    {"Border & Grid Settings", {"animator/grid-settings.html", true}},
    {"Server Maintenance", {"publishing/server-maintenance.html", false}},
    {"FrontPage Server Maintenance", {"publishing/server-maintenance.html", false}},
    {"Publishing Wizard", {"publishing/publishing-wizard.html", false}},
    {"About", {"animator/about.html", false}},
    {"Animation", {"animator/object-properties.html", true}},
    {"Text Properties", {"animator/object-properties.html", true}},
    {"Text Font", {"animator/text-font.html", false}},
    {"Fade", {"animator/effect-fade.html", true}},
    {"Layer Change", {"animator/effect-layer-change.html", true}},
    {"Rotate", {"animator/effect-rotate.html", true}},
    {"Hide", {"animator/effect-hide.html", true}},
    {"Zoom", {"animator/effect-zoom.html", true}},
};

const QString kBase = QString::fromLatin1(AnimatorProfile::kBaseKey);

// The running animator the entries act on.
struct Animator {
    std::unique_ptr<CAnimatorApp> app;
    CMainFrame* frame = nullptr;

    std::function<void(QWidget*)> command(int id) const
    {
        return [this, id](QWidget*) { UserInput::ChooseMenuCommand(frame, id); };
    }
    // A click on the text object "Beta" of the stage first, which selects it.
    std::function<void(QWidget*)> onBeta(int id) const
    {
        return [this, id](QWidget*) {
            CViewStage* stage = frame->stageView();
            const CPoint at = stage->StageToView(CPoint(50, 50));
            UserInput::Click(stage->viewport(), QPoint(at.x, at.y));
            UserInput::ChooseMenuCommand(frame, id);
        };
    }
    // The "..." beside the text's font on the text's page.
    static std::function<void(QWidget*)> pressFontButton()
    {
        return [](QWidget* dialog) {
            if (auto* b = dialog->findChild<QAbstractButton*>("fontButton"))
                QTest::mouseClick(b, Qt::LeftButton);
        };
    }
    QList<DialogEntry> entries() const
    {
        return {
            {"Save As", {command(kSaveAs)}},
            {"Export", {command(kExport)}},
            {"Options", {command(kOptions)}},
            {"Toolbars", {command(kToolbars)}},
            {"Border & Grid Settings", {command(kGridSettings)}},
            {"Server Maintenance", {command(kServers)}},
            {"FrontPage Server Maintenance", {command(kFrontPageServers)}},
            {"Publishing Wizard", {command(kPublishingWizard)}},
            {"About", {command(kAbout)}},
            {"Animation", {command(kAnimation)}},
            {"Text Properties", {onBeta(kProperties)}},
            {"Text Font", {onBeta(kProperties), pressFontButton()}},
            {"Fade", {onBeta(kFade)}},
            {"Layer Change", {onBeta(kLayerChange)}},
            {"Rotate", {onBeta(kRotate)}},
            {"Hide", {onBeta(kHide)}},
            {"Zoom", {onBeta(kZoom)}},
        };
    }
    bool start(const QStringList& arguments)
    {
        app = std::make_unique<CAnimatorApp>();
        app->setArguments(arguments);
        if (!app->InitInstance())
            return false;
        frame = app->mainFrame();
        frame->resize(1000, 720);
        frame->show();
        return QTest::qWaitForWindowExposed(frame);
    }
    void finish()
    {
        if (!app)
            return;
        if (frame)
            frame->close();
        app->ExitInstance();
        app.reset();
        frame = nullptr;
    }
};

void visitDialog(QDialog& dialog, const QString& name, QStringList& seen)
{
    seen << name;
    const Expected expected = kPages.value(name, {nullptr, false});
    ASSERT_NE(expected.page, nullptr) << "no page named for " << name.toStdString();
    expectHelpOf(dialog, QString::fromLatin1(expected.page), expected.helpButton || dialogHelpButton(dialog) != nullptr);
    EXPECT_FALSE(expected.helpButton && !dialogHelpButton(dialog)) << name.toStdString() << " has no Help button";
}
}

TEST(AnimatorHelpDialogs, EveryDialogOpensItsOwnPage)
{
    RegistryStore::instance().deleteKey(kBase);
    RecordingMessageService messages;
    MessageService::install(&messages);
    AnimatorProgram::Install();
    QStringList seen, problems;
    const DialogVisit visit = [&seen](QDialog& d, const QString& name) { visitDialog(d, name, seen); };

    // Without a file: the start-up dialog, then the commands that make or open an animation.
    {
        Animator a;
        bool started = false;
        problems << WalkDialogs({{"Start-up", {[&](QWidget*) { started = a.start({}); }}}}, visit);
        ASSERT_TRUE(started);
        problems << WalkDialogs({{"New Project Wizard", {a.command(kFileNew)}}, {"Open", {a.command(kFileOpen)}}}, visit);
        a.finish();
    }
    // With an animation of two texts open: everything else.
    {
        const QString file = TestEnv::scratchDir() + "/help-dialogs/Score.pva";
        QDir().mkpath(TestEnv::scratchDir() + "/help-dialogs");
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(TestEnv::sourceDir() + "/animator/tests/data/score.pva", file));
        Animator a;
        ASSERT_TRUE(a.start({file}));
        problems << WalkDialogs(a.entries(), visit);
        messages.fallbackAnswer = IDNO;
        a.finish();
    }
    AnimatorProgram::Uninstall();
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    QStringList all{"Start-up", "New Project Wizard", "Open"};
    for (const DialogEntry& e : Animator().entries())
        all << e.name;
    EXPECT_EQ(seen, all);
}
