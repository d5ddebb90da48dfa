/*
 * Edits one event's action at a time, moving it between the controls and the shared list in
 * m_values.events. Loading fills the action box and data field from the list; storing adds,
 * changes or removes the entry and then loads it again. Switching events stores the old one before
 * loading the new one, with m_currentEvent telling which entry the controls stand for. Leaving the
 * page goes through OnKillActive, which imports a typed sound path, validates the data and stores
 * it, while UpdateData only stores.
 */
#include "animator/CPpgObjectEvents.h"

#include "animation/CDocAnimator.h"
#include "animation/CEventAction.h"
#include "animation/CMediaImporter.h"
#include "animation/CObjectSheet.h"
#include "animator/EditingIds.h"
#include "platform/KesString.h"
#include "platform/StringTable.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Indexed by position in the action box, so the entries must keep the order of the addItems list;
// the URL actions at 2, 3 and 5 share one tip, while 4 has its own.
const int kTips[] = {IDS_TIP_NONE, IDS_TIP_GOTO_FRAME, IDS_TIP_URL, IDS_TIP_URL, IDS_TIP_NAMED_FRAME, IDS_TIP_URL,
                     IDS_TIP_PIVRA_EVENT, IDS_TIP_PLAY_AUDIO};
// Position of "Play Audio" in the action box; it must move with that item.
constexpr int kPlayAudio = 7;
}

CPpgObjectEvents::CPpgObjectEvents(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent)
    : PropertyPage(QStringLiteral("Events"), parent), m_values(values), m_document(document)
{
    auto* form = new QFormLayout(this);
    m_eventBox = new QComboBox(this);
    m_eventBox->setObjectName(QStringLiteral("event"));
    m_eventBox->addItem(QStringLiteral("Click"));
    form->addRow(QStringLiteral("&Event:"), m_eventBox);
    m_actionBox = new QComboBox(this);
    m_actionBox->setObjectName(QStringLiteral("action"));
    m_actionBox->addItems({QStringLiteral("None"), QStringLiteral("GoTo Animation Frame"),
                           QStringLiteral("GoTo URL (Current Window)"), QStringLiteral("GoTo URL (Current Frame)"),
                           QStringLiteral("GoTo URL (Named Frame)"), QStringLiteral("GoTo URL (NewWindow)"),
                           QStringLiteral("Pivra Event"), QStringLiteral("Play Audio")});
    form->addRow(QStringLiteral("&Action:"), m_actionBox);
    m_data = new QLineEdit(this);
    m_data->setObjectName(QStringLiteral("data"));
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setAccessibleName(QStringLiteral("Browse"));
    m_browse->setObjectName(QStringLiteral("browse"));
    m_browse->setFixedWidth(28);
    auto* dataRow = new QWidget(this);
    auto* l = new QHBoxLayout(dataRow);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_data);
    l->addWidget(m_browse);
    form->addRow(QStringLiteral("Action &Data:"), dataRow);
    m_tip = new QLabel(this);
    m_tip->setObjectName(QStringLiteral("tip"));
    m_tip->setWordWrap(true);
    form->addRow(QStringLiteral("Tip:"), m_tip);

    // `activated` fires only on a user's choice, so setting the index in code never triggers a
    // store. The old event must be stored while m_currentEvent still names it, or its edits would
    // land on the new event.
    connect(m_eventBox, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        StoreCurrentEvent(m_currentEvent);
        m_currentEvent = std::max(0, index);
        LoadCurrentEvent(m_currentEvent);
    });
    // This signal also fires when LoadCurrentEvent changes the index, which keeps the tip and the
    // browse button in step without a separate call.
    connect(m_actionBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { onActionChanged(); });
    connect(m_browse, &QPushButton::clicked, this, &CPpgObjectEvents::onBrowse);
}

CEventAction* CPpgObjectEvents::findAction(int event) const { return m_values.events.FindFirst(CEventAction::EventClick + event); }

void CPpgObjectEvents::OnInitDialog()
{
    // From here on the controls reflect the list, so UpdateData(true) may store them. Before this,
    // the box would still show "None" and a store would remove the object's existing action.
    m_initialised = true;
    m_eventBox->setCurrentIndex(0);
    m_currentEvent = 0;
    LoadCurrentEvent(0);
    // Called directly because the box already stands at 0 after construction: loading "None"
    // changes no index and so raises no signal to set the first tip.
    onActionChanged();
}

