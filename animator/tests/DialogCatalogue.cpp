/*
 * Starts the animator in this process and brings up its dialogs by clicks and menu commands,
 * handing them to the visitor through WalkDialogs. There are two runs: one without arguments,
 * where InitInstance itself raises the start-up dialog, and one on a copied score, where the steps
 * built by Animator act on the main frame. Names() and the walk read the same table, so names and
 * order agree. The steps keep a pointer to their Animator, which must outlive the walk.
 */
#include "animator/tests/DialogCatalogue.h"

#include "animation/CDocAnimator.h"
#include "animator/AnimatorIds.h"
#include "animator/AnimatorProfile.h"
#include "animator/AnimatorProgram.h"
#include "animator/CAnimatorApp.h"
#include "animator/CMainFrame.h"
#include "animator/CViewStage.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandIds.h"
#include "testsupport/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QFile>

#include <memory>

namespace {

using Step = std::function<void(QWidget*)>;

// The running animator the entries act on.
struct Animator {
    std::unique_ptr<CAnimatorApp> app;
    // Set only once InitInstance has succeeded; the app provides the frame, and Names() leaves it
    // null.
    CMainFrame* frame = nullptr;

    // A click on the text object "Beta" (10,40 80x20) on the stage, which selects it alone.
    void selectFirst() const
    {
        CViewStage* stage = frame->stageView();
        // Beta covers x 10 to 90 and y 40 to 60, so (300,250) misses it and (50,50) hits it. Both
        // are stage points and have to be converted, because the viewport takes clicks in its own
        // coordinates.
        const CPoint away = stage->StageToView(CPoint(300, 250));
        UserInput::Click(stage->viewport(), QPoint(away.x, away.y));
        const CPoint at = stage->StageToView(CPoint(50, 50));
        UserInput::Click(stage->viewport(), QPoint(at.x, at.y));
    }
    Step command(int id) const
    {
        // Captures this, not the frame, so the frame is looked up when the step runs and the table
        // can be built before there is one.
        return [this, id](QWidget*) { UserInput::ChooseMenuCommand(frame, id); };
    }
    Step objectCommand(int id) const
    {
        return [this, id](QWidget*) {
            // Selecting inside the step keeps each entry independent of what earlier dialogs did
            // to the selection and of entries left out by `only`.
            selectFirst();
            UserInput::ChooseMenuCommand(frame, id);
        };
    }

