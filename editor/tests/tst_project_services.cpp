// The application's services around the project folder, with the editor's
// real parts: new projects, the player classes, the files to publish, the
// File/Summary sheet, Import Page's failure, and the palette the closing
// project leaves behind.
#include "NewProjectAnswer.h"
#include "editor/CEditorApp.h"
#include "editor/CImportPageDialog.h"
#include "editor/CMainFrame.h"
#include "editor/CProjectControls.h"
#include "editor/CPshFileSummary.h"
#include "editor/CWndObjectPalette.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/storage/KesSummaryInfo.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CExprCompiler.h"
#include "project/CExprValidator.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "project/UpdateHints.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace {
// Root of the settings that the fixture deletes before each test; the splash screen switch written
// in SetUp lies in its "Application" section.
const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");
// Lies outside kProfile, so it needs a deletion of its own. Its value "Morvane Classes" names the
// folder below which CopyPlayerClasses looks for the Pivra classes.
const QString kClassesKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Morvane\\Pivra\\Application");

// Gives an existing, empty folder below the scratch folder, whatever an earlier run left there.
// The removal is recursive, so asking for a parent after its child would wipe the child;
// "player/project" and "player/installed" are siblings and do not disturb each other.
QString fresh(const QString& name)
{
    const QString dir = TestEnv::scratchDir() + "/" + name;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

// Each test gets an editor that has really been started, on cleared settings, with messages
// recorded instead of shown. A test that opens dialogs sets its own runner; TearDown takes it away
// again.
class Services : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both keys go before the editor is constructed, so nothing an earlier test stored can
        // reach its start-up. The splash switch is written after that, since deleting kProfile
        // would take it along.
        RegistryStore::instance().deleteKey(kProfile);
        RegistryStore::instance().deleteKey(kClassesKey);
        RegistryStore::instance().writeInteger(kProfile + "\\Application", "Show splash screen", 0);
        app = std::make_unique<CEditorApp>();
        // These two hooks are replaced between construction and InitInstance, so that start-up
        // does not wait for an answer to the start dialog or the tip.
        app->dialogs().startup = [](int&, int&) { return false; };
        app->dialogs().tipOfTheDay = [] {};
        ASSERT_TRUE(app->InitInstance());
    }
    // GoogleTest calls this even when an assertion in SetUp failed, so it relies on no open
    // project and checks the editor pointer before using it.
    void TearDown() override
    {
        // The runners capture locals of the test body by reference, and those are gone by now.
        // Dropping the runner first keeps a dialog raised during closing from reaching them.
        EditorModal::setRunner({});
        if (app) {
            CDocProject* project = CDocProject::GetCurrent();
            if (project)
                project->SetModifiedFlag(false);
            // The modified flag has been cleared just before, so closing has no unsaved change to
            // ask about; the documents go before ExitInstance, and the editor object after both.
            app->CloseAllDocuments();
            app->ExitInstance();
        }
        app.reset();
    }
    RecordingMessageService messages;
    // Held by pointer so that SetUp can prepare the registry before the constructor runs. The
    // recording service above is a plain member and so exists before the editor and outlives it.
    std::unique_ptr<CEditorApp> app;
};

// The first two texts are the input of CreateNewProject, the last two the expected results. All
// but the name are relative to the test's root folder.
struct NewProjectCase {
    const char* folder; // below the scratch folder
    const char* name;
    const char* file;
    const char* remembered;
};

