#include "animator/CDlgGridSettings.h"

#include "animator/AnimatorModal.h"
#include "animator/CViewStage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

CDlgGridSettings::CDlgGridSettings(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Border & Grid Settings"));
    auto* layout = new QVBoxLayout(this);

    auto* borderGroup = new QGroupBox(tr("Border Settings"), this);
    auto* borderLayout = new QVBoxLayout(borderGroup);
    m_adjusted = new QRadioButton(tr("&Adjust Border To Show All Objects"), borderGroup);
    m_fixed = new QRadioButton(tr("&Fixed Size Border"), borderGroup);
    m_border = new QSpinBox(borderGroup);
    // The spin boxes hold their ranges, so a value outside cannot be typed.
    m_border->setRange(0, StageSettings::kMaxBorder);
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_adjusted, 0);
    modes->addButton(m_fixed, 1);
    borderLayout->addWidget(m_adjusted);
    borderLayout->addWidget(m_fixed);
    borderLayout->addWidget(m_border);
    layout->addWidget(borderGroup);

    auto* gridGroup = new QGroupBox(tr("Grid Settings"), this);
    auto* gridLayout = new QFormLayout(gridGroup);
    m_snap = new QCheckBox(tr("&Snap To Grid"), gridGroup);
    m_show = new QCheckBox(tr("Show &Grid"), gridGroup);
    m_horizontal = new QSpinBox(gridGroup);
    m_vertical = new QSpinBox(gridGroup);
    for (QSpinBox* s : {m_horizontal, m_vertical})
        s->setRange(StageSettings::kMinGrid, StageSettings::kMaxGrid);
    gridLayout->addRow(m_snap);
    gridLayout->addRow(tr("&Horizontal Spacing:"), m_horizontal);
    gridLayout->addRow(tr("&Vertical Spacing:"), m_vertical);
    gridLayout->addRow(m_show);
    layout->addWidget(gridGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_adjusted, &QRadioButton::toggled, this, [this] { OnBorderMode(); });
    connect(m_fixed, &QRadioButton::toggled, this, [this] { OnBorderMode(); });
}

void CDlgGridSettings::UpdateData(bool save)
{
    if (save) {
        m_snapToGrid = m_snap->isChecked();
        m_showGrid = m_show->isChecked();
        m_horizontalSpacing = m_horizontal->value();
        m_verticalSpacing = m_vertical->value();
        m_borderSize = m_border->value();
        m_borderMode = m_fixed->isChecked() ? 1 : 0;
        return;
    }
    m_snap->setChecked(m_snapToGrid);
    m_show->setChecked(m_showGrid);
    m_horizontal->setValue(m_horizontalSpacing);
    m_vertical->setValue(m_verticalSpacing);
    m_border->setValue(m_borderSize);
    (m_borderMode == 1 ? m_fixed : m_adjusted)->setChecked(true);
}

void CDlgGridSettings::OnBorderMode()
{
    m_border->setEnabled(m_fixed->isChecked());
}

bool CDlgGridSettings::Run()
{
    UpdateData(false);
    OnBorderMode();
    return AnimatorModal::run(*this) == QDialog::Accepted;
}

void CDlgGridSettings::accept()
{
    UpdateData(true);
    QDialog::accept();
}

CDlgMoveObjectNotice::CDlgMoveObjectNotice(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Move Object"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Moving objects while in a path effect can only be done in path edit mode."), this));
    m_check = new QCheckBox(tr("Do not show this dialog again."), this);
    layout->addWidget(m_check);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void CDlgMoveObjectNotice::accept()
{
    m_doNotShowAgain = m_check->isChecked();
    QDialog::accept();
}

bool CDlgMoveObjectNotice::Show(QWidget* parent)
{
    CDlgMoveObjectNotice dlg(parent);
    AnimatorModal::run(dlg);
    return dlg.m_doNotShowAgain != 0;
}
