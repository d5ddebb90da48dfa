/*
 * Runs two modal dialogs that hand their result back through public int fields. For the grid
 * settings the caller sets the fields and calls Run, which copies them into the controls and
 * waits; OK comes back through accept and UpdateData(true), which writes the fields only when its
 * checks pass. Cancel writes nothing, so the fields keep what the caller put in. The move notice
 * takes no input and gives back just the state of its check box.
 */
#include "animator/CDlgGridSettings.h"

#include "animator/AnimatorModal.h"
#include "animator/CViewStage.h"
#include "platform/ui/PropertySheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QVBoxLayout>

CDlgGridSettings::CDlgGridSettings(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Border & Grid Settings"));
    auto* layout = new QVBoxLayout(this);

    auto* borderGroup = new QGroupBox(tr("Border Settings"), this);
    auto* borderLayout = new QVBoxLayout(borderGroup);
    m_adjusted = new QRadioButton(tr("&Adjust Border To Show All Objects"), borderGroup);
    m_fixed = new QRadioButton(tr("&Fixed Size Border"), borderGroup);
    // Typing is free; OK checks each value against its range, as every
    // other dialog does, rather than changing what was typed.
    m_border = new UpDownEdit(borderGroup);
    m_border->setRange(0, StageSettings::kMaxBorder);
    // The ids 0 and 1 are the values of m_borderMode, but UpdateData reads m_fixed itself, not the
    // group.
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
    m_horizontal = new UpDownEdit(gridGroup);
    m_vertical = new UpDownEdit(gridGroup);
    for (UpDownEdit* s : {m_horizontal, m_vertical})
        s->setRange(StageSettings::kMinGrid, StageSettings::kMaxGrid);
    gridLayout->addRow(m_snap);
    gridLayout->addRow(tr("&Horizontal Spacing:"), m_horizontal);
    gridLayout->addRow(tr("&Vertical Spacing:"), m_vertical);
    // The labels name the edits, not the arrows beside them.
    for (UpDownEdit* s : {m_horizontal, m_vertical})
        if (auto* label = qobject_cast<QLabel*>(gridLayout->labelForField(s)))
            label->setBuddy(s->edit());
    gridLayout->addRow(m_show);
    layout->addWidget(gridGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    // accept is virtual, so this base-class pointer still reaches the override below and its
    // checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Changing the mode toggles both radios and so calls OnBorderMode twice; it only derives the
    // enabled state from m_fixed, so the second call changes nothing.
    connect(m_adjusted, &QRadioButton::toggled, this, [this] { OnBorderMode(); });
    connect(m_fixed, &QRadioButton::toggled, this, [this] { OnBorderMode(); });
}

QLineEdit* CDlgGridSettings::horizontalEdit() const { return m_horizontal->edit(); }
QLineEdit* CDlgGridSettings::verticalEdit() const { return m_vertical->edit(); }
QLineEdit* CDlgGridSettings::borderEdit() const { return m_border->edit(); }

bool CDlgGridSettings::UpdateData(bool save)
{
    if (!save) {
        m_snap->setChecked(m_snapToGrid);
        m_show->setChecked(m_showGrid);
        PropertyPage::ExchangeInt(horizontalEdit(), m_horizontalSpacing, false, 0, 0);
        PropertyPage::ExchangeInt(verticalEdit(), m_verticalSpacing, false, 0, 0);
        PropertyPage::ExchangeInt(borderEdit(), m_borderSize, false, 0, 0);
        (m_borderMode == 1 ? m_fixed : m_adjusted)->setChecked(true);
        return true;
    }
    // Nothing is taken until every value is in its range.
    int horizontal = m_horizontalSpacing, vertical = m_verticalSpacing, border = m_borderSize;
    // The || stops at the first refusal: with both spacings out of range the user hears of the
    // horizontal one, and of the vertical one at the next OK. The values land in locals, so a good
    // first value is not kept when a later one fails.
    if (!PropertyPage::ExchangeInt(horizontalEdit(), horizontal, true, StageSettings::kMinGrid, StageSettings::kMaxGrid)
        || !PropertyPage::ExchangeInt(verticalEdit(), vertical, true, StageSettings::kMinGrid, StageSettings::kMaxGrid))
        return false;
    // A disabled border size is not the user's to correct: it keeps its value.
    if (m_fixed->isChecked() && !PropertyPage::ExchangeInt(borderEdit(), border, true, 0, StageSettings::kMaxBorder))
        return false;
    m_snapToGrid = m_snap->isChecked();
    m_showGrid = m_show->isChecked();
    m_horizontalSpacing = horizontal;
    m_verticalSpacing = vertical;
    m_borderSize = border;
    m_borderMode = m_fixed->isChecked() ? 1 : 0;
    return true;
}

void CDlgGridSettings::OnBorderMode()
{
    m_border->setEnabled(m_fixed->isChecked());
}

bool CDlgGridSettings::Run()
{
    // The radios signal only when their state changes, so showing a mode that is already checked
    // would not reach OnBorderMode. The direct call after it sets the border edit's enabled state
    // in that case too.
    UpdateData(false);
    OnBorderMode();
    return AnimatorModal::run(*this) == QDialog::Accepted;
}

void CDlgGridSettings::accept()
{
    // Without the call to the base the dialog does not close, which is how a refused value keeps
    // it open.
    if (UpdateData(true))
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
    // The box is read only here, so closing the notice with Esc leaves the field 0 even if the box
    // was ticked, and the notice will be shown again.
    m_doNotShowAgain = m_check->isChecked();
    QDialog::accept();
}

bool CDlgMoveObjectNotice::Show(QWidget* parent)
{
    CDlgMoveObjectNotice dlg(parent);
    AnimatorModal::run(dlg);
    return dlg.m_doNotShowAgain != 0;
}