TEST_F(Services, NewProjectFileAndTheFolderRememberedForTheNext)
{
    const QString root = fresh("newproj");
    // A name without the extension gets ".PLV", one that has it in any case keeps its own, and
    // ".plv" alone counts as a name, giving ".plv.PLV". In the first row the folder ends in the
    // project's name, so its parent "Work" is remembered; in the others the chosen folder itself
    // is.
    const NewProjectCase cases[] = {
        {"Work/Untitled", "Untitled", "Work/Untitled/Untitled.PLV", "Work"},
        {"Work", "Demo", "Work/Demo.PLV", "Work"},
        {"Work", "Demo.plv", "Work/Demo.plv", "Work"},
        {"Work", ".plv", "Work/.plv.PLV", "Work"},
    };
    for (const NewProjectCase& c : cases) {
        // The height comes first: 300 and 400 must arrive as m_nHeight 300 and m_nWidth 400, which
        // the different values tell apart.
        ASSERT_TRUE(app->CreateNewProject(300, 400, root + "/" + c.folder, c.name)) << c.name;
        CDocProject* project = CDocProject::GetCurrent();
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(project->GetPathName(), root + "/" + c.file) << c.name;
        // Only the folder exists at this point. The project file is left for the first save to
        // create, which is also why the recent files stay empty.
        EXPECT_TRUE(project->storage().m_bCreateOnSave);
        EXPECT_TRUE(QFileInfo(root + "/" + c.folder).isDir()) << "the folder is made at once";
        EXPECT_EQ(app->projectSettings().m_nWidth, 400);
        EXPECT_EQ(app->projectSettings().m_nHeight, 300);
        EXPECT_EQ(app->profile().GetProfileString("Base Directory", "File New"), root + "/" + c.remembered) << c.name;
        EXPECT_TRUE(app->recentFiles().isEmpty()) << "a project not yet saved is no recent file";
        // Cleared so that the next round, or the closing after the loop, can replace this project
        // without a question about saving.
        project->SetModifiedFlag(false);
    }

    // A folder that cannot be made leaves everything closed and says so.
    TestEnv::writeFile(root + "/blocker", "a file where the folder should be");
    // Closed beforehand, so that the null project below shows that the failed call opened nothing,
    // and is not mixed up with the last project of the loop.
    app->CloseAllDocuments();
    EXPECT_FALSE(app->CreateNewProject(300, 400, root + "/blocker/sub", "X"));
    EXPECT_EQ(CDocProject::GetCurrent(), nullptr);
    // Compares the whole record, so it also proves that the four successful rounds above showed no
    // message.
    EXPECT_EQ(messages.texts(), QStringList{"This is not a valid project directory.\n\n" + root + "/blocker is a file, not a folder."});
}

// Follows the command from the remembered base folder through the dialog to the project: the
// folder is offered, the typed name extends it, the player classes are copied in and the first
// page is opened.
TEST_F(Services, FileNewOpensTheStartPageOfTheProjectTheDialogNames)
{
    const QString root = fresh("filenew");
    const QString installed = fresh("filenew-classes");
    TestEnv::writeFile(installed + "/Pivra/player/PivraPlayer.class", "player");
    RegistryStore::instance().writeString(kClassesKey, "Morvane Classes", installed);
    // The same entry that CreateNewProject writes for the next project, set by hand so that the
    // dialog has a known folder to offer.
    app->profile().WriteProfileString("Base Directory", "File New", root);
    QString offered;
    // The runner is handed each modal dialog in place of showing it. Anything but the new project
    // dialog is refused, so an unexpected dialog cannot be accepted by mistake.
    EditorModal::setRunner([&](QDialog& d) {
        auto* dlg = dynamic_cast<CDlgNewProject*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        // Read before the typing, which changes the folder. It is checked outside the runner, once
        // the command is through.
        offered = dlg->folderEdit()->text();
        // Typed, so the folder named after the project follows the name.
        dlg->nameEdit()->selectAll();
        for (QChar c : QStringLiteral("Fair")) {
            // Key 0 with a text is enough for QLineEdit to insert the character as the user's own
            // edit. The old name is selected, so the first letter replaces it and the four events
            // leave "Fair".
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(dlg->nameEdit(), &press);
        }
        // No modal loop runs here: accept() sets the result, and the value returned by the runner
        // takes the place of what the loop would have given.
        dlg->accept();
        return dlg->result();
    });
    ASSERT_TRUE(app->mainFrame()->router()->execute(ID_FILE_NEW));
    EXPECT_TRUE(offered.startsWith(root)) << offered.toStdString();
    EXPECT_TRUE(QFile::exists(root + "/Fair/Pivra/player/PivraPlayer.class")) << "the new folder has the player";
    CDocProject* project = CDocProject::GetCurrent();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetPathName(), root + "/Fair/Fair.PLV");
    ASSERT_EQ(project->openPages().size(), 1);
    EXPECT_EQ(project->openPages().first()->pageItem(), project->pagesFolder()->GetPage(0)) << "the start page";

    // Cancel keeps the open project.
    EditorModal::setRunner([](QDialog&) { return int(QDialog::Rejected); });
    // The command counts as executed although its dialog was refused. What shows the cancel is
    // that the current project is still the same object.
    ASSERT_TRUE(app->mainFrame()->router()->execute(ID_FILE_NEW));
    EXPECT_EQ(CDocProject::GetCurrent(), project);
}

