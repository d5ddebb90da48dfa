/*
 * Shows a table of rows whose cells are edited by helper controls laid over them, one at a time. A
 * click, or a call to ShowHelperForItem, asks the owner to prepare a helper and name its kind; the
 * control is then placed on the cell and given the focus. Keys and focus changes come through
 * eventFilter and end in HideCurrentHelper, which hides the control and tells the owner to commit
 * or drop the value. The list does not write the value into the cell itself. m_nShownKind, m_nRow
 * and m_nColumn describe the open helper, and owner calls may change rows, so positions are
 * checked again after them.
 */
#include "platform/ui/KesListCtrl.h"

#include "platform/gdi/ColorText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

// A row that owns its data, so deleting the item frees the data too. SetItemData and GetItemData
// cast top-level items to this type unchecked; a top-level row of any other type would break them.
class RowItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    std::unique_ptr<KesListItemData> data;
};

// Rows the owner reports disabled are drawn in the disabled text colour.
class RowDelegate : public QStyledItemDelegate
{
public:
    explicit RowDelegate(KesListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option from the model first; done later, it would overwrite the
        // disabled colours set below.
        QStyledItemDelegate::initStyleOption(option, index);
        KesListCtrlOwner* owner = m_list->owner();
        if (owner && !index.parent().isValid() && owner->ListIsRowDisabled(*m_list, index.row())) {
            option->state &= ~QStyle::State_Enabled;
            option->palette.setCurrentColorGroup(QPalette::Disabled);
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
        }
    }

private:
    KesListCtrl* m_list;
};

} // namespace

KesListCtrl::KesListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setColumnCount(0);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    // A view does not own its delegate, so the delegate has the list as its parent and dies with
    // it.
    setItemDelegate(new RowDelegate(this));
}

KesListCtrl::~KesListCtrl()
{
    // Closing now would call an owner that may already be gone.
    m_pOwner = nullptr;
}

int KesListCtrl::InsertColumn(int column, const QString& title, int width)
{
    QStringList titles;
    for (int i = 0; i < columnCount(); ++i)
        titles << headerItem()->text(i);
    // Out-of-range positions are clamped: with two columns, -1 becomes 0 and 9 becomes 2, which
    // appends. The position really used is returned.
    column = qBound(0, column, int(titles.size()));
    titles.insert(column, title);
    setColumnCount(int(titles.size()));
    setHeaderLabels(titles);
    setColumnWidth(column, width);
    return column;
}

int KesListCtrl::InsertItem(const QString& text)
{
    auto* item = new RowItem(QStringList(text));
    int row = topLevelItemCount();
    // The row goes before the first one that sorts after it, ignoring case, so equal texts keep
    // their order of arrival: "beta" put into Alpha, Beta, Gamma lands at row 2. This relies on
    // the rows already being in order.
    if (m_bSorted)
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (QString::compare(topLevelItem(i)->text(0), text, Qt::CaseInsensitive) > 0) {
                row = i;
                break;
            }
    insertTopLevelItem(row, item);
    return row;
}

int KesListCtrl::InsertItemAt(int row, const QString& text)
{
    // The caller's position is kept even when the list is sorted; it is only clamped to between 0
    // and the row count.
    row = qBound(0, row, topLevelItemCount());
    insertTopLevelItem(row, new RowItem(QStringList(text)));
    return row;
}

bool KesListCtrl::MoveItem(int from, int to)
{
    if (from < 0 || from >= topLevelItemCount() || to < 0 || to >= topLevelItemCount())
        return false;
    // The value is committed while the helper's row number still means the same row.
    if (helperShown())
        HideCurrentHelper(true);
    QTreeWidgetItem* item = takeTopLevelItem(from);
    // The target counts rows after the removal: moving 0 to 2 in A, B, C gives B, C, A.
    insertTopLevelItem(to, item);
    return true;
}

bool KesListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= topLevelItemCount())
        return false;
    // The edit is dropped, not committed, because its row is about to go.
    if (helperShown() && m_nRow == row)
        HideCurrentHelper(false);
    delete takeTopLevelItem(row);
    return true;
}

