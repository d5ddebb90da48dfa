/*
 * Fills a checkable list with the frame's toolbars, each row carrying its bar's pointer as item
 * data, and takes the ticks back to the frame on OK. The constructor builds the widgets and then
 * lets OnInitDialog() add the rows; barOf() leads from a row back to its bar for OnCustomize() and
 * accept(). Ticks and the tooltip box wait for OK, while customizing acts on the frame at once, so
 * Cancel does not take it back.
 */
#include "editor/CDlgToolbars.h"

#include "editor/CMainFrame.h"
#include "editor/CWndCustomToolBar.h"
#include "editor/CWndObjectPalette.h"
#include "editor/EditorIds.h"
#include "platform/StringTable.h"
#include "platform/ui/KesWinApp.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
constexpr int kBarRole = Qt::UserRole;
}

CDlgToolbars::CDlgToolbars(CMainFrame* frame)
    : QDialog(frame), m_pFrame(frame), m_list(new QListWidget(this)),
      m_customize(new QPushButton(tr("&Customize..."), this)), m_toolTips(new QCheckBox(tr("&Show ToolTips"), this))
{
    setWindowTitle(tr("Toolbars"));
    auto* grid = new QGridLayout(this);
    auto* label = new QLabel(tr("&Toolbars:"), this);
    label->setBuddy(m_list);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_list, 1, 0, 3, 1);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                         Qt::Vertical, this);
    grid->addWidget(buttons, 1, 1);
    grid->addWidget(m_customize, 2, 1);
    grid->addWidget(m_toolTips, 4, 0);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgToolbars::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgToolbars::reject);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgToolbars::OnSelChangeToolbars);
    connect(m_customize, &QPushButton::clicked, this, &CDlgToolbars::OnCustomize);
    // Comes last because it fills the list and sets the buttons created above.
    OnInitDialog();
}

void CDlgToolbars::addEntry(int stringId, QWidget* bar)
{
    auto* item = new QListWidgetItem(StringTable::text(stringId), m_list);
    item->setData(kBarRole, QVariant::fromValue(static_cast<QObject*>(bar)));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // isHidden() asks about the bar itself. isVisible() would also be false while the frame is off
    // screen, and OK would then hide bars the user had left on.
    item->setCheckState(bar && !bar->isHidden() ? Qt::Checked : Qt::Unchecked);
}

QWidget* CDlgToolbars::barOf(int row) const
{
    // A row out of range has no item and an entry added without a bar holds a null pointer; the
    // caller gets null for both.
    QListWidgetItem* item = m_list->item(row);
    return item ? qobject_cast<QWidget*>(item->data(kBarRole).value<QObject*>()) : nullptr;
}

void CDlgToolbars::OnInitDialog()
{
    m_customize->setEnabled(false);
    if (KesWinApp* app = KesWinApp::instance())
        m_bShowToolTips = app->profile().GetProfileInt(IDS_SECTION_SETTINGS, IDS_KEY_SHOW_TOOL_TIPS, 1);
    addEntry(IDS_TOOLBAR_STANDARD, m_pFrame->standardBar());
    addEntry(IDS_TOOLBAR_PAGE_LAYOUT, m_pFrame->pageLayoutBar());
    addEntry(IDS_TOOLBAR_OBJECT_PALETTE, m_pFrame->objectPalette());
    if (m_pFrame->IsFullScreen())
        addEntry(IDS_TOOLBAR_FULL_SCREEN, m_pFrame->fullScreenBar());
    m_toolTips->setChecked(m_bShowToolTips != 0);
}

void CDlgToolbars::OnSelChangeToolbars() { m_customize->setEnabled(m_list->selectedItems().size() == 1); }

void CDlgToolbars::OnCustomize()
{
    const int row = m_list->currentRow();
    QWidget* bar = barOf(row);
    if (!bar)
        return;
    // Compared before customizing, because afterwards the frame may return a different palette and
    // the old pointer would no longer match.
    const bool palette = bar == m_pFrame->objectPalette();
    m_pFrame->CustomizeBar(bar);
    // Choosing controls may have built a new palette.
    if (palette)
        m_list->item(row)->setData(kBarRole, QVariant::fromValue(static_cast<QObject*>(m_pFrame->objectPalette())));
    setFocus();
}

void CDlgToolbars::accept()
{
    m_bShowToolTips = m_toolTips->isChecked() ? 1 : 0;
    if (KesWinApp* app = KesWinApp::instance())
        app->profile().WriteProfileInt(IDS_SECTION_SETTINGS, IDS_KEY_SHOW_TOOL_TIPS, m_bShowToolTips);
    // A bar is shown or hidden by its tick alone, whether or not its row is selected; selection
    // matters only to Customize.
    for (int row = 0; row < m_list->count(); ++row) {
        QWidget* bar = barOf(row);
        if (!bar)
            continue;
        m_pFrame->EnableBarToolTips(bar, m_bShowToolTips != 0);
        m_pFrame->ShowControlBar(bar, m_list->item(row)->checkState() == Qt::Checked);
    }
    QDialog::accept();
}