// The return value tells whether anything was copied, not whether the project has the classes:
// false with nothing to copy, true for the first copy, false when up to date, true again for a
// newer source.
TEST_F(Services, PlayerClassesAreCopiedWhenMissingOrOlder)
{
    const QString project = fresh("player/project");
    const QString installed = fresh("player/installed");
    RegistryStore::instance().writeString(kClassesKey, "Morvane Classes", installed);
    // Recorded but without the classes: a failed copy is no copy.
    EXPECT_FALSE(app->CopyPlayerClasses(project));

    TestEnv::writeFile(installed + "/Pivra/player/PivraPlayer.class", "player v1");
    TestEnv::writeFile(installed + "/Pivra/util/Helper.class", "helper");
    EXPECT_TRUE(app->CopyPlayerClasses(project));
    // The helper lies beside the player folder, not in it, so finding it shows that more than the
    // player class itself is taken over.
    QFile copied(project + "/Pivra/util/Helper.class");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly)) << "sub-folders come along";
    EXPECT_EQ(copied.readAll(), QByteArray("helper"));
    EXPECT_FALSE(app->CopyPlayerClasses(project)) << "up to date";

    // A newer installed player is copied again.
    TestEnv::writeFile(installed + "/Pivra/player/PivraPlayer.class", "player v2");
    // Two writes within one test may get the same time stamp, so the source is dated 60 seconds
    // ahead to make it plainly newer. setFileTime needs an open file, and ReadWrite keeps the text
    // "player v2", which WriteOnly would truncate.
    QFile source(installed + "/Pivra/player/PivraPlayer.class");
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    source.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    source.close();
    EXPECT_TRUE(app->CopyPlayerClasses(project));
    QFile player(project + "/Pivra/player/PivraPlayer.class");
    ASSERT_TRUE(player.open(QIODevice::ReadOnly));
    EXPECT_EQ(player.readAll(), QByteArray("player v2"));
}

// Of the eight files written, Demo.htm, notes.txt and the two classes below Pivra are left out.
// PivraOld/old.gif stays, so the exclusion is for the folder of that exact name and not for names
// beginning with it.
TEST_F(Services, DistributionFilesLeaveThePlayerClassesOut)
{
    const QString dir = fresh("distribution");
    for (const char* f : {"Demo.html", "Demo.htm", "Main.class", "Pivra/a.class", "Pivra/player/b.class", "images/sun.gif",
                          "PivraOld/old.gif", "notes.txt"})
        TestEnv::writeFile(dir + "/" + f, "x");
    // Demo.plv itself is never written; its folder and its base name "Demo" are what the list is
    // built from.
    app->setPublishingPath(dir + "/Demo.plv");
    QStringList files;
    app->GetDistributionFiles(files);
    // The order is part of the check: data file, page, pictures, then classes. Demo.VQS is listed
    // although it does not exist on disk.
    EXPECT_EQ(files, (QStringList{dir + "/Demo.VQS", dir + "/Demo.html", dir + "/PivraOld/old.gif", dir + "/images/sun.gif",
                                  dir + "/Main.class"}));
}

