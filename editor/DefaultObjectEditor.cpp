/*
 * Builds a tabbed tool window and enables its tabs from two facts: whether there is a current
 * object and whether a project is open. Changes to the object flag go through updateTabs, which
 * applies IsPageEnabled to the tabs in turn. Nothing here watches the project, so the Variables
 * tab follows its opening or closing at the next UpdateTab.
 */
#include "editor/DefaultObjectEditor.h"

#include "editor/EditorIds.h"
#include "platform/StringTable.h"
#include "project/CDocProject.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

DefaultObjectEditor::DefaultObjectEditor(QWidget* owner)
    : QWidget(owner, Qt::Tool), m_tabs(new QTabWidget(this)), m_noSelection(new QLabel(this))
{
    setWindowTitle(StringTable::text(IDS_OBJECT_EDITOR));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->addWidget(m_tabs);
    // The titles must stand in the order of the Page enum, because tab indexes and Page values are
    // cast to one another.
    for (const char* title : {"Properties", "To Do List", "Variables", "Notes"}) {
        auto* page = new QWidget;
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->addStretch();
        m_tabs->addTab(page, QString::fromLatin1(title));
    }
    m_noSelection->setAlignment(Qt::AlignCenter);
    m_tabs->widget(0)->layout()->addWidget(m_noSelection);
    // Together with the stretch added in the loop, this centres the label vertically.
    static_cast<QVBoxLayout*>(m_tabs->widget(0)->layout())->addStretch();
    // Comes after the tabs and label are built, since it sets the text and updates the tabs.
    ShowNoSelection(IDS_NO_ITEMS_SELECTED);
    resize(320, 360);
}

void DefaultObjectEditor::ActivatePage(Page page)
{
    if (m_tabs->currentIndex() != page)
        m_tabs->setCurrentIndex(page);
}

ObjectEditorWindow::Page DefaultObjectEditor::activePage() const { return Page(m_tabs->currentIndex()); }

bool DefaultObjectEditor::IsPageEnabled(Page page) const
{
    switch (page) {
    case Properties:
    case Notes: return m_hasObject;
    // The To Do List needs a page window, which this editor never sees.
    case ToDoList: return false;
    case Variables: return CDocProject::GetCurrent() != nullptr;
    }
    return false;
}

bool DefaultObjectEditor::UpdateTab(Page page)
{
    const bool on = IsPageEnabled(page);
    // The first tab stays reachable: it carries the no-selection text.
    m_tabs->setTabEnabled(page, on || page == Properties);
    // Returns the rule's answer, not the tab's state: without an object, Properties gives false
    // although its tab stays enabled.
    return on;
}

void DefaultObjectEditor::ShowNoSelection(int stringId)
{
    // Must precede updateTabs, which reads this flag through IsPageEnabled.
    m_hasObject = false;
    m_noSelection->setText(StringTable::text(stringId));
    updateTabs();
}

void DefaultObjectEditor::setHasCurrentObject(bool on)
{
    m_hasObject = on;
    updateTabs();
}

void DefaultObjectEditor::updateTabs()
{
    for (int i = 0; i < m_tabs->count(); ++i)
        UpdateTab(Page(i));
}
