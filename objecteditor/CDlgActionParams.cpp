/*
 * Runs modal dialogs that each edit one value text. The text enters in m_strValue, DoModal() has
 * OnInitDialog() spread it over the controls, and accept() writes the result back, so cancelling
 * leaves the caller's text as it was. The effect and parameter dialogs compose a preview label on
 * each change and store exactly that label; m_bInitialised keeps signals raised while filling from
 * composing a half-filled value. The text helper and object selector also take names from find
 * toolbars, which call back into their dialog during a drag.
 */
#include "objecteditor/CDlgActionParams.h"

#include "editor/CDlgFileDialog.h"
#include "editor/EditorModal.h"
#include "objecteditor/ActionParams.h"
#include "objecteditor/ObjectEditorIds.h"
#include "objecteditor/ToDoModel.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/CVariable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// "[None]" must stay at index 0: OnSelChange() tests for that index, and FindPrefix() returns 0
// when nothing matches.
const QStringList kTypes{QStringLiteral("[None]"), QStringLiteral("SlideIn"), QStringLiteral("SlideOut")};
// FindPrefix() takes the first entry that begins with the text, so "Top" has to stand before
// "TopLeft" and "TopRight", and "Bottom" before its two corners.
const QStringList kDirections{QStringLiteral("Left"),     QStringLiteral("Top"),        QStringLiteral("Right"),
                              QStringLiteral("Bottom"),   QStringLiteral("TopLeft"),    QStringLiteral("TopRight"),
                              QStringLiteral("BottomLeft"), QStringLiteral("BottomRight"), QStringLiteral("Random")};
// The first entry doubles as the fallback, so a missing or unknown speed shows as "VerySlow".
const QStringList kSpeeds{QStringLiteral("VerySlow"), QStringLiteral("Slow"), QStringLiteral("Medium"),
                          QStringLiteral("Fast"), QStringLiteral("VeryFast")};

// Since accept() and reject() are virtual in QDialog, these connections reach the overrides of the
// dialog passed in. The box belongs to that dialog as its child.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
}

// --- base ---

CDlgValueBase::CDlgValueBase(QWidget* parent) : QDialog(parent) {}

// Fills the controls before the dialog runs and returns the result of the modal run. The flag is
// set here for the dialogs whose OnInitDialog() leaves it alone.
int CDlgValueBase::DoModal()
{
    OnInitDialog();
    m_bInitialised = true;
    return EditorModal::run(*this);
}

void CDlgValueBase::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    CentreDialogOn(this, m_pCenterWnd);
}

// --- How To Display ---

CDlgHowToDisplay::CDlgHowToDisplay(QWidget* parent)
    : CDlgValueBase(parent), m_type(new QComboBox(this)), m_direction(new QComboBox(this)), m_speed(new QComboBox(this)),
      m_property(new QLabel(this))
{
    m_speed->setEditable(true);
    // A typed speed is used as text but does not become an entry, so the indexes of the box keep
    // matching kSpeeds.
    m_speed->setInsertPolicy(QComboBox::NoInsert);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("&Type:"), this), 0, 0);
    grid->addWidget(m_type, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("&Direction:"), this), 1, 0);
    grid->addWidget(m_direction, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("&Speed:"), this), 2, 0);
    grid->addWidget(m_speed, 2, 1);
    grid->addWidget(m_property, 3, 0, 1, 2);
    grid->addWidget(okCancel(this), 4, 0, 1, 2);
    m_type->addItems(kTypes);
    m_direction->addItems(kDirections);
    m_speed->addItems(kSpeeds);
    const auto changed = [this] { OnSelChange(); };
    connect(m_type, qOverload<int>(&QComboBox::currentIndexChanged), this, changed);
    connect(m_direction, qOverload<int>(&QComboBox::currentIndexChanged), this, changed);
    connect(m_speed, qOverload<int>(&QComboBox::currentIndexChanged), this, changed);
    // Typing a speed changes the edit text without choosing an entry, so the index signal alone
    // would miss it.
    connect(m_speed, &QComboBox::editTextChanged, this, [this] { OnSpeedEdited(); });
}

