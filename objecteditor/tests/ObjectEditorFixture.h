#pragma once

#include "editor/CEditorApp.h"
#include "editor/CMDIPage.h"
#include "editor/CMDIProject.h"
#include "editor/CMainFrame.h"
#include "editor/CPageTool.h"
#include "editor/CViewObjectTree.h"
#include "editor/CViewPage.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "editor/ObjectPaletteSource.h"
#include "objecteditor/CPfrEdit.h"
#include "objecteditor/CPpgEditNotes.h"
#include "objecteditor/CPpgEditPropList.h"
#include "objecteditor/CPshEdit.h"
#include "objecteditor/ObjectEditorInstall.h"
#include "platform/MessageService.h"
#include "platform/RegistryStore.h"
#include "platform/StringTable.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/CommandRouter.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CTemplateProject.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include <functional>
#include <memory>

// The editor started as its main() starts it (Object Editor installed first),
// with a new project whose first page is open in its page window and the
// Object Editor shown.
class ObjectEditorTest : public ::testing::Test
{
protected:
    static inline const QString kProfile = QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Korvex");

    void SetUp() override
    {
        RegistryStore::instance().deleteKey(kProfile);
        RegistryStore::instance().writeInteger(kProfile + "\\Application", "Show splash screen", 0);
        // Placing an object would otherwise open its default property's value helper.
        RegistryStore::instance().writeInteger(kProfile + "\\Page", "Show Default Property", 0);
        startEditor();
        // An empty project, as File/New makes it once its dialog is answered.
        ASSERT_NE(app->projectTemplate()->OpenDocumentFile(QString()), nullptr);
        project = CDocProject::GetCurrent();
        ASSERT_NE(project, nullptr);
        CPageTool::s_nCurrentKind = CPageTool::KindSelect;
    }
    void TearDown() override
    {
        EditorModal::setRunner({});
        if (app) {
            // A project that never got a file is not kept (saving it would ask for one).
            messages.fallbackAnswer = IDNO;
            app->SaveAndCloseAll();
            app->ExitInstance();
        }
        app.reset();
        ObjectEditor::Uninstall();
    }
    void startEditor(bool place = true)
    {
        ObjectEditor::Install();
        app = std::make_unique<CEditorApp>();
        app->dialogs().startup = [](int&, int&) { return false; };
        app->dialogs().tipOfTheDay = [] {};
        ASSERT_TRUE(app->InitInstance());
        frame = app->mainFrame();
        frame->resize(1100, 800);
        frame->show();
        editor = dynamic_cast<CPfrEdit*>(frame->GetObjectEditor());
        ASSERT_NE(editor, nullptr) << "the program's start-up installs the Object Editor";
        frame->ShowObjectEditor(false);
        if (place)
            editor->resize(360, 420);
    }
    CPshEdit* sheet() const { return editor->sheet(); }
    CPpgEditPropList* props() const { return sheet()->propertiesPage(); }
    CPpgEditNotes* notes() const { return sheet()->notesPage(); }
    KesListCtrl* list() const { return reinterpret_cast<KesListCtrl*>(props()->list()); }

