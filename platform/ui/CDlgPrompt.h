#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one line of text; OK stays disabled while the line is empty.
class CDlgPrompt : public QDialog
{
public:
    explicit CDlgPrompt(QWidget* parent = nullptr);

    // Set by the caller; m_strEdit holds the answer after OK.
    QString m_strPrompt;
    QString m_strEdit;
    QString m_strCaption;
    QPointer<QWidget> m_pCenterWnd;
    // Checks the answer at OK; false keeps the prompt up with its line
    // selected for the correction (the check has told the user why).
    std::function<bool(const QString&)> m_fnCheck;

    int DoModal();
    virtual void OnInitDialog();
    void OnChangeEdit();
    void accept() override;

    QLineEdit* edit() const { return m_edit; }
    QPushButton* okButton() const { return m_ok; }
    QLabel* promptLabel() const { return m_prompt; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_ok;
    QLineEdit* m_edit;
    QLabel* m_prompt;
};
