/*
 * Asks for a family name, picked from a list or typed in. The caller sets m_families and m_strName
 * before DoModal, which loads them into the combo box through OnInitDialog; accept writes the text
 * back, so Cancel leaves m_strName as it was.
 */
#include "editor/CDlgFamilyName.h"

#include "editor/EditorModal.h"
#include "platform/MessageService.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CDlgFamilyName::CDlgFamilyName(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Set Family Name Property"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    // Typed text stays in the edit field and is not added to the list when Enter is pressed.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("&FamilyName:"), m_combo);
    layout->addLayout(form);
    auto* tip = new QLabel(QStringLiteral("Tip: Family names let you control actions for more than one object using a common name."), this);
    tip->setWordWrap(true);
    layout->addWidget(tip);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgFamilyName::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CDlgFamilyName::DoModal()
{
    OnInitDialog();
    return EditorModal::run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgFamilyName::OnInitDialog()
{
    m_combo->clear();
    m_combo->addItems(m_families);
    // Filling an empty combo box selects its first entry, so the selection is cleared. The edit
    // text is set last because an index change overwrites it.
    m_combo->setCurrentIndex(-1);
    m_combo->setEditText(m_strName);
}

void CDlgFamilyName::accept()
{
    m_strName = m_combo->currentText();
    QDialog::accept();
}
