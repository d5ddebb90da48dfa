/*
 * Lets the user add, remove and reorder the buttons of a tool bar, with each change taking effect
 * on the bar at once. The bar holds the only layout: an edit copies it, changes the copy, hands it
 * back through apply(), and both lists are then rebuilt from the bar. Rows of the right-hand list
 * therefore equal layout positions, which is what the button handlers pass on. The bar is told
 * once when adjusting begins and once when it ends, so it has to outlive the dialog.
 */
#include "platform/ui/ToolBarCustomizeDialog.h"

#include "platform/ui/CustomizableToolBar.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kIdRole = Qt::UserRole;
}

ToolBarCustomizeDialog::ToolBarCustomizeDialog(CustomizableToolBar* bar, QWidget* parent)
    : QDialog(parent), m_bar(bar), m_available(new QListWidget(this)), m_current(new QListWidget(this))
{
    setWindowTitle(tr("Customize Toolbar"));
    auto* grid = new QGridLayout(this);
    auto* availableLabel = new QLabel(tr("A&vailable buttons:"), this);
    availableLabel->setBuddy(m_available);
    auto* currentLabel = new QLabel(tr("T&oolbar buttons:"), this);
    currentLabel->setBuddy(m_current);
    grid->addWidget(availableLabel, 0, 0);
    grid->addWidget(currentLabel, 0, 2);
    grid->addWidget(m_available, 1, 0);
    grid->addWidget(m_current, 1, 2);
    auto* middle = new QVBoxLayout;
    auto* add = new QPushButton(tr("&Add ->"), this);
    auto* remove = new QPushButton(tr("<- &Remove"), this);
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    auto* side = new QVBoxLayout;
    auto* close = new QPushButton(tr("&Close"), this);
    auto* resetButton = new QPushButton(tr("R&eset"), this);
    auto* helpButton = new QPushButton(tr("&Help"), this);
    auto* up = new QPushButton(tr("Move &Up"), this);
    auto* down = new QPushButton(tr("Move &Down"), this);
    for (QPushButton* b : {close, resetButton, helpButton, up, down})
        side->addWidget(b);
    side->addStretch();
    grid->addLayout(side, 1, 3);

    connect(add, &QPushButton::clicked, this, [this] { addButton(m_available->currentRow(), m_current->currentRow()); });
    connect(remove, &QPushButton::clicked, this, [this] { removeButton(m_current->currentRow()); });
    connect(up, &QPushButton::clicked, this, [this] { moveButton(m_current->currentRow(), -1); });
    connect(down, &QPushButton::clicked, this, [this] { moveButton(m_current->currentRow(), 1); });
    connect(resetButton, &QPushButton::clicked, this, [this] { reset(); });
    // Closing accepts the dialog, but there is nothing left to commit or undo by then.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The bar hears that adjusting begins before its layout is first read, so anything it does in
    // response shows in the lists.
    m_bar->onBeginAdjust();
    refill();
}

// Covers a dialog destroyed without having been closed; after done() the flag keeps the bar from
// being told twice.
ToolBarCustomizeDialog::~ToolBarCustomizeDialog()
{
    if (!m_ended)
        m_bar->onEndAdjust();
}

// Accepting, rejecting and closing the window all pass through here in Qt, which makes it the one
// place to end the adjustment. The flag is set before the call, so a nested done() does not repeat
// it.
void ToolBarCustomizeDialog::done(int result)
{
    if (!m_ended) {
        m_ended = true;
        m_bar->onEndAdjust();
    }
    QDialog::done(result);
}

// Ids in row order, so a row number of the left-hand list can index the result. Row 0 is the
// separator.
QList<int> ToolBarCustomizeDialog::availableIds() const
{
    QList<int> out;
    for (int i = 0; i < m_available->count(); ++i)
        out.append(m_available->item(i)->data(kIdRole).toInt());
    return out;
}

void ToolBarCustomizeDialog::refill()
{
    m_available->clear();
    m_current->clear();
    const QList<int> layout = m_bar->buttonLayout();
    // The id goes into the item's data because the shown text cannot be turned back into one. The
    // action's icon is preferred, and the one stored with the button is used when there is no
    // action. An id that is not the separator is expected to be among the bar's buttons.
    auto entry = [this](QListWidget* list, int id) {
        QListWidgetItem* item;
        if (id == CustomizableToolBar::kSeparator) {
            item = new QListWidgetItem(tr("Separator"), list);
        } else {
            const auto& all = m_bar->buttons();
            const auto it = std::find_if(all.begin(), all.end(), [id](const auto& b) { return b.id == id; });
            QAction* action = m_bar->actionFor(id);
            item = new QListWidgetItem(action ? action->icon() : it->icon, m_bar->buttonInfoText(*it), list);
        }
        item->setData(kIdRole, id);
    };
    // The separator is offered whatever the layout holds, since it can be used repeatedly. Other
    // buttons leave this list while they are on the bar.
    entry(m_available, CustomizableToolBar::kSeparator);
    for (const CustomizableToolBar::Button& b : m_bar->buttons())
        if (!layout.contains(b.id))
            entry(m_available, b.id);
    for (int id : layout)
        entry(m_current, id);
}

// The layout is set before the bar is notified, so onToolBarChange() sees the new one. Rebuilding
// the lists clears their current rows.
void ToolBarCustomizeDialog::apply(const QList<int>& layout)
{
    m_bar->setButtonLayout(layout);
    m_bar->onToolBarChange();
    refill();
}

// False means nothing changed: either no valid row was given or the bar refused the insertion.
bool ToolBarCustomizeDialog::addButton(int availableRow, int layoutPosition)
{
    const QList<int> available = availableIds();
    if (availableRow < 0 || availableRow >= available.size())
        return false;
    QList<int> layout = m_bar->buttonLayout();
    // No selected row arrives as -1 and means the end. In a layout of three, -1 becomes 3, which
    // insert() takes as an append. The bar is asked afterwards, so it sees the real position.
    if (layoutPosition < 0 || layoutPosition > layout.size())
        layoutPosition = int(layout.size());
    if (!m_bar->queryInsert(layoutPosition))
        return false;
    layout.insert(layoutPosition, available[availableRow]);
    apply(layout);
    return true;
}

bool ToolBarCustomizeDialog::removeButton(int layoutPosition)
{
    QList<int> layout = m_bar->buttonLayout();
    // The range is tested first, so the bar is asked only about positions that exist.
    if (layoutPosition < 0 || layoutPosition >= layout.size() || !m_bar->queryDelete(layoutPosition))
        return false;
    layout.removeAt(layoutPosition);
    apply(layout);
    return true;
}

// Moving the first button up gives -1 and moving the last one down gives the size of the layout;
// both are refused. Unlike adding and removing, a move does not ask the bar for permission.
bool ToolBarCustomizeDialog::moveButton(int layoutPosition, int delta)
{
    QList<int> layout = m_bar->buttonLayout();
    const int to = layoutPosition + delta;
    if (layoutPosition < 0 || layoutPosition >= layout.size() || to < 0 || to >= layout.size())
        return false;
    layout.move(layoutPosition, to);
    apply(layout);
    // The rebuild dropped the selection. Selecting the moved button again lets repeated presses
    // carry the same one further.
    m_current->setCurrentRow(to);
    return true;
}

// The bar restores its own layout in onReset(), so none is set here; the lists just show what the
// bar holds afterwards.
void ToolBarCustomizeDialog::reset()
{
    m_bar->onReset();
    m_bar->onToolBarChange();
    refill();
}

