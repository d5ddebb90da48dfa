/*
 * Runs a complete editor application in the test process and drives it through its command router,
 * with dialog answers supplied by callbacks instead of a user. The first test follows the controls
 * from the registered kinds to the palette, into a new project, and through saving, closing and
 * reopening its file. The second unchecks an entry in the customizing dialog and looks at the
 * class count afterwards. Both set the start-up callbacks before InitInstance, so that they are in
 * place when it runs.
 */
#include "NewProjectAnswer.h"
#include "container/KesObjectManager.h"
#include "controls/ControlKinds.h"
#include "editor/CDlgCustomizePalette.h"
#include "editor/CEditorApp.h"
#include "editor/EditorModal.h"
#include "editor/CMainFrame.h"
#include "editor/CProjectControls.h"
#include "editor/CWndObjectPalette.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "project/CDocProject.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>

// The editor with its real parts: built-in controls registered at start-up,
// the palette offering them, and projects carrying them through the file.
TEST(EditorIntegration, BuiltInControlsReachThePaletteAndTheProjectFile)
{
    // Declared before the application, so it is destroyed after it; the last check requires that
    // nothing was recorded here along the whole path.
    RecordingMessageService messages;
    const QString profile = "HKEY_CURRENT_USER\\Software\\Morvane\\Korvex";
    RegistryStore::instance().writeInteger(profile + "\\Application", "Show splash screen", 0);

    auto app = std::make_unique<CEditorApp>();
    app->dialogs().startup = [](int&, int&) { return false; };
    app->dialogs().tipOfTheDay = [] {};
    ASSERT_TRUE(app->InitInstance());

    // Kinds without a class id are left out: three kinds, one of them with no ids, give 2 here and
    // 3 expected palette buttons.
    int defaults = 0;
    for (const ControlKind& kind : ControlKinds::all())
        defaults += kind.clsids.isEmpty() ? 0 : 1;
    // With zero, the count comparisons below could pass on an empty palette, and classAt(0) would
    // have no class to read.
    ASSERT_GT(defaults, 0);
    CMainFrame* frame = app->mainFrame();
    EXPECT_EQ(frame->objectPalette()->buttonCount(), 1 + defaults) << "selection tool and one button per default control";
    EXPECT_EQ(GetProjectObjectManager(), nullptr) << "no project open";

    answerNewProject();
    ASSERT_TRUE(frame->router()->execute(ID_FILE_NEW));
    CProjectControls* controls = CProjectControls::OfCurrentProject();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->classCount(), defaults);
    EXPECT_EQ(GetProjectObjectManager(), &controls->manager());
    // Kept for after the reload, since an equal count alone would not show a changed id or order.
    const QString firstClass = controls->classAt(0).clsid;
    EXPECT_FALSE(firstClass.isEmpty());

    const QString path = TestEnv::scratchDir() + "/Integration.plv";
    ASSERT_TRUE(CDocProject::GetCurrent()->OnSaveDocument(path));
    ASSERT_TRUE(app->SaveAndCloseAll());
    ASSERT_EQ(CDocProject::GetCurrent(), nullptr);

    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    // Fetched anew because the earlier pointer belonged to the project that has been closed.
    controls = CProjectControls::OfCurrentProject();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->classCount(), defaults);
    EXPECT_EQ(controls->classAt(0).clsid, firstClass);
    EXPECT_EQ(frame->objectPalette()->buttonCount(), 1 + defaults);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
}

TEST(EditorIntegration, CustomizingThePaletteRemovesAnUncheckedClass)
{
    RecordingMessageService messages;
    RegistryStore::instance().writeInteger("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex\\Application",
                                           "Show splash screen", 0);
    auto app = std::make_unique<CEditorApp>();
    app->dialogs().startup = [](int&, int&) { return false; };
    app->dialogs().tipOfTheDay = [] {};
    ASSERT_TRUE(app->InitInstance());
    auto* controls = dynamic_cast<CProjectControls*>(app->mainFrame()->defaultControls());
    ASSERT_NE(controls, nullptr);
    const int before = controls->classCount();

    QString shownName;
    // Other dialogs, or an empty list, are rejected, which leaves shownName empty and fails the
    // check below.
    EditorModal::setRunner([&](QDialog& d) {
        auto* dlg = dynamic_cast<CDlgCustomizePalette*>(&d);
        if (!dlg || dlg->list()->count() == 0)
            return int(QDialog::Rejected);
        QListWidgetItem* first = dlg->list()->item(0);
        EXPECT_EQ(first->checkState(), Qt::Checked) << "a default control is offered checked";
        // The row is made current before the label is read, as the label's text is expected to
        // name the selected control.
        dlg->list()->setCurrentRow(0);
        shownName = dlg->nameLabel()->text();
        first->setCheckState(Qt::Unchecked);
        dlg->accept();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(controls->ChooseControls(nullptr));
    // The runner captures shownName by reference, so it is removed before that local goes away.
    EditorModal::setRunner({});
    EXPECT_FALSE(shownName.isEmpty());
    // Together the bounds need at least two classes at the start: from 5, any result from 1 to 4
    // passes.
    EXPECT_LT(controls->classCount(), before);
    EXPECT_GT(controls->classCount(), 0);
}