    // An Insert command, then the object drawn on an empty place of the stage.
    Step placeCommand(int id) const
    {
        return [this, id](QWidget*) {
            UserInput::ChooseMenuCommand(frame, id);
            CViewStage* stage = frame->stageView();
            const CPoint from = stage->StageToView(CPoint(200, 150)), to = stage->StageToView(CPoint(260, 200));
            QTest::mousePress(stage->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
            // Passes through the midpoint, about (230,175) on the stage, so the view sees a drag
            // and not a single jump to the far corner.
            QTest::mouseMove(stage->viewport(), QPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
            QTest::mouseMove(stage->viewport(), QPoint(to.x, to.y));
            QTest::mouseRelease(stage->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(to.x, to.y));
        };
    }

    QList<DialogEntry> entries() const
    {
        return {
            {"New Animation", {command(ID_FILE_NEW)}},
            {"Open", {command(ID_FILE_OPEN)}},
            {"Save As", {command(ID_FILE_SAVE_AS)}},
            {"Export", {command(ID_FILE_EXPORT)}},
            {"Toolbars", {command(ID_VIEW_TOOLBARS_DIALOG)}},
            {"Options", {command(ID_TOOLS_OPTIONS)}},
            {"Animation Properties", {command(ID_EDIT_ANIMATION)}},
            {"Timeline Events", {command(ID_EDIT_EVENTS)}},
            {"Object Properties", {objectCommand(ID_EDIT_PROPERTIES)}},
            {"Fade", {objectCommand(34000)}},
            {"Layer Change", {objectCommand(34100)}},
            {"Zoom", {objectCommand(34200)}},
            {"Hide", {objectCommand(34400)}},
            {"Rotate", {objectCommand(34500)}},
            {"Grid Settings", {command(ID_GRID_SETTINGS)}},
            {"Publishing Wizard", {command(ID_PUBLISHING_WIZARD)}},
            {"Server Maintenance", {command(ID_SERVER_MAINTENANCE)}},
            {"FrontPage Server Maintenance", {command(ID_FRONTPAGE_MAINTENANCE)}},
            {"About", {command(ID_APP_ABOUT)}},
            {"Insert Graphic", {placeCommand(ID_INSERT_GRAPHIC)}},
        };
    }
};

// Called before both runs, so settings stored by the first cannot change how the second starts.
void freshProfile()
{
    RegistryStore::instance().deleteKey(QString::fromLatin1(AnimatorProfile::kBaseKey));
}

}

namespace AnimatorDialogCatalogue {

QStringList Names()
{
    // Added by hand because this dialog appears inside InitInstance, before there is a main frame
    // for a table entry to act on.
    QStringList names{QStringLiteral("Start-up")};
    Animator none;
    for (const DialogEntry& entry : none.entries())
        names << entry.name;
    return names;
}

QStringList ForEachDialog(const DialogVisit& visit, const QStringList& only)
{
    // A name in `only` that matches no dialog is passed over without a problem line.
    const auto wanted = [&only](const QString& name) { return only.isEmpty() || only.contains(name); };
    QStringList problems;
    RecordingMessageService messages;
    AnimatorProgram::Install();

    // Started without a file, the animator offers its start-up dialog.
    if (wanted(QStringLiteral("Start-up"))) {
        freshProfile();
        // Lives only in this block, so the first app is destroyed before the second is created.
        Animator a;
        a.app = std::make_unique<CAnimatorApp>();
        a.app->setArguments({});
        bool started = false;
        // Starting the app is itself the step, since the dialog comes up during InitInstance. The
        // result comes out through `started`, which stays false if the step never runs.
        problems << WalkDialogs({{QStringLiteral("Start-up"), {[&](QWidget*) { started = a.app->InitInstance(); }}}}, visit);
        if (started) {
            a.app->mainFrame()->close();
            a.app->ExitInstance();
        } else {
            problems << QStringLiteral("the animator did not start without a file");
        }
    }

    // Then with an animation of three text objects, opened as the desktop opens a file.
    freshProfile();
    const QString folder = TestEnv::scratchDir() + QStringLiteral("/animator-dialogs");
    // QFile::copy does not overwrite, so a score left by an earlier run has to go first.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/Score.pva");
    QFile::copy(TestEnv::sourceDir() + QStringLiteral("/animator/tests/data/score.pva"), file);
    Animator a;
    a.app = std::make_unique<CAnimatorApp>();
    a.app->setArguments({file});
    // The order matters: the document is asked for only after a successful start, and checked for
    // null before IsOpen.
    if (!a.app->InitInstance() || !a.app->document() || !a.app->document()->IsOpen()) {
        problems << QStringLiteral("the animator did not open %1").arg(file);
    } else {
        a.frame = a.app->mainFrame();
        a.frame->resize(1000, 720);
        a.frame->show();
        // Lets the resize and show take effect before any step converts stage points to view
        // points.
        QCoreApplication::processEvents();
        QList<DialogEntry> chosen;
        // Goes through the table, not through `only`, so the walk keeps the table's order and a
        // name given twice opens its dialog once.
        for (const DialogEntry& entry : a.entries())
            if (wanted(entry.name))
                chosen << entry;
        problems << WalkDialogs(chosen, visit);
        // The animation is not kept.
        messages.fallbackAnswer = IDNO;
        a.frame->close();
    }
    a.app->ExitInstance();
    // Destroyed explicitly, because `a` lives to the end of the function and the app must be gone
    // before Uninstall.
    a.app.reset();
    AnimatorProgram::Uninstall();
    return problems;
}

}
