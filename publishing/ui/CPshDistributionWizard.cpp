/*
 * Leads the user through choosing what to publish and where, then starts the distribution. The
 * pages share one working profile held by the sheet: the first page creates it or reloads it from
 * the saved procedures, the middle pages show it in OnSetActive and write it back in OnKillActive,
 * and the last page may hand it to the procedure list. The destination kind picked first decides
 * whether the server page or the folder page follows. After Finish, Job() turns the profile into a
 * DistributionJob, which RunPublishingWizard passes on to be carried out.
 */
#include "publishing/ui/CPshDistributionWizard.h"

#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/ui/KesModal.h"
#include "platform/ui/KesSimpleCombo.h"
#include "publishing/PublishingStrings.h"
#include "publishing/ui/CDlgDistributeStatus.h"
#include "publishing/ui/CDlgServerMaintenance.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace PublishingStrings;

namespace {
// The object name carries the control id, so id 102 gives "control102"; value() and check() build
// the same name to find a control again.
QString idName(int id) { return QStringLiteral("control%1").arg(id); }

// Hands the widget back with its own type, so that a control can be created, named and stored in
// one expression.
template <typename W>
W* named(W* w, int id)
{
    w->setObjectName(idName(id));
    return w;
}

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A label's text without its mnemonic: the address and folder of a server are
// shown, not edited, so there is nothing for the key to move to ("&&" stays "&").
QString withoutMnemonic(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after an ampersand is copied without being tested, so "&Web" gives "Web"
        // and "A&&B" gives "A&B". An ampersand at the very end has nothing after it and is kept.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text.at(i);
    }
    return out;
}

// Adding to an empty combo box makes the first entry current, so the callers set the edit text
// afterwards.
void fillProcedureNames(QComboBox* combo, const CDistributionProfileList& procedures)
{
    combo->clear();
    KesStringArray names;
    procedures.GetNames(names);
    for (const QString& name : names)
        InsertSorted(combo, name);
}

// An entry of the combo box's list, in any letter case.
int findEntry(const QComboBox* combo, const QString& text)
{
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Override cursors stack, so every set needs its restore; the destructor does this on whichever
// path leaves the scope.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}

// --- page 1 ---

CDistributeWizard1::CDistributeWizard1(CPshDistributionWizard& sheet)
    : KesWizardPage(182, QStringLiteral("Publishing Wizard  (1 of 4)")), m_wizard(sheet)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrapped(QStringLiteral("This wizard copies your project to another location. The project "
                                             "contains all of the files needed to edit and run your application.\n\n"
                                             "What publishing procedure and destination do you want to use?"),
                              this));
    auto* label = new QLabel(QStringLiteral("&Procedure Name:"), this);
    auto* combo = new KesSimpleCombo(this);
    m_combo = named(combo, IDC_PROCEDURE);
    label->setBuddy(m_combo);
    layout->addWidget(label);
    layout->addWidget(m_combo);
    // The combo box's list is a widget of its own and has to be placed in the layout as well.
    layout->addWidget(combo->list());
    auto* box = new QGroupBox(QStringLiteral("Destination"), this);
    auto* boxLayout = new QVBoxLayout(box);
    m_kinds = new QButtonGroup(this);
    const char* texts[] = {"&FTP", "&Local / Network Drive", "Front&Page"};
    const int ids[] = {IDC_FTP, IDC_FOLDER, IDC_WEB};
    // The index becomes the button's id in the group and is used as the destination kind
    // everywhere else: 0 FTP, 1 folder, 2 web server. Reordering the arrays would change the
    // meaning of saved kinds.
    for (int i = 0; i < 3; ++i) {
        auto* b = named(new QRadioButton(QString::fromLatin1(texts[i]), box), ids[i]);
        m_kinds->addButton(b, i);
        boxLayout->addWidget(b);
    }
    layout->addWidget(box);
    m_remove = named(new QPushButton(QStringLiteral("R&emove"), this), IDC_REMOVE);
    m_remove->setAutoDefault(false);
    layout->addWidget(m_remove, 0, Qt::AlignLeft);
    layout->addStretch(1);
    connect(m_combo, &QComboBox::editTextChanged, this, [this] { OnEditChange(); });
    connect(m_combo, &QComboBox::activated, this, [this](int index) { OnSelectProcedure(index); });
    // idClicked comes from user clicks, not from setChecked. Code that checks a button itself must
    // therefore set m_destinationKind too, as lookUp does.
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int id) {
        m_destinationKind = id;
        updateButtons();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
}

// Null for a kind that has no button. The cast holds because the constructor puts nothing but
// radio buttons in the group.
QRadioButton* CDistributeWizard1::kindButton(int kind) const { return static_cast<QRadioButton*>(m_kinds->button(kind)); }

int CDistributeWizard1::radioValue() const { return m_destinationKind; }