void CDlgHowToDisplay::OnInitDialog()
{
    // Lowered because the calls below change indexes one at a time, and each change would
    // otherwise compose a value from old and new parts.
    m_bInitialised = false;
    setWindowTitle(m_strCaption);
    // Hiding slides in, showing slides out: neither offers the other's effect.
    if (m_nMemberId == ScriptIds::HowToHide)
        m_type->removeItem(m_type->findText(QStringLiteral("SlideIn")));
    else if (m_nMemberId == ScriptIds::HowToShow)
        m_type->removeItem(m_type->findText(QStringLiteral("SlideOut")));
    const ActionParams::HowToDisplay d = ActionParams::ParseHowToDisplay(m_strValue);
    // The index has to count the entries left in the box, not those of kTypes: after "SlideIn" is
    // removed, "SlideOut" sits at 1 here but at 2 in kTypes.
    QStringList types;
    for (int i = 0; i < m_type->count(); ++i)
        types << m_type->itemText(i);
    // A part that names no entry of the box (a SlideOut kept for HowToShow) falls back to the first.
    m_type->setCurrentIndex(ActionParams::FindPrefix(types, d.type));
    m_direction->setCurrentIndex(ActionParams::FindPrefix(kDirections, d.direction));
    m_speed->setCurrentIndex(ActionParams::FindPrefix(kSpeeds, d.speed));
    m_bInitialised = true;
    // Composes the first preview by hand, since signals during filling were ignored and setting an
    // unchanged index raises none.
    OnSelChange();
}

void CDlgHowToDisplay::OnSelChange()
{
    if (!m_bInitialised)
        return;
    // No effect is stored as an empty text, not as "[None]". An empty text reads back as an empty
    // type and selects index 0 again, so the round trip holds.
    const bool none = m_type->currentIndex() == 0;
    m_direction->setEnabled(!none);
    m_speed->setEnabled(!none);
    if (none) {
        m_property->clear();
        return;
    }
    const QString speed = m_speed->currentIndex() >= 0 ? m_speed->itemText(m_speed->currentIndex()) : m_speed->currentText();
    m_property->setText(m_type->currentText() + QLatin1Char(',') + m_direction->currentText() + QLatin1Char(',') + speed);
}

// Composes from the edit text instead of the chosen entry: with "SlideIn" and "Left" selected,
// typing 7 gives "SlideIn,Left,7". With "[None]" selected the value stays empty.
void CDlgHowToDisplay::OnSpeedEdited()
{
    if (!m_bInitialised || m_type->currentIndex() == 0)
        return;
    m_property->setText(m_type->currentText() + QLatin1Char(',') + m_direction->currentText() + QLatin1Char(',')
                        + m_speed->currentText());
}

QString CDlgHowToDisplay::shownValue() const { return m_property->text(); }

void CDlgHowToDisplay::accept()
{
    // The label is the value, so what is stored is what the user last saw; with "[None]" that is
    // an empty text.
    m_strValue = m_property->text();
    QDialog::accept();
}

// --- parameter dialogs ---

CDlgParamsBase::CDlgParamsBase(QWidget* parent, const QString& caption, const QString& tip)
    : CDlgValueBase(parent), m_value(new QLabel(this)), m_grid(new QGridLayout)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_grid);
    layout->addWidget(m_value);
    auto* tipLabel = new QLabel(tip, this);
    tipLabel->setWordWrap(true);
    layout->addWidget(tipLabel);
    layout->addWidget(okCancel(this));
}

// Adds one row of controls and wires it up. The index serves both as grid row and as position in
// m_fields, so the order of calls fixes the order of the parts in the value text. The minimum and
// maximum bound plain stepping by the arrows, while typed text is taken as it stands.
void CDlgParamsBase::addField(const QString& label, int minimum, int maximum, bool notBelowZero)
{
    const int index = int(m_fields.size());
    ParamField f;
    f.edit = new QLineEdit(this);
    f.up = new QToolButton(this);
    f.up->setArrowType(Qt::UpArrow);
    f.down = new QToolButton(this);
    f.down->setArrowType(Qt::DownArrow);
    f.relative = new QCheckBox(QStringLiteral("Relative"), this);
    f.minimum = minimum;
    f.maximum = maximum;
    f.notBelowZero = notBelowZero;
    m_grid->addWidget(new QLabel(label, this), index, 0);
    m_grid->addWidget(f.edit, index, 1);
    m_grid->addWidget(f.up, index, 2);
    m_grid->addWidget(f.down, index, 3);
    m_grid->addWidget(f.relative, index, 4);
    connect(f.edit, &QLineEdit::textChanged, this, [this] { compose(); });
    connect(f.up, &QToolButton::clicked, this, [this, index] { Step(index, 1); });
    connect(f.down, &QToolButton::clicked, this, [this, index] { Step(index, -1); });
    // Uses clicked, not toggled: compose() sets the box from the text, and with toggled that would
    // run OnRelative() and rewrite the text while the user types.
    connect(f.relative, &QCheckBox::clicked, this, [this, index] { OnRelative(index); });
    m_fields << f;
}