void KesListCtrl::DeleteAllItems()
{
    if (helperShown())
        HideCurrentHelper(false);
    clear();
}

QString KesListCtrl::GetItemText(int row, int column) const
{
    QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column) : QString();
}

void KesListCtrl::SetItemText(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setText(column, text);
}

void KesListCtrl::SetItemData(int row, std::unique_ptr<KesListItemData> data)
{
    if (auto* item = static_cast<RowItem*>(topLevelItem(row)))
        item->data = std::move(data);
}

// The row keeps ownership; the pointer is good until the row is deleted or its data replaced. A
// row out of range gives null.
KesListItemData* KesListCtrl::GetItemData(int row) const
{
    auto* item = static_cast<RowItem*>(topLevelItem(row));
    return item ? item->data.get() : nullptr;
}

// Compares the first column, ignoring case, and returns the first match or -1.
int KesListCtrl::FindItem(const QString& text) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->text(0).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int KesListCtrl::GetSelectedItem() const
{
    const QList<QTreeWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : indexOfTopLevelItem(items.first());
}

void KesListCtrl::SelectItem(int row)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

QRect KesListCtrl::cellRect(int row, int column) const
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return {};
    // The rectangle is in viewport coordinates, which suits the helpers because they are children
    // of the viewport.
    return visualRect(indexFromItem(item, column));
}

// --- helpers ---

void KesListCtrl::ensureHelpers()
{
    // The helpers are built once, on first need. m_editBox stands for them all, so they must be
    // created together.
    if (m_editBox)
        return;
    QWidget* host = viewport();
    m_editBox = new QWidget(host);
    auto* row = new QHBoxLayout(m_editBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_edit = new QLineEdit(m_editBox);
    m_password = new QLineEdit(m_editBox);
    m_password->setEchoMode(QLineEdit::Password);
    m_button = new QToolButton(m_editBox);
    m_button->setText(QStringLiteral("..."));
    m_button->setAccessibleName(tr("Edit the value"));
    m_button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_edit, 1);
    row->addWidget(m_password, 1);
    row->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (!m_pOwner || !helperShown())
            return;
        // While this is set, eventFilter does not take a loss of focus as the end of the edit, so
        // the helper stays open while the owner's handler runs.
        m_bInButton = true;
        const int r = m_nRow;
        const int c = m_nColumn;
        m_pOwner->ListHelperButton(*this, r, c);
        m_bInButton = false;
    });
    m_dropList = new QComboBox(host);
    m_dropCombo = new QComboBox(host);
    m_dropCombo->setEditable(true);
    // Typed text stays in the edit field and is not added to the choices when Enter is pressed.
    m_dropCombo->setInsertPolicy(QComboBox::NoInsert);
    m_radioBox = new QWidget(host);
    // Without a filled background the cell's own text would show through.
    m_radioBox->setAutoFillBackground(true);
    auto* radios = new QHBoxLayout(m_radioBox);
    radios->setContentsMargins(2, 0, 2, 0);
    m_radio1 = new QRadioButton(m_radioBox);
    m_radio2 = new QRadioButton(m_radioBox);
    radios->addWidget(m_radio1);
    radios->addWidget(m_radio2);
    radios->addStretch();
    m_check = new QCheckBox(host);
    m_check->setAutoFillBackground(true);
    m_triCheck = new QCheckBox(host);
    m_triCheck->setTristate(true);
    m_triCheck->setAutoFillBackground(true);
    for (QWidget* w : {static_cast<QWidget*>(m_editBox), static_cast<QWidget*>(m_dropList),
                       static_cast<QWidget*>(m_dropCombo), m_radioBox, static_cast<QWidget*>(m_check),
                       static_cast<QWidget*>(m_triCheck)})
        w->hide();
    // A filter sees only the events of the object it is installed on, so the inner controls are
    // listed too, among them the editable combo's line edit.
    for (QObject* o : std::initializer_list<QObject*>{m_edit, m_password, m_dropList, m_dropCombo, m_dropCombo->lineEdit(),
                                                      m_radio1, m_radio2, m_check, m_triCheck})
        o->installEventFilter(this);
}