void CDistributeWizard1::OnInitDialog()
{
    m_remove->setEnabled(false);
    // Without the blocker, filling the list would put its first name in the edit field and run
    // OnEditChange, which would take over that procedure's destination kind.
    const QSignalBlocker block(m_combo);
    fillProcedureNames(m_combo, m_wizard.procedures());
    m_combo->setCurrentIndex(-1);
    m_combo->setEditText(QString());
    kindButton(2)->setEnabled(m_wizard.options().webServerChoice);
    // A kind without a button leaves the group unchecked, and updateButtons then keeps Next off
    // until the user picks one.
    if (QAbstractButton* b = m_kinds->button(m_destinationKind))
        b->setChecked(true);
}

bool CDistributeWizard1::OnSetActive()
{
    updateButtons();
    return true;
}

void CDistributeWizard1::updateButtons()
{
    const int kind = radioValue();
    m_wizard.SetWizardButtons(kind >= 0 && kind <= 2 && !m_combo->currentText().isEmpty() ? KesWizardSheet::PSWIZB_NEXT
                                                                                          : 0);
}

// Brings the page in line with a name. If it is a saved procedure, its destination kind is taken
// over and Remove is enabled; any other name leaves the chosen kind as it is, so typing a new name
// does not undo the user's choice.
void CDistributeWizard1::lookUp(const QString& name)
{
    const CDistributionProfile* saved = name.isEmpty() || findEntry(m_combo, name) < 0
                                            ? nullptr
                                            : m_wizard.procedures().FindByName(name);
    if (saved) {
        m_destinationKind = saved->m_destinationKind;
        if (QAbstractButton* b = m_kinds->button(m_destinationKind))
            b->setChecked(true);
    }
    m_remove->setEnabled(saved != nullptr);
}

void CDistributeWizard1::OnEditChange()
{
    lookUp(m_combo->currentText());
    updateButtons();
}

void CDistributeWizard1::OnSelectProcedure(int index)
{
    if (index < 0) {
        updateButtons();
        m_remove->setEnabled(false);
        return;
    }
    // Takes the text of the chosen entry, not the edit field, so the result does not depend on
    // whether the field has been updated yet.
    lookUp(m_combo->itemText(index));
    m_wizard.SetWizardButtons(KesWizardSheet::PSWIZB_NEXT);
}

void CDistributeWizard1::OnRemove()
{
    const QString name = m_combo->currentText();
    const CDistributionProfile* saved = m_wizard.procedures().FindByName(name);
    if (!saved)
        return;
    // The question shows the saved spelling, which may differ in letter case from what was typed.
    // Any answer but Yes leaves the list and the page untouched.
    if (Messages::box(IDS_REMOVE_PROCEDURE, MB_YESNO | MB_ICONQUESTION, saved->m_name) != IDYES)
        return;
    m_remove->setEnabled(false);
    const int entry = findEntry(m_combo, name);
    m_wizard.procedures().RemoveByName(name);
    {
        // Removing the current entry would change the edit text and run OnEditChange. The typed
        // name is put back instead, so the user can go on with it as a new procedure.
        const QSignalBlocker block(m_combo);
        if (entry >= 0)
            m_combo->removeItem(entry);
        m_combo->setCurrentIndex(-1);
        m_combo->setEditText(name);
    }
    updateButtons();
}

// Prepares the working profile for the later pages and returns the id of the page to show next.
// The steps depend on their order: drop a profile of another name, make sure one exists, load the
// saved values, then lay this page's name and kind over them.
int CDistributeWizard1::OnWizardNext()
{
    const QString text = m_combo->currentText();
    // Tells the last page whether the name was already in the list: a new one is saved without a
    // question, a known one only after changes.
    m_wizard.m_newProcedure = findEntry(m_combo, text) < 0 ? 1 : 0;
    m_wizard.m_destinationKind = radioValue();
    // A profile of the same name survives a trip back to this page. With "Site A" in work, typing
    // "site a" keeps it, while "Site B" drops it and starts afresh.
    if (m_wizard.working() && m_wizard.working()->m_name.compare(text, Qt::CaseInsensitive) != 0)
        m_wizard.DropWorking();
    if (!m_wizard.working())
        m_wizard.NewWorking();
    // Coming back with a saved procedure's name reloads what it holds. A name
    // typed in another letter case is that procedure and keeps its spelling,
    // so it does not count as a change.
    const CDistributionProfile* saved = m_wizard.procedures().FindByName(text);
    if (saved)
        m_wizard.working()->CopyFrom(*saved);
    m_wizard.working()->m_name = saved ? saved->m_name : text;
    // Set after CopyFrom, which would otherwise put the saved kind back over the one the user has
    // just picked.
    m_wizard.working()->m_destinationKind = radioValue();
    // Folders go to page 240; both server kinds, 0 and 2, share page 102.
    return radioValue() == 1 ? 240 : 102;
}

// --- page 2, servers ---