    CViewProjectList* projectList() const
    {
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (auto* p = dynamic_cast<CMDIProject*>(sub))
                return dynamic_cast<CViewProjectList*>(p->view());
        return nullptr;
    }
    CMDIPage* pageWindow() const
    {
        for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
            if (auto* p = dynamic_cast<CMDIPage*>(sub); p && p->isVisible())
                return p;
        return nullptr;
    }
    static void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : button;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), b, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    static void click(QWidget* w, QPoint at)
    {
        mouse(w, QEvent::MouseButtonPress, at);
        mouse(w, QEvent::MouseButtonRelease, at);
    }
    static void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods);
        QApplication::sendEvent(w, &release);
    }
    // Types a text as key presses, one character at a time ("\n" as Enter).
    static void type(QWidget* w, const QString& text)
    {
        for (QChar c : text) {
            const int k = c == QLatin1Char('\n') ? int(Qt::Key_Return) : int(c.toUpper().unicode());
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, c == QLatin1Char('\n') ? QStringLiteral("\r") : QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
    }
    // Opens the first page of the project list as a user does: select it and press Enter.
    CMDIPage* openFirstPage()
    {
        CViewProjectList* pages = projectList();
        pages->SelectIndex(0);
        key(pages, Qt::Key_Return);
        CMDIPage* window = pageWindow();
        if (window) {
            frame->mdiArea()->setActiveSubWindow(window);
            window->showMaximized();
            QCoreApplication::processEvents();
        }
        return window;
    }
    int paletteCommand(const QString& name) const
    {
        ObjectPaletteSource* classes = frame->paletteClasses();
        for (int i = 0; classes && i < classes->classCount(); ++i)
            if (classes->classAt(i).name.compare(name, Qt::CaseInsensitive) == 0)
                return ID_PALETTE_FIRST + i;
        return 0;
    }
    // Draws a control of a palette class with the creation tool (page coordinates).
    CDrawObj* draw(CViewPage* view, const QString& kind, QPoint from, QPoint to)
    {
        EXPECT_TRUE(frame->router()->execute(paletteCommand(kind)));
        CDocPage* doc = view->GetDocPage();
        const int before = int(doc->objects().size());
        QWidget* vp = view->viewport();
        mouse(vp, QEvent::MouseButtonPress, view->LogicalToClient(from));
        mouse(vp, QEvent::MouseMove, view->LogicalToClient((from + to) / 2));
        mouse(vp, QEvent::MouseMove, view->LogicalToClient(to));
        mouse(vp, QEvent::MouseButtonRelease, view->LogicalToClient(to));
        return int(doc->objects().size()) == before + 1 ? doc->objects().last() : nullptr;
    }
    // Selects an object by a click on the page, as a user does.
    void selectOnPage(CViewPage* view, CDrawObj* obj)
    {
        const QPoint centre((obj->m_rect.left + obj->m_rect.right) / 2, (obj->m_rect.top + obj->m_rect.bottom) / 2);
        // First away from every object, so a member of a multiple selection ends up alone.
        click(view->viewport(), view->LogicalToClient(QPoint(700, 500)));
        click(view->viewport(), view->LogicalToClient(centre));
    }
    int row(const QString& property) const { return list()->FindItem(property); }
    QString cell(const QString& property) const { return list()->GetItemText(row(property), 1); }
    // A click on the value cell of a property.
    void clickValue(const QString& property)
    {
        const int r = row(property);
        ASSERT_GE(r, 0) << property.toStdString();
        list()->scrollToItem(list()->topLevelItem(r));
        click(list()->viewport(), list()->cellRect(r, 1).center());
    }
    static QString value(CScriptObj* obj, const QString& property)
    {
        CPropInfo info;
        return obj && obj->GetPropertyInfoByName(property, info) ? info.m_strValue : QStringLiteral("<none>");
    }
    void undo() { ASSERT_TRUE(frame->router()->execute(ID_EDIT_UNDO)); }
    void redo() { ASSERT_TRUE(frame->router()->execute(ID_EDIT_REDO)); }
    // Answers the next modal dialogs of type T with `answer` (true: OK, through the dialog's own accept).
    template <class T>
    void answerWith(std::function<bool(T&)> answer)
    {
        EditorModal::setRunner([answer](QDialog& d) {
            auto* dialog = dynamic_cast<T*>(&d);
            if (!dialog || !answer(*dialog))
                return int(QDialog::Rejected);
            // OK as a user presses it: the dialog takes its values back.
            d.accept();
            return d.result();
        });
    }

    RecordingMessageService messages;
    std::unique_ptr<CEditorApp> app;
    CMainFrame* frame = nullptr;
    CPfrEdit* editor = nullptr;
    CDocProject* project = nullptr;
};
