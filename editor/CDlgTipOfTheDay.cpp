/*
 * Shows one tip from a text file and carries on with the following one next time. The constructor
 * reads the saved offset and loads the first tip, OnNextTip loads more, and the destructor saves
 * the offset reached, so the file position itself is the record of progress. An unset m_file means
 * that the tips could not be opened. While the owner window moves or resizes, the dialog stays
 * centred on it until the user drags it away.
 */
#include "editor/CDlgTipOfTheDay.h"

#include "editor/EditorModal.h"
#include "editor/ShellIds.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "platform/ui/ButtonArt.h"
#include "platform/ui/KesModal.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <ctime>

namespace {
const QString kSection = QStringLiteral("Tip");
const QString kStartup = QStringLiteral("StartUp");
const QString kFilePos = QStringLiteral("FilePos");
const QString kTimeStamp = QStringLiteral("TimeStamp");
constexpr qint64 kMaxLine = 1000;

// The modification time as the C runtime's date text, without its line end.
QString timeStamp(const QString& path)
{
    const std::time_t t = std::time_t(QFileInfo(path).lastModified().toSecsSinceEpoch());
    char buffer[64] = {};
    if (const std::tm* local = std::localtime(&t))
        std::strftime(buffer, sizeof buffer, "%a %b %d %H:%M:%S %Y", local);
    return QString::fromLatin1(buffer).trimmed();
}

// Blank lines, indented lines and lines starting with a semicolon are no tips: "Use F1" counts,
// the same text after a space does not.
bool isTipLine(const QByteArray& line)
{
    if (line.isEmpty())
        return false;
    const char c = line.at(0);
    return c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != ';';
}
}

CDlgTipOfTheDay::CDlgTipOfTheDay(Profile& profile, QWidget* parent, const QString& tipsFile)
    : QDialog(parent), m_profile(profile)
{
    setWindowTitle(QStringLiteral("Tip of the Day"));
    auto* layout = new QVBoxLayout(this);
    // The frame: the light bulb at the top left, the heading beside it, on white.
    auto* frame = new QWidget(this);
    frame->setAutoFillBackground(true);
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame->setPalette(white);
    auto* frameRow = new QHBoxLayout(frame);
    m_bulb = new QLabel(frame);
    m_bulb->setPixmap(QPixmap::fromImage(ButtonArt::lightBulb(32)));
    m_bulb->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(StringTable::text(IDS_TIP_HEADING).toHtmlEscaped()), frame);
    heading->setFixedHeight(32);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    frameRow->addWidget(m_bulb, 0, Qt::AlignTop);
    frameRow->addWidget(heading, 1, Qt::AlignTop);
    layout->addWidget(frame);
    m_tipLabel = new QLabel(this);
    m_tipLabel->setWordWrap(true);
    m_tipLabel->setAutoFillBackground(true);
    m_tipLabel->setPalette(white);
    m_tipLabel->setMinimumSize(320, 80);
    layout->addWidget(m_tipLabel);
    auto* row = new QHBoxLayout;
    m_startupBox = new QCheckBox(QStringLiteral("&Show Tips on Startup"), this);
    row->addWidget(m_startupBox);
    row->addStretch();
    m_next = new QPushButton(QStringLiteral("&Next Tip"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setDefault(true);
    row->addWidget(m_next);
    row->addWidget(close);
    layout->addLayout(row);
    connect(m_next, &QPushButton::clicked, this, [this] { OnNextTip(); });
    connect(close, &QPushButton::clicked, this, &CDlgTipOfTheDay::accept);

    // StartUp is stored inverted, 0 meaning show, so a profile without the entry has the box
    // ticked.
    m_bStartup = m_profile.GetProfileInt(kSection, kStartup, 0) == 0 ? 1 : 0;
    qint64 position = m_profile.GetProfileInt(kSection, kFilePos, 0);
    const QString path = tipsFile.isEmpty() ? DefaultTipsFile() : tipsFile;
    // Kept local until it opens, so a failure leaves m_file unset; the message then stands in the
    // tip's place and OnInitDialog disables Next Tip.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_strTip = StringTable::text(IDS_TIPS_FILE_MISSING);
        return;
    }
    m_file = std::move(file);
    const QString stamp = timeStamp(path);
    // An offset saved for earlier content could point into the middle of a line, so a changed file
    // is read from its start.
    if (stamp != m_profile.GetProfileString(kSection, kTimeStamp)) {
        position = 0;
        m_profile.WriteProfileString(kSection, kTimeStamp, stamp);
    }
    if (position < 0 || !m_file->seek(position)) {
        Messages::box(IDS_TIPS_FILE_TROUBLE);
        return;
    }
    GetNextTipString(m_strTip);
}