CDistributeWizard2::CDistributeWizard2(CPshDistributionWizard& sheet)
    : KesWizardPage(102, QStringLiteral("Publishing Wizard  (2 of 4)")), m_wizard(sheet)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrapped(QStringLiteral("Select the server to upload your files to. To create new servers or to "
                                             "modify existing ones select the Server Maintenance button below."),
                              this));
    auto* top = new QHBoxLayout;
    m_serverLabel = named(new QLabel(QStringLiteral("FTP &Server:"), this), 1198);
    m_combo = named(new QComboBox(this), IDC_SERVER);
    m_serverLabel->setBuddy(m_combo);
    top->addWidget(m_serverLabel);
    top->addWidget(m_combo, 1);
    layout->addLayout(top);
    auto* box = new QGroupBox(QStringLiteral("Server Information"), this);
    auto* grid = new QGridLayout(box);
    m_addressLabel = named(new QLabel(QStringLiteral("FTP Address:"), box), 1199);
    m_directoryLabel = named(new QLabel(QStringLiteral("FTP Directory:"), box), 1200);
    m_address = named(new QLabel(box), IDC_ADDRESS);
    m_directory = named(new QLabel(box), IDC_DIRECTORY);
    m_userName = named(new QLabel(box), IDC_USER_NAME);
    m_password = named(new QLabel(box), IDC_PASSWORD);
    grid->addWidget(m_addressLabel, 0, 0);
    grid->addWidget(m_address, 0, 1);
    grid->addWidget(m_directoryLabel, 1, 0);
    grid->addWidget(m_directory, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Username:"), box), 2, 0);
    grid->addWidget(m_userName, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Password:"), box), 3, 0);
    grid->addWidget(m_password, 3, 1);
    layout->addWidget(box);
    auto* maintenance = named(new QPushButton(QStringLiteral("Server &Maintenance..."), this), IDC_MAINTENANCE);
    maintenance->setAutoDefault(false);
    layout->addWidget(maintenance, 0, Qt::AlignLeft);
    layout->addStretch(1);
    // Covers choices made by the user; fill() blocks this signal and makes the same calls by hand.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] {
        OnSelectServer();
        updateButtons();
    });
    connect(maintenance, &QPushButton::clicked, this, [this] { OnMaintenance(); });
}

// The labels sit inside the group box, which findChild reaches because it searches nested children
// too. The result is null for an id no label carries.
QLabel* CDistributeWizard2::value(int id) const { return findChild<QLabel*>(idName(id)); }

// Rebuilds the list with the servers of the current kind and selects the given name, or the first
// server if that name is missing. With "Alpha" and "Beta" listed, "beta" selects index 1 and
// "Gamma" index 0; with no servers the index is -1. The Next button is left to the caller, which
// must run updateButtons afterwards.
void CDistributeWizard2::fill(const QString& select)
{
    {
        // Clearing and inserting move the current index several times; blocked, the details are
        // refreshed once, at the end.
        const QSignalBlocker block(m_combo);
        m_combo->clear();
        KesStringArray names;
        m_wizard.servers().GetNamesOfKind(names, m_wizard.m_destinationKind);
        for (const QString& name : names)
            InsertSorted(m_combo, name);
        int index = findEntry(m_combo, select);
        if (index < 0 && m_combo->count() > 0)
            index = 0;
        m_combo->setCurrentIndex(index);
    }
    m_combo->setEnabled(m_combo->count() > 0);
    m_serverLabel->setEnabled(m_combo->count() > 0);
    OnSelectServer();
}

// Labels and list are redone on each activation, since the user may have gone back and switched
// between FTP and web servers.
bool CDistributeWizard2::OnSetActive()
{
    const bool web = m_wizard.m_destinationKind == 2;
    // Has to come before the StringTable lookups below, which read these strings.
    PublishingStrings::load();
    // This label keeps its mnemonic because the combo box is its buddy; the address and directory
    // labels have none.
    m_serverLabel->setText(web ? StringTable::text(IDS_WEB_SERVER_LABEL) : QStringLiteral("FTP &Server:"));
    m_addressLabel->setText(web ? withoutMnemonic(StringTable::text(IDS_WEB_ADDRESS_LABEL)) : QStringLiteral("FTP Address:"));
    m_directoryLabel->setText(web ? withoutMnemonic(StringTable::text(IDS_WEB_LABEL)) : QStringLiteral("FTP Directory:"));
    // The profile may name a server of the other kind if the kind was changed on page 1; fill()
    // then falls back to the first one listed.
    fill(m_wizard.working() ? m_wizard.working()->m_destination : QString());
    updateButtons();
    return true;
}

void CDistributeWizard2::OnSelectServer()
{
    const CServerInfo* server = m_combo->currentIndex() < 0 ? nullptr : m_wizard.servers().FindByName(m_combo->currentText());
    m_address->setText(server ? server->m_address : QString());
    m_directory->setText(server ? server->m_directory : QString());
    m_userName->setText(server ? server->m_userName : QString());
    // One asterisk per character, so a password of six characters shows as "******"; the label
    // receives none of its text.
    m_password->setText(server ? QString(server->GetPassword().size(), QLatin1Char('*')) : QString());
}

void CDistributeWizard2::updateButtons()
{
    m_wizard.SetWizardButtons(m_combo->currentIndex() >= 0
                                  ? KesWizardSheet::PSWIZB_BACK | KesWizardSheet::PSWIZB_NEXT
                                  : KesWizardSheet::PSWIZB_BACK);
}

