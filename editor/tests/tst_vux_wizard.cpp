#include "EditorFixture.h"
#include "editor/CDlgSaveProjectAs.h"
#include "editor/CMDIPage.h"
#include "editor/CMDIProject.h"
#include "editor/CMainFrame.h"
#include "editor/CViewObjectTree.h"
#include "editor/CVuxWizardImport.h"
#include "editor/EditorIds.h"
#include "platform/ui/CommandIds.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "project/CVariableList.h"
#include "testsupport/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTimer>


namespace {
QStringList pageNames(CProjItemWindow* folder)
{
    QStringList names;
    for (int i = 0; folder && i < folder->GetPageCount(); ++i)
        names << folder->GetPage(i)->GetName();
    return names;
}

}

// The whole way of a project through Vux text in the running editor: Save
// As with the export choice, then the wizard library chosen as "Wizard
// Path" brings the text into a new project, which is saved and reopened.
class VuxThroughTheEditor : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        folder = TestEnv::scratchDir() + QStringLiteral("/VuxThroughTheEditor");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + QStringLiteral("/out"));
        source = folder + QStringLiteral("/Demo.plv");
        {
            CDocProject doc;
            doc.OnNewDocument();
            doc.pagesFolder()->AddNewPage(QStringLiteral("Intro"));
            auto* back = doc.backgroundsFolder()->AddNewPage(QStringLiteral("Back"));
            back->m_bBackground = 1;
            static_cast<CProjItemPage*>(CProjItem::FindByName(QStringLiteral("Intro")))->SetBackgroundByName(QStringLiteral("Back"));
            doc.m_variables.AddVariable(QStringLiteral("Score"), QStringLiteral("42"), QString());
            ASSERT_TRUE(doc.OnSaveDocument(source));
        }
        start();
        ASSERT_TRUE(m_app->OpenDocumentFile(source));
    }

    QString folder;
    QString source;
};

TEST_F(VuxThroughTheEditor, SaveAsVuxThenTheWizardImportsItIntoANewProject)
{
    // File/Save As with the export choice writes the text where the user chose.
    const QString vux = folder + QStringLiteral("/out/Tour.vux");
    EditorModal::setRunner([&](QDialog& d) {
        auto* dlg = dynamic_cast<CDlgSaveProjectAs*>(&d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_TRUE(dlg->exportBox()->isEnabled());
        dlg->selectFile(vux);
        dlg->exportBox()->setChecked(true);
        return int(QDialog::Accepted);
    });
    router().execute(ID_FILE_SAVE_AS);
    ASSERT_TRUE(QFile::exists(vux));
    EXPECT_EQ(CDocProject::GetCurrent()->GetPathName(), source);
    QFile text(vux);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray written = text.readAll();
    EXPECT_TRUE(written.contains("<VARIABLES>\r\n    Score = 42\r\n</VARIABLES>\r\n")) << written.constData();
    EXPECT_TRUE(written.contains("    Name = Intro\r\n"));

    // File/Pivra Wizard with our wizard library as "Wizard Path": the user
    // picks the text in the wizard's own file dialog; Finish makes a new
    // project in the base folder and brings the text into it.
    EditorModal::setRunner({});
    ASSERT_TRUE(m_app->SaveAndCloseAll()); // with no project open the wizard makes a new one
    const QString library = TestEnv::binaryDir() + QStringLiteral("/tools/vuxwizard/vuxwizard.so");
    m_app->profile().WriteProfileString(QStringLiteral("Application"), QStringLiteral("Wizard Path"), library);
    m_app->profile().WriteProfileString(QStringLiteral("Base Directory"), QStringLiteral("File New"), folder + "/new");
    QDir().mkpath(folder + "/new");
    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->selectFile(vux);
        answered = true;
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
    });
    router().execute(ID_FILE_PIVRA_WIZARD);
    EXPECT_TRUE(answered);
    CDocProject* fresh = CDocProject::GetCurrent();
    ASSERT_NE(fresh, nullptr);
    const QString imported = fresh->GetPathName();
    EXPECT_NE(imported, source);
    EXPECT_TRUE(imported.startsWith(folder + "/new/")) << imported.toStdString();
    EXPECT_TRUE(messages.shown.isEmpty()) << (messages.shown.isEmpty() ? "" : messages.shown.first().text.toStdString());
    EXPECT_EQ(pageNames(fresh->pagesFolder()), QStringList({QStringLiteral("StartPage"), QStringLiteral("Intro")}));
    EXPECT_EQ(pageNames(fresh->backgroundsFolder()), QStringList({QStringLiteral("Back")}));

    // Saved, closed and opened again, the project holds what the text brought.
    ASSERT_TRUE(m_app->SaveAllNoPrompt());
    ASSERT_TRUE(m_app->SaveAndCloseAll());
    ASSERT_TRUE(m_app->OpenDocumentFile(imported));
    CDocProject* reopened = CDocProject::GetCurrent();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(pageNames(reopened->backgroundsFolder()), QStringList({QStringLiteral("Back")}));
    auto* intro = static_cast<CProjItemPage*>(CProjItem::FindByName(QStringLiteral("Intro")));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->GetBackgroundName(), QStringLiteral("Back"));
    ASSERT_EQ(reopened->m_variables.size(), 1);
    EXPECT_EQ(reopened->m_variables.first()->m_strValue, QStringLiteral("42"));

    // An outside reader finds the pages and the variable in the file.
    QProcess p;
    p.start(TestEnv::systemPython(), {TestEnv::sourceDir() + QStringLiteral("/project/tests/ole_layout.py"), imported});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QByteArray layout = p.readAllStandardOutput();
    EXPECT_TRUE(layout.contains("\"Intro\"")) << layout.left(400).constData();
    EXPECT_TRUE(layout.contains("\"Back\""));
    EXPECT_TRUE(layout.contains("Score|42|"));
}