// The offset is saved however the dialog was closed. The profile is held by reference and must
// outlive the dialog.
CDlgTipOfTheDay::~CDlgTipOfTheDay()
{
    if (m_file)
        m_profile.WriteProfileInt(kSection, kFilePos, int(m_file->pos()));
}

QString CDlgTipOfTheDay::DefaultTipsFile()
{
    return KesString(QCoreApplication::applicationFilePath()).ReplaceExt(QStringLiteral("TXT"));
}

// Close gives IDOK through accept; Escape gives IDCANCEL and leaves the stored StartUp value
// unchanged.
int CDlgTipOfTheDay::DoModal()
{
    OnInitDialog();
    return EditorModal::run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgTipOfTheDay::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    // A set m_owner marks the first show as done, so later shows neither install the filter again
    // nor move the dialog.
    if (!owner || m_owner)
        return;
    m_owner = owner;
    owner->installEventFilter(this);
    centre();
}

void CDlgTipOfTheDay::centre()
{
    CentreDialogOn(this, m_owner);
    // Remembered so that eventFilter can tell the dialog's own placing from a move by the user.
    m_centredAt = pos();
}

// Following ends for good once the filter is removed, because showEvent does not install it a
// second time. The owner still gets its event, as the base class lets it through.
bool CDlgTipOfTheDay::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_owner && isVisible() && (e->type() == QEvent::Move || e->type() == QEvent::Resize)) {
        // The manager frames the tip where it was asked to stand, its frame
        // or its client area there; anywhere else the user moved it.
        if (frameGeometry().topLeft() == m_centredAt || geometry().topLeft() == m_centredAt)
            centre();
        else
            m_owner->removeEventFilter(this);
    }
    return QDialog::eventFilter(watched, e);
}

void CDlgTipOfTheDay::OnInitDialog()
{
    m_next->setEnabled(m_file != nullptr);
    m_tipLabel->setText(m_strTip);
    m_startupBox->setChecked(m_bStartup != 0);
}

void CDlgTipOfTheDay::OnNextTip()
{
    m_bStartup = m_startupBox->isChecked() ? 1 : 0;
    GetNextTipString(m_strTip);
    m_tipLabel->setText(m_strTip);
}

// Reads on from the current position to the next tip line. Started at the end of a file that holds
// just comments, it rewinds, reads everything once, meets the end again and clears the tip.
// Without a file the tip keeps its text.
void CDlgTipOfTheDay::GetNextTipString(QString& tip)
{
    if (!m_file)
        return;
    // One pass past the end at most: a file without a single tip line must
    // not keep the dialog reading.
    bool wrapped = false;
    for (;;) {
        if (m_file->atEnd()) {
            if (wrapped || !m_file->seek(0)) {
                // A file without tips passes in silence; the message is for a rewind that failed.
                if (!wrapped)
                    Messages::box(IDS_TIPS_FILE_TROUBLE);
                tip.clear();
                return;
            }
            wrapped = true;
            continue;
        }
        // An over-long line is cut at its limit; its rest is not a tip of its own.
        QByteArray line = m_file->readLine();
        if (line.size() > kMaxLine)
            line.truncate(kMaxLine);
        if (isTipLine(line)) {
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            tip = QString::fromUtf8(line);
            return;
        }
    }
}

void CDlgTipOfTheDay::accept()
{
    m_bStartup = m_startupBox->isChecked() ? 1 : 0;
    QDialog::accept();
    // Inverted to match the constructor: a ticked box stores 0.
    m_profile.WriteProfileInt(kSection, kStartup, m_bStartup ? 0 : 1);
}
