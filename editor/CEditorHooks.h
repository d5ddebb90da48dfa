#pragma once

#include "editor/LinkedAnimationObject.h"
#include "project/PageCommandHooks.h"

#include <memory>

class CDocPage;
class CDrawObj;
class CEditorApp;
class CMainFrame;

// An animation object on an open page as the animator link sees it.
class CPageAnimationObject : public LinkedAnimationObject
{
public:
    CPageAnimationObject(CDocPage& page, CDrawObj& obj) : m_page(page), m_obj(obj) {}
    QString Name() const override;
    QString FileName() const override;
    void SetFileName(const QString& fileName) override;
    void ShowPropertyRow(const QString& property) override;
    QRect Rect() const override;
    void SetRect(const QRect& rect) override;

private:
    CDocPage& m_page;
    CDrawObj& m_obj;
};

// The open project's animation objects, searched page by page.
class CPageAnimationObjects : public LinkedAnimationObjects
{
public:
    QString ProjectPath() const override;
    LinkedAnimationObject* FindAnimationObject(const QString& name) override;

private:
    std::unique_ptr<CPageAnimationObject> m_found;
};

// What the project model and the page objects leave to the editor, installed
// by the editor's start-up: the page-command hooks (Object Editor state,
// Family Name dialog, compile helper, double clicks), the expression
// compiler's active page, the storage's animation-class test, the to-do
// items' content-file copier and the animator link's object search.
class CEditorHooks : public PageCommandHooks
{
public:
    explicit CEditorHooks(CEditorApp& app);
    ~CEditorHooks() override;

    // The hooks that need the main frame; run once it exists.
    void InstallFrame(CMainFrame& frame);

    bool isObjectEditorActive() const override;
    void showNoSelection() override;
    bool askFamilyName(const QStringList& families, QString& name) override;
    void startCompileHelper(const QString& file, const QString& objectName) override;
    bool launchAnimator() const override;
    void editAnimation(CDrawObj& obj) override;
    void showDefaultProperty(CDrawObj& obj, const QString& property, bool openValueEditor) override;

    // The page document of the active page window, or null.
    static CDocPage* ActivePage();
    static bool IsAnimationClass(const QString& classId);
    // Copies a file a to-do action names into the open project's folders; `newName` gets the copy's name there.
    static bool CopyToDoContentFile(const QString& fileName, const QString& classId, const QString& sourceProjectPath,
                                    QString* newName);

private:
    CEditorApp& m_app;
    CPageAnimationObjects m_animationObjects;
};
