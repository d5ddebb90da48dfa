/*
 * Collects the name, folder and page size of a new project and prepares the folder on disk before
 * OK closes the dialog. DoModal calls OnInitDialog, which appends the name to the caller's folder;
 * from then on the edit handlers read the controls into the members and work out the folder and
 * the project file. m_strAutoFolder remembers the sub-folder made for the name, which lets
 * OnChangeName tell it from a folder the user typed. accept repeats the checks on the final text,
 * since typing may pass through invalid states, and touches the disk after PathProblem has found
 * nothing.
 */
#include "editor/CDlgNewProject.h"

#include "editor/CEditorApp.h"
#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "editor/ShellIds.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "project/CDocProject.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The colon is among these, so a drive path such as C:\Games is refused by the checks that use
// this set.
const QString kForbidden = QStringLiteral(":*?\"<>|");

bool hasControlCharacter(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20)
            return true;
    return false;
}

// An existing file we could replace: writable and not locked by another program.
bool canOpenExclusive(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    // LOCK_NB makes flock fail at once instead of waiting for the other program, and a failure of
    // any kind counts as locked. The lock is a probe and is given back.
    const bool locked = ::flock(f.handle(), LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(f.handle(), LOCK_UN);
    return !locked;
}

// A limit of the file system that holds `folder`, or `fallback` when it gives none.
long fileSystemLimit(const QString& folder, int name, long fallback)
{
    errno = 0;
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), name);
    // pathconf answers -1 both for an error and for no fixed limit, so both end in the fallback.
    return limit > 0 ? limit : fallback;
}
}

void CDlgNewProject::RefuseFolder(const QString& why)
{
    Messages::boxText(StringTable::format(IDS_MESSAGE_AND_REASON, StringTable::text(IDS_NOT_VALID_PROJECT_DIRECTORY), why),
                      MB_ICONEXCLAMATION);
}

// Works on the folded path and returns the first problem found. With /home/u present and the file
// /home/u/New/New.plv, the walk stops at New with made = 2 and existing = /home/u; the limits of
// that folder then apply to New and New.plv, the parts still to be made.
QString CDlgNewProject::PathProblem(const QString& file)
{
    for (QChar c : file)
        if (kForbidden.contains(c) || c.unicode() < 0x20)
            return StringTable::text(IDS_FOLDER_FORBIDDEN_CHARACTER);
    const QString normal = RemoveRelative(file);
    if (!normal.startsWith(QLatin1Char('/')))
        return StringTable::text(IDS_FOLDER_NOT_ABSOLUTE);
    // Down from the root while the folders exist: the first missing one and
    // all below it will be made, so the disk they will be made on is the
    // last one that exists.
    const QStringList parts = normal.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString existing = QStringLiteral("/");
    int made = 0;
    for (; made < parts.size(); ++made) {
        const QString next = KesString(existing).AppendFile(parts[made]);
        struct stat st = {};
        if (::stat(QFile::encodeName(next).constData(), &st) != 0)
            break;
        if (!S_ISDIR(st.st_mode)) {
            if (made == parts.size() - 1)
                break; // the project file itself: replacing it is asked about later
            return StringTable::format(IDS_FOLDER_IS_A_FILE, next);
        }
        existing = next;
    }
    const long nameMax = fileSystemLimit(existing, _PC_NAME_MAX, 255);
    // The limit counts encoded bytes, not characters: in UTF-8 a name of 200 two-byte letters
    // takes 400 bytes and exceeds a limit of 255.
    for (int i = made; i < parts.size(); ++i)
        if (QFile::encodeName(parts[i]).size() > nameMax)
            return StringTable::format(IDS_NAME_TOO_LONG_FOR_DISK, parts[i], QString::number(nameMax));
    // With a limit of 4096 the longest path is 4095 bytes, the number the message names.
    const long pathMax = fileSystemLimit(existing, _PC_PATH_MAX, 4096);
    // The limit counts the terminating zero byte.
    if (QFile::encodeName(normal).size() >= pathMax)
        return StringTable::format(IDS_PATH_TOO_LONG_FOR_DISK, QString::number(pathMax - 1));
    return QString();
}

