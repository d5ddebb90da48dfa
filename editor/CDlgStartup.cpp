/*
 * Asks how to begin and remembers the answer for the next time. The constructor reads the last
 * choice from the profile, DoModal copies the members to the controls and runs the dialog, and
 * accept copies them back and stores the choice. The caller sets m_bAlwaysShow before DoModal and
 * reads it after OK, since this class does not store it. One number from 0 to 2 serves as choice,
 * radio index and picture index.
 */
#include "editor/CDlgStartup.h"

#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "platform/MessageService.h"
#include "platform/Profile.h"
#include "platform/ui/ButtonArt.h"
#include "platform/ui/CommandIds.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgStartup::CDlgStartup(Profile& profile, QWidget* parent) : QDialog(parent), m_profile(profile)
{
    setWindowTitle(QStringLiteral("Pivra Startup"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Create a New Project Using"), this);
    auto* gl = new QVBoxLayout(group);
    // The button positions are the stored values, so changing their order would change what a
    // saved choice means.
    m_radios[0] = new QRadioButton(QStringLiteral("&Pivra Wizard"), group);
    m_radios[1] = new QRadioButton(QStringLiteral("&Blank Pivra Project"), group);
    m_radios[2] = new QRadioButton(QStringLiteral("&Open an Existing Pivra Project"), group);
    // Each way of starting shows its picture before its button: the wizard's, a new page, an opened folder.
    const int pictures[] = {ID_FILE_PIVRA_WIZARD, ID_FILE_NEW, ID_FILE_OPEN};
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        m_pictures[i] = new QLabel(group);
        m_pictures[i]->setPixmap(QPixmap::fromImage(ButtonArt::picture(pictures[i], 32)));
        row->addWidget(m_pictures[i]);
        row->addWidget(m_radios[i], 1);
        gl->addLayout(row);
    }
    layout->addWidget(group);
    auto* tipRow = new QHBoxLayout;
    m_pictures[3] = new QLabel(this);
    m_pictures[3]->setPixmap(QPixmap::fromImage(ButtonArt::lightBulb(32)));
    m_pictures[3]->setAlignment(Qt::AlignTop);
    auto* tip = new QLabel(QStringLiteral("<b>Tip for New Users</b><br>The Pivra Wizard is the quickest way to create a project."), this);
    tip->setWordWrap(true);
    tipRow->addWidget(m_pictures[3]);
    tipRow->addWidget(tip, 1);
    layout->addLayout(tipRow);
    m_always = new QCheckBox(QStringLiteral("&Always show at startup"), this);
    layout->addWidget(m_always);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // A stored number outside the range is clamped, -1 to 0 and 7 to 2, because it becomes an
    // array index.
    m_nChoice = qBound(0, m_profile.GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Startup What To Do"), 0), 2);
}

int CDlgStartup::DoModal()
{
    // Clamped again because m_nChoice is public and may have been changed since the constructor.
    m_radios[qBound(0, m_nChoice, 2)]->setChecked(true);
    m_always->setChecked(m_bAlwaysShow != 0);
    return EditorModal::run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgStartup::accept()
{
    // The buttons share a parent and so exclude one another; the one found checked gives its
    // index.
    for (int i = 0; i < 3; ++i)
        if (m_radios[i]->isChecked())
            m_nChoice = i;
    m_bAlwaysShow = m_always->isChecked() ? 1 : 0;
    QDialog::accept();
    m_profile.WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Startup What To Do"), m_nChoice);
}
