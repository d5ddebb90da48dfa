/*
 * Ties the project model and the page objects to the editor's live windows. Constructing
 * CEditorHooks registers it and several callbacks through static setters, and destroying it
 * empties those slots again, so model code calls in here without knowing the editor. No main frame
 * pointer is kept: code that needs the frame asks frame() on each call and copes with null.
 * Animation objects reach the animator link through short-lived wrappers that hold references to a
 * page and its object, and edits made through a wrapper go back to that page.
 */
#include "editor/CEditorHooks.h"

#include "editor/CAnimatorLink.h"
#include "editor/CDlgFamilyName.h"
#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "editor/EditorIds.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/ui/Document.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CExprCompiler.h"
#include "project/CPageTask.h"
#include "project/CProjectStorage.h"
#include "project/CToDoItem.h"
#include "publishing/ControlKindTable.h"

namespace {
const QString kFileNameProperty = QStringLiteral("Filename");

CMainFrame* frame()
{
    CEditorApp* app = CEditorApp::instance();
    return app ? app->mainFrame() : nullptr;
}
}

// --- the animator link's view of page objects ---

QString CPageAnimationObject::Name() const { return m_obj.GetName(); }

// Yields an empty string when the object has no such property, so callers can't tell that from a
// property left blank.
QString CPageAnimationObject::FileName() const
{
    CPropInfo info;
    return m_obj.GetPropertyInfoByName(kFileNameProperty, info) ? info.m_strValue : QString();
}

void CPageAnimationObject::SetFileName(const QString& fileName)
{
    // Recorded like any property edit, so Undo takes it back.
    m_page.taskList().AddTask(new CPageTaskSetProperty(nullptr, m_obj.GetId(), kFileNameProperty, fileName, FileName()), true);
}

void CPageAnimationObject::ShowPropertyRow(const QString& property)
{
    if (CMainFrame* f = frame(); f && f->GetObjectEditor()) {
        f->GetObjectEditor()->ActivatePage(ObjectEditorWindow::Properties);
        f->GetObjectEditor()->SelectProperty(property, false);
    }
}

QRect CPageAnimationObject::Rect() const
{
    const PageRect& r = m_obj.m_rect;
    return QRect(r.left, r.top, r.width(), r.height());
}

// The right and bottom edges are computed from the size because QRect::right() is one less than
// left plus width. With left 10 and width 50, r.right becomes 60, where rect.right() would give 59
// and the object would shrink by one on each round trip through Rect(). Unlike SetFileName(), this
// adds no task to the page's list; it marks the page modified and redraws its views itself.
void CPageAnimationObject::SetRect(const QRect& rect)
{
    PageRect r;
    r.left = rect.left();
    r.top = rect.top();
    r.right = rect.left() + rect.width();
    r.bottom = rect.top() + rect.height();
    m_page.SetObjectRect(&m_obj, r);
    m_page.SetModifiedFlag(true);
    m_page.UpdateAllViews(nullptr, UpdateHint::General, nullptr);
}

QString CPageAnimationObjects::ProjectPath() const
{
    CDocProject* project = CDocProject::GetCurrent();
    return project ? project->GetPathName() : QString();
}

// Searches open pages only and returns the first match, ignoring case, so "logo" finds "Logo". The
// result belongs to m_found and lasts until the next search, which discards it even when that
// search finds nothing; callers must not delete it or keep it across calls.
LinkedAnimationObject* CPageAnimationObjects::FindAnimationObject(const QString& name)
{
    m_found.reset();
    CDocProject* project = CDocProject::GetCurrent();
    if (!project)
        return nullptr;
    for (CDocPage* page : project->openPages())
        for (CDrawObj* obj : page->objects())
            if (obj->IsAnimationObject() && obj->GetName().compare(name, Qt::CaseInsensitive) == 0) {
                m_found = std::make_unique<CPageAnimationObject>(*page, *obj);
                return m_found.get();
            }
    return nullptr;
}

// --- the hooks ---

CEditorHooks::CEditorHooks(CEditorApp& app) : m_app(app)
{
    PageCommandHooks::install(this);
    CExprCompiler::SetActivePageProvider([] { return ActivePage(); });
    CProjectStorage::setAnimationClassTest([](const QString& classId) { return IsAnimationClass(classId); });
    CToDoItem::SetContentFileCopier(&CEditorHooks::CopyToDoContentFile);
}

// The callbacks are cleared so that the model can't call into an editor that is shutting down. The
// page-command hooks are reset only if this object is still the installed one; a replacement
// installed since then stays in place.
CEditorHooks::~CEditorHooks()
{
    CToDoItem::SetContentFileCopier({});
    CProjectStorage::setAnimationClassTest({});
    CExprCompiler::SetActivePageProvider(nullptr);
    if (&PageCommandHooks::current() == this)
        PageCommandHooks::install(nullptr);
}