void CPpgObjectEvents::LoadCurrentEvent(int event)
{
    const CEventAction* action = findAction(event);
    // No action, or a negative index for its id, shows as "None".
    m_actionBox->setCurrentIndex(action ? std::max(0, ActionIdToComboIndex(action->GetActionId())) : 0);
    m_data->setText(action ? action->GetData() : QString());
}

void CPpgObjectEvents::StoreCurrentEvent(int event)
{
    // Four cases follow from the entry and the index: an existing entry is removed for "None" and
    // otherwise updated, a missing one is created for a real action, and "None" without an entry
    // changes nothing.
    const int index = m_actionBox->currentIndex();
    CEventAction* action = findAction(event);
    if (action) {
        if (index <= 0) {
            m_values.events.RemoveAction(action);
        } else {
            action->SetActionId(ComboIndexToActionId(index));
            action->SetData(m_data->text());
        }
    } else if (index > 0) {
        auto* added = new CEventAction;
        added->SetEventId(CEventAction::EventClick + event);
        added->SetActionId(ComboIndexToActionId(index));
        added->SetData(m_data->text());
        // Only a new entry needs the sheet's media folder; an existing one keeps its own.
        added->SetMediaFolder(m_values.mediaFolder);
        m_values.events.AddAction(added);
    }
    // Reloading makes the controls match the list. After "None" with "5" still in the data field,
    // the entry is gone and the field is cleared.
    LoadCurrentEvent(event);
}

void CPpgObjectEvents::onActionChanged()
{
    const int index = m_actionBox->currentIndex();
    // Disabled first, so that an index outside the table, such as -1 for no selection, leaves the
    // button off and the old tip in place.
    m_browse->setEnabled(false);
    if (index < 0 || index >= int(std::size(kTips)))
        return;
    m_browse->setEnabled(index == kPlayAudio);
    m_tip->setText(StringTable::text(kTips[index]) + StringTable::text(IDS_TIP_SUFFIX));
}

void CPpgObjectEvents::onBrowse()
{
    QString path = KesString(m_data->text()).GetFileName();
    if (!m_document.GetMediaImporter().ChooseFile(this, CMediaImporter::KindSound, path, false))
        return;
    m_data->setText(KesString(path).GetFileName());
}

bool CPpgObjectEvents::UpdateData(bool save)
{
    // Never refuses, since the data is validated in OnKillActive.
    if (save && m_initialised)
        StoreCurrentEvent(m_currentEvent);
    return true;
}

bool CPpgObjectEvents::OnKillActive()
{
    const int index = m_actionBox->currentIndex();
    QString data = m_data->text();
    bool ok = true;
    // A difference between text and bare name means a folder was typed: "sounds/beep.wav" gives
    // "beep.wav" and enters the branch, while "beep.wav" alone skips it.
    const QString bare = KesString(data).GetFileName();
    if (index == kPlayAudio && data != bare) {
        if (QFileInfo::exists(data)) {
            QString path = data;
            CMediaImporter& importer = m_document.GetMediaImporter();
            const QDir folder(KesString(importer.GetFolder()).AppendDir(CMediaImporter::SubFolder(CMediaImporter::KindSound)));
            // Listed before the import, so that a file already in the folder is not noted as a
            // copy this sheet made.
            const QStringList before = folder.entryList(QDir::Files);
            ok = importer.ImportFile(CMediaImporter::KindSound, path, false);
            if (ok && !before.contains(QFileInfo(path).fileName()))
                m_values.importedFiles << path;
        }
        m_data->setText(bare);
        StoreCurrentEvent(m_currentEvent);
        data = bare;
    }
    // Skipped after a failed import, whose result must stay a refusal. `data` is by now the bare
    // name if a folder was typed.
    if (ok)
        ok = ValidateActionData(index, data, m_document.GetTimeline().GetFrameCount(), m_document.GetFolder());
    if (!ok) {
        m_data->selectAll();
        m_data->setFocus();
        return false;
    }
    StoreCurrentEvent(m_currentEvent);
    return true;
}