// Puts the parts into the edits with composing held back, then composes once. Fields without a
// part keep their text, and parts without a field are ignored.
void CDlgParamsBase::fillFields(const QStringList& parts)
{
    m_bInitialised = false;
    for (int i = 0; i < m_fields.size() && i < parts.size(); ++i)
        m_fields[i].edit->setText(parts[i]);
    m_bInitialised = true;
    compose();
}

void CDlgParamsBase::compose()
{
    if (!m_bInitialised)
        return;
    // The text decides and the box follows: typing 5 between double quotes ticks Relative, and
    // deleting either quote clears it.
    for (const ParamField& f : std::as_const(m_fields))
        f.relative->setChecked(ActionParams::IsQuoted(f.edit->text()));
    m_value->setText(composeValue());
}

void CDlgParamsBase::OnRelative(int index)
{
    const ParamField& f = m_fields[index];
    // The box has already flipped when the click arrives, so its new state says whether to add or
    // remove quotes: ticking turns 5 into "5", clearing turns it back.
    f.edit->setText(ActionParams::SetRelative(f.edit->text(), f.relative->isChecked()));
    compose();
}

// Needs no compose() of its own, because the changed text raises textChanged. The range applies to
// plain numbers only: at maximum 1000, a plain 1000 stepped up stays, while a quoted "1000"
// becomes "1001". A quoted width of "0" stepped down stays "0" through notBelowZero.
void CDlgParamsBase::Step(int index, int delta)
{
    const ParamField& f = m_fields[index];
    if (f.relative->isChecked())
        f.edit->setText(ActionParams::StepRelative(f.edit->text(), delta, f.notBelowZero));
    else
        f.edit->setText(ActionParams::StepPlain(f.edit->text(), delta, f.minimum, f.maximum));
}

QString CDlgParamsBase::shownValue() const { return m_value->text(); }

void CDlgParamsBase::accept()
{
    m_strValue = m_value->text();
    QDialog::accept();
}

CDlgMoveAndSizeParams::CDlgMoveAndSizeParams(QWidget* parent)
    : CDlgParamsBase(parent, QStringLiteral("MoveAndSize() Parameters"),
                     QStringLiteral("Tip: Select \"Relative\" to move and size the object based on it's current position."))
{
    // Added in the order of the value text, X, Y, Width, Height; composeValue() joins the fields
    // in this order. Positions may be negative, but the arrows keep both sizes at 0 or more in
    // either mode.
    addField(QStringLiteral("&X:"), -1000, 1000, false);
    addField(QStringLiteral("&Y:"), -1000, 1000, false);
    addField(QStringLiteral("&Width:"), 0, 1000, true);
    addField(QStringLiteral("&Height:"), 0, 1000, true);
}

// Missing parts show as 0, so "10,20" opens as "10,20,0,0", and OK stores that longer form.
void CDlgMoveAndSizeParams::OnInitDialog() { fillFields(ActionParams::ParseParts(m_strValue, 4)); }

QString CDlgMoveAndSizeParams::composeValue() const
{
    QStringList parts;
    for (const ParamField& f : m_fields)
        parts << f.edit->text();
    return parts.join(QLatin1Char(','));
}

CDlgSlideToParams::CDlgSlideToParams(QWidget* parent)
    : CDlgParamsBase(parent, QStringLiteral("SlideTo() Parameters"),
                     QStringLiteral("Tip: Select \"Relative\" to move and size the object based on it's current location.")),
      m_speed(new QComboBox(this))
{
    addField(QStringLiteral("&X:"), -1000, 1000, false);
    addField(QStringLiteral("&Y:"), -1000, 1000, false);
    // Row 2 is the first one free after the two fields, which took rows 0 and 1.
    m_grid->addWidget(new QLabel(QStringLiteral("&Speed:"), this), 2, 0);
    m_grid->addWidget(m_speed, 2, 1);
    m_speed->addItems(kSpeeds);
    connect(m_speed, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { compose(); });
}