// The frame gets a callback that captures this object and returns the address of a member, so the
// hooks must outlive the frame's use of it.
void CEditorHooks::InstallFrame(CMainFrame& f)
{
    f.SetAnimationObjects([this]() -> LinkedAnimationObjects* { return &m_animationObjects; });
}

// The cast gives null when the active window shows some other document, such as the project
// itself, so a non-null result is a page.
CDocPage* CEditorHooks::ActivePage()
{
    CMainFrame* f = frame();
    View* view = f ? f->activeView() : nullptr;
    return view ? dynamic_cast<CDocPage*>(view->GetDocument()) : nullptr;
}

bool CEditorHooks::IsAnimationClass(const QString& classId)
{
    return classId.compare(ControlKindTable::animatorClsid(), Qt::CaseInsensitive) == 0;
}

bool CEditorHooks::CopyToDoContentFile(const QString& fileName, const QString& classId, const QString& sourceProjectPath,
                                       QString* newName)
{
    CDocProject* project = CDocProject::GetCurrent();
    if (!project)
        return false;
    CProjectStorage& storage = project->storage();
    // A temporary control of the given class stands in as the owner of the file during the copy.
    // It is deleted whether or not the copy succeeds.
    CDrawRect* temp = storage.CreateTempControlObject(classId);
    QString placed;
    // Action values keep their quotes; the file is the text inside them.
    const bool ok = storage.CopyContentFile(KesString(fileName).Unquote(), temp, &placed, sourceProjectPath);
    if (temp)
        temp->Delete();
    // The caller's string is written only on success; after a failure it keeps its earlier value.
    if (ok && newName)
        *newName = placed;
    return ok;
}

bool CEditorHooks::isObjectEditorActive() const
{
    CMainFrame* f = frame();
    QWidget* window = f && f->GetObjectEditor() ? f->GetObjectEditor()->window() : nullptr;
    return window && window->isVisible() && window->isActiveWindow();
}

void CEditorHooks::showNoSelection()
{
    if (CMainFrame* f = frame(); f && f->GetObjectEditor())
        f->GetObjectEditor()->ShowNoSelection(IDS_NO_ITEMS_SELECTED);
}

// The name goes both ways: it fills the dialog at first and takes the answer on OK. Cancel returns
// false and leaves it untouched.
bool CEditorHooks::askFamilyName(const QStringList& families, QString& name)
{
    CDlgFamilyName dlg(m_app.mainWindow());
    dlg.m_families = families;
    dlg.m_strName = name;
    if (dlg.DoModal() != IDOK)
        return false;
    name = dlg.m_strName;
    return true;
}

void CEditorHooks::startCompileHelper(const QString& file, const QString& objectName)
{
    // An empty object name is passed as a null pointer rather than as a pointer to an empty
    // string.
    m_app.StartCompileHelper(file, objectName.isEmpty() ? nullptr : &objectName);
}

bool CEditorHooks::launchAnimator() const
{
    bool on = m_app.options().m_bLaunchAnimator != 0;
    CMainFrame* f = frame();
    // Holding Ctrl reverses the option for this one call: with the option on, Ctrl gives false,
    // and with it off, Ctrl gives true. The stored option does not change.
    if (f && f->ctrlKeyDown && f->ctrlKeyDown())
        on = !on;
    return on;
}

void CEditorHooks::editAnimation(CDrawObj& obj)
{
    CMainFrame* f = frame();
    CDocPage* page = obj.GetPage();
    if (!f || !f->animatorLink() || !page || !CDocProject::GetCurrent())
        return;
    // The wrapper lives on the stack and is gone once EditAnimation() returns.
    CPageAnimationObject linked(*page, obj);
    f->animatorLink()->EditAnimation(linked);
}

void CEditorHooks::showDefaultProperty(CDrawObj& obj, const QString& property, bool openValueEditor)
{
    Q_UNUSED(obj)
    CMainFrame* f = frame();
    if (!f || !m_app.options().m_bShowDefaultProperty || !f->GetObjectEditor())
        return;
    ObjectEditorWindow* editor = f->GetObjectEditor();
    editor->ActivatePage(ObjectEditorWindow::Properties);
    // The Properties page is activated before the row is selected. An empty or unknown property
    // still brings up the Object Editor, but the value editor then stays closed, since there is no
    // row to edit.
    const bool found = !property.isEmpty() && editor->SelectProperty(property, false);
    f->ShowObjectEditor(true);
    if (found && openValueEditor && m_app.options().m_bQuickHelpers)
        editor->EditSelectedValue();
}
