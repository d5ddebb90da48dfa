/*
 * Runs a modal prompt that edits a copy of the caller's text. DoModal loads the caller's strings
 * into the widgets and then blocks, so they must be set before it is called. Every edit rechecks
 * the OK button, and accept writes the answer back only once it passes the checks, so after Cancel
 * m_strEdit still holds the starting text.
 */
#include "platform/ui/CDlgPrompt.h"

#include "platform/ui/KesModal.h"
#include "platform/MessageService.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgPrompt::CDlgPrompt(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_prompt = new QLabel(QStringLiteral("Prompt for edit field:"), this);
    m_edit = new QLineEdit(this);
    m_prompt->setBuddy(m_edit);
    layout->addWidget(m_prompt);
    layout->addWidget(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPrompt::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { OnChangeEdit(); });
}

int CDlgPrompt::DoModal()
{
    OnInitDialog();
    return KesModal::run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgPrompt::OnInitDialog()
{
    if (!m_strCaption.isEmpty())
        setWindowTitle(m_strCaption);
    if (!m_strPrompt.isEmpty())
        m_prompt->setText(m_strPrompt);
    m_edit->setText(m_strEdit);
    m_edit->selectAll();
    // setText emits textChanged only on a real change, so an empty start text in an empty edit
    // would leave OK enabled without this call.
    OnChangeEdit();
}

void CDlgPrompt::OnChangeEdit() { m_ok->setEnabled(!m_edit->text().isEmpty()); }

void CDlgPrompt::accept()
{
    // Enter in the edit reaches here even while OK is disabled.
    if (m_edit->text().isEmpty())
        return;
    // Without a check function, any non-empty line is accepted.
    if (m_fnCheck && !m_fnCheck(m_edit->text())) {
        m_edit->setFocus(Qt::OtherFocusReason);
        m_edit->selectAll();
        return;
    }
    m_strEdit = m_edit->text();
    QDialog::accept();
}

void CDlgPrompt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreDialogOn(this, m_pCenterWnd);
}