void CDlgSlideToParams::OnInitDialog()
{
    QStringList parts = ActionParams::ParseParts(m_strValue, 3);
    // Fewer than two commas means no speed was given; the "0" that ParseParts() filled in is a
    // default for numbers. Thus "10,20" selects the first speed and shows "10,20,VerySlow".
    if (m_strValue.count(QLatin1Char(',')) < 2)
        parts[2].clear();
    // Lowered before the speed is set, as that change would compose from edits not yet filled.
    // fillFields() raises it again and composes with the new speed.
    m_bInitialised = false;
    m_speed->setCurrentIndex(ActionParams::FindPrefix(kSpeeds, KesString(parts[2]).Unquote()));
    fillFields(parts.mid(0, 2));
}

QString CDlgSlideToParams::composeValue() const
{
    return m_fields[0].edit->text() + QLatin1Char(',') + m_fields[1].edit->text() + QLatin1Char(',') + m_speed->currentText();
}

// --- find toolbars ---

CWndTextHelperToolBar::CWndTextHelperToolBar(CDlgTextHelper* dialog) : CWndFindToolBar(dialog), m_pDialog(dialog)
{
    AddButton(ID_FIND_OBJECT);
    AddButton(ID_LIST_VARIABLES);
}

// Only this button starts a drag; the variable list button is an ordinary action that the dialog
// connects itself.
bool CWndTextHelperToolBar::IsFindTool(int commandId) { return commandId == ID_FIND_OBJECT; }
void CWndTextHelperToolBar::OnFindStart() { m_pDialog->m_bDragging = true; }
// The name outlives the drag, because InsertProperty() needs it once the user has picked a
// property.
void CWndTextHelperToolBar::OnFindHover(const QString& objectName) { m_pDialog->m_strHovered = objectName; }

void CWndTextHelperToolBar::OnFindDrop(bool leftButton, const QPoint& globalPoint)
{
    // Cleared before the early return, otherwise a drag ended without a match would leave reject()
    // blocked and the dialog could not be cancelled.
    m_pDialog->m_bDragging = false;
    if (!leftButton || !m_pDialog->FillPropertyList(m_pDialog->m_strHovered))
        return;
    QComboBox* box = m_pDialog->propertyBox();
    const QPoint at = m_pDialog->mapFromGlobal(globalPoint);
    // The box is a child of the dialog outside its layout, so it is placed in dialog coordinates.
    // Subtracting its height puts its lower edge at the drop point: a drop at y 100 with a box 24
    // high places it at 76.
    box->move(at.x(), at.y() - box->height());
    box->show();
    box->setFocus();
    box->showPopup();
}

CWndSelectObjectToolBar::CWndSelectObjectToolBar(CDlgObjectSelector* dialog) : CWndFindToolBar(dialog), m_pDialog(dialog)
{
    AddButton(ID_SELECT_OBJECT);
}

bool CWndSelectObjectToolBar::IsFindTool(int commandId) { return commandId == ID_SELECT_OBJECT; }
// Each hovered name replaces the text in the edit, whose change signal also refreshes the buttons.
void CWndSelectObjectToolBar::OnFindHover(const QString& objectName) { m_pDialog->nameEdit()->setText(objectName); }

void CWndSelectObjectToolBar::OnFindDrop(bool leftButton, const QPoint&)
{
    // Ending the drag with another button adds nothing and leaves the last hovered name in the
    // edit.
    if (leftButton && !m_pDialog->nameEdit()->text().isEmpty())
        m_pDialog->OnAdd();
}

bool CWndSelectObjectToolBar::AcceptObject(CDrawObj* obj) { return m_pDialog->AcceptObject(obj); }

// --- Text Helper ---

CDlgTextHelper::CDlgTextHelper(QWidget* parent)
    : CDlgValueBase(parent), m_text(new QPlainTextEdit(this)), m_count(new QLabel(this)), m_variables(new QComboBox(this)),
      m_properties(new QComboBox(this)), m_toolBar(new CWndTextHelperToolBar(this))
{
    setWindowTitle(QStringLiteral("Text Helper"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_text);
    layout->addWidget(m_count);
    layout->addWidget(okCancel(this));
    // Both boxes stay out of the layout and hidden until they are needed, and hide again once an
    // entry is picked.
    m_variables->hide();
    m_properties->hide();
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] { m_count->setText(QString::number(m_text->toPlainText().size())); });
    // The actions are made by the toolbar, so the one for variables is found by the command number
    // stored in its property.
    for (QAction* a : m_toolBar->actions())
        if (a->property(CWndFindToolBar::kCommandProperty).toInt() == ID_LIST_VARIABLES)
            connect(a, &QAction::triggered, this, [this] {
                m_variables->show();
                m_variables->showPopup();
            });
    // The activated signal comes from a choice by the user, not from code. Filling the box or
    // resetting its index therefore inserts nothing, and picking the entry that is already current
    // still works.
    connect(m_variables, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        m_variables->hide();
        if (index >= 0)
            InsertVariable(m_variables->itemText(index));
    });
    connect(m_properties, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        m_properties->hide();
        if (index >= 0)
            InsertProperty(m_strHovered, m_properties->itemText(index));
    });
}

