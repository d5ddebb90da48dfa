/*
 * Edits the event of one timeline frame: an action from a list and a line of data for it. The
 * caller sets the frame, event, timeline and importer before the dialog is first shown, because
 * the first showing loads the widgets from them. Changing the action updates the tip and the
 * browse button. accept reads the widgets back, imports an outside sound if needed and validates
 * the data; the event is written only when all of that succeeds.
 */
#include "animator/CDlgTimelineEvent.h"

#include "animation/CAnimationTimeline.h"
#include "animation/CEventAction.h"
#include "animation/CMediaImporter.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>

#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// String table ids of the tips. IDS_PROMPT_WHEN_PLAYED is no tip of its own but the ending
// PromptFor adds to the others.
enum PromptId : int {
    IDS_PROMPT_GOTO_FRAME = 12179,
    IDS_PROMPT_URL = 12181,
    IDS_PROMPT_EVENT_NAME = 12182,
    IDS_PROMPT_AUDIO = 12183,
    IDS_PROMPT_NAMED_FRAME = 12186,
    IDS_PROMPT_WHEN_PLAYED = 12191,
    IDS_PROMPT_SELECT = 12192,
};

// A combo index, not an action id: the position of "Play Audio" in ActionNames. It must move if
// the list is reordered.
constexpr int kPlayAudio = 7;

}

// The row order is a contract: PromptFor, kPlayAudio and the conversions between action id and
// combo index all rely on it.
QStringList CDlgTimelineEvent::ActionNames()
{
    return {QStringLiteral("None"),
            QStringLiteral("GoTo Animation Frame"),
            QStringLiteral("GoTo URL (Current Window)"),
            QStringLiteral("GoTo URL (Current Frame)"),
            QStringLiteral("GoTo URL (Named Frame)"),
            QStringLiteral("GoTo URL (NewWindow)"),
            QStringLiteral("Pivra Event"),
            QStringLiteral("Play Audio")};
}

QString CDlgTimelineEvent::PromptFor(int comboIndex)
{
    // One entry for each row of ActionNames, in the same order. Rows 2, 3 and 5 share the URL
    // prompt, while row 4 has its own because it also concerns a named frame.
    static const int prompts[] = {IDS_PROMPT_SELECT, IDS_PROMPT_GOTO_FRAME, IDS_PROMPT_URL,   IDS_PROMPT_URL,
                                  IDS_PROMPT_NAMED_FRAME, IDS_PROMPT_URL, IDS_PROMPT_EVENT_NAME, IDS_PROMPT_AUDIO};
    // A combo box without a selection reports -1, which ends here as an empty prompt.
    if (comboIndex < 0 || comboIndex >= int(std::size(prompts)))
        return QString();
    const QString prompt = StringTable::text(prompts[comboIndex]);
    // A missing tip stays empty, so that the ending never appears alone and callers can test for
    // it.
    return prompt.isEmpty() ? QString() : prompt + StringTable::text(IDS_PROMPT_WHEN_PLAYED);
}

