/*
 * Builds the three pages of the options sheet and moves their values between public members and
 * widgets. A caller sets the members before the sheet is initialised and reads them afterwards; no
 * code here touches stored settings. UpdateData does the transfer in both directions, and the
 * handlers of the Run page call it as well: first to save what the widgets hold, then, after a
 * browser was chosen, to show the new path.
 */
#include "editor/CPshOptions.h"

#include "editor/EditorIds.h"
#include "platform/StringTable.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Any non-zero value checks the box, but saving gives just 0 or 1: a value of 2 comes back as 1.
void exchangeCheck(QCheckBox* box, int& value, bool save)
{
    if (save)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}
// Only the second button is read, so 0 is also the result when neither is checked. Loading checks
// one button and relies on Qt's exclusive siblings to clear the other.
void exchangeRadio(QRadioButton* first, QRadioButton* second, int& value, bool save)
{
    if (save)
        value = second->isChecked() ? 1 : 0;
    else
        (value ? second : first)->setChecked(true);
}
}

CPpgOptionsGeneral::CPpgOptionsGeneral()
    : PropertyPage(QStringLiteral("General")), m_startupDialog(new QRadioButton(tr("Show &Pivra startup dialog"))),
      m_openLast(new QRadioButton(tr("&Open last project"))), m_splash(new QCheckBox(tr("&Show splash screen"))),
      m_helpers(new QCheckBox(tr("&Use \"Quick Helpers\""))), m_selectors(new QCheckBox(tr("Use \"&Quick Selectors\""))),
      m_mru(new UpDownEdit)
{
    auto* layout = new QVBoxLayout(this);
    // Radio buttons exclude each other only among children of the same parent, so both have to sit
    // in this group box. The widgets were created without a parent and get one when the layouts
    // take them.
    auto* group = new QGroupBox(tr("On Startup"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_startupDialog);
    groupLayout->addWidget(m_openLast);
    groupLayout->addWidget(m_splash);
    layout->addWidget(group);
    layout->addWidget(m_helpers);
    layout->addWidget(m_selectors);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(tr("&Number of files in File History List:"));
    label->setBuddy(m_mru->edit());
    row->addWidget(label);
    row->addWidget(m_mru);
    layout->addLayout(row);
    layout->addStretch();
}

// These limits have to agree with the ones UpdateData passes to ExchangeInt.
void CPpgOptionsGeneral::OnInitDialog() { m_mru->setRange(0, 9); }

bool CPpgOptionsGeneral::UpdateData(bool save)
{
    exchangeRadio(m_startupDialog, m_openLast, m_nStartup, save);
    exchangeCheck(m_splash, m_bShowSplash, save);
    exchangeCheck(m_helpers, m_bQuickHelpers, save);
    exchangeCheck(m_selectors, m_bQuickSelectors, save);
    // The number comes last and alone decides the result; the other four members are already
    // stored when it is refused.
    return ExchangeInt(m_mru->edit(), m_nMaxMRU, save, 0, 9);
}

CPpgOptionsRun::CPpgOptionsRun()
    : PropertyPage(QStringLiteral("Run")), m_confirm(new QCheckBox(tr("&Confirm project save before running"))),
      m_viewer(new QRadioButton(tr("Pivra &Viewer"))), m_browser(new QRadioButton(tr("&Browser"))),
      m_browserLabel(new QLabel(tr("B&rowser:"))), m_browserEdit(new QLineEdit), m_browse(new QPushButton(tr("...")))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_confirm);
    auto* group = new QGroupBox(tr("Run application using"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_viewer, 0, 0, 1, 3);
    grid->addWidget(m_browser, 1, 0, 1, 3);
    grid->addWidget(m_browserLabel, 2, 0);
    grid->addWidget(m_browserEdit, 2, 1);
    m_browse->setAccessibleName(tr("Browse for the browser"));
    grid->addWidget(m_browse, 2, 2);
    m_browserLabel->setBuddy(m_browserEdit);
    layout->addWidget(group);
    layout->addStretch();
    // The clicked signal is not emitted by setChecked, so filling the page does not run the
    // handler; OnInitDialog calls it for the first state.
    connect(m_viewer, &QRadioButton::clicked, this, &CPpgOptionsRun::OnRunWithChanged);
    connect(m_browser, &QRadioButton::clicked, this, &CPpgOptionsRun::OnRunWithChanged);
    connect(m_browse, &QPushButton::clicked, this, &CPpgOptionsRun::OnBrowse);
    chooseBrowser = [](QWidget* parent) {
        QFileDialog dlg(parent);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setFileMode(QFileDialog::ExistingFile);
        // The filter keeps the resource's form "text|pattern|...|" of the Windows file dialogs.
        QStringList filters;
        const QStringList parts = StringTable::text(IDS_BROWSER_FILTER).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        // Takes the parts in pairs of text and pattern and drops an odd one at the end. For
        // example "Programs (*.exe)|*.exe|" gives the parts "Programs (*.exe)" and "*.exe"; the
        // text is cut at the bracket and the result is "Programs (*.exe)", with the pattern in
        // brackets once, as Qt expects it.
        for (int i = 0; i + 1 < parts.size(); i += 2)
            filters << QStringLiteral("%1 (%2)").arg(parts[i].section(QLatin1Char('('), 0, 0).trimmed(), parts[i + 1]);
        // Lets the user pick a program that has no extension.
        filters << QStringLiteral("Programs (*)");
        dlg.setNameFilters(filters);
        dlg.setDefaultSuffix(StringTable::text(IDS_BROWSER_EXTENSION).toLower());
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first() : QString();
    };
}

