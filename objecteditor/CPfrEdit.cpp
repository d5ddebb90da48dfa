/*
 * Keeps the floating window's geometry in the profile and passes the editor's requests on to the
 * sheet inside it, which owns the pages and the current object. The constructor builds the sheet,
 * sets a default size and then lets a stored place override it; the destructor writes the place
 * and column widths back. Between those two, closing only commits and hides, so the same window
 * and sheet serve the whole session. Edits are committed on closing, and on losing activation when
 * the notes page is showing.
 */
#include "objecteditor/CPfrEdit.h"

#include "objecteditor/CPpgEditObjToDo.h"

#include "editor/CEditorApp.h"
#include "objecteditor/CPpgEdit.h"
#include "objecteditor/CPpgEditPropList.h"
#include "objecteditor/CPshEdit.h"
#include "objecteditor/ObjectEditorIds.h"
#include "platform/StringTable.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("Application");
const char* const kKeys[] = {"PropInsp X", "PropInsp Y", "PropInsp W", "PropInsp H"};
constexpr int kUnset = -999;
}

CPfrEdit::CPfrEdit(QWidget* owner) : QWidget(owner, Qt::Tool), m_pSheet(new CPshEdit(this))
{
    setWindowTitle(StringTable::text(IDS_OBJECT_EDITOR_CAPTION));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pSheet);
    setFocusProxy(m_pSheet);
    setMinimumSize(10, 10);
    resize(320, 360);
    restorePlace();
}

CPfrEdit::~CPfrEdit()
{
    // Both calls need the sheet or the live window, so they run here, before the base class
    // destructor deletes the child widgets.
    savePlace();
    m_pSheet->SaveColumnWidths();
}

QRect CPfrEdit::ClampToScreens(const QRect& stored, const QSize& minimum)
{
    // Growing comes before the screen test because an empty rectangle intersects nothing. With a
    // minimum of 120 by 100, a stored 5000, 5000, 0, 0 becomes 120 by 100 and, if no screen
    // reaches there, moves to 20, 20 on a primary screen whose free area starts at 0, 0.
    QRect r(stored.topLeft(), stored.size().expandedTo(minimum));
    const QList<QScreen*> screens = QGuiApplication::screens();
    // One shared pixel is enough to keep the stored place, so a window partly off the edge stays
    // where it was put.
    for (QScreen* s : screens)
        if (s->availableGeometry().intersects(r))
            return r;
    if (screens.isEmpty())
        return r;
    // Off every screen: the same size at the primary screen's corner.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    r.moveTopLeft(area.topLeft() + QPoint(20, 20));
    return r;
}

void CPfrEdit::restorePlace()
{
    CEditorApp* app = CEditorApp::instance();
    if (!app)
        return;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = app->profile().GetProfileInt(kSection, QString::fromLatin1(kKeys[i]), kUnset);
        // One missing entry drops the whole stored place, since a partial rectangle is of no use;
        // the size set in the constructor then stands.
        if (v[i] == kUnset)
            return;
    }
    // A width of 0 or a place on a screen no longer there would hide the window for good.
    const QRect r = ClampToScreens(QRect(v[0], v[1], v[2], v[3]), m_pSheet->minimumSizeHint().expandedTo(QSize(120, 100)));
    move(r.topLeft());
    resize(r.size());
}

void CPfrEdit::savePlace()
{
    CEditorApp* app = CEditorApp::instance();
    if (!app)
        return;
    // The frame's place and the window's size, which is what move() and resize() take back.
    const int v[4] = {pos().x(), pos().y(), width(), height()};
    for (int i = 0; i < 4; ++i)
        app->profile().WriteProfileInt(kSection, QString::fromLatin1(kKeys[i]), v[i]);
}

void CPfrEdit::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Notes typed are kept with the object as soon as the window is left.
    // (A value cell is not closed here: a value dialog it opened takes the activation.)
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && m_pSheet->activePage() == m_pSheet->page(Notes))
        m_pSheet->CommitEdits();
}

void CPfrEdit::closeEvent(QCloseEvent* e)
{
    // The commit comes before hiding, while the active page is still shown. Ignoring the event
    // keeps Qt from going on with the close, so pointers to this window stay valid.
    m_pSheet->CommitEdits();
    hide();
    e->ignore();
}

void CPfrEdit::ActivatePage(Page page)
{
    if (CPpgEdit* p = m_pSheet->page(page))
        m_pSheet->ActivatePage(p);
}

// The cast relies on the sheet numbering its pages in the order of the Page values.
ObjectEditorWindow::Page CPfrEdit::activePage() const { return Page(m_pSheet->activeIndex()); }

bool CPfrEdit::IsPageEnabled(Page page) const
{
    switch (page) {
    case Properties: return const_cast<CPshEdit*>(m_pSheet)->UpdatePropertiesTab();
    case ToDoList: return const_cast<CPshEdit*>(m_pSheet)->UpdateToDoTab();
    case Variables: return const_cast<CPshEdit*>(m_pSheet)->EnableVariablesTab();
    case Notes: return const_cast<CPshEdit*>(m_pSheet)->UpdateNotesTab();
    }
    return false;
}

bool CPfrEdit::UpdateTab(Page page) { return IsPageEnabled(page); }
void CPfrEdit::ShowNoSelection(int stringId) { m_pSheet->ShowNoSelection(stringId); }
void CPfrEdit::SetCurrentObject(CScriptObj* object) { m_pSheet->SetCurrentObject(object); }
CScriptObj* CPfrEdit::currentObject() const { return m_pSheet->currentObject(); }
void CPfrEdit::RefreshActivePage() { m_pSheet->RefreshActivePage(); }
void CPfrEdit::CommitEdits() { m_pSheet->CommitEdits(); }

bool CPfrEdit::SelectProperty(const QString& name, bool orFirst)
{
    return m_pSheet->propertiesPage()->SelectProperty(name, orFirst);
}

void CPfrEdit::EditSelectedValue() { m_pSheet->propertiesPage()->EditSelectedValue(); }

// Goes from the outer choice to the inner one: event, condition, branch, row. Empty names and
// negative numbers leave that level as it is. Nothing is selected when the sheet did not switch to
// the page.
void CPfrEdit::PositionToDoPage(const ToDoPosition& position)
{
    m_pSheet->ShowToDoPage();
    CPpgEditObjToDo* page = m_pSheet->toDoPage();
    if (!page || m_pSheet->activePage() != page)
        return;
    if (!position.event.isEmpty())
        page->SelectEvent(position.event);
    if (!position.condition.isEmpty())
        page->SelectCondition(position.condition);
    // Branch 0 passes true and any higher number passes false.
    if (position.branch >= 0)
        page->SelectBranch(position.branch == 0);
    if (position.row >= 0) {
        // The old selection is cleared first so that the row asked for is not merely added to it.
        page->list()->clearSelection();
        page->SelectItemRow(position.row);
    }
}