CDlgTimelineEvent::CDlgTimelineEvent(QWidget* parent)
    : QDialog(parent),
      m_pFrame(new QLabel(this)),
      m_pAction(new QComboBox(this)),
      m_pData(new QLineEdit(this)),
      m_pBrowse(new QPushButton(QStringLiteral("..."), this)),
      m_pPrompt(new QLabel(this))
{
    setWindowTitle(QStringLiteral("TimeLine Event"));
    m_pAction->addItems(ActionNames());
    m_pPrompt->setWordWrap(true);
    m_pPrompt->setMinimumWidth(260);
    // The dialog is sized once; the tip changes with the action afterwards,
    // so it is given the height of the longest tip from the start.
    int tipHeight = 0;
    for (int i = 0; i < ActionNames().size(); ++i)
        tipHeight = std::max(tipHeight, m_pPrompt->fontMetrics()
                                            .boundingRect(QRect(0, 0, 260, 10000), Qt::TextWordWrap, PromptFor(i))
                                            .height());
    m_pPrompt->setMinimumHeight(tipHeight);
    m_pPrompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pBrowse->setObjectName(QStringLiteral("browse"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Frame:"), this), 0, 0);
    grid->addWidget(m_pFrame, 0, 1);
    auto* actionLabel = new QLabel(QStringLiteral("&Action:"), this);
    actionLabel->setBuddy(m_pAction);
    grid->addWidget(actionLabel, 1, 0);
    grid->addWidget(m_pAction, 1, 1, 1, 2);
    auto* dataLabel = new QLabel(QStringLiteral("Action &Data:"), this);
    dataLabel->setBuddy(m_pData);
    grid->addWidget(dataLabel, 2, 0);
    grid->addWidget(m_pData, 2, 1);
    grid->addWidget(m_pBrowse, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Tip:"), this), 3, 0, Qt::AlignTop);
    grid->addWidget(m_pPrompt, 3, 1, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    grid->addWidget(buttons, 4, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgTimelineEvent::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        const QString tip = m_pPrompt->text();
        Messages::boxText(tip.isEmpty() ? PromptFor(0) : tip, MB_OK | MB_ICONINFORMATION);
    });
    connect(m_pAction, &QComboBox::currentIndexChanged, this, [this] {
        // Setting the combo box in OnInitDialog also emits this signal; it is ignored until the
        // data field has been filled too.
        if (m_bInitialised)
            OnActionChanged();
    });
    connect(m_pBrowse, &QPushButton::clicked, this, &CDlgTimelineEvent::OnBrowse);
}

void CDlgTimelineEvent::showEvent(QShowEvent* e)
{
    // Only the first showing loads the event. Showing the dialog again keeps what the user typed,
    // and an event set in between does not reach the widgets.
    if (!m_bInitialised)
        OnInitDialog();
    QDialog::showEvent(e);
}

void CDlgTimelineEvent::OnInitDialog()
{
    m_nActionIndex = ActionIdToComboIndex(m_event.GetActionId());
    m_actionData = m_event.GetData();
    m_pFrame->setText(QString::number(m_nFrame));
    m_pAction->setCurrentIndex(m_nActionIndex);
    m_pData->setText(m_actionData);
    m_bInitialised = true;
    // The direct call is needed because the combo box emits nothing when its index does not
    // change. For action row 0, already current since the items were added, the tip would
    // otherwise stay blank.
    OnActionChanged();
}

void CDlgTimelineEvent::OnActionChanged()
{
    m_pBrowse->setEnabled(false);
    const int index = m_pAction->currentIndex();
    const QString prompt = PromptFor(index);
    if (index == kPlayAudio)
        m_pBrowse->setEnabled(true);
    // An action without a prompt leaves the previous tip standing.
    if (!prompt.isEmpty())
        m_pPrompt->setText(prompt);
}

void CDlgTimelineEvent::OnBrowse()
{
    if (!m_pImporter)
        return;
    // The path goes in as a bare file name and comes back as the chosen file. A cancelled choice
    // or an empty path leaves the data field as it was.
    QString path = KesString(m_pData->text()).GetFileName();
    if (!m_pImporter->ChooseFile(this, CMediaImporter::KindSound, path, false) || path.isEmpty())
        return;
    m_actionData = path;
    m_pData->setText(KesString(path).GetFileName());
}

void CDlgTimelineEvent::accept()
{
    // If the dialog is accepted without having been shown, the event is loaded first, so the
    // widgets read below hold its values and not their blank start.
    if (!m_bInitialised)
        OnInitDialog();
    // No selection (-1) is treated as row 0, "None".
    m_nActionIndex = std::max(0, m_pAction->currentIndex());
    m_actionData = m_pData->text();
    bool imported = true;
    const QString fileName = KesString(m_actionData).GetFileName();
    // A bare name equals its own file name and is taken as already belonging to the animation.
    // Only text with a folder part, such as sounds/beep.wav, that names an existing file is
    // imported.
    if (m_nActionIndex == kPlayAudio && fileName != m_actionData && KesFile::IsFile(m_actionData)) {
        // A sound from outside the animation is copied into its audio folder first.
        QString path = m_actionData;
        // Without an importer this yields false, so an outside sound cannot be accepted. On
        // success path is read back, since the import may have changed it.
        imported = m_pImporter && m_pImporter->ImportFile(CMediaImporter::KindSound, path, false);
        if (imported) {
            m_actionData = KesString(path).GetFileName();
            m_pData->setText(m_actionData);
        }
    }
    // Without a timeline the data is checked against a single frame, and without an importer
    // against an empty folder name.
    const int frames = m_pTimeline ? m_pTimeline->GetFrameCount() : 1;
    const QString folder = m_pImporter ? m_pImporter->GetFolder() : QString();
    if (imported && ValidateActionData(m_nActionIndex, m_actionData, frames, folder)) {
        // m_event is touched only after validation, so a refused or cancelled dialog still returns
        // the event as it was handed in.
        m_event.SetFrame(m_nFrame);
        m_event.SetActionId(ComboIndexToActionId(m_nActionIndex));
        m_event.SetData(m_actionData);
        QDialog::accept();
        return;
    }
    // Reached when the import or the validation failed: the dialog stays open with the data
    // selected for retyping.
    m_pData->selectAll();
    m_pData->setFocus();
}