// The dialog edits the server list in place, so its result is not looked at: the list is refilled
// however it was closed. m_selectedName carries the selection in and brings back the server
// selected last.
void CDistributeWizard2::OnMaintenance()
{
    CDlgServerMaintenance dialog(m_wizard.servers(), m_wizard.m_destinationKind, this);
    dialog.m_selectedName = m_combo->currentText();
    dialog.DoModal();
    fill(dialog.m_selectedName);
    updateButtons();
}

bool CDistributeWizard2::OnKillActive()
{
    // m_destination has two uses: a server's name when this page writes it, a folder path when the
    // folder page does. No selection stores an empty name.
    if (m_wizard.working())
        m_wizard.working()->m_destination = m_combo->currentIndex() < 0 ? QString() : m_combo->currentText();
    return true;
}

// --- page 2, folders ---

CDistributeWizard4::CDistributeWizard4(CPshDistributionWizard& sheet)
    : KesWizardPage(240, QStringLiteral("Publishing Wizard  (2 of 4)")), m_wizard(sheet)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrapped(QStringLiteral("Enter the path where you want to copy the files. Press the browse "
                                             "button to search for a destination path."),
                              this));
    auto* label = new QLabel(QStringLiteral("&Destination:"), this);
    m_edit = named(new QLineEdit(this), IDC_DESTINATION);
    m_edit->setMaxLength(260);
    label->setBuddy(m_edit);
    auto* browse = named(new QPushButton(QStringLiteral("B&rowse..."), this), IDC_BROWSE);
    browse->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(m_edit, 1);
    row->addWidget(browse);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addStretch(1);
    connect(m_edit, &QLineEdit::textChanged, this, [this] { OnCheck(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

bool CDistributeWizard4::OnSetActive()
{
    {
        // setText reports nothing when the text stays the same, so OnCheck is called by hand
        // below. The blocker keeps it from running twice when the text does change.
        const QSignalBlocker block(m_edit);
        m_edit->setText(m_wizard.working() ? m_wizard.working()->m_destination : QString());
    }
    OnCheck();
    return true;
}

void CDistributeWizard4::OnCheck()
{
    m_wizard.SetWizardButtons(KesFile::IsValidPath(m_edit->text())
                                  ? KesWizardSheet::PSWIZB_BACK | KesWizardSheet::PSWIZB_NEXT
                                  : KesWizardSheet::PSWIZB_BACK);
}

void CDistributeWizard4::OnBrowse()
{
    QFileDialog browser(this, StringTable::text(IDS_DISTRIBUTION_DESTINATION), m_edit->text());
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly);
    browser.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelling leaves the typed path as it was.
    if (KesModal::run(browser) != QDialog::Accepted || browser.selectedFiles().isEmpty())
        return;
    const QString path = browser.selectedFiles().first();
    // textChanged then runs OnCheck, so the Next button follows the chosen folder without another
    // call.
    if (!path.isEmpty())
        m_edit->setText(path);
}

bool CDistributeWizard4::OnKillActive()
{
    if (m_wizard.working())
        m_wizard.working()->m_destination = m_edit->text();
    return true;
}

// --- page 3 ---

CDistributeWizard5::CDistributeWizard5(CPshDistributionWizard& sheet)
    : KesWizardPage(183, QStringLiteral("Publishing Wizard  (3 of 4)")), m_wizard(sheet)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrapped(QStringLiteral("A distribution consists of two components, the Java Classes and the "
                                             "project content files. First, select the options to configure the Java "
                                             "classes to be copied. Second, select the content files you want to use."),
                              this));
    const QString ie = QStringLiteral("(Internet Explorer only)");
    m_signed = named(new QCheckBox(QStringLiteral("Morvane digitally signed CAB &library"), this), IDC_SIGNED_LIBRARY);
    auto* signedRow = new QHBoxLayout;
    signedRow->addWidget(m_signed);
    auto* signedNote = new QLabel(ie, this);
    signedRow->addWidget(signedNote);
    signedRow->addStretch(1);
    layout->addLayout(signedRow);
    // The check box is hidden but still created, because OnSetActive sets it without asking
    // whether the choice is offered.
    if (!sheet.options().signedLibraryChoice) {
        m_signed->hide();
        signedNote->hide();
    }
    auto* classes = new QGroupBox(QStringLiteral("Java Class Configurations"), this);
    auto* grid = new QGridLayout(classes);
    m_cabinet = named(new QCheckBox(QStringLiteral("&CAB file from the classes used in the project"), classes), IDC_CABINET);
    m_zip = named(new QCheckBox(QStringLiteral("Uncompressed &ZIP file of classes used in the project"), classes), IDC_ZIP);
    m_allClasses = named(new QCheckBox(QStringLiteral("&All the classes with no compression "), classes), IDC_ALL_CLASSES);
    grid->addWidget(m_cabinet, 0, 0);
    grid->addWidget(new QLabel(ie, classes), 0, 1);
    grid->addWidget(m_zip, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("(Netscape Navigator only)"), classes), 1, 1);
    grid->addWidget(m_allClasses, 2, 0);
    layout->addWidget(classes);
    auto* content = new QGroupBox(QStringLiteral("Content Files"), this);
    auto* contentLayout = new QVBoxLayout(content);
    m_choice = new QButtonGroup(this);
    auto* automatic = named(new QRadioButton(QStringLiteral("Automatic based on the &project"), content), IDC_AUTOMATIC);
    auto* user = named(new QRadioButton(QStringLiteral("&User selectable"), content), IDC_USER_SELECTABLE);
    // These ids run opposite to the profile's flag: id 0 means m_automaticFileList is 1, and id 1
    // means it is 0.
    m_choice->addButton(automatic, 0);
    m_choice->addButton(user, 1);
    m_editList = named(new QPushButton(QStringLiteral("&Edit File List..."), content), IDC_EDIT_LIST);
    m_editList->setAutoDefault(false);
    contentLayout->addWidget(automatic);
    contentLayout->addWidget(user);
    contentLayout->addWidget(m_editList, 0, Qt::AlignLeft);
    layout->addWidget(content);
    layout->addWidget(wrapped(QStringLiteral("Tip: Press \"User selectable\" to reload the file list with all of the "
                                             "project files."),
                              this));
    // idClicked also comes when the button is already checked, so pressing "User selectable" again
    // reloads the list as the tip says. The setChecked call in OnSetActive does not raise it, so
    // returning to the page keeps an edited list.
    connect(m_choice, &QButtonGroup::idClicked, this, [this](int id) { OnFileListChoice(id); });
    connect(m_editList, &QPushButton::clicked, this, [this] { OnEditFileList(); });
}

