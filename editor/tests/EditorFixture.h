#pragma once

#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/CWndCustomToolBar.h"
#include "editor/EditorModal.h"
#include "editor/ObjectPaletteSource.h"
#include "objecteditor/ObjectEditorInstall.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/ui/CommandRouter.h"
#include "platform/ui/Document.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiSubWindow>

// A running editor with its real main window, started without splash and
// with the start-up dialog cancelled; the default controls are three classes.
class EditorTest : public ::testing::Test
{
protected:
    static inline const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");

    void SetUp() override
    {
        RegistryStore::instance().deleteKey(kProfile);
        RegistryStore::instance().deleteKey(CWndCustomToolBar::RegistryKey());
        setOption("Application", "Show splash screen", 0);
    }
    void TearDown() override
    {
        EditorModal::setRunner({});
        m_app.reset();
        CMainFrame::SetDefaultControlsFactory({});
        ObjectEditor::Uninstall();
    }
    void setOption(const QString& section, const QString& key, int value)
    {
        RegistryStore::instance().writeInteger(kProfile + "\\" + section, key, quint32(value));
    }
    CEditorApp& start()
    {
        // As the program's main() does before its start-up.
        ObjectEditor::Install();
        m_app = std::make_unique<CEditorApp>();
        // After the application, which installs the container's controls.
        CMainFrame::SetDefaultControlsFactory([] {
            auto list = std::make_unique<PaletteClassList>();
            list->classes = {{"{C1}", "Button", "A push button", {}},
                             {"{C2}", "Label", "A line of text", {}},
                             {"{C3}", "Picture", "An image from a file", {}}};
            return list;
        });
        m_app->dialogs().startup = [](int&, int&) { return false; };
        m_app->dialogs().tipOfTheDay = [] {};
        EXPECT_TRUE(m_app->InitInstance());
        return *m_app;
    }
    // Starts the editor and lets its first showing run (bar layout, Object Editor).
    CMainFrame& startShown()
    {
        start();
        frame().OnFirstPaint();
        QCoreApplication::processEvents();
        return frame();
    }
    // Closes the window as a user would, which keeps its layout, and ends the program.
    void quit()
    {
        frame().close();
        m_app->ExitInstance();
        m_app.reset();
    }
    CMainFrame& frame() { return *m_app->mainFrame(); }
    CommandRouter& router() { return *frame().router(); }

    RecordingMessageService messages;
    std::unique_ptr<CEditorApp> m_app;
};

// A child frame that handles commands, as page windows and the project's frame do.
class TestChildFrame : public QMdiSubWindow, public CommandTarget
{
public:
    explicit TestChildFrame(int menu = 0, QWidget* content = nullptr)
    {
        if (menu)
            setProperty(CMainFrame::kMenuProperty, menu);
        setWidget(content ? content : new QWidget);
        resize(300, 200);
    }
};
