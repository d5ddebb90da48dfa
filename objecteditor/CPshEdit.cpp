/*
 * Keeps four editor pages in a tab widget and routes one current object to whichever page is
 * active. A change of object runs in a fixed order: the active page saves, the reference is
 * swapped, the tab states are recomputed, the page loads and the caption follows. A tab change
 * instead goes through onTabChanged, which deactivates the old page before activating the new one.
 * The enabled state is the sheet's own, held per tab index in m_enabled and enforced by an event
 * filter on the tab bar.
 */
#include "objecteditor/CPshEdit.h"

#include "editor/CEditorApp.h"
#include "editor/CMDIPage.h"
#include "editor/CMainFrame.h"
#include "objecteditor/CPpgEditNotes.h"
#include "objecteditor/CPpgEditObjToDo.h"
#include "objecteditor/CPpgEditPropList.h"
#include "objecteditor/CPpgEditVariableList.h"
#include "objecteditor/ObjectEditorIds.h"
#include "platform/StringTable.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"

#include <QMdiArea>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

CPshEdit::CPshEdit(QWidget* parent) : QWidget(parent), m_tabs(new QTabWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(m_tabs);
    m_pProperties = new CPpgEditPropList(this);
    m_pToDo = new CPpgEditObjToDo(this);
    m_pVariables = new CPpgEditVariableList(this);
    m_pNotes = new CPpgEditNotes(this);
    // The order here fixes the tab indexes 0 to 3, which also index m_enabled and
    // m_bTabStateKnown. The casts give the initializer list one common element type.
    for (CPpgEdit* p : {static_cast<CPpgEdit*>(m_pProperties), static_cast<CPpgEdit*>(m_pToDo),
                        static_cast<CPpgEdit*>(m_pVariables), static_cast<CPpgEdit*>(m_pNotes)})
        m_tabs->addTab(p, p->title());
    m_strNoSelection = StringTable::text(IDS_NONE_SELECTED);
    m_tabs->tabBar()->installEventFilter(this);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { onTabChanged(index); });
    UpdateTabs();
    // The first tab became current while the pages were added, before the
    // signal was connected: it is activated here, so that it is the main
    // frame's command page and shows or hides its list by its tab's rule.
    onTabChanged(m_tabs->currentIndex());
}

// The tab widget is a child, deleted only in the QWidget base destructor. Without the disconnect,
// an index change during that teardown could call onTabChanged on a sheet whose own members are
// already gone.
CPshEdit::~CPshEdit() { disconnect(m_tabs, nullptr, this, nullptr); }

// An index outside the tabs, such as -1, gives a null widget and so a null page, which is why
// callers test the result.
CPpgEdit* CPshEdit::page(int index) const { return dynamic_cast<CPpgEdit*>(m_tabs->widget(index)); }
CPpgEdit* CPshEdit::activePage() const { return page(m_tabs->currentIndex()); }
int CPshEdit::activeIndex() const { return m_tabs->currentIndex(); }

void CPshEdit::onTabChanged(int index)
{
    if (m_bSwitching)
        return;
    // m_nActive still holds the previous index here. When the constructor calls this with index 0,
    // both are 0, so no page is deactivated before the first activation.
    if (CPpgEdit* old = page(m_nActive); old && m_nActive != index)
        old->OnKillActive();
    m_nActive = index;
    if (CPpgEdit* now = page(index))
        now->OnSetActive();
}

void CPshEdit::SetCurrentObject(CScriptObj* object)
{
    // Only a repeated non-null object is skipped. Null always goes through, because get() is also
    // null once the old object has been destroyed, and the page must then still be reloaded.
    if (m_current.get() == object && object)
        return;
    if (CPpgEdit* p = activePage())
        p->SaveToObject();
    m_current = ObjectRef(object);
    UpdateTabs();
    if (CPpgEdit* p = activePage())
        p->LoadFromObject();
    UpdateCaption(nullptr);
}

void CPshEdit::ShowNoSelection(int stringId)
{
    if (CPpgEdit* p = activePage())
        p->SaveToObject();
    // Emptied after the save but before UpdateTabs, whose rules for Properties, To Do and Notes
    // depend on currentObject().
    m_current = ObjectRef();
    m_strNoSelection = StringTable::text(stringId);
    UpdateTabs();
    if (CPpgEdit* p = activePage())
        p->LoadFromObject();
    UpdateCaption(nullptr);
}

