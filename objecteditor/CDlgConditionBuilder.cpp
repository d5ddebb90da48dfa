/*
 * Builds a condition text from typed or picked operands, and lets an event's conditions be
 * reordered or removed. Each operand edit has a toolbar whose buttons first make that edit the
 * active one; the variable list, the object name under a drag and the property list then write
 * into the active edit. Finished clauses are appended to the condition text, which must compile
 * before OK closes the builder. The manager edits only its list widget and copies the rows to
 * m_texts when it closes.
 */
#include "objecteditor/CDlgConditionBuilder.h"

#include "editor/CDlgFileDialog.h"
#include "objecteditor/CPpgEditObjToDo.h"
#include "objecteditor/ObjectEditorIds.h"
#include "objecteditor/ToDoModel.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CExprValidator.h"
#include "project/EventStrings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

// --- the find toolbars ---

CWndConditionToolBar::CWndConditionToolBar(CDlgConditionBuilder* dialog, int findId, int variableId)
    : CWndFindToolBar(dialog), m_pDialog(dialog), m_nFindId(findId)
{
    // The find button goes first and the variable button second, because OnInitDialog reaches the
    // variable button as action 1 of the bar.
    AddButton(findId);
    QAction* variables = AddButton(variableId);
    const bool second = findId == ID_FIND_PARAM2;
    connect(variables, &QAction::triggered, dialog, [dialog, second] { dialog->OnVariableList(second); });
}

bool CWndConditionToolBar::IsFindTool(int commandId)
{
    // Besides answering, this makes the bar's own edit the active one, so the hover and drop calls
    // that follow need not say which operand they mean.
    if (commandId != m_nFindId)
        return false;
    m_pDialog->OnFindParam(commandId == ID_FIND_PARAM2);
    return true;
}

void CWndConditionToolBar::OnFindStart() { m_pDialog->OnFindDragStart(); }
void CWndConditionToolBar::OnFindHover(const QString& objectName) { m_pDialog->SetActiveParamText(objectName); }
void CWndConditionToolBar::OnFindDrop(bool leftButton, const QPoint& globalPoint) { m_pDialog->OnFindDrop(leftButton, globalPoint); }

// --- the builder ---

