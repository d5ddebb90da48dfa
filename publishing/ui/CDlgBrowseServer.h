#pragma once

#include "publishing/CFtpTransfer.h"

#include <QDialog>
#include <QTreeWidget>

class FtpClient;
class QLineEdit;

// The folders of an FTP server as a tree that lists a folder only when it is
// first expanded; until then the folder has one placeholder child. Names
// starting with "." are hidden entries and are not shown.
class CTreeFtpFolders : public QTreeWidget
{
public:
    static const QString kPlaceholder;

    explicit CTreeFtpFolders(QWidget* parent = nullptr);

    // Rebuilds the tree for a connection (nothing without one): the root
    // stands for the connection's current folder, `directory`.
    void Fill(FtpClient* connection, const QString& directory);
    // Lists one folder under its item, unless it was listed already.
    void LoadFolder(const QString& path, QTreeWidgetItem* item);
    // The folder an item stands for, joined from its ancestors with "/".
    QString ItemPath(const QTreeWidgetItem* item) const;
    static bool IsFolder(const QTreeWidgetItem* item);
    // How many folder listings were asked of the server.
    int listings() const { return m_listings; }

private:
    QTreeWidgetItem* makeEntry(const QString& name, bool folder) const;

    FtpClient* m_connection = nullptr;
    int m_listings = 0;
    QIcon m_folderIcon;
    QIcon m_fileIcon;
};

// Dialog 241 "Browse Server": logs on to an FTP server and lets the user pick
// a folder in the tree or type one.
class CDlgBrowseServer : public QDialog
{
    Q_OBJECT
public:
    enum Control : int { IDC_TREE = 1158, IDC_DIRECTORY = 1163 };

    explicit CDlgBrowseServer(QWidget* parent = nullptr);
    ~CDlgBrowseServer() override;

    // Inputs; m_directory is also the chosen folder after OK.
    QString m_address;
    QString m_userName;
    QString m_password;
    QString m_directory;

    // Logs on and shows the dialog; Rejected at once when the log-on data is
    // missing or the log-on fails (the failure has been shown then).
    int DoModal();
    bool OnInitDialog();
    void OnSelChanged();
    void accept() override;

    CTreeFtpFolders* tree() const { return m_tree; }
    QLineEdit* directoryEdit() const { return m_edit; }

private:
    CFtpTransfer m_ftp;
    CTreeFtpFolders* m_tree;
    QLineEdit* m_edit;
};
