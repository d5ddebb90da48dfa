// Help in every dialog of the animator, each opened as a user opens it in the
// running program (menu commands on the real menu bar, buttons of the dialogs
// on the way, the frame ruler's menu): its Help button and F1 open the page
// written for that dialog.
#include "animation/CDocAnimator.h"
#include "animator/AnimatorProfile.h"
#include "animator/AnimatorProgram.h"
#include "animator/CAnimatorApp.h"
#include "animator/CMainFrame.h"
#include "animator/CViewStage.h"
#include "animator/CViewTimeLine.h"
#include "animator/CWndFrameRuler.h"
#include "animator/tests/DialogCatalogue.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "testsupport/DialogWalk.h"
#include "testsupport/HelpChecks.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QTimer>

namespace {
// The menu command that opens an object's properties.
constexpr int kProperties = 32840;

struct Expected {
    const char* page;
    bool helpButton;
};
// The page of each dialog, and whether it carries a Help button (the others answer F1).
const QHash<QString, Expected> kPages = {
    {"Start-up", {"animator/startup.html", false}},
    {"New Animation", {"animator/new-animation.html", false}},
    {"Open", {"shared/file-chooser.html", false}},
    {"Save As", {"animator/save-as.html", false}},
    {"Export", {"animator/export.html", true}},
    {"Toolbars", {"animator/toolbars.html", true}},
    {"Options", {"animator/options.html", false}},
    {"Animation Properties", {"animator/object-properties.html", true}},
    {"Timeline Events", {"animator/object-properties.html", true}},
    {"Object Properties", {"animator/object-properties.html", true}},
    {"Fade", {"animator/effect-fade.html", true}},
    {"Layer Change", {"animator/effect-layer-change.html", true}},
    {"Zoom", {"animator/effect-zoom.html", true}},
    {"Hide", {"animator/effect-hide.html", true}},
    {"Rotate", {"animator/effect-rotate.html", true}},
    {"Grid Settings", {"animator/grid-settings.html", true}},
    {"Publishing Wizard", {"publishing/publishing-wizard.html", false}},
    {"Server Maintenance", {"publishing/server-maintenance.html", false}},
    {"FrontPage Server Maintenance", {"publishing/server-maintenance.html", false}},
    {"About", {"animator/about.html", false}},
    {"Insert Graphic", {"animator/object-properties.html", true}},
    {"New Server Name", {"publishing/server-name.html", false}},
    {"Path", {"animator/path.html", false}},
    // Opened from other windows, below.
    {"TimeLine Event", {"animator/timeline-event.html", true}},
    {"Text Font", {"animator/text-font.html", false}},
};

const QString kBase = QString::fromLatin1(AnimatorProfile::kBaseKey);

// The running animator the entries act on.
struct Animator {
    std::unique_ptr<CAnimatorApp> app;
    CMainFrame* frame = nullptr;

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
    // The ruler's menu at frame 3, and its New Event.
    std::function<void(QWidget*)> newEventOnTheRuler() const
    {
        return [this](QWidget*) {
            CWndFrameRuler* ruler = frame->timelineView()->GetRuler();
            QTimer::singleShot(100, [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                for (QAction* a : menu->actions())
                    if (a->data().toInt() == CViewTimeLine::ID_TIMELINE_NEW_EVENT)
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            });
            QTest::mouseClick(ruler, Qt::RightButton, {}, QPoint(3 * 8 - 4, ruler->height() / 2));
        };
    }
    QList<DialogEntry> entries() const
    {
        return {
            {"TimeLine Event", {newEventOnTheRuler()}},
            {"Text Font", {onBeta(kProperties), pressFontButton()}},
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

// What the dialogs of each page show, for the names the page gives.
using ShownNames = QHash<QString, QSet<QString>>;

void visitDialog(QDialog& dialog, const QString& name, QStringList& seen, ShownNames& shown)
{
    seen << name;
    const Expected expected = kPages.value(name, {nullptr, false});
    ASSERT_NE(expected.page, nullptr) << "no page named for " << name.toStdString();
    shown[QString::fromLatin1(expected.page)] |= shownControlNames(&dialog);
    expectHelpOf(dialog, QString::fromLatin1(expected.page), expected.helpButton || dialogHelpButton(dialog) != nullptr);
    EXPECT_FALSE(expected.helpButton && !dialogHelpButton(dialog)) << name.toStdString() << " has no Help button";
}
}

// Each dialog opens its page, and every control a page names is one its
// dialogs show (on any of their tabs or pages).
TEST(AnimatorHelpDialogs, EveryDialogOpensItsOwnPage)
{
    QStringList seen;
    ShownNames shown;
    const QStringList problems = AnimatorDialogCatalogue::ForEachDialog(
        [&](QDialog& d, const QString& name) { visitDialog(d, name, seen, shown); });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
    EXPECT_EQ(seen, AnimatorDialogCatalogue::Names());
    QStringList missing;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        missing << namesNotShown(it.key(), it.value());
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
}

// The dialogs that the walk of the menus does not reach: the frame ruler's
// New Event and the font of a text's properties.
TEST(AnimatorHelpDialogs, DialogsOpenedFromOtherWindowsOpenTheirPages)
{
    RegistryStore::instance().deleteKey(kBase);
    RecordingMessageService messages;
    MessageService::install(&messages);
    AnimatorProgram::Install();
    QStringList seen;
    ShownNames shown;
    {
        const QString file = TestEnv::scratchDir() + "/help-dialogs/Score.pva";
        QDir().mkpath(TestEnv::scratchDir() + "/help-dialogs");
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(TestEnv::sourceDir() + "/animator/tests/data/score.pva", file));
        Animator a;
        ASSERT_TRUE(a.start({file}));
        const QStringList problems =
            WalkDialogs(a.entries(), [&](QDialog& d, const QString& name) { visitDialog(d, name, seen, shown); });
        EXPECT_TRUE(problems.isEmpty()) << problems.join("\n").toStdString();
        messages.fallbackAnswer = IDNO;
        a.finish();
    }
    AnimatorProgram::Uninstall();
    MessageService::install(nullptr);
    EXPECT_EQ(seen, QStringList({"TimeLine Event", "Text Font"}));
    QStringList missing;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        missing << namesNotShown(it.key(), it.value());
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
}