// The sheet is edited twice on the same info object, first accepted and then escaped, so the
// second run would show any value written back after a cancel.
TEST_F(Services, SummarySheetWritesBackTheEditableFieldsAndEscapeCancels)
{
    KesSummaryInfo info;
    info.SetAppname("Pivra");
    info.SetTitle("Old title");
    info.SetLastAuthor("Someone");
    info.SetNumPages(4);
    EditorModal::setRunner([](QDialog& d) {
        auto* sheet = dynamic_cast<CPshFileSummary*>(&d);
        EXPECT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), "Project Summary");
        EXPECT_EQ(sheet->m_summary.titleEdit()->text(), "Old title");
        // The statistics are reached by row: row 0 shows the last author and row 6 the number of
        // pages, 4 here, as text.
        EXPECT_EQ(sheet->m_statistics.value(0)->text(), "Someone");
        EXPECT_EQ(sheet->m_statistics.value(6)->text(), "4");
        sheet->m_summary.titleEdit()->setText("New title");
        sheet->m_summary.keywordsEdit()->setText("fair, spring");
        sheet->accept();
        return sheet->result();
    });
    ASSERT_TRUE(CPshFileSummary::Edit(info, nullptr));
    EXPECT_EQ(info.GetTitle(), "New title");
    EXPECT_EQ(info.GetKeywords(), "fair, spring");
    // The application name was not edited and has to survive the writing back.
    EXPECT_EQ(info.GetAppname(), "Pivra");

    // Escape while typing a comment closes the whole sheet unchanged.
    EditorModal::setRunner([](QDialog& d) {
        auto* sheet = dynamic_cast<CPshFileSummary*>(&d);
        sheet->m_summary.commentsEdit()->setPlainText("half typed");
        // Sent to the comment field because that is where the focus would be: a multi-line editor
        // receives the key before the sheet does. sendEvent returns after the handling, so
        // result() already tells the outcome.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(sheet->m_summary.commentsEdit(), &escape);
        return sheet->result();
    });
    EXPECT_FALSE(CPshFileSummary::Edit(info, nullptr));
    EXPECT_EQ(info.GetComments(), "");
}

// A file that changes between choosing it and importing from it: the empty
// page made for the import goes again and the user is told.
TEST_F(Services, FailedImportRemovesItsPageAndSaysSo)
{
    const QString dir = fresh("import");
    {
        // The block ends the source document before the editor opens a project of its own; only
        // the saved file is needed afterwards.
        CDocProject source;
        source.OnNewDocument();
        ASSERT_TRUE(source.OnSaveDocument(dir + "/Source.plv"));
    }
    answerNewProject(dir + "/target", "Target");
    ASSERT_TRUE(app->mainFrame()->router()->execute(ID_FILE_NEW));
    CDocProject* project = CDocProject::GetCurrent();
    // Taken before the import, as the page made for it must be gone again and the count back at
    // this number.
    const int pages = project->pagesFolder()->GetPageCount();
    EditorModal::setRunner([&](QDialog& d) {
        auto* dlg = dynamic_cast<CImportPageDialog*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->fileChooser()->selectFile(dir + "/Source.plv");
        dlg->OnSelChange(dir + "/Source.plv");
        EXPECT_GT(dlg->pageList()->count(), 0);
        // The moment matters: the page list has been read from a valid file, so a page can be
        // chosen, and the file is spoilt before accept() reads it again. Spoilt earlier, it would
        // leave the list empty.
        TestEnv::writeFile(dir + "/Source.plv", "no longer a project");
        dlg->accept();
        return dlg->result();
    });
    ASSERT_TRUE(app->mainFrame()->router()->execute(ID_PROJECT_IMPORT_PAGE));
    EXPECT_EQ(project->pagesFolder()->GetPageCount(), pages);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().text.startsWith("The page \"")) << messages.texts().join("|").toStdString();
}