QCheckBox* CDistributeWizard5::check(int id) const { return findChild<QCheckBox*>(idName(id)); }
QRadioButton* CDistributeWizard5::choiceButton(int value) const { return static_cast<QRadioButton*>(m_choice->button(value)); }

void CDistributeWizard5::OnInitDialog()
{
    const CDistributionProfile* p = m_wizard.working();
    // Without a working profile the choice is automatic. Choice 1 therefore implies that p is set,
    // which the next test relies on.
    m_fileListChoice = p && p->m_automaticFileList == 0 ? 1 : 0;
    if (m_fileListChoice == 1)
        m_fileList = p->m_fileList;
}

bool CDistributeWizard5::OnSetActive()
{
    const CDistributionProfile* p = m_wizard.working();
    if (p) {
        m_signed->setChecked(p->m_signedLibraryCabinet != 0);
        m_zip->setChecked(p->m_zipOfUsedClasses != 0);
        m_cabinet->setChecked(p->m_cabinetOfUsedClasses != 0);
        m_allClasses->setChecked(p->m_allClassesUncompressed != 0);
        m_fileListChoice = p->m_automaticFileList == 0 ? 1 : 0;
        // The list follows the procedure: one chosen again on page 1 brings its own.
        if (m_fileListChoice == 1)
            m_fileList = p->m_fileList;
    }
    m_choice->button(m_fileListChoice)->setChecked(true);
    m_editList->setEnabled(m_fileListChoice == 1);
    m_wizard.SetWizardButtons(KesWizardSheet::PSWIZB_BACK | KesWizardSheet::PSWIZB_NEXT);
    return true;
}

// Automatic needs no list of its own and empties it. User selectable starts again from all the
// project's files, discarding earlier edits to the list.
void CDistributeWizard5::OnFileListChoice(int value)
{
    m_fileListChoice = value;
    m_editList->setEnabled(value == 1);
    if (value == 0) {
        m_fileList.clear();
        return;
    }
    WaitCursor wait;
    m_fileList = m_wizard.projectFiles();
}

void CDistributeWizard5::OnEditFileList()
{
    const QStringList& files = m_wizard.projectFiles();
    // The chooser opens in the folder of the first project file; given an empty folder, it starts
    // in the home directory.
    CDlgSelectDistributeFiles chooser(files.isEmpty() ? QString() : QString(KesString(files.first()).GetPath()), this);
    chooser.m_files = m_fileList;
    // The chooser rewrites its m_files on Cancel as well, so the result decides whether the edited
    // list is taken over.
    if (chooser.DoModal() == QDialog::Accepted)
        m_fileList = chooser.m_files;
}

// Writes the page back to the working profile. A list is stored just for the user's own choice;
// for the automatic one it is cleared, so that no outdated names stay in the procedure.
bool CDistributeWizard5::OnKillActive()
{
    CDistributionProfile* p = m_wizard.working();
    if (!p)
        return true;
    // While the check box is hidden, the flag stored with the procedure is left alone; Job() keeps
    // it out of the job.
    if (m_wizard.options().signedLibraryChoice)
        p->m_signedLibraryCabinet = m_signed->isChecked() ? 1 : 0;
    p->m_zipOfUsedClasses = m_zip->isChecked() ? 1 : 0;
    p->m_cabinetOfUsedClasses = m_cabinet->isChecked() ? 1 : 0;
    p->m_allClassesUncompressed = m_allClasses->isChecked() ? 1 : 0;
    p->m_automaticFileList = m_fileListChoice == 0 ? 1 : 0;
    if (m_fileListChoice == 1)
        p->m_fileList = m_fileList;
    else
        p->m_fileList.clear();
    return true;
}

// --- page 4 ---

