#pragma once

#include "platform/ui/CDlgPrompt.h"
#include "publishing/CDistributionProfile.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a new server's name; a name any server already has (of either
// kind, in any letter case) keeps the prompt open.
class CDlgNewServerName : public CDlgPrompt
{
public:
    CDlgNewServerName(const CServerList& servers, QWidget* parent = nullptr);
    void accept() override;

protected:
    // The server being renamed, which may keep its own name.
    const CServerInfo* m_self = nullptr;

private:
    const CServerList& m_servers;
};

// Asks for a server's new name, refusing one another server already has.
class CDlgRenameServer : public CDlgNewServerName
{
public:
    CDlgRenameServer(const CServerList& servers, const CServerInfo* server, QWidget* parent = nullptr);
};

// Dialog 29013: creates, renames, deletes and edits the servers of one kind
// (0 FTP, 2 web servers) in the application's server list, in place.
class CDlgServerMaintenance : public QDialog
{
    Q_OBJECT
public:
    enum Control : int {
        IDC_SERVER = 1180,
        IDC_ADDRESS = 1185,
        IDC_DIRECTORY = 1001,
        IDC_USER_NAME = 1186,
        IDC_PASSWORD = 1187,
        IDC_ANONYMOUS = 1015,
        IDC_REMEMBER = 1016,
        IDC_CONFIRM = 1195,
        IDC_BROWSE = 1014,
        IDC_CLOSE = 8,
        IDC_NEW = 1190,
        IDC_RENAME = 1192,
        IDC_DELETE = 1191,
        IDC_LABEL_ADDRESS = 1198,
        IDC_LABEL_USER = 1199,
        IDC_LABEL_PASSWORD = 1200,
        IDC_LABEL_DIRECTORY = 1201,
        IDC_LABEL_SERVER = 1202,
    };

    CDlgServerMaintenance(CServerList& servers, int kind, QWidget* parent = nullptr);

    // Inputs: the name to preselect. Output: the server selected last.
    QString m_selectedName;

    // Shows the dialog modally; its result.
    int DoModal();

    // Handlers, public so that tests drive the dialog as its controls do.
    void OnInitDialog();
    void OnSelChangeServer(int index);
    void OnAnonymous();
    void OnNew();
    void OnRename();
    void OnDelete();
    void OnBrowse();
    void OnClose();
    void reject() override;

    QWidget* control(int id) const;

private:
    void readControls();
    void showFields();
    void showSelected();
    void applyAnonymous(bool clicked);
    void updateBrowse();
    void storeFields();
    void setChanged();
    void writeConfirm();
    void selectIndex(int index);
    CServerInfo* currentServer() const;

    CServerList& m_servers;
    int m_kind;
    QString m_address;
    int m_anonymous = 0;
    QString m_directory;
    QString m_password;
    int m_remember = 0;
    QString m_userName;
    int m_confirm = 0;
    int m_changed = 0;
    int m_current = -1;
    bool m_showing = false;

    QComboBox* m_server;
    QLineEdit* m_addressEdit;
    QLineEdit* m_directoryEdit;
    QLineEdit* m_userEdit;
    QLineEdit* m_passwordEdit;
    QCheckBox* m_anonymousCheck;
    QCheckBox* m_rememberCheck;
    QCheckBox* m_confirmCheck;
    QPushButton* m_browse;
    QPushButton* m_rename;
    QPushButton* m_delete;
    QLabel* m_labels[5];
};

// Inserts a name into a combo box at its sorted place (without regard to
// case); its index.
int InsertSorted(QComboBox* combo, const QString& text);