void CDlgTextHelper::OnInitDialog()
{
    m_text->setPlainText(m_strValue);
    m_count->setText(QString::number(m_strValue.size()));
    m_variables->clear();
    if (CDocProject* project = CDocProject::GetCurrent())
        for (const CVariable* v : std::as_const(project->m_variables))
            m_variables->addItem(v->m_strName);
    // Without an open project, or with one that has no variables, the list is empty and its button
    // is disabled.
    for (QAction* a : m_toolBar->actions())
        if (a->property(CWndFindToolBar::kCommandProperty).toInt() == ID_LIST_VARIABLES)
            a->setEnabled(m_variables->count() > 0);
}

void CDlgTextHelper::replaceSelection(const QString& reference)
{
    // A copy of the edit's cursor. Inserting through it replaces a selection if there is one, and
    // setting it back leaves the caret behind the closing ">>".
    QTextCursor cursor = m_text->textCursor();
    // Inserted through the cursor, so the edit's own undo takes it back.
    cursor.insertText(QStringLiteral("<<") + reference + QStringLiteral(">>"));
    m_text->setTextCursor(cursor);
}

void CDlgTextHelper::InsertVariable(const QString& name)
{
    replaceSelection(name);
    m_variables->setCurrentIndex(0);
}

// Fills the property box for the named object and tells whether there is anything to show. It
// returns false without a page, for an unknown name, or for an object with no properties to offer;
// the drop handler then shows no list.
bool CDlgTextHelper::FillPropertyList(const QString& objectName)
{
    if (!m_pPageDoc)
        return false;
    // Objects of the background win over objects of the page with the same name. When there is a
    // background, the page's own page object is passed over in the second search.
    CDrawObj* found = nullptr;
    CDocPage* background = m_pPageDoc->GetBackgroundDoc();
    if (background)
        found = background->objects().FindObjectByName(objectName);
    if (!found)
        for (CDrawObj* obj : std::as_const(m_pPageDoc->objects()))
            if ((!background || obj != m_pPageDoc->pageObject()) && obj->GetName().compare(objectName, Qt::CaseInsensitive) == 0) {
                found = obj;
                break;
            }
    if (!found)
        return false;
    m_properties->clear();
    QStringList names = ToDoTargetProperties(*found);
    names.sort(Qt::CaseInsensitive);
    m_properties->addItems(names);
    return m_properties->count() > 0;
}

// Object "Go" with property "X" goes into the text as "<<Go.X>>".
void CDlgTextHelper::InsertProperty(const QString& objectName, const QString& property)
{
    replaceSelection(objectName + QLatin1Char('.') + property);
}

void CDlgTextHelper::accept()
{
    m_strValue = m_text->toPlainText();
    QDialog::accept();
}

// Escape and Cancel both arrive here. While a find drag is running they are ignored, so the dialog
// is not closed under the toolbar that still reports to it.
void CDlgTextHelper::reject()
{
    if (!m_bDragging)
        QDialog::reject();
}

// --- Object Selector ---

