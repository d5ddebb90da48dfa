#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

// Set Family Name Property: an editable list offering the page's family
// names; the chosen name is what the combo box holds on OK.
class CDlgFamilyName : public QDialog
{
public:
    explicit CDlgFamilyName(QWidget* parent = nullptr);

    QStringList m_families;
    QString m_strName;

    // Fills the list from m_families and runs the dialog; IDOK or IDCANCEL.
    int DoModal();
    void OnInitDialog();
    void accept() override;

    QComboBox* combo() const { return m_combo; }

private:
    QComboBox* m_combo;
};