// The handler starts by reading the widgets into the members, so they must already show the loaded
// values, or the members would be overwritten.
void CPpgOptionsRun::OnInitDialog() { OnRunWithChanged(); }

bool CPpgOptionsRun::UpdateData(bool save)
{
    exchangeCheck(m_confirm, m_bConfirmSave, save);
    exchangeRadio(m_viewer, m_browser, m_nRunWith, save);
    if (save)
        m_strBrowser = m_browserEdit->text();
    else
        m_browserEdit->setText(m_strBrowser);
    return true;
}

void CPpgOptionsRun::OnRunWithChanged()
{
    UpdateData(true);
    const bool browser = m_nRunWith == 1;
    // The casts give the list a single element type, without which the loop would not compile.
    for (QWidget* w : {static_cast<QWidget*>(m_browserLabel), static_cast<QWidget*>(m_browserEdit),
                       static_cast<QWidget*>(m_browse)})
        w->setEnabled(browser);
}

void CPpgOptionsRun::OnBrowse()
{
    // Saves the check box, the buttons and the typed path first; otherwise the UpdateData(false)
    // below would put older values back over the user's edits.
    UpdateData(true);
    const QString chosen = chooseBrowser ? chooseBrowser(this) : QString();
    // An empty answer means cancelled or no chooser set, and the path stays as typed.
    if (chosen.isEmpty())
        return;
    m_strBrowser = chosen;
    UpdateData(false);
}

CPpgOptionsPage::CPpgOptionsPage() : PropertyPage(QStringLiteral("Page"))
{
    auto* layout = new QVBoxLayout(this);
    const char* texts[] = {"&Show solid objects while dragging", "Go to  &default property on new objects",
                           "Launch Pivra &Animator when created", "&Auto expand tree view on new objects"};
    // The index of a text is the index UpdateData uses in m_checks, so the order of the texts
    // decides which option a box sets.
    for (int i = 0; i < 4; ++i) {
        m_checks[i] = new QCheckBox(tr(texts[i]));
        layout->addWidget(m_checks[i]);
    }
    auto* tip = new QLabel(tr("Tip: Press the CONTROL key to toggle this option at edit time."));
    tip->setWordWrap(true);
    layout->addWidget(tip);
    layout->addStretch();
}

bool CPpgOptionsPage::UpdateData(bool save)
{
    exchangeCheck(m_checks[0], m_bDragSolid, save);
    exchangeCheck(m_checks[1], m_bShowDefaultProperty, save);
    exchangeCheck(m_checks[2], m_bLaunchAnimator, save);
    exchangeCheck(m_checks[3], m_bAutoExpand, save);
    return true;
}

CPshOptions::CPshOptions(QWidget* parent, int startPage)
    : PropertySheet(StringTable::text(IDS_OPTIONS), parent, startPage)
{
    AddPage(&m_general);
    AddPage(&m_run);
    AddPage(&m_page);
}
