/*
 * Edits the servers of one kind in a CServerList: m_kind 2 is a web server, 0 an FTP server. The
 * combo box holds the names, and m_current is the index whose record is on screen. Values go from
 * the record through the members to the controls in showSelected() and showFields(), and back in
 * readControls() and storeFields(). Edits set m_changed and reach the record when the user moves
 * to another server, adds or renames one, or closes the dialog. m_showing silences the combo box's
 * signal while code sets its index.
 */
#include "publishing/ui/CDlgServerMaintenance.h"

#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/ui/KesModal.h"
#include "platform/ui/KesWinApp.h"
#include "publishing/CFrontPage.h"
#include "publishing/PublishingStrings.h"
#include "publishing/ui/CDlgBrowseServer.h"
#include "publishing/ui/CDlgSelectWeb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PublishingStrings;

namespace {
const QString kSettingsSection = QStringLiteral("Settings");
const QString kConfirmKey = QStringLiteral("Confirm Changes");
const QString kAnonymousUser = QStringLiteral("anonymous");
// The address anonymous FTP servers ask for as password.
const QString kAnonymousPassword = QStringLiteral("guest@example.com");

QString idName(int id) { return QStringLiteral("control%1").arg(id); }
}

int InsertSorted(QComboBox* combo, const QString& text)
{
    int at = 0;
    // Equal texts are passed too. Adding "Bravo" to "alpha", "beta", "Gamma" moves past two names
    // and returns 2, the index selectIndex() needs.
    while (at < combo->count() && combo->itemText(at).compare(text, Qt::CaseInsensitive) <= 0)
        ++at;
    combo->insertItem(at, text);
    return at;
}

CDlgNewServerName::CDlgNewServerName(const CServerList& servers, QWidget* parent)
    : CDlgPrompt(parent), m_servers(servers)
{
    PublishingStrings::load();
    m_strCaption = StringTable::text(IDS_NEW_SERVER_CAPTION);
    m_strPrompt = StringTable::text(IDS_NEW_SERVER_PROMPT);
}