// With a page window active, the wizard's objects land on that page; only a
// finished wizard has its provisional names renamed and its objects selected.
TEST_F(VuxThroughTheEditor, WizardAnswersForAnOpenPage)
{
    struct Case {
        int result;
        const char* name; // of the new object, or null when nothing is imported
        bool selected;
    };
    const Case cases[] = {{CVuxWizardImport::kWizardFinish, "Go", true},
                          {CVuxWizardImport::kWizardForDocument, "wz__Go", false},
                          {1, nullptr, false}};
    CDocProject* project = CDocProject::GetCurrent();
    auto* intro = static_cast<CProjItemPage*>(CProjItem::FindByName(QStringLiteral("Intro")));
    ASSERT_TRUE(project->OpenPage(intro->GetId(), false));
    CDocPage* page = intro->GetDocument();
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        const int before = int(page->objects().size());
        const QString exchange = folder + QStringLiteral("/wiz0002.vux");
        const QString temp = folder + QStringLiteral("/temp.gif");
        QFile(temp).open(QIODevice::WriteOnly);
        QFile f(exchange);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<OBJECT>\r\n    Object = PushBtn\r\n    Guid = {5A6B000E-6D72-11D0-B1A4-00A0C9E6F100}\r\n    Name = wz__Go\r\n"
                "    X = 5\r\n    Y = 6\r\n    Width = 60\r\n    Height = 20\r\n</OBJECT>\r\n"
                "<DELETE CONTENT>\r\n    temp.gif\r\n</DELETE CONTENT>\r\n");
        f.close();
        const bool imported = CVuxWizardImport::Run(*m_app, c.result, exchange, 2, page, QString());
        EXPECT_EQ(imported, c.name != nullptr);
        EXPECT_FALSE(QFile::exists(exchange));
        EXPECT_EQ(QFile::exists(temp), c.name == nullptr);
        if (!c.name) {
            EXPECT_EQ(page->objects().size(), before);
            continue;
        }
        ASSERT_EQ(page->objects().size(), before + 1);
        CDrawObj* made = page->objects().last();
        EXPECT_EQ(made->GetName(), QString::fromLatin1(c.name));
        EXPECT_EQ(made->m_rect.left, 5);
        EXPECT_EQ(made->m_rect.bottom, 26);
        EXPECT_EQ(page->IsSelected(made), c.selected);
        if (c.result == CVuxWizardImport::kWizardFinish) {
            // The page window's object tree shows the new object, all expanded.
            auto* window = dynamic_cast<CMDIPage*>(frame().activeChildFrame());
            ASSERT_NE(window, nullptr);
            QTreeWidgetItem* item = window->treeView()->FindObjectItem(made);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(!item->parent() || item->parent()->isExpanded());
        }
        EXPECT_TRUE(messages.shown.isEmpty()) << (messages.shown.isEmpty() ? "" : messages.shown.first().text.toStdString());
        // Each answer starts from the page as it was.
        page->DeselectAll(nullptr, true);
        page->RemoveObject(made);
        made->Delete();
    }
}

// File/Pivra Wizard into the open project's page list with a page whose name
// is taken: the page comes in under a name of its own, and the page list
// shows that name under its picture at once, as it does after reopening.
TEST_F(VuxThroughTheEditor, AnImportedPageShowsItsNameInThePageList)
{
    const QString vux = folder + QStringLiteral("/out/Pages.vux");
    {
        QFile f(vux);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<PAGE>\r\n    Name = Intro\r\n</PAGE>\r\n");
    }
    const QString library = TestEnv::binaryDir() + QStringLiteral("/tools/vuxwizard/vuxwizard.so");
    m_app->profile().WriteProfileString(QStringLiteral("Application"), QStringLiteral("Wizard Path"), library);
    CMDIProject* window = nullptr;
    for (QMdiSubWindow* sub : frame().mdiArea()->subWindowList())
        if (auto* p = dynamic_cast<CMDIProject*>(sub))
            window = p;
    ASSERT_NE(window, nullptr);
    frame().mdiArea()->setActiveSubWindow(window);
    auto* list = dynamic_cast<CViewProjectList*>(window->view());
    ASSERT_NE(list, nullptr);
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->selectFile(vux);
        QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
    });
    router().execute(ID_FILE_PIVRA_WIZARD);
    CDocProject* project = CDocProject::GetCurrent();
    const QStringList names = pageNames(project->pagesFolder());
    ASSERT_EQ(names.size(), 3) << names.join(", ").toStdString();
    EXPECT_EQ(names.mid(0, 2), QStringList({QStringLiteral("StartPage"), QStringLiteral("Intro")}));
    EXPECT_NE(names.at(2), QStringLiteral("Intro"));
    EXPECT_TRUE(names.at(2).startsWith(QStringLiteral("Intro"))) << names.at(2).toStdString();
    QCoreApplication::processEvents();
    QStringList listed;
    for (int i = 0; i < list->count(); ++i)
        listed << list->item(i)->text();
    for (const QString& name : names)
        EXPECT_TRUE(listed.contains(name)) << name.toStdString() << " is not in the list: " << listed.join(", ").toStdString();
    EXPECT_EQ(listed.size(), 4) << "three pages and the background: " << listed.join(", ").toStdString();
}