CDlgObjectSelector::CDlgObjectSelector(QWidget* parent)
    : CDlgValueBase(parent), m_edit(new QLineEdit(this)), m_list(new QListWidget(this)),
      m_target(new QCheckBox(QStringLiteral("Set DragDropTarget property"), this)),
      m_toolBar(new CWndSelectObjectToolBar(this))
{
    setWindowTitle(QStringLiteral("Object Selector"));
    // Sorting also decides the stored order, since names() reads the rows from top to bottom:
    // "b;a" is saved as "a;b".
    m_list->setSortingEnabled(true);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    // Buttons with the action role do not close the dialog, so Add and Remove need click handlers
    // of their own.
    m_add = buttons->addButton(QStringLiteral("&Add"), QDialogButtonBox::ActionRole);
    m_remove = buttons->addButton(QStringLiteral("&Remove"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Help)->setText(QStringLiteral("&Help"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_edit);
    layout->addWidget(m_list);
    layout->addWidget(m_target);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
}

QStringList CDlgObjectSelector::names() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

void CDlgObjectSelector::OnInitDialog()
{
    m_list->clear();
    m_list->addItems(ActionParams::ParseNames(m_strValue));
    m_target->setChecked(m_bSetTarget);
    // A disabled box keeps its tick, so where the option is not allowed accept() hands back the
    // m_bSetTarget it was given.
    m_target->setEnabled(m_bOptionAllowed);
    UpdateButtons();
}

// Has to run after each change to the edit, the rows or the selection. Add refuses a name already
// listed in whatever case. OK accepts a typed name without any rows, because accept() adds it, but
// is disabled when both the edit and the list are empty.
void CDlgObjectSelector::UpdateButtons()
{
    const QString text = m_edit->text();
    m_add->setEnabled(!text.isEmpty() && !names().contains(text, Qt::CaseInsensitive));
    m_ok->setEnabled(!text.isEmpty() || m_list->count() > 0);
    m_remove->setEnabled(m_list->count() > 0 && !m_list->selectedItems().isEmpty());
}

void CDlgObjectSelector::OnAdd()
{
    QStringList list = names();
    // New names are appended behind the existing ones, so everything from this index on is new.
    // With A and B listed, "b;C;D" leaves before at 2 and adds just C and D to the widget.
    const int before = int(list.size());
    ActionParams::AddNames(list, m_edit->text());
    m_list->addItems(list.mid(before));
    m_edit->clear();
    UpdateButtons();
}

void CDlgObjectSelector::OnRemove()
{
    // selectedItems() returns a separate list, so the loop survives the deletions. Deleting an
    // item also takes its row out of the widget.
    for (QListWidgetItem* item : m_list->selectedItems())
        delete item;
    UpdateButtons();
}

// Decides which objects the find tool may pick: not the object being edited, and only those that
// have the drag-and-drop target property. The info filled in by the lookup is not used further.
bool CDlgObjectSelector::AcceptObject(CDrawObj* obj) const
{
    if (!obj || obj == m_pEdited)
        return false;
    CPropInfo info;
    return obj->GetPropertyInfoByName(StringTable::text(IDS_DRAG_DROP_TARGET), info);
}

void CDlgObjectSelector::accept()
{
    // A name typed and not added is kept too: it is what the user asked for.
    QStringList list = names();
    // Goes through the same merge as OnAdd(), so a typed name that is already listed is not stored
    // twice: A listed and B typed gives "A;B", while "a" typed gives just "A".
    ActionParams::AddNames(list, m_edit->text());
    m_strValue = ActionParams::JoinNames(list);
    m_bSetTarget = m_target->isChecked();
    QDialog::accept();
}

// --- Enter Password ---

CDlgPasswordVerify::CDlgPasswordVerify(QWidget* parent)
    : CDlgValueBase(parent), m_first(new QLineEdit(this)), m_second(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Enter Password"));
    m_first->setEchoMode(QLineEdit::Password);
    m_second->setEchoMode(QLineEdit::Password);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("&Password:"), this), 0, 0);
    grid->addWidget(m_first, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("&Verify Password:"), this), 1, 0);
    grid->addWidget(m_second, 1, 1);
    QDialogButtonBox* buttons = okCancel(this);
    // Kept so that updateOk() can switch it; it must be set before the first updateOk() call
    // below.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    grid->addWidget(buttons, 2, 0, 1, 2);
    connect(m_first, &QLineEdit::textChanged, this, [this] { updateOk(); });
    connect(m_second, &QLineEdit::textChanged, this, [this] { updateOk(); });
    updateOk();
}

void CDlgPasswordVerify::OnInitDialog() { updateOk(); }

// OK needs text in both fields, but does not compare them; differing entries are reported only
// when the user confirms.
void CDlgPasswordVerify::updateOk() { m_ok->setEnabled(!m_first->text().isEmpty() && !m_second->text().isEmpty()); }

void CDlgPasswordVerify::accept()
{
    // The comparison is exact, so "Abc" and "abc" differ. On a mismatch the dialog stays open with
    // both entries in place and m_strValue unchanged.
    if (!ActionParams::PasswordsMatch(m_first->text(), m_second->text())) {
        Messages::box(IDS_PASSWORD_MISMATCH);
        return;
    }
    m_strValue = m_first->text();
    QDialog::accept();
}
