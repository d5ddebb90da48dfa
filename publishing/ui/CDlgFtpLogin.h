#pragma once

#include "publishing/FtpLoginPrompt.h"

#include <QDialog>

class QLineEdit;

// Dialog 249 "Enter Password": asks for the user name and password of an FTP
// log-on. The caller fills both texts before showing it and reads them after OK.
class CDlgFtpLogin : public QDialog
{
    Q_OBJECT
public:
    enum Control : int { IDC_USER_NAME = 1178, IDC_PASSWORD = 1179 };

    explicit CDlgFtpLogin(QWidget* parent = nullptr);

    QString m_userName;
    QString m_password;

    void OnInitDialog();
    void accept() override; // OK: takes the texts

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_userEdit = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
};

// The log-on prompt the programs install.
class QtFtpLoginPrompt : public FtpLoginPrompt
{
public:
    bool ask(QString& user, QString& password) override;
};
