/*
 * Lists the main frame's bars with check marks and applies the choices when accepted. OnInitDialog
 * reads the current state from the frame and the profile into the widgets; accept writes it back
 * to both. Nothing changes before that, so Cancel simply drops the choices. The two halves are
 * tied together by position: row i of the list stands for entry i of bars().
 */
#include "animator/CDlgToolbars.h"

#include "animator/AnimatorStrings.h"
#include "animator/CFlatToolBar.h"
#include "animator/CMainFrame.h"
#include "platform/ui/KesWinApp.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDlgToolbars::CDlgToolbars(CMainFrame& frame) : QDialog(&frame), m_frame(frame)
{
    setWindowTitle(tr("Toolbars"));
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* label = new QLabel(tr("&Toolbars:"), this);
    m_list = new QListWidget(this);
    label->setBuddy(m_list);
    left->addWidget(label);
    left->addWidget(m_list, 1);
    m_tips = new QCheckBox(tr("&Show ToolTips"), this);
    left->addWidget(m_tips);
    top->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* help = new QPushButton(tr("Help"), this);
    m_close = new QPushButton(tr("Close"), this);
    m_customize = new QPushButton(tr("&Customize..."), this);
    for (QPushButton* b : {ok, cancel, help, m_close, m_customize})
        buttons->addWidget(b);
    buttons->addStretch(1);
    top->addLayout(buttons);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDlgToolbars::accept);
    connect(m_close, &QPushButton::clicked, this, &CDlgToolbars::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it fills the list and check boxes created above.
    OnInitDialog();
}

QList<CFlatToolBar*> CDlgToolbars::bars() const
{
    // Entries may be null, and both users of the list test for that. The order must not change
    // between filling the list and accepting.
    return {m_frame.standardBar(), m_frame.layoutBar(), m_frame.paletteBar(), m_frame.vcrBar()};
}

void CDlgToolbars::OnInitDialog()
{
    // Nothing customizes the animator's bars.
    m_customize->setEnabled(false);
    // The tips are on when the profile has no entry yet.
    m_bShowTips = KesWinApp::instance()->profile().GetProfileInt(IDS_SECTION_SETTINGS, IDS_KEY_SHOW_TOOL_TIPS, 1);
    m_list->clear();
    for (CFlatToolBar* bar : bars()) {
        // A missing bar still gets a row, blank and unchecked; leaving it out would shift the
        // later rows against bars(). The list owns the item.
        auto* item = new QListWidgetItem(bar ? bar->windowTitle() : QString(), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // isHidden tells whether the bar itself was hidden. isVisible would also be false for a
        // shown bar while the frame is not on screen.
        item->setCheckState(bar && !bar->isHidden() ? Qt::Checked : Qt::Unchecked);
    }
    m_list->setCurrentRow(0);
    m_tips->setChecked(m_bShowTips);
}

void CDlgToolbars::accept()
{
    m_bShowTips = m_tips->isChecked();
    KesWinApp::instance()->profile().WriteProfileInt(IDS_SECTION_SETTINGS, IDS_KEY_SHOW_TOOL_TIPS, m_bShowTips);
    const QList<CFlatToolBar*> list = bars();
    for (int i = 0; i < list.size(); ++i) {
        // The null bar's row is passed over without changing i, so the next bar still meets its
        // own row.
        if (!list[i])
            continue;
        list[i]->SetToolTips(m_bShowTips);
        m_frame.ShowControlBar(list[i], m_list->item(i)->checkState() == Qt::Checked);
    }
    done(QDialog::Accepted);
}