// Creates the path level by level from the root, or from the current directory for a relative
// path. A folder that is already there counts as success, so the call can be repeated; after a
// failure the levels made so far stay.
bool CDlgNewProject::MakeFolder(const QString& folder, QString* why)
{
    const QString normal = RemoveRelative(folder);
    QString path = normal.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (const QString& part : normal.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path = path.isEmpty() ? part : KesString(path).AppendFile(part);
        const QByteArray name = QFile::encodeName(path);
        if (::mkdir(name.constData(), 0777) == 0)
            continue;
        // Saved before the stat below, which can overwrite errno.
        const int error = errno;
        struct stat st = {};
        if (error == EEXIST && ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        // mkdir reports EEXIST for a file in the way as well; the user then reads the text for
        // ENOTDIR, which says what is wrong with it.
        if (why)
            *why = StringTable::format(IDS_FOLDER_NOT_CREATED, path,
                                       error == EEXIST ? QString::fromLocal8Bit(std::strerror(ENOTDIR))
                                                       : QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    return true;
}

CDlgNewProject::CDlgNewProject(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("New Project"));
    m_strName = StringTable::text(IDS_UNTITLED);
    m_strExt = QLatin1Char('.') + StringTable::text(IDS_PROJECT_EXTENSION);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_nameEdit = new QLineEdit(this);
    form->addRow(QStringLiteral("&Name:"), m_nameEdit);
    m_fileStatic = new QLabel(this);
    m_fileStatic->setMinimumWidth(260);
    form->addRow(QStringLiteral("File name:"), m_fileStatic);
    auto* folderRow = new QHBoxLayout;
    m_folderEdit = new QLineEdit(this);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setAccessibleName(QStringLiteral("Browse for the folder"));
    folderRow->addWidget(m_folderEdit);
    folderRow->addWidget(browse);
    // A row of several widgets gets no buddy from the form: the label is made here.
    auto* folderLabel = new QLabel(QStringLiteral("&Directory:"), this);
    folderLabel->setBuddy(m_folderEdit);
    form->addRow(folderLabel, folderRow);
    layout->addLayout(form);

    auto* size = new QGroupBox(QStringLiteral("Page Size"), this);
    auto* sizeForm = new QFormLayout(size);
    m_heightEdit = new QSpinBox(size);
    m_widthEdit = new QSpinBox(size);
    // setValue and typing are held to this range, so a height of 9000 becomes 8000 and
    // readControls cannot get a negative number to cast.
    for (QSpinBox* box : {m_heightEdit, m_widthEdit})
        box->setRange(1, 8000);
    sizeForm->addRow(QStringLiteral("H&eight:"), m_heightEdit);
    sizeForm->addRow(QStringLiteral("&Width:"), m_widthEdit);
    layout->addWidget(size);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgNewProject::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only the user's edits: refreshing the controls must not call back.
    connect(m_nameEdit, &QLineEdit::textEdited, this, [this] { OnChangeName(); });
    connect(m_folderEdit, &QLineEdit::textEdited, this, [this] { OnChangeFolder(); });
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });

    browseFolder = [](QWidget* owner, const QString& title, const QString& initial) {
        return QFileDialog::getExistingDirectory(owner, title, initial,
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    };
}

int CDlgNewProject::DoModal()
{
    OnInitDialog();
    return EditorModal::run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Runs while the user types, through OnChangeName, so it lets blanks and names such as ".." pass:
// they may be the start of a usable name. accept refuses them on OK.
bool CDlgNewProject::IsValidFileName(const QString& name)
{
    if (name.isEmpty() || hasControlCharacter(name))
        return false;
    for (QChar c : name)
        if (KesString::IsSeparator(c) || kForbidden.contains(c))
            return false;
    return true;
}

// Climbs from the file's folder to the nearest level that exists: for /home/u/a/b/f with /home/u
// present but not a, the levels b and a are skipped and /home/u decides. When nothing below the
// root exists, the path is accepted. Length limits and permissions are left to accept.
bool CDlgNewProject::IsValidNewPath(const QString& path)
{
    if (path.trimmed().isEmpty() || hasControlCharacter(path))
        return false;
    for (QChar c : path)
        if (kForbidden.contains(c))
            return false;
    const QString normal = RemoveRelative(path);
    if (!normal.startsWith(QLatin1Char('/')))
        return false;
    // The nearest folder that exists must be a folder, not a file.
    QString folder = KesString(normal).GetPath();
    while (folder.size() > 1) {
        folder.chop(1); // without its separator, so a file there is seen as a file
        const QFileInfo info(folder);
        if (info.exists())
            return info.isDir();
        folder = KesString(folder).GetPath();
    }
    return true;
}

// Folds the text without looking at the disk, so a symbolic link before ".." is not followed.
// /a/./b//../c/ gives /a/c/. An absolute path drops a ".." at the root, while ../a stays as it is
// because its parent is unknown.
QString CDlgNewProject::RemoveRelative(const QString& path)
{
    QString s = path;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = s.startsWith(QLatin1Char('/'));
    const bool trailing = s.endsWith(QLatin1Char('/'));
    QStringList parts;
    for (const QString& part : s.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty() && parts.last() != QLatin1String(".."))
                parts.removeLast();
            else if (!absolute)
                parts.append(part);
            continue;
        }
        parts.append(part);
    }
    QString result = (absolute ? QStringLiteral("/") : QString()) + parts.join(QLatin1Char('/'));
    // The root has no parts and already ends in its separator; without this test it would become
    // //.
    if (trailing && !parts.isEmpty())
        result += QLatin1Char('/');
    return result;
}

