#pragma once

#include "platform/ui/CDlgPrompt.h"

#include <QDialog>

class CFrontPage;
class QListWidget;
class QPushButton;

// Asks for a new web's name; a name the server already has (in any letter
// case), or one that would name another folder ("/", "..", control
// characters), keeps the prompt open.
class CDlgNewWebName : public CDlgPrompt
{
public:
    explicit CDlgNewWebName(QWidget* parent = nullptr);
    // The server's webs, each followed by "\n".
    QString m_webs;
    void accept() override;
};

// Dialog 281 "Select FrontPage Web": the server's webs, and a new one.
class CDlgSelectWeb : public QDialog
{
    Q_OBJECT
public:
    enum Control : int { IDC_WEBS = 1336, IDC_NEW_WEB = 57671 };

    CDlgSelectWeb(CFrontPage& web, QWidget* parent = nullptr);

    // Inputs: the webs text and the server's address. Output: the web chosen.
    QString m_webs;
    QString m_server;
    QString m_selectedWeb;

    int DoModal();
    void OnInitDialog();
    void OnSelChange();
    void OnNewWeb();

    QListWidget* list() const { return m_list; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* newWebButton() const { return m_newWeb; }

private:
    CFrontPage& m_web;
    QListWidget* m_list;
    QPushButton* m_ok;
    QPushButton* m_newWeb;
};

// The entries of a list text: every piece that ends with "\n".
QStringList LineFeedEntries(const QString& text);
