/*
 * Puts a window over a KesCustomizePaletteDlg state that holds the rows, the current row and the
 * selected object's details. User actions go to the state first, and refill then rebuilds the list
 * from it, so the widgets hold no separate truth. Check marks and the switch reach the state as
 * they change, not on OK. The m_filling flag keeps the signals caused by a rebuild from being
 * taken for user actions.
 */
#include "editor/CDlgCustomizePalette.h"

#include "container/KesCustomizePaletteDlg.h"
#include "editor/EditorModal.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CDlgCustomizePalette::CDlgCustomizePalette(KesCustomizePaletteDlg& state, QWidget* parent)
    : QDialog(parent), m_state(state), m_list(new QListWidget(this)),
      m_only(new QCheckBox(QStringLiteral("&Show only objects registered for this project"), this)),
      m_name(new QLabel(this)), m_location(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Customize Object Palette"));
    auto* layout = new QVBoxLayout(this);
    auto* available = new QLabel(QStringLiteral("&Available Items:"), this);
    available->setBuddy(m_list);
    layout->addWidget(available);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_only);
    auto* group = new QGroupBox(QStringLiteral("Selected Object"), this);
    auto* form = new QFormLayout(group);
    m_location->setWordWrap(true);
    form->addRow(QStringLiteral("Name:"), m_name);
    form->addRow(QStringLiteral("Location:"), m_location);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, 460);

    // The box is set, the state initialised and the list filled before any signal is connected, so
    // this set-up does not run the handlers below.
    m_only->setChecked(m_state.m_showSelItems);
    m_state.OnInitDialog();
    refill();

    connect(m_only, &QCheckBox::toggled, this, [this](bool on) {
        m_state.OnShowOnlyRegistered(on);
        refill();
    });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Besides rebuilds, this skips row -1, which Qt reports when there is no current item.
        if (m_filling || row < 0)
            return;
        m_state.OnSelChange(row);
        showSelection();
    });
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_filling)
            return;
        QList<int> selected;
        for (QListWidgetItem* s : m_list->selectedItems())
            selected.append(m_list->row(s));
        // A check applies to the whole selection only if the changed row is part of it. With rows
        // 1 and 2 selected, checking 2 passes both, while checking 5 passes just 5.
        if (!selected.contains(m_list->row(item)))
            selected = {m_list->row(item)};
        m_state.OnSelChange(m_list->row(item));
        m_state.OnCheckChange(item->checkState() == Qt::Checked, selected);
        // The rebuild clears the list and deletes item, so nothing after this call may use it.
        refill();
    });
}

void CDlgCustomizePalette::refill()
{
    m_filling = true;
    // Read before the list is cleared; a state with no current row, given as a negative number,
    // falls back to row 0.
    const int current = qMax(0, m_state.currentRow());
    m_list->clear();
    for (const KesCustomizePaletteDlg::Row& row : m_state.rows()) {
        auto* item = new QListWidgetItem(row.text, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
    }
    // The list may have shrunk: with current 7 and 5 rows left, row 4 is chosen. An empty list
    // gets no current row.
    if (m_list->count())
        m_list->setCurrentRow(qMin(current, m_list->count() - 1));
    m_filling = false;
    // Called directly because the row handler ignores the change made while m_filling was set.
    showSelection();
}

void CDlgCustomizePalette::showSelection()
{
    m_name->setText(m_state.selectedName());
    m_location->setText(m_state.selectedLocation());
}

void CDlgCustomizePalette::accept()
{
    m_state.m_showSelItems = m_only->isChecked();
    QDialog::accept();
}

int CDlgCustomizePalette::Run(KesCustomizePaletteDlg& state, QWidget* parent)
{
    CDlgCustomizePalette dlg(state, parent);
    return EditorModal::run(dlg) == QDialog::Accepted ? IDOK : IDCANCEL;
}