QString CDlgNewProject::MakeFileName(const QString& pathWithName) const
{
    QString file = pathWithName;
    // Four characters are compared, the dot and a three-letter extension, in upper or lower case.
    // A file name made of the extension alone has no base, so the extension is added again behind
    // it.
    if (file.right(4).compare(m_strExt, Qt::CaseInsensitive) != 0 || KesString(file).GetFileBase().isEmpty())
        file += m_strExt;
    return RemoveRelative(file);
}

// Drops characters from the left of the part after the root until the text fits. When even the
// root and the dots are too wide they are returned all the same, so the result can exceed the
// width.
QString CDlgNewProject::ShortenPath(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QString front;
    if (!text.isEmpty() && KesString::IsSeparator(text[0]))
        front = text.left(1);
    else if (text.mid(1, 2) == QLatin1String(":\\") || text.mid(1, 2) == QLatin1String(":/"))
        front = text.left(3);
    const QString dots = QStringLiteral("...");
    QString rest = text.mid(front.size());
    while (!rest.isEmpty() && metrics.horizontalAdvance(front + dots + rest) > width)
        rest.remove(0, 1);
    return front + dots + rest;
}

// On entry m_strFolder is the parent the caller chose, afterwards the project's own folder:
// /home/u with the name New becomes /home/u/New. Call it once for a given folder, as a second call
// would append the name again.
void CDlgNewProject::OnInitDialog()
{
    const KesString folder = KesString(m_strFolder).MakePathString();
    m_strFolder = RemoveRelative(folder.AppendDir(m_strName));
    m_strFileName = MakeFileName(KesString(m_strFolder).AppendFile(m_strName));
    m_strAutoFolder = KesString(m_strFolder).GetLastDir().MakePathString();
    m_widthEdit->setValue(int(qBound<quint32>(1, m_nWidth, 8000)));
    m_heightEdit->setValue(int(qBound<quint32>(1, m_nHeight, 8000)));
    updateControls();
}

// With the folder /home/u/Old and the automatic part Old/, changing the name to New gives
// /home/u/New. Had the user typed /home/u/work as the folder, the result would be
// /home/u/work/New. A forbidden character puts the old name back and leaves the folder alone.
void CDlgNewProject::OnChangeName()
{
    const QString oldName = m_strName;
    const QString oldFile = m_strFileName;
    readControls();
    const QString name = m_strName;
    if (!name.isEmpty() && !IsValidFileName(name)) {
        m_strName = oldName;
        m_nameEdit->setText(oldName);
        m_nameEdit->setCursorPosition(int(oldName.size()));
        return;
    }
    QString folder = KesString(m_strFolder).MakePathString();
    const QString last = RemoveRelative(KesString(folder).GetLastDir().MakePathString());
    const QString automatic = RemoveRelative(m_strAutoFolder);
    if (last.compare(automatic, Qt::CaseInsensitive) != 0) {
        // The user chose this folder: the project goes into a sub-folder of it.
        folder = KesString(folder).AppendDir(name);
    } else {
        // The folder ends in the sub-folder made for the old name: rename it.
        QString parent = folder;
        while (parent.size() > 1 && KesString::IsSeparator(parent.back()))
            parent.chop(1);
        parent = KesString(parent).GetPath();
        if (!parent.isEmpty() && !KesString::IsSeparator(parent.back()))
            parent += QLatin1Char('/');
        folder = parent + name;
    }
    QString file = oldFile;
    if (!name.isEmpty()) {
        folder = RemoveRelative(KesString(folder).MakePathString());
        file = MakeFileName(KesString(folder).AppendFile(name));
    }
    // A blank name clears the automatic part, so the next letter typed takes the first branch
    // above and is appended to the parent as a fresh sub-folder.
    m_strAutoFolder = name.trimmed().isEmpty() ? QString() : QString(KesString(folder).GetLastDir().MakePathString());
    m_strFolder = folder;
    m_strFileName = IsValidNewPath(file) ? file : oldFile;
    updateControls();
}