CDistributeWizard8::CDistributeWizard8(CPshDistributionWizard& sheet)
    : KesWizardPage(238, QStringLiteral("Publishing Wizard  (4 of 4)")), m_wizard(sheet)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrapped(QStringLiteral("The wizard is now ready to distribute the project."), this));
    m_text = named(wrapped(QString(), this), IDC_QUESTION);
    layout->addWidget(m_text);
    m_label = named(new QLabel(QStringLiteral("&Procedure Name:"), this), IDC_LABEL);
    auto* combo = new KesSimpleCombo(this);
    m_combo = named(combo, IDC_PROCEDURE);
    m_label->setBuddy(m_combo);
    layout->addWidget(m_label);
    layout->addWidget(m_combo);
    layout->addWidget(combo->list());
    m_save = named(new QCheckBox(QStringLiteral("&Save procedure on Finish"), this), IDC_SAVE);
    // Ticked from the start because OnWizardFinish reads the box even while it is hidden: a new
    // procedure is then saved without being asked about.
    m_save->setChecked(true);
    layout->addWidget(m_save);
    const QString note = sheet.options().finishNote;
    layout->addWidget(wrapped(note.isEmpty() ? QStringLiteral("The publishing wizard will momentarily close your project and once "
                                                              "the distribution is complete, the project will reopen.")
                                             : note,
                              this));
    layout->addStretch(1);
    connect(m_save, &QCheckBox::clicked, this, [this] { OnSaveCheck(); });
}

bool CDistributeWizard8::OnSetActive()
{
    m_wizard.SetWizardButtons(KesWizardSheet::PSWIZB_BACK | KesWizardSheet::PSWIZB_FINISH);
    const CDistributionProfile* working = m_wizard.working();
    const CDistributionProfile* saved = working ? m_wizard.procedures().FindByName(working->m_name) : nullptr;
    // The question appears for a known procedure whose working copy no longer equals the saved
    // one. A new procedure shows none and is saved on Finish if the box is ticked; an unchanged
    // one shows none and leaves the list alone.
    m_question = working && m_wizard.m_newProcedure != 1 && saved && !working->IsEqual(*saved);
    if (m_question) {
        PublishingStrings::load();
        fillProcedureNames(m_combo, m_wizard.procedures());
        // Must follow the filling, which leaves the first name in the field.
        m_combo->setEditText(working->m_name);
        QString text = StringTable::text(IDS_PROCEDURE_CHANGED);
        m_text->setText(text.replace(QLatin1String("%1"), working->m_name));
    }
    // The casts give the braced list a single element type, which the loop needs to deduce it from
    // four different widget classes.
    for (QWidget* w : {static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_combo), static_cast<QWidget*>(m_save),
                       static_cast<QWidget*>(m_text)})
        w->setVisible(m_question);
    // Setting the box in code raises no clicked signal, so the enabled state is brought up to date
    // here.
    OnSaveCheck();
    return true;
}

void CDistributeWizard8::OnSaveCheck()
{
    m_label->setEnabled(m_save->isChecked());
    m_combo->setEnabled(m_save->isChecked());
}

// Saves the procedure if wanted. Leaving the box unticked does not undo the changes: Job() still
// reads the working profile, so they apply to this run without being kept.
bool CDistributeWizard8::OnWizardFinish()
{
    CDistributionProfile* working = m_wizard.working();
    if (!working)
        return false;
    if (m_question && m_save->isChecked()) {
        const QString name = m_combo->currentText();
        // A name already in the list is replaced: the old entry goes first, then SaveWorking adds
        // the working profile. If "Site A" was changed and the user enters the unused name "Site
        // B", "Site A" stays as saved and "Site B" is added beside it.
        if (findEntry(m_combo, name) >= 0)
            m_wizard.procedures().RemoveByName(name);
        working->m_name = name;
        // Makes the test below treat the renamed or replaced procedure like a new one, so both
        // cases are saved in one place.
        m_wizard.m_newProcedure = 1;
    }
    if (m_save->isChecked() && m_wizard.m_newProcedure == 1)
        m_wizard.SaveWorking();
    return true;
}

// --- the sheet ---

CPshDistributionWizard::CPshDistributionWizard(CDistributionProfileList& procedures, CServerList& servers,
                                               const QStringList& projectFiles, const PublishingWizardOptions& options,
                                               QWidget* parent)
    : KesWizardSheet(QStringLiteral("Publishing Wizard"), parent), m_procedures(procedures), m_servers(servers),
      m_projectFiles(projectFiles), m_options(options)
{
    PublishingStrings::load();
    setObjectName(QStringLiteral("publishingWizard"));
    // The pages read the sheet's options while they are being constructed, so the members set in
    // the initialiser list must be ready before this point.
    AddPage(m_page1 = new CDistributeWizard1(*this));
    AddPage(m_page2 = new CDistributeWizard2(*this));
    AddPage(m_page4 = new CDistributeWizard4(*this));
    AddPage(m_page5 = new CDistributeWizard5(*this));
    AddPage(m_page8 = new CDistributeWizard8(*this));
}

CPshDistributionWizard::~CPshDistributionWizard() = default;