QLineEdit* KesListCtrl::editHelper() { ensureHelpers(); return m_edit; }
QLineEdit* KesListCtrl::passwordHelper() { ensureHelpers(); return m_password; }
QComboBox* KesListCtrl::dropListHelper() { ensureHelpers(); return m_dropList; }
QComboBox* KesListCtrl::dropComboHelper() { ensureHelpers(); return m_dropCombo; }
QRadioButton* KesListCtrl::firstRadio() { ensureHelpers(); return m_radio1; }
QRadioButton* KesListCtrl::secondRadio() { ensureHelpers(); return m_radio2; }
QCheckBox* KesListCtrl::checkHelper() { ensureHelpers(); return m_check; }
QCheckBox* KesListCtrl::triCheckHelper() { ensureHelpers(); return m_triCheck; }
QToolButton* KesListCtrl::helperButton() { ensureHelpers(); return m_button; }

bool KesListCtrl::helperHasButton(int kind) const
{
    switch (kind) {
    case FileEdit:
    case ColorEdit:
    case FontEdit:
    case DialogEdit:
    case ObjectsEdit:
    case TextEdit:
    case Password: return true;
    default: return false;
    }
}

// The kinds without a case of their own share m_editBox, which holds the edit, the password field
// and the button.
QWidget* KesListCtrl::shownHelperWindow() const
{
    switch (m_nShownKind) {
    case NoHelper: return nullptr;
    case TwoChoice: return m_radioBox;
    case DropList: return m_dropList;
    case DropCombo: return m_dropCombo;
    case Check: return m_check;
    case TriCheck: return m_triCheck;
    default: return m_editBox;
    }
}

void KesListCtrl::placeHelper()
{
    QWidget* w = shownHelperWindow();
    if (!w)
        return;
    QRect r = cellRect(m_nRow, m_nColumn);
    // With no visible cell rectangle, the helper stays where it was.
    if (r.isEmpty())
        return;
    // Edits and combos may need more height than the row: on an 18-pixel row, a size hint of 24
    // makes the helper 24 high, covering part of the row below. Radio buttons and check boxes keep
    // the row's height.
    if (m_nShownKind != TwoChoice && m_nShownKind != Check && m_nShownKind != TriCheck)
        r.setHeight(qMax(r.height(), w->sizeHint().height()));
    w->setGeometry(r);
}

// Opens the helper the owner chooses for a cell. An open helper is committed first, then the owner
// may refuse, and only a valid kind from ListPrepareHelper makes the helper appear. Without an
// owner nothing opens.
void KesListCtrl::ShowHelperForItem(int row, int column)
{
    if (!m_pOwner || row < 0 || row >= topLevelItemCount() || column < 0 || column >= columnCount())
        return;
    if (helperShown())
        HideCurrentHelper(true);
    // Keeping the value may have reloaded the rows.
    if (row >= topLevelItemCount() || !m_pOwner->ListCanOpenHelper(*this) || m_pOwner->ListIsRowDisabled(*this, row))
        return;
    ensureHelpers();
    // The position is set before the owner is called, so it is already right while the owner
    // prepares the controls.
    m_nRow = row;
    m_nColumn = column;
    const int kind = m_pOwner->ListPrepareHelper(*this, row, column, GetItemText(row, column));
    // A kind outside Edit to Password means no helper for this cell. If the owner opened one
    // itself during the call, that one stands.
    if (kind < Edit || kind > Password || helperShown())
        return;
    m_nShownKind = kind;
    m_nLastKind = kind;
    // Set again because the owner's call may have changed the position.
    m_nRow = row;
    m_nColumn = column;
    m_edit->setVisible(kind != Password);
    m_password->setVisible(kind == Password);
    m_button->setVisible(helperHasButton(kind));
    // A click on the button (which takes no focus) would otherwise hand the
    // focus to the list behind it, and the edit's losing it would close the
    // helper before the click arrives.
    m_editBox->setFocusProxy(kind == Password ? m_password : m_edit);
    QWidget* w = shownHelperWindow();
    placeHelper();
    w->show();
    w->raise();
    QWidget* focus = kind == Password ? m_password : kind == TwoChoice ? (m_radio2->isChecked() ? m_radio2 : m_radio1)
        : (kind <= Password && w == m_editBox) ? m_edit : w;
    focus->setFocus();
    // Typing then replaces the old value at once. Combos, radio buttons and check boxes fail the
    // cast and are left alone.
    if (auto* edit = qobject_cast<QLineEdit*>(focus))
        edit->selectAll();
}