// m_strAutoFolder is left alone: a folder that still ends in it goes on following the name,
// another one becomes the parent at the next name change.
void CDlgNewProject::OnChangeFolder()
{
    readControls();
    if (m_strFolder.trimmed().isEmpty())
        m_strFolder = QStringLiteral("/");
    // What is typed stays as typed, even on the way to a valid folder; the
    // file name shows where the project would go, and OK says what is wrong.
    m_strFileName = MakeFileName(KesString(m_strFolder).AppendFile(m_strName));
    showFileName();
}

void CDlgNewProject::OnBrowse()
{
    readControls();
    const QString chosen = browseFolder ? browseFolder(this, StringTable::text(IDS_PROJECT_DESTINATION), m_strFolder) : QString();
    if (chosen.isEmpty())
        return;
    m_strFolder = RemoveRelative(KesString(chosen).AppendDir(m_strName));
    m_strFileName = MakeFileName(KesString(m_strFolder).AppendFile(m_strName));
    updateControls();
}

void CDlgNewProject::accept()
{
    readControls();
    const QString name = m_strName;
    const QString trimmed = name.trimmed();
    const QString file = MakeFileName(KesString(m_strFolder).AppendFile(name));
    if (!IsValidFileName(name) || trimmed.isEmpty() || trimmed == QLatin1String(".") || trimmed == QLatin1String("..")
        || RemoveRelative(KesString(name).MakePathString()) == QLatin1String("/")) {
        Messages::box(IDS_NOT_VALID_PROJECT_NAME, MB_ICONEXCLAMATION);
        return;
    }
    // The whole file path is checked, and the folder is made here, so that a
    // folder that cannot hold the project keeps the dialog open, with the
    // reason, before the open project is closed for the new one.
    QString why = PathProblem(file);
    // MakeFolder reports through the same variable as PathProblem, so either failure ends in one
    // message. Declining a question below leaves the new folder on disk.
    if (why.isEmpty())
        MakeFolder(KesString(m_strFolder).MakePathString(), &why);
    if (!why.isEmpty()) {
        RefuseFolder(why);
        return;
    }
    CDocProject* project = CDocProject::GetCurrent();
    if (QFileInfo::exists(file)) {
        // Tested before the question, so the user is not asked about replacing a file that cannot
        // be replaced.
        if (!canOpenExclusive(file)) {
            Messages::box(IDS_CANNOT_CREATE_PROJECT_FILE, MB_ICONEXCLAMATION);
            return;
        }
        if (Messages::box(IDS_PROJECT_EXISTS_OVERWRITE, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    } else if (project && KesString::PathsEqual(project->GetPathName(), file)) {
        // The open project, not yet on disk: asked once, like an existing file.
        if (Messages::box(IDS_PROJECT_EXISTS_OVERWRITE, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    // Nothing refuses from here on: the folded folder and the checked file become the result the
    // caller reads.
    m_strFolder = RemoveRelative(KesString(m_strFolder).MakePathString());
    m_strFileName = file;
    updateControls();
    // The new project can run at once: its folder gets the player classes.
    if (CEditorApp* app = CEditorApp::instance())
        app->CopyPlayerClasses(m_strFolder);
    QDialog::accept();
}

void CDlgNewProject::readControls()
{
    m_strName = m_nameEdit->text();
    m_strFolder = m_folderEdit->text();
    m_nWidth = quint32(m_widthEdit->value());
    m_nHeight = quint32(m_heightEdit->value());
}

void CDlgNewProject::updateControls()
{
    m_nameEdit->setText(m_strName);
    m_folderEdit->setText(m_strFolder);
    m_widthEdit->setValue(int(m_nWidth));
    m_heightEdit->setValue(int(m_nHeight));
    showFileName();
}

void CDlgNewProject::showFileName()
{
    // The member keeps the whole path; only the static shows it shortened.
    const int width = m_fileStatic->contentsRect().width();
    m_fileStatic->setText(ShortenPath(m_strFileName, m_fileStatic->fontMetrics(), qMax(width, m_fileStatic->minimumWidth())));
    m_fileStatic->setToolTip(m_strFileName);
}