int CPshDistributionWizard::DoModal() { return KesModal::run(*this); }

// m_owned holds the ownership and m_working is the pointer the pages use. They are kept apart so
// that the profile stays reachable after SaveWorking has passed the ownership on. Assigning
// m_owned deletes a profile it still held.
void CPshDistributionWizard::NewWorking()
{
    m_owned = std::make_unique<CDistributionProfile>();
    m_working = m_owned.get();
}

void CPshDistributionWizard::DropWorking()
{
    // A procedure the list owns already is the list's to keep.
    m_owned.reset();
    m_working = nullptr;
}

// Passes the profile to the procedure list. m_working still points at it, so Job() and
// ShowPublishingWizard can read it after Finish. A second call finds m_owned empty and adds
// nothing.
void CPshDistributionWizard::SaveWorking()
{
    if (!m_owned)
        return;
    m_procedures.AddTail(m_owned.release());
}

// An empty job comes back when page 1 has not yet created a working profile.
DistributionJob CPshDistributionWizard::Job() const
{
    if (!m_working)
        return {};
    DistributionJob job = DistributionJob::FromProfile(*m_working, m_projectFiles);
    job.kind = m_destinationKind;
    // Without the choice the flag is only kept with the procedure.
    if (!m_options.signedLibraryChoice)
        job.signedLibraryCabinet = false;
    return job;
}

// --- the file-list chooser ---

namespace {
// Enter in the name field adds the file instead of closing the dialog.
class EnterAdds : public QObject
{
public:
    // The dialog is the filter's parent and deletes it, so the creator need not keep a pointer.
    EnterAdds(CDlgSelectDistributeFiles* dialog) : QObject(dialog), m_dialog(dialog) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_dialog->OnAdd();
                // Returning true ends the event here; neither the edit field nor the dialog sees
                // the key.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
    CDlgSelectDistributeFiles* m_dialog;
};
}

CDlgSelectDistributeFiles::CDlgSelectDistributeFiles(const QString& folder, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Files To Distribute"));
    setObjectName(QStringLiteral("dialog101"));
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs);
    m_model->setRootPath(QString());
    m_view = new QListView(this);
    m_view->setModel(m_model);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_name = new QLineEdit(this);
    m_list = named(new QListWidget(this), IDC_LIST);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* listLabel = new QLabel(QStringLiteral("&Selected Files:"), this);
    listLabel->setBuddy(m_list);
    m_add = named(new QPushButton(QStringLiteral("&Add"), this), IDC_ADD);
    m_remove = named(new QPushButton(QStringLiteral("&Remove"), this), IDC_REMOVE);
    auto* doneButton = named(new QPushButton(QStringLiteral("&Done"), this), IDC_DONE);
    auto* cancel = named(new QPushButton(QStringLiteral("Cancel"), this), IDC_CANCEL);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter elsewhere in the
    // dialog could then press one of them.
    for (QPushButton* b : {m_add, m_remove, doneButton, cancel})
        b->setAutoDefault(false);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_view, 0, 0, 4, 1);
    layout->addWidget(m_name, 4, 0);
    layout->addWidget(m_add, 0, 1);
    layout->addWidget(m_remove, 1, 1);
    layout->addWidget(listLabel, 5, 0);
    layout->addWidget(m_list, 6, 0);
    layout->addWidget(doneButton, 5, 1);
    layout->addWidget(cancel, 6, 1, Qt::AlignTop);
    m_name->installEventFilter(new EnterAdds(this));
    // Focus returns to the file view so that the user can go straight on to the next file.
    connect(m_add, &QPushButton::clicked, this, [this] {
        OnAdd();
        m_view->setFocus();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(doneButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click opens a folder but adds a file. The click has already selected the file and
    // put its name in the name field, where OnAdd picks it up.
    connect(m_view, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_model->isDir(index))
            setFolder(m_model->filePath(index));
        else
            OnAdd();
    });
    // This is the selection model the view received from setModel; setting another model later
    // would replace it and leave this connection behind.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        QStringList names;
        for (const QModelIndex& i : m_view->selectionModel()->selectedIndexes())
            names << m_model->fileName(i);
        // The name field mirrors a single selection and is emptied for several, in which case
        // OnAdd takes the paths from the view.
        m_name->setText(names.size() == 1 ? names.first() : QString());
        updateButtons();
    });
    connect(m_name, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    setFolder(folder.isEmpty() ? QDir::homePath() : folder);
}

void CDlgSelectDistributeFiles::setFolder(const QString& folder)
{
    m_view->setRootIndex(m_model->index(folder));
    // Entries selected in the previous folder would otherwise still count as the selection and be
    // added by OnAdd.
    m_view->clearSelection();
}

int CDlgSelectDistributeFiles::DoModal()
{
    // The caller sets m_files between construction and this call, so the list is filled here and
    // not in the constructor.
    OnInitDialog();
    return KesModal::run(*this);
}

void CDlgSelectDistributeFiles::OnInitDialog()
{
    m_list->clear();
    m_list->addItems(m_files);
    updateButtons();
}