TEST_F(Services, ImportDialogListsThePagesOfTheChosenFileAndKeepsThePreviewSwitch)
{
    const QString dir = fresh("importdialog");
    {
        CDocProject source;
        source.OnNewDocument();
        // OnNewDocument already gives a first page, so this one is expected at index 1 of the
        // list.
        source.pagesFolder()->AddNewPage("Second");
        ASSERT_TRUE(source.OnSaveDocument(dir + "/Source.plv"));
    }
    TestEnv::writeFile(dir + "/notes.txt", "not a project");
    {
        // Open.plv stands for the project open in the editor. It is never written to disk, and
        // still has to be recognised when it is chosen below.
        CImportPageDialog dlg(dir + "/Open.plv", app->profile());
        EXPECT_EQ(dlg.windowTitle(), "Import Pivra Page");
        EXPECT_FALSE(dlg.previewOn());
        dlg.OnSelChange(dir + "/Source.plv");
        ASSERT_GE(dlg.pageList()->count(), 2);
        EXPECT_EQ(dlg.pageList()->itemText(1), "Second");
        // False here means that nothing was loaded, as the list already belongs to this path; it
        // is no sign of a failure.
        EXPECT_FALSE(dlg.LoadImportPageList(dir + "/Source.plv")) << "the same file is not read again";
        dlg.OnSelChange(dir + "/notes.txt");
        EXPECT_EQ(dlg.pageList()->count(), 0) << "not a project file";
        dlg.OnSelChange(dir + "/Open.plv");
        ASSERT_NE(dlg.importButton(), nullptr);
        EXPECT_FALSE(dlg.importButton()->isEnabled()) << "the open project cannot import from itself";
        dlg.OnPreviewToggled();
        EXPECT_TRUE(dlg.previewOn());
        dlg.reject();
    }
    // Read after the dialog was refused and destroyed: the preview switch is a setting, so
    // cancelling the import does not take it back. The second dialog then starts with it on.
    EXPECT_EQ(app->profile().GetProfileInt("Settings", "Preview Page", 0), 1);
    CImportPageDialog again(QString(), app->profile());
    EXPECT_TRUE(again.previewOn());
}

// SameFile is static and needs no running editor, so the test does without the fixture.
TEST(ImportPageDialog, TheOpenProjectIsRecognisedByItsCanonicalPath)
{
    const QString dir = fresh("canonical");
    TestEnv::writeFile(dir + "/Real.plv", "x");
    ASSERT_TRUE(QFile::link(dir + "/Real.plv", dir + "/Link.plv"));
    EXPECT_TRUE(CImportPageDialog::SameFile(dir + "/Link.plv", dir + "/Real.plv"));
    EXPECT_TRUE(CImportPageDialog::SameFile(dir + "/./Real.plv", dir + "/Real.plv"));
    // Needs a file system that tells letter case apart. On another one this write would land in
    // Real.plv and the two paths would name one file.
    TestEnv::writeFile(dir + "/real.plv", "y");
    EXPECT_FALSE(CImportPageDialog::SameFile(dir + "/real.plv", dir + "/Real.plv")) << "letter case makes another file here";
}

// A view that notes the hints its page sends.
class HintSpy : public View
{
public:
    void OnUpdate(View*, int hint, void*) override { hints << hint; }
    QList<int> hints;
};