CDlgConditionBuilder::CDlgConditionBuilder(CPpgEditObjToDo* owner, QWidget* centre)
    : QDialog(centre), m_pOwner(owner), m_pCentre(centre), m_first(new QLineEdit(this)), m_operator(new QComboBox(this)),
      m_second(new QLineEdit(this)), m_bar1(new CWndConditionToolBar(this, ID_FIND_PARAM1, ID_VARIABLES_PARAM1)),
      m_bar2(new CWndConditionToolBar(this, ID_FIND_PARAM2, ID_VARIABLES_PARAM2)), m_and(new QPushButton(this)),
      m_or(new QPushButton(this)), m_condition(new QPlainTextEdit(this)), m_variables(new QComboBox(this)),
      m_properties(new QComboBox(this)), m_ok(new QPushButton(tr("OK"), this))
{
    setWindowTitle(QStringLiteral("Condition Builder"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("IF"), this), 0, 0);
    grid->addWidget(m_first, 0, 1);
    grid->addWidget(m_bar1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("IS"), this), 1, 0);
    grid->addWidget(m_operator, 1, 1);
    grid->addWidget(m_second, 2, 1);
    grid->addWidget(m_bar2, 2, 2);
    layout->addLayout(grid);
    auto* adds = new QHBoxLayout;
    adds->addWidget(m_and);
    adds->addWidget(m_or);
    layout->addLayout(adds);
    layout->addWidget(m_condition, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    buttons->addButton(QDialogButtonBox::Help);
    layout->addWidget(buttons);
    // Only the Or button has a fixed text; UpdateButtons words the And button according to whether
    // the condition is empty.
    m_or->setText(StringTable::text(IDS_OR_INTO_CONDITION));
    m_ok->setDefault(true);
    // Both lists stay out of the layout and are placed by hand when needed, over an edit or at the
    // drop point.
    m_variables->hide();
    m_properties->hide();
    // The blank entry at index 0 means "no operator"; UpdateButtons relies on it by testing for an
    // index above 0.
    m_operator->addItem(QString());
    for (int id = IDS_OPERATOR_FIRST; id <= IDS_OPERATOR_LAST; ++id)
        m_operator->addItem(StringTable::text(id));
    m_operator->setCurrentIndex(1);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_and, &QPushButton::clicked, this, [this] { OnAndIntoCondition(); });
    connect(m_or, &QPushButton::clicked, this, [this] { OnOrIntoCondition(); });
    connect(m_first, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(m_second, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(m_condition, &QPlainTextEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(m_operator, qOverload<int>(&QComboBox::activated), this, [this](int) { UpdateButtons(); });
    connect(m_operator, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { UpdateButtons(); });
    // The signal activated comes only from a user's choice, so filling the lists or resetting
    // their index in code does not write into an edit.
    connect(m_variables, qOverload<int>(&QComboBox::activated), this, [this](int index) { OnCloseUpVariableList(index); });
    connect(m_properties, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        OnSelChangeProperty(index);
        m_properties->hide();
    });
    UpdateButtons();
}

void CDlgConditionBuilder::OnInitDialog()
{
    CentreDialogOn(this, m_pCentre);
    m_variables->clear();
    if (CDocProject* project = CDocProject::GetCurrent())
        for (const CVariable* v : std::as_const(project->m_variables))
            m_variables->addItem(v->m_strName);
    // Without variables the list would open empty, so its button is disabled on both bars.
    for (CWndConditionToolBar* bar : {m_bar1, m_bar2}) {
        const QList<QAction*> actions = bar->actions();
        if (actions.size() > 1)
            actions.at(1)->setEnabled(m_variables->count() > 0);
    }
    m_condition->setPlainText(m_strCondition);
    QTextCursor cursor = m_condition->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_condition->setTextCursor(cursor);
    m_condition->ensureCursorVisible();
    UpdateButtons();
}

// A clause is complete when the first operand is filled and the operator and second operand are
// either both present or both absent. So "a" alone passes, "a" with an operator but no second
// operand does not, and neither does a second operand with the blank operator.
void CDlgConditionBuilder::UpdateButtons()
{
    const bool haveOperator = m_operator->currentIndex() > 0;
    const bool haveSecond = !m_second->text().isEmpty();
    const bool complete = !m_first->text().isEmpty() && haveOperator == haveSecond;
    const bool empty = m_condition->toPlainText().isEmpty();
    m_and->setEnabled(complete);
    m_and->setText(StringTable::text(empty ? IDS_PUT_INTO_CONDITION : IDS_AND_INTO_CONDITION));
    m_or->setEnabled(complete && !empty);
    m_ok->setEnabled(!empty);
}

void CDlgConditionBuilder::addClause(bool orClause)
{
    // Only the part of the list entry before its first space enters the clause; the blank entry
    // gives an empty operator.
    const QString op = m_operator->currentText().section(QLatin1Char(' '), 0, 0);
    const bool empty = m_condition->toPlainText().isEmpty();
    // The first clause gets no joiner, and each later one starts a new line. The Or case does not
    // look at emptiness itself: UpdateButtons keeps that button disabled while the condition is
    // empty. With "a == 1" present, adding b, == and 2 by And gives a second line "&& b == 2".
    const QString prefix = orClause ? QStringLiteral("\r\n|| ") : empty ? QString() : QStringLiteral("\r\n&& ");
    QTextCursor cursor = m_condition->textCursor();
    cursor.movePosition(QTextCursor::End);
    // Through the cursor, so that the edit's own undo takes the clause back.
    cursor.insertText(prefix + m_first->text() + QLatin1Char(' ') + op + QLatin1Char(' ') + m_second->text());
    m_condition->setTextCursor(cursor);
    m_condition->ensureCursorVisible();
    m_condition->setFocus();
    UpdateButtons();
}

// Lays the variable list exactly over the active edit, which works because both are children of
// the dialog and share its coordinates. The edit stays hidden until OnCloseUpVariableList brings
// it back.
void CDlgConditionBuilder::OnVariableList(bool second)
{
    m_bSecondActive = second;
    QLineEdit* edit = active();
    edit->setFocus();
    m_variables->setGeometry(edit->geometry());
    edit->hide();
    m_variables->show();
    m_variables->showPopup();
}

void CDlgConditionBuilder::OnCloseUpVariableList(int index)
{
    m_variables->hidePopup();
    m_variables->hide();
    QLineEdit* edit = active();
    edit->show();
    edit->setFocus();
    // A negative index restores the edit with its text unchanged.
    if (index >= 0)
        edit->setText(m_variables->itemText(index));
    edit->selectAll();
    m_variables->setCurrentIndex(0);
}

void CDlgConditionBuilder::OnFindParam(bool second)
{
    m_bSecondActive = second;
    active()->setFocus();
    active()->selectAll();
}

void CDlgConditionBuilder::SetActiveParamText(const QString& text) { active()->setText(text); }

// Ends a drag. The flag is cleared before the early return, since reject() ignores requests to
// close while it is set. The object name is read from the active edit, where the hover calls have
// put it.
void CDlgConditionBuilder::OnFindDrop(bool leftButton, const QPoint& globalPoint)
{
    m_bDragging = false;
    if (!leftButton || !FillPropertyList(active()->text()))
        return;
    const QPoint at = mapFromGlobal(globalPoint);
    const int itemHeight = m_properties->sizeHint().height();
    // Raised by the list's own height, so that its lower edge lies at the pointer.
    m_properties->move(at.x(), at.y() - itemHeight);
    m_properties->show();
    m_properties->setFocus();
    m_properties->showPopup();
}

// Looks the name up through the owning page; with no owner or no such object it returns false and
// leaves the list as it was.
bool CDlgConditionBuilder::FillPropertyList(const QString& objectName)
{
    CDrawObj* target = m_pOwner ? m_pOwner->FindTargetObject(objectName) : nullptr;
    if (!target)
        return false;
    m_properties->clear();
    QStringList names = ToDoTargetProperties(*target);
    names.sort(Qt::CaseInsensitive);
    m_properties->addItems(names);
    return m_properties->count() > 0;
}

void CDlgConditionBuilder::OnSelChangeProperty(int index)
{
    if (index < 0)
        return;
    // Keeping only the part before the first dot lets a second choice replace the first:
    // "Pic.Left" with "Top" chosen becomes "Pic.Top", and a bare "Pic" becomes "Pic.Top" too.
    const QString object = active()->text().section(QLatin1Char('.'), 0, 0);
    active()->setText(object + QLatin1Char('.') + m_properties->itemText(index));
}

// Runs two checks that can keep the dialog open, a comparison with the other conditions and a
// trial compilation; m_strCondition changes only after both have passed.
void CDlgConditionBuilder::accept()
{
    const QString text = m_condition->toPlainText();
    for (int i = 0; i < m_existing.size(); ++i) {
        // The condition being edited may match itself, so its index is skipped; with the default
        // of -1 no entry is skipped.
        if (i != m_nEditedIndex && m_existing.at(i).compare(text, Qt::CaseInsensitive) == 0) {
            Messages::box(IDS_CONDITION_EXISTS);
            m_condition->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Checked here rather than at publishing time, where the user could not tell which condition failed.
    QString joined = text;
    // The compiler gets the clauses as one line. The CR LF pairs are replaced first, as replacing
    // LF alone would leave the CR behind.
    joined.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    CExprValidator validator;
    validator.compiler().Compile(joined);
    if (validator.compiler().GetStatus() != '0') {
        Messages::boxText(validator.compiler().GetErrorText(), MB_OK | MB_ICONSTOP);
        m_condition->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Lines come back as the caller wrote them, ending in CR LF.
    m_strCondition = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QDialog::accept();
}

// Escape and Cancel both arrive here, and are ignored during a find drag so that the dialog
// outlives it.
void CDlgConditionBuilder::reject()
{
    if (!m_bDragging)
        QDialog::reject();
}

// --- the manager ---

CDlgConditionManager::CDlgConditionManager(QWidget* centre)
    : QDialog(centre), m_pCentre(centre), m_list(new QListWidget(this)), m_up(new QPushButton(QStringLiteral("Move &Up"), this)),
      m_down(new QPushButton(QStringLiteral("Move &Down"), this)), m_remove(new QPushButton(QStringLiteral("&Remove"), this))
{
    setWindowTitle(QStringLiteral("Condition Manager"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* listLabel = new QLabel(QStringLiteral("Condition &List:"), this);
    listLabel->setBuddy(m_list);
    left->addWidget(listLabel);
    left->addWidget(m_list);
    layout->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, Qt::Vertical, this);
    right->addWidget(buttons);
    right->addWidget(m_up);
    right->addWidget(m_down);
    right->addWidget(m_remove);
    right->addStretch();
    layout->addLayout(right);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_up, &QPushButton::clicked, this, [this] { OnMoveUp(); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMoveDown(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int) { UpdateButtons(); });
}

void CDlgConditionManager::OnInitDialog()
{
    CentreDialogOn(this, m_pCentre);
    m_list->clear();
    m_list->addItems(m_texts);
    UpdateButtons();
}

// A row of -1 means no selection and disables all three buttons. With three rows, row 0 cannot go
// up, and row 2 cannot go down because 2 + 1 equals the count.
void CDlgConditionManager::UpdateButtons()
{
    const int s = m_list->currentRow();
    const int n = m_list->count();
    m_up->setEnabled(s > 0);
    m_down->setEnabled(s != -1 && s + 1 != n);
    // The test for -1 must come first, since item(-1) is null.
    m_remove->setEnabled(s != -1 && m_list->item(s)->text() != EventStrings::DoAlways());
}

// Moves the selected row by one step and does nothing at either end or without a selection.
void CDlgConditionManager::moveSelected(int step)
{
    const int s = m_list->currentRow();
    const int to = s + step;
    if (s < 0 || to < 0 || to >= m_list->count())
        return;
    QListWidgetItem* item = m_list->takeItem(s);
    // After the removal, "to" is already the final row: moving A down in A, B, C leaves B, C, and
    // inserting at 1 gives B, A, C.
    m_list->insertItem(to, item);
    // Taking the item out shifted the selection, so it is set again to let repeated clicks move
    // the same condition.
    m_list->setCurrentRow(to);
    UpdateButtons();
}

// Repeats the button's own conditions, so a direct call cannot remove "Do Always" either, and asks
// before deleting.
void CDlgConditionManager::OnRemove()
{
    const int s = m_list->currentRow();
    if (s < 0 || m_list->item(s)->text() == EventStrings::DoAlways())
        return;
    if (Messages::box(IDS_CONFIRM_DELETE_CONDITION, MB_YESNO | MB_ICONQUESTION, m_list->item(s)->text()) != IDYES)
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete m_list->takeItem(s);
    UpdateButtons();
}

// Both accept() and reject() end in done(), so overriding it alone copies the rows back for either
// result.
void CDlgConditionManager::done(int result)
{
    m_texts.clear();
    for (int i = 0; i < m_list->count(); ++i)
        m_texts << m_list->item(i)->text();
    QDialog::done(result);
}