// Opens an empty plain edit over a cell without asking the owner to prepare it. It closes the same
// way as the other helpers, so an owner still gets the commit or drop call.
void KesListCtrl::ShowEditOver(int row, int column)
{
    if (row < 0 || row >= topLevelItemCount() || column < 0 || column >= columnCount())
        return;
    if (helperShown())
        HideCurrentHelper(true);
    // The owner's commit may have opened another helper or removed rows; either one ends the
    // attempt.
    if (helperShown() || row >= topLevelItemCount())
        return;
    ensureHelpers();
    setCurrentItem(topLevelItem(row), column);
    m_nRow = row;
    m_nColumn = column;
    m_nShownKind = Edit;
    m_nLastKind = Edit;
    m_edit->clear();
    m_edit->setVisible(true);
    m_password->setVisible(false);
    m_button->setVisible(false);
    m_editBox->setFocusProxy(m_edit);
    placeHelper();
    m_editBox->show();
    m_editBox->raise();
    m_edit->setFocus();
}

void KesListCtrl::putHelperAway()
{
    QWidget* w = shownHelperWindow();
    m_nLastKind = m_nShownKind;
    // Cleared before hiding: the hide moves the focus, and eventFilter must by then see no open
    // helper, or it would commit on the FocusOut.
    m_nShownKind = NoHelper;
    // The keyboard comes back to the list when the helper had it.
    const bool hadFocus = w && w->isAncestorOf(QApplication::focusWidget());
    if (w)
        w->hide();
    if (hadFocus)
        setFocus();
}

// Closes the helper without a word to the owner, unlike HideCurrentHelper, so an unfinished value
// is neither committed nor dropped through it.
void KesListCtrl::DismissHelper()
{
    if (!helperShown() || m_bClosing)
        return;
    putHelperAway();
}

bool KesListCtrl::HideCurrentHelper(bool commit)
{
    if (!helperShown() || m_bClosing)
        return false;
    // Guards against a second close while the first is under way, as focus changes can call back
    // into this class.
    m_bClosing = true;
    const int row = m_nRow;
    const int column = m_nColumn;
    putHelperAway();
    m_bClosing = false;
    // The owner is called last, with the helper hidden and the guard off, so it may reload rows or
    // open another helper. The row and column passed are copies taken before closing.
    if (m_pOwner) {
        if (commit)
            m_pOwner->ListCommitHelper(*this, row, column);
        else
            m_pOwner->ListDropHelper(*this, row, column);
    }
    return true;
}

// True for a helper or a control inside one, such as a radio button in its box. Before
// ensureHelpers has run the pointers are null and nothing matches.
bool KesListCtrl::isHelperWidget(QObject* o) const
{
    auto* w = qobject_cast<QWidget*>(o);
    for (QWidget* h : {m_editBox, static_cast<QWidget*>(m_dropList), static_cast<QWidget*>(m_dropCombo), m_radioBox,
                       static_cast<QWidget*>(m_check), static_cast<QWidget*>(m_triCheck)})
        if (w && h && (w == h || h->isAncestorOf(w)))
            return true;
    return false;
}

