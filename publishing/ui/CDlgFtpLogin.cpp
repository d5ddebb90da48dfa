/*
 * Shows a modal log-on question: ask() puts the caller's texts into the dialog's members, the show
 * event copies them into the fields, and OK copies the fields back to the members for ask() to
 * return.
 */
#include "publishing/ui/CDlgFtpLogin.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CDlgFtpLogin::CDlgFtpLogin(QWidget* parent) : QDialog(parent ? parent : QApplication::activeWindow())
{
    setWindowTitle(QStringLiteral("Enter Password"));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_userEdit = new QLineEdit(this);
    m_userEdit->setObjectName(QString::number(IDC_USER_NAME));
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QString::number(IDC_PASSWORD));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("&User Name:"), m_userEdit);
    form->addRow(QStringLiteral("&Password:"), m_passwordEdit);
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgFtpLogin::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgFtpLogin::reject);
    column->addWidget(buttons);
}

// Runs at show time, not in the constructor, because the caller sets the members in between. Focus
// goes to the first text still needed: the password when a user name is known.
void CDlgFtpLogin::OnInitDialog()
{
    m_userEdit->setText(m_userName);
    m_passwordEdit->setText(m_password);
    (m_userName.isEmpty() ? m_userEdit : m_passwordEdit)->setFocus();
}

void CDlgFtpLogin::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDlgFtpLogin::accept()
{
    m_userName = m_userEdit->text();
    m_password = m_passwordEdit->text();
    QDialog::accept();
}

bool QtFtpLoginPrompt::ask(QString& user, QString& password)
{
    CDlgFtpLogin dlg;
    dlg.m_userName = user;
    dlg.m_password = password;
    // On Cancel the caller's user and password keep their old values.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    user = dlg.m_userName;
    password = dlg.m_password;
    return true;
}