void CDlgNewServerName::accept()
{
    const QString name = edit()->text();
    if (name.isEmpty())
        return;
    // The check does not look at the kind, because currentServer() finds a record by name alone.
    // Skipping m_self lets a rename change just the letter case, such as "ftp" to "FTP".
    for (const CServerInfo* s : m_servers.records())
        if (s != m_self && s->m_name.compare(name, Qt::CaseInsensitive) == 0) {
            Messages::box(IDS_SERVER_NAME_NOT_UNIQUE, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    CDlgPrompt::accept();
}

CDlgRenameServer::CDlgRenameServer(const CServerList& servers, const CServerInfo* server, QWidget* parent)
    : CDlgNewServerName(servers, parent)
{
    m_self = server;
    m_strCaption = StringTable::text(IDS_RENAME_SERVER_CAPTION);
    m_strPrompt = StringTable::text(IDS_RENAME_SERVER_PROMPT);
    if (server)
        m_strEdit = server->m_name;
}

CDlgServerMaintenance::CDlgServerMaintenance(CServerList& servers, int kind, QWidget* parent)
    : QDialog(parent), m_servers(servers), m_kind(kind)
{
    PublishingStrings::load();
    setObjectName(QStringLiteral("dialog29013"));
    setWindowTitle(QStringLiteral("FTP Server Maintenance"));
    auto named = [](QWidget* w, int id) {
        w->setObjectName(idName(id));
        return w;
    };
    m_server = new QComboBox(this);
    named(m_server, IDC_SERVER);
    // The order is fixed: m_labels[0] to [4] are address, user, password, directory and server,
    // and the buddies, the grid, OnInitDialog and showSelected rely on these indexes.
    const char* labelTexts[] = {"FTP &Address:", "&Username:", "&Password:", "FTP D&irectory:", "FTP &Server:"};
    const int labelIds[] = {IDC_LABEL_ADDRESS, IDC_LABEL_USER, IDC_LABEL_PASSWORD, IDC_LABEL_DIRECTORY, IDC_LABEL_SERVER};
    for (int i = 0; i < 5; ++i)
        named(m_labels[i] = new QLabel(QString::fromLatin1(labelTexts[i]), this), labelIds[i]);
    m_addressEdit = new QLineEdit(this);
    m_directoryEdit = new QLineEdit(this);
    m_userEdit = new QLineEdit(this);
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    named(m_addressEdit, IDC_ADDRESS);
    named(m_directoryEdit, IDC_DIRECTORY);
    named(m_userEdit, IDC_USER_NAME);
    named(m_passwordEdit, IDC_PASSWORD);
    m_labels[0]->setBuddy(m_addressEdit);
    m_labels[1]->setBuddy(m_userEdit);
    m_labels[2]->setBuddy(m_passwordEdit);
    m_labels[3]->setBuddy(m_directoryEdit);
    m_labels[4]->setBuddy(m_server);
    m_anonymousCheck = new QCheckBox(QStringLiteral("An&onymous"), this);
    m_rememberCheck = new QCheckBox(QStringLiteral("R&emember Password"), this);
    m_confirmCheck = new QCheckBox(QStringLiteral("Con&firm changes"), this);
    named(m_anonymousCheck, IDC_ANONYMOUS);
    named(m_rememberCheck, IDC_REMEMBER);
    named(m_confirmCheck, IDC_CONFIRM);
    m_browse = new QPushButton(QStringLiteral("&Browse Server..."), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    auto* add = new QPushButton(QStringLiteral("&New..."), this);
    m_rename = new QPushButton(QStringLiteral("&Rename..."), this);
    m_delete = new QPushButton(QStringLiteral("&Delete..."), this);
    named(m_browse, IDC_BROWSE);
    named(close, IDC_CLOSE);
    named(add, IDC_NEW);
    named(m_rename, IDC_RENAME);
    named(m_delete, IDC_DELETE);
    // Otherwise Enter in a text field would press one of these buttons, as push buttons in a
    // QDialog are auto-default.
    for (QPushButton* b : {m_browse, close, add, m_rename, m_delete})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(m_labels[4]);
    top->addWidget(m_server, 1);
    auto* box = new QGroupBox(QStringLiteral("Server Information"), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(m_labels[0], 0, 0);
    grid->addWidget(m_addressEdit, 0, 1);
    grid->addWidget(m_anonymousCheck, 1, 1);
    grid->addWidget(m_labels[1], 2, 0);
    grid->addWidget(m_userEdit, 2, 1);
    grid->addWidget(m_labels[2], 3, 0);
    grid->addWidget(m_passwordEdit, 3, 1);
    grid->addWidget(m_rememberCheck, 4, 1);
    grid->addWidget(m_labels[3], 5, 0);
    grid->addWidget(m_directoryEdit, 5, 1);
    grid->addWidget(m_browse, 6, 1, Qt::AlignRight);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(box);
    left->addWidget(m_confirmCheck);
    auto* right = new QVBoxLayout;
    for (QPushButton* b : {close, add, m_rename, m_delete})
        right->addWidget(b);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    connect(m_server, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing)
            OnSelChangeServer(index);
    });
    // textEdited fires for typing but not for setText(), so showFields() can fill the fields
    // without marking a change. readControls() must precede updateBrowse(), which looks at the
    // members.
    for (QLineEdit* e : {m_addressEdit, m_passwordEdit, m_userEdit})
        connect(e, &QLineEdit::textEdited, this, [this] {
            setChanged();
            readControls();
            updateBrowse();
        });
    connect(m_directoryEdit, &QLineEdit::textEdited, this, [this] { setChanged(); });
    connect(m_rememberCheck, &QCheckBox::clicked, this, [this] { setChanged(); });
    connect(m_anonymousCheck, &QCheckBox::clicked, this, [this] { OnAnonymous(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(close, &QPushButton::clicked, this, [this] { OnClose(); });
    connect(add, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
}

QWidget* CDlgServerMaintenance::control(int id) const { return findChild<QWidget*>(idName(id)); }

int CDlgServerMaintenance::DoModal()
{
    OnInitDialog();
    return KesModal::run(*this);
}

void CDlgServerMaintenance::OnInitDialog()
{
    KesWinApp* app = KesWinApp::instance();
    // Without an application object, or without a stored value, confirmation is off.
    m_confirm = app ? app->profile().GetProfileInt(kSettingsSection, kConfirmKey, 0) : 0;
    m_confirmCheck->setChecked(m_confirm != 0);
    if (m_kind == 2) {
        setWindowTitle(StringTable::text(IDS_WEB_SERVER_MAINTENANCE));
        m_labels[0]->setText(StringTable::text(IDS_WEB_ADDRESS_LABEL));
        m_labels[3]->setText(StringTable::text(IDS_WEB_LABEL));
        m_labels[4]->setText(StringTable::text(IDS_WEB_SERVER_LABEL));
        m_anonymousCheck->hide();
    }
    // The first item added to an empty combo box becomes current and fires the signal, which must
    // not reach OnSelChangeServer() before the list is complete.
    m_showing = true;
    m_server->clear();
    KesStringArray names;
    m_servers.GetNamesOfKind(names, m_kind);
    for (const QString& name : names)
        InsertSorted(m_server, name);
    // The search ignores letter case. An unknown or empty name falls back to the first server; -1
    // remains only for an empty list.
    int index = m_selectedName.isEmpty() ? -1 : m_server->findText(m_selectedName, Qt::MatchFixedString);
    if (index < 0 && m_server->count() > 0)
        index = 0;
    m_server->setCurrentIndex(index);
    m_showing = false;
    m_current = index;
    m_changed = 0;
    showSelected();
}

// Looks the record up through m_current, not the combo box's own index: when the user picks
// another server the combo box has already moved, while the fields still hold the previous
// server's edits. Returns null when nothing is selected.
CServerInfo* CDlgServerMaintenance::currentServer() const
{
    return m_current < 0 ? nullptr : m_servers.FindByName(m_server->itemText(m_current));
}

void CDlgServerMaintenance::readControls()
{
    m_address = m_addressEdit->text();
    m_directory = m_directoryEdit->text();
    m_userName = m_userEdit->text();
    m_password = m_passwordEdit->text();
    m_anonymous = m_anonymousCheck->isChecked() ? 1 : 0;
    m_remember = m_rememberCheck->isChecked() ? 1 : 0;
    m_confirm = m_confirmCheck->isChecked() ? 1 : 0;
}

// Overwrites the fields from the members, so a caller that changed just one member must have
// called readControls() first, or typed text would be lost.
void CDlgServerMaintenance::showFields()
{
    m_addressEdit->setText(m_address);
    m_directoryEdit->setText(m_directory);
    m_userEdit->setText(m_userName);
    m_passwordEdit->setText(m_password);
    m_anonymousCheck->setChecked(m_anonymous != 0);
    m_rememberCheck->setChecked(m_remember != 0);
    updateBrowse();
}

void CDlgServerMaintenance::updateBrowse()
{
    // A web server needs only an address here; an FTP server also needs a user name and password,
    // because browsing logs on with them.
    m_browse->setEnabled(!m_address.isEmpty() && (m_kind == 2 || (!m_userName.isEmpty() && !m_password.isEmpty())));
}

void CDlgServerMaintenance::setChanged() { m_changed = 1; }

void CDlgServerMaintenance::showSelected()
{
    const CServerInfo* server = currentServer();
    const bool selected = server != nullptr;
    if (!selected) {
        m_address.clear();
        m_directory.clear();
        m_userName.clear();
        m_password.clear();
        m_anonymous = m_remember = 0;
    } else {
        m_showing = true;
        m_server->setCurrentIndex(m_current);
        m_showing = false;
        m_address = server->m_address;
        m_directory = server->m_directory;
        m_userName = server->m_userName;
        m_password = server->GetPassword();
        m_anonymous = server->m_anonymous;
        m_remember = server->m_rememberPassword;
    }
    for (QWidget* w : {static_cast<QWidget*>(m_server), static_cast<QWidget*>(m_addressEdit),
                       static_cast<QWidget*>(m_userEdit), static_cast<QWidget*>(m_anonymousCheck),
                       static_cast<QWidget*>(m_labels[0]), static_cast<QWidget*>(m_labels[1]),
                       static_cast<QWidget*>(m_labels[3]), static_cast<QWidget*>(m_labels[4]),
                       static_cast<QWidget*>(m_delete), static_cast<QWidget*>(m_rename)})
        w->setEnabled(selected);
    // False keeps the password just loaded from the record; true would clear it for a server that
    // is not anonymous.
    applyAnonymous(false);
    // This must follow applyAnonymous(), which sets the user name again and may enable the
    // password and Remember controls that a web server keeps disabled.
    if (m_kind == 2) {
        m_password.clear();
        m_userName.clear();
        for (QWidget* w : {static_cast<QWidget*>(m_userEdit), static_cast<QWidget*>(m_passwordEdit),
                           static_cast<QWidget*>(m_rememberCheck), static_cast<QWidget*>(m_labels[1]),
                           static_cast<QWidget*>(m_labels[2])})
            w->setEnabled(false);
        // The web is chosen through Browse Server.
        m_directoryEdit->setEnabled(false);
    } else {
        m_directoryEdit->setEnabled(selected);
    }
    showFields();
}

// Fits the members and controls to m_anonymous; clicked tells a change of the box from the loading
// of a record. The caller must call showFields() afterwards, since the texts change only in the
// members.
void CDlgServerMaintenance::applyAnonymous(bool clicked)
{
    const CServerInfo* server = currentServer();
    if (m_anonymous)
        m_userName = kAnonymousUser;
    else
        m_userName = server ? server->m_userName : QString();
    m_userEdit->setReadOnly(m_anonymous != 0);
    if (m_anonymous) {
        m_password = kAnonymousPassword;
        // storeFields() stores an empty password unless m_remember is set, so the anonymous
        // password is marked as remembered.
        m_remember = 1;
    } else if (clicked) {
        // After unticking, the field still holds the anonymous password, which does not belong to
        // a named user.
        m_password.clear();
    }
    const bool open = server && !m_anonymous;
    for (QWidget* w : {static_cast<QWidget*>(m_rememberCheck), static_cast<QWidget*>(m_passwordEdit),
                       static_cast<QWidget*>(m_labels[1]), static_cast<QWidget*>(m_labels[2])})
        w->setEnabled(open);
}

void CDlgServerMaintenance::OnAnonymous()
{
    setChanged();
    // The click arrives after the box has changed, so this reads its new state.
    readControls();
    applyAnonymous(true);
    showFields();
}

// Writes the edits to the record at m_current, so it must run before m_current or the list
// changes. Answering No drops the edits: m_changed is already clear and the record is untouched.
void CDlgServerMaintenance::storeFields()
{
    if (!m_changed)
        return;
    m_changed = 0;
    readControls();
    CServerInfo* server = currentServer();
    if (!server)
        return;
    m_selectedName = server->m_name;
    // readControls() has just taken over the Confirm box, so a tick set a moment ago applies to
    // this save.
    if (m_confirm && Messages::box(IDS_SAVE_SERVER_CHANGES, MB_YESNO | MB_ICONQUESTION, server->m_name) != IDYES)
        return;
    server->m_address = m_address;
    server->m_directory = m_directory;
    server->m_userName = m_userName;
    // A password the user did not ask to keep is never stored.
    server->SetPassword(m_remember ? m_password : QString());
    server->m_anonymous = m_anonymous;
    server->m_rememberPassword = m_remember;
    server->m_kind = m_kind;
}

void CDlgServerMaintenance::selectIndex(int index)
{
    m_showing = true;
    m_server->setCurrentIndex(index);
    m_showing = false;
    m_current = m_server->currentIndex();
    showSelected();
}

void CDlgServerMaintenance::OnSelChangeServer(int index)
{
    readControls();
    // With m_current still on the old server, the edits go to that record. On a move from index 2
    // to 0, record 2 is saved and then record 0 loaded.
    storeFields();
    m_current = index;
    showSelected();
}

void CDlgServerMaintenance::OnNew()
{
    storeFields();
    CDlgNewServerName prompt(m_servers, this);
    if (prompt.DoModal() != IDOK)
        return;
    auto* server = new CServerInfo;
    server->m_name = prompt.m_strEdit;
    // The kind comes with the record, so a new server left empty is still one of this list's.
    server->m_kind = m_kind;
    m_servers.AddTail(server);
    m_selectedName = server->m_name;
    // Inserting the name can shift the combo box's current index and fire its signal. That leads
    // to OnSelChangeServer(), where a cleared m_changed keeps the old fields from being written to
    // another record.
    m_changed = 0;
    selectIndex(InsertSorted(m_server, server->m_name));
    m_addressEdit->setFocus();
}

void CDlgServerMaintenance::OnRename()
{
    CServerInfo* server = currentServer();
    if (!server)
        return;
    // The edits shown belong to this server and follow it to its new place.
    storeFields();
    const QString oldName = server->m_name;
    CDlgRenameServer prompt(m_servers, server, this);
    if (prompt.DoModal() != IDOK || prompt.m_strEdit == oldName)
        return;
    // The record is renamed before the combo box, because currentServer() looks the combo box's
    // text up in the list. The entry is then removed and inserted again to keep the names sorted.
    server->m_name = prompt.m_strEdit;
    m_selectedName = server->m_name;
    m_showing = true;
    m_server->removeItem(m_current);
    m_showing = false;
    selectIndex(InsertSorted(m_server, server->m_name));
}

void CDlgServerMaintenance::OnDelete()
{
    const CServerInfo* server = currentServer();
    if (!server)
        return;
    const QString name = server->m_name;
    if (Messages::box(IDS_DELETE_SERVER, MB_YESNO | MB_ICONQUESTION, name) != IDYES)
        return;
    m_servers.RemoveByName(name);
    const int at = m_current;
    m_showing = true;
    m_server->removeItem(at);
    m_showing = false;
    // Unsaved edits go with the deleted server; left set, the flag would have the next server
    // saved without an edit.
    m_changed = 0;
    // The next server moves into the gap. Deleting index 2 of 3 leaves two, so min(2, 1) picks 1;
    // deleting the only one gives -1.
    selectIndex(m_server->count() == 0 ? -1 : qMin(at, m_server->count() - 1));
    m_selectedName = m_current < 0 ? QString() : m_server->itemText(m_current);
}

void CDlgServerMaintenance::OnBrowse()
{
    readControls();
    if (m_kind == 0) {
        CDlgBrowseServer browse(this);
        browse.m_address = m_address;
        browse.m_userName = m_userName;
        browse.m_password = m_password;
        browse.m_directory = m_directory;
        if (browse.DoModal() == QDialog::Accepted) {
            m_directory = browse.m_directory;
            showFields();
            // setText() does not emit textEdited, so the change has to be marked by hand.
            setChanged();
        }
        return;
    }
    CFrontPage web;
    web.Start();
    QString address = m_address;
    if (!address.toLower().contains(QLatin1String("http://")) && !address.toLower().contains(QLatin1String("https://")))
        address.prepend(QStringLiteral("http://"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString webs = web.ListWebs(address, QString(), QString());
    QApplication::restoreOverrideCursor();
    if (webs.isEmpty()) {
        // The server's reason, unless the user cancelled its log-on.
        if (!web.LogOnCancelled())
            Messages::boxText(web.LastError(), MB_OK | MB_ICONEXCLAMATION);
        web.EndSession();
        return;
    }
    CDlgSelectWeb select(web, this);
    select.m_webs = webs;
    select.m_server = address;
    if (select.DoModal() == QDialog::Accepted) {
        m_directory = select.m_selectedWeb;
        showFields();
        setChanged();
    }
    // The session is ended only after the select dialog has closed, because that dialog uses web
    // to create new webs.
    web.EndSession();
}

void CDlgServerMaintenance::writeConfirm()
{
    m_confirm = m_confirmCheck->isChecked() ? 1 : 0;
    if (KesWinApp* app = KesWinApp::instance())
        app->profile().WriteProfileInt(kSettingsSection, kConfirmKey, m_confirm);
}

void CDlgServerMaintenance::OnClose()
{
    // Recorded even when nothing was edited, since storeFields() sets the name only after a
    // change.
    m_selectedName = m_server->currentIndex() < 0 ? QString() : m_server->currentText();
    storeFields();
    writeConfirm();
    QDialog::accept();
}

// Escape and the window's close button come here. They store the edits as Close does; the way to
// drop them is to answer No when confirmation is on.
void CDlgServerMaintenance::reject()
{
    storeFields();
    writeConfirm();
    QDialog::reject();
}
