/*
 * Edits the snap, spacing and visibility of the grid through int members that the caller sets and
 * reads back. Showing the dialog copies the members into the controls; OK runs DoDataExchange the
 * other way, and the dialog closes once both spacings pass. Cancel leaves the members as they
 * were. The low-zoom box follows the show-grid box through OnShowGrid.
 */
#include "editor/CDlgGridSettings.h"

#include "editor/EditorIds.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgGridSettings::CDlgGridSettings(QWidget* parent)
    : QDialog(parent), m_snap(new QCheckBox(tr("&Snap to grid"))), m_showGrid(new QCheckBox(tr("Show &grid"))),
      m_lowZoom(new QCheckBox(tr("&Display grid when zoom is below 100%"))), m_width(new QLineEdit), m_height(new QLineEdit)
{
    setWindowTitle(tr("Grid Settings"));
    auto* spacing = new QGroupBox(tr("Spacing"));
    auto* form = new QFormLayout(spacing);
    form->addRow(tr("&Width:"), m_width);
    form->addRow(tr("H&eight:"), m_height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    buttons->button(QDialogButtonBox::Help)->setText(tr("&Help"));
    // QDialog::accept is virtual, so this connection reaches the override below and its range
    // check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_snap);
    layout->addWidget(spacing);
    layout->addWidget(m_showGrid);
    layout->addWidget(m_lowZoom);
    layout->addWidget(buttons);
    connect(m_showGrid, &QCheckBox::toggled, this, [this] { OnShowGrid(); });
}

void CDlgGridSettings::showEvent(QShowEvent* e)
{
    DoDataExchange(false);
    QDialog::showEvent(e);
}

void CDlgGridSettings::OnShowGrid() { m_lowZoom->setEnabled(m_showGrid->isChecked()); }

bool CDlgGridSettings::DoDataExchange(bool save)
{
    if (!save) {
        m_snap->setChecked(m_nSnap != 0);
        m_width->setText(QString::number(m_nWidth));
        m_height->setText(QString::number(m_nHeight));
        m_showGrid->setChecked(m_nShowGrid != 0);
        m_lowZoom->setChecked(m_nLowZoom != 0);
        // setChecked emits toggled on a change only: with a fresh, unchecked box and m_nShowGrid 0
        // nothing fires, so the low-zoom box is brought in line here.
        OnShowGrid();
        return true;
    }
    // Both spacings are parsed before a member is written: width 50 with height 2 is refused at
    // the height, and m_nWidth keeps its old value.
    int values[2] = {0, 0};
    QLineEdit* edits[2] = {m_width, m_height};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        values[i] = edits[i]->text().trimmed().toInt(&ok);
        if (!ok || values[i] < kMinSpacing || values[i] > kMaxSpacing) {
            Messages::box(IDS_PARSE_INT_RANGE, MB_OK | MB_ICONEXCLAMATION, QString::number(kMinSpacing),
                          QString::number(kMaxSpacing));
            edits[i]->setFocus();
            edits[i]->selectAll();
            return false;
        }
    }
    m_nSnap = m_snap->isChecked();
    m_nWidth = values[0];
    m_nHeight = values[1];
    m_nShowGrid = m_showGrid->isChecked();
    // The tick is read even while the box is disabled, so hiding the grid does not lose it.
    m_nLowZoom = m_lowZoom->isChecked();
    return true;
}

void CDlgGridSettings::accept()
{
    if (DoDataExchange(true))
        QDialog::accept();
}