// Reloads without saving first, unlike the two functions that change the object; a caller that
// wants pending edits kept calls CommitEdits before this.
void CPshEdit::RefreshActivePage()
{
    UpdateTabs();
    UpdateCaption(nullptr);
    if (CPpgEdit* p = activePage())
        p->LoadFromObject();
}

bool CPshEdit::CommitEdits()
{
    CPpgEdit* p = activePage();
    // With no active page there is nothing to write, which counts as success.
    return p ? p->SaveToObject() : true;
}

void CPshEdit::ActivatePage(CPpgEdit* p)
{
    const int index = m_tabs->indexOf(p);
    // Switching emits currentChanged, so onTabChanged does the deactivating and activating. A page
    // that is already current is left alone.
    if (index >= 0 && index != m_tabs->currentIndex())
        m_tabs->setCurrentIndex(index);
}

void CPshEdit::ShowPropertiesPage() { ActivatePage(m_pProperties); }
void CPshEdit::ShowToDoPage() { ActivatePage(m_pToDo); }
void CPshEdit::ShowVariablesPage() { ActivatePage(m_pVariables); }
void CPshEdit::ShowNotesPage() { ActivatePage(m_pNotes); }

bool CPshEdit::enableTab(CPpgEdit* p, bool on)
{
    // The tab bar would move away from a current tab that is disabled; the
    // sheet keeps the page and only shows the tab disabled and refuses clicks on it.
    const int index = m_tabs->indexOf(p);
    if (index < 0)
        return on;
    // The rules run at every idle update of the commands: repaint only on a change.
    if (m_bTabStateKnown[index] && m_enabled[index] == on)
        return on;
    m_bTabStateKnown[index] = true;
    m_enabled[index] = on;
    m_tabs->tabBar()->setTabTextColor(index, m_tabs->palette().color(on ? QPalette::Active : QPalette::Disabled,
                                                                      QPalette::WindowText));
    return on;
}

bool CPshEdit::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_tabs->tabBar() && e->type() == QEvent::MouseButtonPress) {
        const int index = m_tabs->tabBar()->tabAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        // Returning true swallows the press before the tab bar sees it, so the current tab stays.
        // A press beside the tabs gives index -1 and passes through.
        if (index >= 0 && index < 4 && !m_enabled[index])
            return true;
    }
    return QWidget::eventFilter(watched, e);
}

void CPshEdit::UpdateTabs()
{
    UpdatePropertiesTab();
    UpdateToDoTab();
    EnableVariablesTab();
    UpdateNotesTab();
}

bool CPshEdit::UpdatePropertiesTab() { return enableTab(m_pProperties, currentObject() != nullptr); }

bool CPshEdit::UpdateToDoTab()
{
    bool pageWindow = false;
    // Without an application or main frame, pageWindow stays false and the tab is disabled.
    if (CEditorApp* app = CEditorApp::instance())
        if (CMainFrame* frame = app->mainFrame())
            pageWindow = dynamic_cast<CMDIPage*>(frame->mdiArea()->currentSubWindow()) != nullptr;
    return enableTab(m_pToDo, currentObject() != nullptr && pageWindow);
}

bool CPshEdit::EnableVariablesTab() { return enableTab(m_pVariables, CDocProject::GetCurrent() != nullptr); }
bool CPshEdit::UpdateNotesTab() { return enableTab(m_pNotes, currentObject() != nullptr); }

bool CPshEdit::IsPageEnabled(const CPpgEdit* p) const
{
    const int index = m_tabs->indexOf(const_cast<CPpgEdit*>(p));
    return index >= 0 && index < 4 && m_enabled[index];
}

void CPshEdit::UpdateCaption(CPpgEdit* p)
{
    QString caption;
    // Callers in the sheet pass null and so get the object's name; only a page passing itself can
    // bring up the variables caption.
    if (p && p == static_cast<CPpgEdit*>(m_pVariables))
        caption = StringTable::text(IDS_GLOBAL_VARIABLES);
    else if (auto* obj = dynamic_cast<CScriptObjStd*>(currentObject()))
        caption = obj->GetName();
    // Reached with no object, with one that is not a CScriptObjStd, or with an empty name.
    if (caption.isEmpty())
        caption = StringTable::text(IDS_OBJECT_EDITOR_CAPTION);
    window()->setWindowTitle(caption);
}

void CPshEdit::SaveColumnWidths() { m_pProperties->SaveColumnWidths(); }