TEST_F(Services, ClosingProjectLeavesItsControlsOnThePaletteAndRebuildsTellOpenPages)
{
    answerNewProject();
    ASSERT_TRUE(app->mainFrame()->router()->execute(ID_FILE_NEW));
    CDocProject* project = CDocProject::GetCurrent();
    ASSERT_EQ(project->openPages().size(), 1);
    CDocPage* page = project->openPages().first();
    HintSpy spy;
    // Added before the palette is rebuilt, so that the hint sent to open pages is caught. The spy
    // is a local, so it is taken off the page again before the project closes.
    page->AddView(&spy);
    app->mainFrame()->BuildObjectPalette(true);
    EXPECT_TRUE(spy.hints.contains(UpdateHint::ClassesChanged));
    page->RemoveView(&spy);

    CProjectControls* controls = CProjectControls::OfCurrentProject();
    ASSERT_NE(controls, nullptr);
    ASSERT_GT(controls->classCount(), 1);
    // Makes the project's controls differ from a freshly built set. With 5 classes, 4 remain, and
    // only a palette taken over from the closing project shows 4 afterwards; the check for more
    // than one above keeps the rest from being empty.
    controls->manager().m_classes.RemoveAt(0);
    // Kept as a number, since the controls are those of the project about to be closed and are not
    // touched after that.
    const int remaining = controls->classCount();
    project->SetModifiedFlag(false);
    app->CloseAllDocuments();
    ASSERT_EQ(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(app->mainFrame()->defaultControls()->classCount(), remaining);
}

TEST_F(Services, PublishingWizardSavesClosesThenDistributes)
{
    answerNewProject();
    ASSERT_TRUE(app->mainFrame()->router()->execute(ID_FILE_NEW));
    // Copied now, because the project object is closed during the run while the path is needed to
    // its end.
    const QString path = CDocProject::GetCurrent()->GetPathName();
    EXPECT_FALSE(app->mainFrame()->router()->query(ID_PROJECT_PUBLISHING_WIZARD).enabled()) << "no wizard installed";
    bool finish = false;
    QStringList events;
    // A wizard answers with the step to run after it, or with an empty function when cancelled.
    // The editor saves and closes the project between the two, which is what the recorded events
    // show.
    CEditorApp::SetPublishingWizard([&](QWidget*, const QString& project) -> std::function<void()> {
        events << "wizard " + project;
        if (!finish)
            return {};
        // Runs after the wizard function has returned, so it uses the test's variables and not the
        // wizard's project parameter, whose lifetime is over by then.
        return [&] {
            events << QString("distribute, project open: %1, file saved: %2")
                          .arg(CDocProject::GetCurrent() != nullptr)
                          .arg(QFile::exists(path));
            app->ReopenProject();
        };
    });
    ASSERT_TRUE(app->mainFrame()->router()->query(ID_PROJECT_PUBLISHING_WIZARD).enabled());
    ASSERT_TRUE(app->mainFrame()->router()->execute(ID_PROJECT_PUBLISHING_WIZARD));
    EXPECT_EQ(events, QStringList{"wizard " + path}) << "cancelled: nothing else";
    // The project is new and has never been saved, so a missing file proves that the cancelled
    // wizard did not save it.
    EXPECT_FALSE(QFile::exists(path));
    finish = true;
    ASSERT_TRUE(app->mainFrame()->router()->execute(ID_PROJECT_PUBLISHING_WIZARD));
    // The hook is static and would outlive the locals it refers to, so it is taken out before the
    // test ends.
    CEditorApp::SetPublishingWizard({});
    // Entries 0 and 1 are the two wizard calls, the cancelled and the finished one; the
    // distribution is entry 2. The flags print as 0 and 1: closed, and saved.
    EXPECT_EQ(events.value(2), "distribute, project open: 0, file saved: 1");
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(CDocProject::GetCurrent()->GetPathName(), path);
}

// Expressions are compiled against the page window the user works in: a name
// that no object of that page has is text.
TEST_F(Services, ExpressionsAreCompiledAgainstTheActivePageWindow)
{
    answerNewProject();
    ASSERT_TRUE(app->mainFrame()->router()->execute(ID_FILE_NEW));
    ASSERT_EQ(CDocProject::GetCurrent()->openPages().size(), 1);
    CDocPage* page = CDocProject::GetCurrent()->openPages().first();
    EXPECT_EQ(CExprCompiler::ActivePage(), page);
    page->AddFamilyName("Choices");
    // Both texts have the form of a name, a dot and a second name. "pic" belongs to no object of
    // the page, so the first is plain text, while "Choices" was added above and makes the second a
    // comparison with a variable.
    const struct {
        const char* text;
        const char* compiled;
    } cases[] = {{"pic.gif", "{S7 pic.gif }"}, {"Choices.Anything == 1", "{=I1 V10 Choices.Anything }"}};
    for (const auto& c : cases) {
        CExprValidator validator;
        validator.Check(QString::fromLatin1(c.text));
        QString compiled;
        validator.GetCompiledText(compiled);
        EXPECT_EQ(compiled, QString::fromLatin1(c.compiled)) << c.text;
    }
}

TEST_F(Services, PublishingProceduresAreListedAndFoundByTheirPlace)
{
    answerNewProject();
    ASSERT_TRUE(app->mainFrame()->router()->execute(ID_FILE_NEW));
    const QString path = CDocProject::GetCurrent()->GetPathName();
    app->procedures().RemoveAll(); // whatever an earlier run left in the settings file
    // The names differ only in letter case, so a search by name that ignores case would find the
    // first for both. The ampersand has to come out doubled in the menu, where a single one marks
    // the access key.
    for (const char* name : {"R&D", "r&d"}) {
        auto* p = new CDistributionProfile;
        p->m_name = name;
        app->procedures().AddTail(p);
    }
    QMenu* projectMenu = app->mainFrame()->menuNamed("&Project");
    ASSERT_NE(projectMenu, nullptr);
    QMenu* procedures = nullptr;
    for (QAction* a : projectMenu->actions())
        if (a->menu() && a->text() == "&Publishing Procedures")
            procedures = a->menu();
    ASSERT_NE(procedures, nullptr);
    // Sent by hand in place of opening the menu, so that whatever fills it on that signal has run
    // before the items are read.
    emit procedures->aboutToShow();
    QStringList texts;
    for (QAction* a : procedures->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"&1 R&&D", "&2 r&&d"}));
    // Commands count from zero and labels from one: the first command plus 1 is the item "&2
    // r&&d".
    EXPECT_TRUE(app->mainFrame()->router()->query(ID_PUBLISHING_PROCEDURE_FIRST + 1).enabled());

    QStringList runs;
    CEditorApp::SetDistributionRun([&](const CDistributionProfile& procedure, const QString& project) {
        runs << procedure.m_name + "|" + project;
        EXPECT_EQ(CDocProject::GetCurrent(), nullptr) << "the project is saved and closed first";
        app->ReopenProject();
    });
    // Used up in order: the first run of the command is answered No and leaves the project alone,
    // the second Yes and distributes.
    messages.answers = {IDNO, IDYES};
    ASSERT_TRUE(app->mainFrame()->router()->execute(ID_PUBLISHING_PROCEDURE_FIRST + 1));
    EXPECT_TRUE(runs.isEmpty()) << "No keeps everything as it was";
    ASSERT_TRUE(app->mainFrame()->router()->execute(ID_PUBLISHING_PROCEDURE_FIRST + 1));
    CEditorApp::SetDistributionRun({});
    EXPECT_EQ(runs, QStringList{"r&d|" + path}) << "the second item is the second procedure";
    ASSERT_GE(messages.texts().size(), 2);
    EXPECT_EQ(messages.texts().first(), "Do you want to distribute using procedure \"r&d\"?");
    ASSERT_NE(CDocProject::GetCurrent(), nullptr);
    EXPECT_EQ(CDocProject::GetCurrent()->GetPathName(), path) << "reopened after the run";
    app->procedures().RemoveAll();
}

} // namespace
