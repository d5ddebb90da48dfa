#include "editor/CDlgStartup.h"

#include "editor/EditorModal.h"
#include "platform/MessageService.h"
#include "platform/Profile.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgStartup::CDlgStartup(Profile& profile, QWidget* parent) : QDialog(parent), m_profile(profile)
{
    setWindowTitle(QStringLiteral("Pivra Startup"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Create a New Project Using"), this);
    auto* gl = new QVBoxLayout(group);
    m_radios[0] = new QRadioButton(QStringLiteral("&Pivra Wizard"), group);
    m_radios[1] = new QRadioButton(QStringLiteral("&Blank Pivra Project"), group);
    m_radios[2] = new QRadioButton(QStringLiteral("&Open an Existing Pivra Project"), group);
    for (QRadioButton* r : m_radios)
        gl->addWidget(r);
    layout->addWidget(group);
    auto* tip = new QLabel(QStringLiteral("<b>Tip for New Users</b><br>The Pivra Wizard is the quickest way to create a project."), this);
    tip->setWordWrap(true);
    layout->addWidget(tip);
    m_always = new QCheckBox(QStringLiteral("&Always show at startup"), this);
    layout->addWidget(m_always);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_nChoice = qBound(0, m_profile.GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Startup What To Do"), 0), 2);
}

int CDlgStartup::DoModal()
{
    m_radios[qBound(0, m_nChoice, 2)]->setChecked(true);
    m_always->setChecked(m_bAlwaysShow != 0);
    return EditorModal::run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgStartup::accept()
{
    for (int i = 0; i < 3; ++i)
        if (m_radios[i]->isChecked())
            m_nChoice = i;
    m_bAlwaysShow = m_always->isChecked() ? 1 : 0;
    QDialog::accept();
    m_profile.WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Startup What To Do"), m_nChoice);
}