void KesListCtrl::moveToNextCell(int step)
{
    const int row = m_nRow + step;
    const int column = m_nColumn;
    HideCurrentHelper(true);
    // Checked after the commit, which may have changed the number of rows. Tab in the last row, or
    // Shift+Tab in the first, therefore commits and opens nothing.
    if (row < 0 || row >= topLevelItemCount())
        return;
    SelectItem(row);
    ShowHelperForItem(row, column);
}

bool KesListCtrl::eventFilter(QObject* watched, QEvent* e)
{
    if (!helperShown() || !isHelperWidget(watched))
        return QTreeWidget::eventFilter(watched, e);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With the drop-down list open, Enter belongs to it and picks an entry instead of
            // closing the helper.
            if (auto* combo = qobject_cast<QComboBox*>(shownHelperWindow()); combo && combo->view()->isVisible())
                break;
            HideCurrentHelper(true);
            return true;
        case Qt::Key_Escape:
            HideCurrentHelper(false);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: {
            // Shift+Tab normally arrives as Backtab; both forms give -1.
            const int step = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier) ? 1 : -1;
            if (m_pOwner && m_pOwner->ListWalksColumns(*this)) {
                // The owner moves along the row itself once it has the value.
                m_nCloseKey = step * 9;
                // m_nCloseKey is 9 for forward or -9 for back during this call, and returns to 0
                // afterwards.
                HideCurrentHelper(true);
                m_nCloseKey = 0;
            } else {
                moveToNextCell(step);
            }
            return true;
        }
        default: break;
        }
    } else if (e->type() == QEvent::FocusOut) {
        // A dialog opened from the helper's button, or the helper's own
        // popup, takes the focus without ending the edit.
        const auto* f = static_cast<QFocusEvent*>(e);
        // Focus passing between the helper's own controls, say from one radio button to the other,
        // does not end the edit.
        QWidget* now = QApplication::focusWidget();
        if (!m_bInButton && f->reason() != Qt::PopupFocusReason && !QApplication::activePopupWidget()
            && !QApplication::activeModalWidget() && !(now && isHelperWidget(now)))
            HideCurrentHelper(true);
    }
    return QTreeWidget::eventFilter(watched, e);
}

// An open helper is committed before anything else. A right press then only runs OnRightButton,
// while a left press selects first and afterwards asks the owner whether the cell should open.
void KesListCtrl::mousePressEvent(QMouseEvent* e)
{
    if (helperShown())
        HideCurrentHelper(true);
    if (e->button() == Qt::RightButton) {
        OnRightButton(e);
        return;
    }
    QTreeWidget::mousePressEvent(e);
    if (e->button() != Qt::LeftButton || !m_pOwner)
        return;
    // Looked up after the commit and the base class's handling, so it finds the row that is there
    // now.
    QTreeWidgetItem* item = itemAt(e->position().toPoint());
    if (!item)
        return;
    const int row = indexOfTopLevelItem(item);
    const int column = columnAt(int(e->position().x()));
    // columnAt gives -1 to the right of the last column, and such a click opens nothing.
    if (column >= 0 && m_pOwner->ListSelectCell(*this, row, column))
        ShowHelperForItem(row, column);
}

void KesListCtrl::OnRightButton(QMouseEvent* e)
{
    // A right press on empty space leaves the selection as it is.
    if (QTreeWidgetItem* item = itemAt(e->position().toPoint()))
        SelectItem(indexOfTopLevelItem(item));
}

void KesListCtrl::keyPressEvent(QKeyEvent* e) { QTreeWidget::keyPressEvent(e); }

void KesListCtrl::scrollContentsBy(int dx, int dy)
{
    QTreeWidget::scrollContentsBy(dx, dy);
    // The helper follows its cell as the list scrolls; with none open this does nothing.
    placeHelper();
}

void KesListCtrl::resizeEvent(QResizeEvent* e)
{
    QTreeWidget::resizeEvent(e);
    placeHelper();
}

quint32 KesListCtrl::StringToColor(const QString& text) { return ColorFromText(text); }
QString KesListCtrl::ColorToString(quint32 colour) { return ColorToText(colour); }