void CDlgSelectDistributeFiles::updateButtons()
{
    m_add->setEnabled(m_view->selectionModel()->hasSelection() || !m_name->text().isEmpty());
    m_remove->setEnabled(!m_list->selectedItems().isEmpty());
}

// Adds a file once, comparing paths without regard to case: "Index.htm" is refused if "index.htm"
// from the same folder is listed. A folder is refused too, with a message if it was the single
// path given; within a larger selection it is skipped silently.
void CDlgSelectDistributeFiles::addPath(const QString& path, bool alone)
{
    if (KesFile::IsDirectory(path)) {
        if (alone)
            Messages::boxText(QStringLiteral("Sorry you can not add a directory to this list it will only accept files."),
                              MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text().compare(path, Qt::CaseInsensitive) == 0)
            return;
    m_list->addItem(path);
}

// Several selected entries take precedence over the name field. Otherwise the field decides, so a
// name that was filled in by a selection can still be edited before it is added.
void CDlgSelectDistributeFiles::OnAdd()
{
    const QString folder = m_model->filePath(m_view->rootIndex());
    QStringList paths;
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    if (selected.size() > 1) {
        for (const QModelIndex& i : selected)
            paths << m_model->filePath(i);
    } else if (!m_name->text().isEmpty()) {
        const QString typed = m_name->text().left(260);
        // A relative name belongs to the folder in view; an absolute path is taken as typed.
        paths << (QFileInfo(typed).isAbsolute() ? typed : QString(KesString(folder).AppendFile(typed)));
    }
    for (const QString& p : std::as_const(paths))
        addPath(p, paths.size() == 1);
    // Widens the list to its longest path plus 20 pixels, up to 800: a 300-pixel path gives 320, a
    // 900-pixel one gives 800.
    m_list->setMinimumWidth(qMin(800, m_list->sizeHintForColumn(0) + 20));
}

void CDlgSelectDistributeFiles::OnRemove()
{
    QList<int> rows;
    for (QListWidgetItem* item : m_list->selectedItems())
        rows << m_list->row(item);
    if (rows.isEmpty())
        return;
    // selectedItems() promises no order, while the capped range, the first row and the backward
    // removal below all need ascending rows.
    std::sort(rows.begin(), rows.end());
    // One call removes at most the first 1024 selected rows; the others remain in the list.
    if (rows.size() > 1024)
        rows = rows.mid(0, 1024);
    const int first = rows.first();
    // Working from the last row up keeps the remaining row numbers valid. For rows 1 and 3, taking
    // 1 first would turn row 3 into row 2. takeItem gives up ownership, so the item is deleted
    // here.
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        delete m_list->takeItem(rows[i]);
    if (m_list->count() > 0)
        m_list->setCurrentRow(qMin(first, m_list->count() - 1));
    updateButtons();
}

// Accept and reject both end here, so m_files is replaced by the list's content either way; a
// caller that wants Cancel to discard edits must test the result.
void CDlgSelectDistributeFiles::done(int result)
{
    m_files.clear();
    for (int i = 0; i < m_list->count(); ++i)
        m_files << m_list->item(i)->text();
    QDialog::done(result);
}

// --- what the programs call ---

bool ShowPublishingWizard(QWidget* parent, CDistributionProfileList& procedures, CServerList& servers,
                          const QStringList& defaultFiles, const PublishingWizardOptions& options,
                          PublishingWizardResult& result)
{
    CPshDistributionWizard wizard(procedures, servers, defaultFiles, options, parent);
    // Any end other than Finish leaves the caller's result untouched.
    if (wizard.DoModal() != KesWizardSheet::ID_WIZFINISH)
        return false;
    result.job = wizard.Job();
    // OnWizardFinish returns false without a working profile, so one exists once the wizard has
    // finished.
    result.automaticFiles = wizard.working()->m_automaticFileList != 0;
    return true;
}

// Shows the wizard and then carries out the job, with each hook in the options being optional. The
// result is false if the wizard was cancelled or beforeRun declined, and otherwise whatever the
// run reports. A procedure saved on Finish stays saved even if beforeRun then stops the run.
bool RunPublishingWizard(QWidget* parent, const QString& projectPath, CDistributionProfileList& procedures,
                         CServerList& servers, const QStringList& defaultFiles, const PublishingWizardOptions& options)
{
    PublishingWizardResult result;
    if (!ShowPublishingWizard(parent, procedures, servers, defaultFiles, options, result))
        return false;
    if (options.beforeRun && !options.beforeRun())
        return false;
    // Collected after beforeRun, so the list reflects whatever that hook did to the project. A
    // list the user chose is not replaced.
    if (result.automaticFiles && options.collectFiles)
        result.job.files = options.collectFiles();
    // A run hook takes the place of RunDistribution entirely; projectPath and servers are then not
    // passed on.
    if (options.run)
        return options.run(result.job);
    return RunDistribution(result.job, projectPath, servers, parent);
}

void RunServerMaintenance(QWidget* parent, CServerList& servers, int kind)
{
    CDlgServerMaintenance dialog(servers, kind, parent);
    // The result is dropped because the dialog has already made its changes in the server list
    // itself.
    dialog.DoModal();
}
