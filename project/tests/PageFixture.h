/*
 * Gives tests a real project with working controls but no editor windows. For each test, SetUp
 * installs a plain host, an object manager and a publishing stub, and TearDown closes the project
 * and removes them. A test usually calls newProject, opens a page and places objects on it, then
 * may use saveAndClose and reopen to check what survives the file. The project and page pointers
 * are shared by these helpers and change with each new or reopened project.
 */
#pragma once

#include "container/KesControlItem.h"
#include "container/KesObjectManager.h"
#include "controls/BuiltinClassIds.h"
#include "controls/ControlRegistration.h"
#include "platform/MessageService.h"
#include "platform/storage/CompoundFile.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/CPageTask.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "project/ProjectHost.h"
#include "publishing/PublishOnSave.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// Turns a size into edges: rectOf(10, 20, 60, 20) gives left 10, top 20, right 70, bottom 40.
inline PageRect rectOf(int left, int top, int width, int height) { return PageRect{left, top, left + width, top + height}; }

// Every hint a page sends, in order.
class HintRecorder : public View
{
public:
    void OnUpdate(View*, int hint, void* object) override
    {
        // Both lists grow together, so entries with the same index belong to one update. The
        // pointers are not owned and may outlive their objects; compare them, but do not follow
        // them later.
        hints << hint;
        objects << object;
    }
    QList<int> hints;
    QList<void*> objects;
};

// Built-in controls registered once and listed as the project's classes;
// pages are real page documents without frames.
class PageFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(registerBuiltinControls());
        ASSERT_TRUE(installDefaultControls());
    }

    void SetUp() override
    {
        ProjectHost::install(&host);
        SetProjectObjectManagerProvider([this] { return &manager; });
        manager.LoadDefaultControls();
        // Stops the test early when the built-in classes did not reach the manager, instead of
        // letting each placed control fail.
        ASSERT_GT(manager.m_classes.GetCount(), 10);
        SetPublishOnSaveHook([](const QString&, int) { return 1; });
        // A fresh UUID gives each test its own folder, so repeated or parallel runs do not meet
        // each other's files.
        m_folder = QDir(TestEnv::scratchDir()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        QDir().mkpath(m_folder);
    }

    void TearDown() override
    {
        // The project closes first because closing goes through the current host. The provider
        // captures this fixture and must not stay installed after it.
        closeProject();
        SetPublishOnSaveHook({});
        SetProjectObjectManagerProvider(nullptr);
        ProjectHost::install(nullptr);
    }

    QString file(const QString& name) const { return QDir(m_folder).filePath(name); }

    // A new project with "Page1" and the background page "Back".
    void newProject()
    {
        // An assignment builds the new project before it destroys the one held, so call
        // closeProject first if one is open.
        project = std::make_unique<CDocProject>();
        ASSERT_TRUE(project->OnNewDocument());
        page1 = project->pagesFolder()->AddNewPage(QStringLiteral("Page1"));
        back = project->backgroundsFolder()->AddNewPage(QStringLiteral("Back"));
        back->m_bBackground = 1;
    }

    CDocPage* open(CProjItemPage* item, bool hidden = false)
    {
        // EXPECT is used because ASSERT works only in functions returning void.
        EXPECT_TRUE(project->OpenPage(item->GetId(), hidden));
        return item->GetDocument();
    }

    // What the creation tool does: a new object with a control of the class,
    // added to the page and recorded as a creation.
    CDrawObj* place(CDocPage* page, const char* clsid, const PageRect& rect, const QString& name = QString())
    {
        auto* obj = new CDrawRect(project->TakeNextId(), &rect);
        // The page is set before the control item is made from page and object, and the control
        // exists before the object joins the page.
        obj->SetPage(page);
        auto item = std::make_unique<KesControlItem>(page, obj);
        QRect r(rect.left, rect.top, rect.width(), rect.height());
        EXPECT_TRUE(item->CreateControl(Guid::fromString(QString::fromLatin1(clsid)), r)) << clsid;
        obj->SetControlItem(std::move(item));
        obj->m_strName = name;
        page->AddObject(obj);
        // The task holds the object's id, not its pointer, and is recorded once the object is on
        // the page.
        page->taskList().AddTask(new CPageTaskCreateObj(obj->GetId()), true);
        return obj;
    }

    // Closes the open pages (as the project's closing does) and the project.
    void closeProject()
    {
        if (!project)
            return;
        CDocProject::s_bProjectClosing = true;
        // The loop ends only because each close takes its page out of openPages. It asks for the
        // last page again each time, since the list shrinks meanwhile.
        while (!project->openPages().isEmpty())
            ProjectHost::current().closePageDocument(project->openPages().last());
        // The flag is static, so it is cleared here to keep it from reaching the next test.
        CDocProject::s_bProjectClosing = false;
        project.reset();
    }

    // Saves every open page and the project, then closes it.
    void saveAndClose(const QString& path)
    {
        // Pages go first, so that the project's save includes their latest state. If that save
        // fails, the assertion returns early and TearDown does the closing.
        for (CDocPage* page : project->openPages())
            page->SaveModified();
        ASSERT_TRUE(project->OnSaveDocument(path));
        closeProject();
    }

    void reopen(const QString& path)
    {
        project = std::make_unique<CDocProject>();
        ASSERT_TRUE(project->OnOpenDocument(path));
        project->SetPathName(path, false);
        // The old item pointers died with the previous project, so both are looked up again by
        // name. The casts are unchecked: these names must belong to page items.
        page1 = static_cast<CProjItemPage*>(CProjItem::FindByName(QStringLiteral("Page1")));
        back = static_cast<CProjItemPage*>(CProjItem::FindByName(QStringLiteral("Back")));
    }

    static QString textProperty(CDrawObj* obj, const QString& name)
    {
        CPropInfo info;
        // The marker tells a missing property from one whose value is empty.
        return obj->GetPropertyInfoByName(name, info) ? info.m_strValue : QStringLiteral("<none>");
    }
    static bool setTextProperty(CDrawObj* obj, const QString& name, const QString& value)
    {
        CPropInfo info;
        // The lookup fills info, which SetProperty then needs; an unknown name gives false and
        // sets nothing.
        return obj->GetPropertyInfoByName(name, info) && obj->SetProperty(info, value);
    }

    // Members are destroyed in reverse order, so the project goes before the manager and host it
    // works with. The page pointers are owned by the project and are stale once it is closed.
    RecordingMessageService messages;
    ProjectHost host;
    KesObjectManager manager;
    std::unique_ptr<CDocProject> project;
    CProjItemPage* page1 = nullptr;
    CProjItemPage* back = nullptr;

private:
    QString m_folder;
};
