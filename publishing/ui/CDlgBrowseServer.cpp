/*
 * Lets the user pick a folder on an FTP server from a tree that fetches each folder's contents
 * when it is first opened. DoModal logs on before anything is shown, then hands the live
 * connection to the tree, which lists the start folder at once. Expanding an item works out its
 * server path from its ancestors and replaces a placeholder child with the real entries. Selecting
 * an item copies its folder to the edit field, and the text in that field is the result when the
 * dialog is accepted.
 */
#include "publishing/ui/CDlgBrowseServer.h"

#include "platform/KesString.h"
#include "platform/net/FtpClient.h"
#include "platform/ui/KesModal.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

const QString CTreeFtpFolders::kPlaceholder = QStringLiteral("NOT LOADED YET");

namespace {
constexpr int kFolderRole = Qt::UserRole;
constexpr int kPlaceholderRole = Qt::UserRole + 1;

// Restores the cursor on each way out of a scope, early returns included. Qt stacks override
// cursors, so the one set in LoadFolder nests within the one from Fill.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The child gives an unread folder its expand arrow. It is recognised by its role and not by its
// text, so a server entry of the same name is not mistaken for it.
void addPlaceholder(QTreeWidgetItem* item)
{
    auto* child = new QTreeWidgetItem(item, {CTreeFtpFolders::kPlaceholder});
    child->setData(0, kPlaceholderRole, true);
}
}

CTreeFtpFolders::CTreeFtpFolders(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    m_folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    m_fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { LoadFolder(ItemPath(item), item); });
}

bool CTreeFtpFolders::IsFolder(const QTreeWidgetItem* item) { return item && item->data(0, kFolderRole).toBool(); }

QTreeWidgetItem* CTreeFtpFolders::makeEntry(const QString& name, bool folder) const
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, kFolderRole, folder);
    item->setIcon(0, folder ? m_folderIcon : m_fileIcon);
    if (folder)
        addPlaceholder(item);
    return item;
}

// The connection is stored and the root is put into the tree before the root is expanded, because
// the expansion triggers LoadFolder, which needs both. The name is only a label for the root: its
// path comes from the connection's current folder.
void CTreeFtpFolders::Fill(FtpClient* connection, const QString& directory)
{
    if (!connection)
        return;
    WaitCursor wait;
    m_connection = connection;
    clear();
    QString name = directory.isEmpty() ? QString() : KesString(directory).MakePathString().GetLastDir();
    if (name.isEmpty())
        name = QStringLiteral("/");
    QTreeWidgetItem* root = makeEntry(name, true);
    addTopLevelItem(root);
    expandItem(root);
    // A start folder with nothing to show gets no expand arrow.
    setRootIsDecorated(root->childCount() > 0);
}

// Joins names upwards and uses the connection's current folder in place of the root's label. For
// "logo" in "img" with the current folder "/web", the path grows from "logo" to "img/logo" to
// "/web/img/logo". A current folder of "/" is joined without a second slash.
QString CTreeFtpFolders::ItemPath(const QTreeWidgetItem* item) const
{
    if (!item)
        return QString();
    const QString current = m_connection ? m_connection->currentFolder() : QStringLiteral("/");
    if (!item->parent())
        return current;
    QString path = item->text(0);
    for (const QTreeWidgetItem* a = item->parent(); a; a = a->parent()) {
        const QString ancestor = a->parent() ? a->text(0) : current;
        path = ancestor == QLatin1String("/") ? ancestor + path : ancestor + QLatin1Char('/') + path;
    }
    return path;
}

void CTreeFtpFolders::LoadFolder(const QString& path, QTreeWidgetItem* item)
{
    if (!item || !m_connection)
        return;
    QTreeWidgetItem* first = item->child(0);
    // Only a folder that still has its placeholder is listed, so opening it again costs no
    // request. The placeholder goes before the request is made, so a failed listing is not
    // repeated either.
    if (!first || !first->data(0, kPlaceholderRole).toBool())
        return;
    WaitCursor wait;
    delete first;
    QList<FtpEntry> entries;
    ++m_listings;
    // A folder that cannot be listed simply shows no children.
    if (!m_connection->list(path, entries))
        return;
    // Built first and added at once: a large folder is one change to the view.
    QList<QTreeWidgetItem*> children;
    children.reserve(entries.size());
    for (const FtpEntry& e : std::as_const(entries))
        if (!e.name.startsWith(QLatin1Char('.')))
            children << makeEntry(e.name, e.isFolder);
    item->addChildren(children);
}

CDlgBrowseServer::CDlgBrowseServer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dialog241"));
    setWindowTitle(QStringLiteral("Browse Server"));
    m_tree = new CTreeFtpFolders(this);
    m_tree->setObjectName(QStringLiteral("control1158"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("control1163"));
    auto* label = new QLabel(QStringLiteral("&FTP Directory:"), this);
    label->setBuddy(m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Help"));
    buttons->button(QDialogButtonBox::Help)->setObjectName(QStringLiteral("control57670"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addWidget(label);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgBrowseServer::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnSelChanged(); });
}

CDlgBrowseServer::~CDlgBrowseServer() { m_ftp.Close(); }

int CDlgBrowseServer::DoModal()
{
    // When the log-on fails, the caller gets Rejected without the dialog having appeared.
    if (!OnInitDialog())
        return QDialog::Rejected;
    return KesModal::run(*this);
}

bool CDlgBrowseServer::OnInitDialog()
{
    // Address, user name and password must be set beforehand, while the directory may be empty.
    if (m_address.isEmpty() || m_userName.isEmpty() || m_password.isEmpty())
        return false;
    // A folder that does not exist is not offered for creation here; the
    // log-on reports its own failures.
    if (!m_ftp.Connect(m_address, m_userName, m_password, m_directory, 0))
        return false;
    m_edit->setText(m_directory);
    m_tree->Fill(m_ftp.Connection(), m_directory);
    return true;
}

void CDlgBrowseServer::OnSelChanged()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || item->data(0, Qt::UserRole + 1).toBool())
        return;
    // A file stands for the folder that holds it: choosing "a.gif" below "/web" gives "/web".
    if (!CTreeFtpFolders::IsFolder(item) && item->parent())
        item = item->parent();
    m_directory = m_tree->ItemPath(item);
    m_edit->setText(m_directory);
}

void CDlgBrowseServer::accept()
{
    // The field is read last, so a path typed by hand takes precedence over the selection in the
    // tree.
    m_directory = m_edit->text();
    QDialog::accept();
}
