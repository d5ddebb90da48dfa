/*
 * Edits the named notes of one object: a combo box picks the topic, a text edit shows its text,
 * and a map from topic to text holds them while the page is open. LoadFromObject splits the
 * object's note strings into the map, edits mark the page dirty, and SaveToObject joins the map
 * and hands it back. Typed text reaches the map only in SaveToObject or OnRenameTopic, so the old
 * topic is saved before m_nCurrent moves on. m_bFilling is up while the page itself changes the
 * text, so that this does not count as typing.
 */
#include "objecteditor/CPpgEditNotes.h"

#include "editor/CDlgPrompt.h"
#include "editor/CEditorApp.h"
#include "editor/CMainFrame.h"
#include "objecteditor/CPshEdit.h"
#include "objecteditor/ObjectEditorIds.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QPainter>
#include <QPlainTextEdit>

namespace {
constexpr int kMargin = 12;
constexpr int kTop = 28;
}

CPpgEditNotes::CPpgEditNotes(CPshEdit* sheet)
    : CPpgEditListCtrl(sheet, QStringLiteral("Notes")), m_topics(new QComboBox(this)), m_note(new QPlainTextEdit(this))
{
    m_note->setFrameShape(QFrame::NoFrame);
    QPalette p = m_note->palette();
    p.setColor(QPalette::Base, QColor(255, 255, 128));
    m_note->setPalette(p);
    // textChanged also fires when the page sets the text itself; m_bFilling filters that out. With
    // m_nCurrent below 0 the edit shows the hint and not a note, so nothing may become dirty.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        if (m_bFilling || m_nCurrent < 0)
            return;
        m_bDirty = true;
        markModified();
    });
    // activated comes only from a choice by the user, so the setCurrentIndex calls in this class
    // do not run OnTopicChanged.
    connect(m_topics, qOverload<int>(&QComboBox::activated), this, [this] { OnTopicChanged(); });
    onCommand(ID_NEW_TOPIC, [this] { OnNewTopic(); });
    onCommand(ID_RENAME_TOPIC, [this] { OnRenameTopic(); });
    onUpdate(ID_RENAME_TOPIC, [this](CmdUI& ui) { ui.Enable(m_topics->currentIndex() >= 0); });
    onCommand(ID_DELETE_TOPIC, [this] { OnDeleteTopic(); });
    // An empty topic name stands for a note stored without a name. It can be renamed, but not
    // deleted.
    onUpdate(ID_DELETE_TOPIC, [this](CmdUI& ui) { ui.Enable(m_topics->currentIndex() >= 0 && !m_topics->currentText().isEmpty()); });
}

void CPpgEditNotes::markModified()
{
    if (CDocPage* page = pageDocument())
        page->SetProjectModified(true);
    else if (CDocProject* project = CDocProject::GetCurrent())
        project->SetModifiedFlag(true);
}

void CPpgEditNotes::showData()
{
    m_bFilling = true;
    if (m_nCurrent >= 0 && m_topics->currentIndex() != m_nCurrent)
        m_topics->setCurrentIndex(m_nCurrent);
    if (m_nCurrent < 0)
        m_note->setPlainText(StringTable::text(IDS_NOTES_HINT));
    m_bFilling = false;
}

void CPpgEditNotes::updateEnabledState()
{
    if (m_nCurrent == -1) {
        m_bFilling = true;
        m_note->setPlainText(StringTable::text(IDS_NOTES_HINT));
        m_bFilling = false;
    }
    m_note->setEnabled(m_nCurrent != -1);
    m_topics->setEnabled(m_nCurrent != -1);
}

int CPpgEditNotes::insertSorted(const QString& name)
{
    // The new name goes before the first item that sorts after it, ignoring case, or to the end.
    // With Alpha and Gamma in the box, "beta" gets index 1 and Gamma moves to 2.
    int index = m_topics->count();
    for (int i = 0; i < m_topics->count(); ++i)
        if (QString::compare(m_topics->itemText(i), name, Qt::CaseInsensitive) > 0) {
            index = i;
            break;
        }
    m_topics->insertItem(index, name);
    return index;
}

bool CPpgEditNotes::SaveToObject()
{
    auto* object = dynamic_cast<CScriptObjStd*>(currentObject());
    // Returning early on a clean page lets the callers save before each switch without rewriting
    // the object's notes.
    if (!m_bDirty || !object)
        return true;
    // m_nCurrent, not the box's own index, tells whose text is in the edit: when OnTopicChanged
    // calls this, the box already shows the next topic. After the last topic is deleted it is -1,
    // and the map is written without reading the edit.
    if (m_nCurrent >= 0 && m_nCurrent < m_topics->count())
        m_map[m_topics->itemText(m_nCurrent)] = m_note->toPlainText();
    m_bDirty = false;
    // The map is ordered by name, so the same notes are always written alike.
    QStringList notes;
    for (auto it = m_map.cbegin(); it != m_map.cend(); ++it)
        notes << it.key() + QLatin1Char('~') + it.value();
    object->SetNotes(notes);
    return true;
}

void CPpgEditNotes::LoadFromObject()
{
    // Pending edits belong to the old object, so they are written before the map is cleared and
    // before setCurrent changes what currentObject() returns.
    SaveToObject();
    m_bFilling = true;
    m_topics->clear();
    m_note->clear();
    m_bFilling = false;
    m_map.clear();
    m_bDirty = false;
    m_nCurrent = -1;
    const bool enabled = sheet()->IsPageEnabled(this);
    m_topics->setVisible(enabled);
    m_note->setVisible(enabled);
    showNoSelection(!enabled);
    if (enabled != m_bEnabled)
        update();
    m_bEnabled = enabled;
    setCurrent(sheet()->currentObject());
    auto* object = dynamic_cast<CScriptObjStd*>(currentObject());
    auto* obj = dynamic_cast<CDrawObj*>(object);
    // A drawn object gets topics here if it has a control item, has z-index 0 or is a page. For
    // others the page stays empty and disabled.
    if (!object || (obj && !obj->GetControlItem() && obj->m_nZIndex != 0 && !dynamic_cast<CDrawPage*>(obj))) {
        updateEnabledState();
        return;
    }
    m_bFilling = true;
    for (const QString& element : object->GetNotes()) {
        // The first "~" splits the element, so a text may hold more of them: "Plan~a~b" gives the
        // topic "Plan" with the text "a~b". Without a "~" the whole element is the text of the
        // empty topic.
        const int tilde = element.indexOf(QLatin1Char('~'));
        const QString name = tilde < 0 ? QString() : element.left(tilde);
        m_map[name] = tilde < 0 ? element : element.mid(tilde + 1);
        // Case counts here as it does in the map, so "plan" and "Plan" stay two topics. If a name
        // comes twice in the array, the box lists it once and the later text wins.
        if (m_topics->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            insertSorted(name);
    }
    m_bFilling = false;
    if (m_topics->count() > 0) {
        m_nCurrent = 0;
        m_bFilling = true;
        m_topics->setCurrentIndex(0);
        m_note->setPlainText(m_map.value(m_topics->itemText(0)));
        m_bFilling = false;
    }
    showData();
    updateEnabledState();
}

void CPpgEditNotes::OnTopicChanged()
{
    SaveToObject();
    m_nCurrent = m_topics->currentIndex();
    m_bFilling = true;
    m_note->setPlainText(m_nCurrent >= 0 ? m_map.value(m_topics->itemText(m_nCurrent)) : QString());
    m_bFilling = false;
    showData();
}

bool CPpgEditNotes::acceptTopicName(const QString& name, const QString& except)
{
    // A "~" would end the name early when the notes are read again, and a
    // second topic of the same name would lose one of the two texts.
    if (name.contains(QLatin1Char('~'))) {
        Messages::box(IDS_TOPIC_HAS_TILDE);
        return false;
    }
    for (int i = 0; i < m_topics->count(); ++i)
        if (m_topics->itemText(i) != except && m_topics->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
            Messages::box(IDS_TOPIC_EXISTS, MB_OK, name);
            return false;
        }
    return true;
}

bool CPpgEditNotes::askTopicName(int captionId, const QString& initial, QString& name)
{
    CDlgPrompt prompt;
    // A refused name is told over the prompt, which stays up for the correction.
    prompt.m_fnCheck = [this, initial](const QString& typed) { return acceptTopicName(typed, initial); };
    prompt.m_strCaption = StringTable::text(captionId);
    prompt.m_strPrompt = StringTable::text(IDS_TOPIC_PROMPT);
    prompt.m_strEdit = initial;
    prompt.m_pCenterWnd = window();
    if (prompt.DoModal() != IDOK)
        return false;
    name = prompt.m_strEdit;
    return true;
}

void CPpgEditNotes::OnNewTopic()
{
    QString name;
    if (!currentObject() || !askTopicName(IDS_NEW_TOPIC_CAPTION, QString(), name) || !acceptTopicName(name, QString()))
        return;
    // The old text is saved while m_nCurrent still points at its topic. insertSorted can shift the
    // indexes: a new Beta put at 1 moves a current Gamma from 1 to 2.
    SaveToObject();
    m_bFilling = true;
    m_note->clear();
    m_nCurrent = insertSorted(name);
    m_topics->setCurrentIndex(m_nCurrent);
    m_bFilling = false;
    m_map.insert(name, QString());
    showData();
    updateEnabledState();
    // The prompt had the keyboard; when it went, the window system gave it
    // to whichever window it chose. Typing goes on in the new note.
    window()->activateWindow();
    m_note->setFocus(Qt::OtherFocusReason);
    m_bDirty = true;
    markModified();
}

void CPpgEditNotes::OnRenameTopic()
{
    const int index = m_topics->currentIndex();
    if (index < 0)
        return;
    const QString old = m_topics->itemText(index);
    QString name;
    if (!askTopicName(IDS_RENAME_TOPIC_CAPTION, old, name) || name == old || !acceptTopicName(name, old))
        return;
    m_map.remove(old);
    // The text comes from the edit because the map may still hold what was there before the latest
    // typing.
    m_map.insert(name, m_note->toPlainText());
    m_bFilling = true;
    m_topics->removeItem(index);
    m_topics->insertItem(index, name);
    m_topics->setCurrentIndex(index);
    m_bFilling = false;
    m_nCurrent = index;
    m_bDirty = true;
    markModified();
}

void CPpgEditNotes::OnDeleteTopic()
{
    const int index = m_topics->currentIndex();
    const QString name = m_topics->currentText();
    if (index < 0 || name.isEmpty())
        return;
    if (Messages::box(IDS_CONFIRM_DELETE_TOPIC, MB_YESNO | MB_ICONQUESTION, name) != IDYES)
        return;
    m_map.remove(name);
    m_bFilling = true;
    m_topics->removeItem(index);
    m_note->clear();
    m_bFilling = false;
    // The topic that moves into the gap becomes current, or the new last one. Deleting index 2 of
    // 3 gives 1; deleting the only topic gives -1, which brings back the hint.
    m_nCurrent = qMin(index, m_topics->count() - 1);
    if (m_nCurrent >= 0) {
        m_bFilling = true;
        m_topics->setCurrentIndex(m_nCurrent);
        m_note->setPlainText(m_map.value(m_topics->itemText(m_nCurrent)));
        m_bFilling = false;
    }
    showData();
    m_bDirty = true;
    markModified();
    updateEnabledState();
}

void CPpgEditNotes::hideEvent(QHideEvent* e)
{
    SaveToObject();
    CPpgEditListCtrl::hideEvent(e);
}

void CPpgEditNotes::contextMenuEvent(QContextMenuEvent* e)
{
    if (CEditorApp* app = CEditorApp::instance())
        if (CMainFrame* frame = app->mainFrame()) {
            becomeCommandPage();
            frame->ShowSpeedMenu(IDM_NOTES_MENU, e->globalPos());
        }
}

void CPpgEditNotes::resizeEvent(QResizeEvent* e)
{
    CPpgEditListCtrl::resizeEvent(e);
    m_topics->setGeometry(kMargin + 20, 6, qMax(20, width() - 2 * (kMargin + 20)), m_topics->sizeHint().height());
    // The note starts below the combo box even if the style makes the box tall. At a width of 300
    // the box is 300 - 2 * 32 = 236 wide and the note 300 - 2 * 12 = 276.
    const int top = qMax(kTop, m_topics->geometry().bottom() + 6);
    m_note->setGeometry(kMargin, top, qMax(10, width() - 2 * kMargin), qMax(10, height() - top - kMargin));
    update();
}

void CPpgEditNotes::paintEvent(QPaintEvent* e)
{
    if (!m_bEnabled)
        return CPpgEditListCtrl::paintEvent(e);
    QPainter painter(this);
    // The sheet starts 5 pixels down, so the clips drawn from y = 1 stick out above its edge.
    const QRect note = rect().adjusted(0, 5, -1, -1);
    painter.fillRect(note, QColor(255, 255, 128));
    painter.setPen(Qt::black);
    painter.drawRect(note);
    // A paper clip at each top corner.
    painter.setPen(QPen(QColor(96, 96, 96), 2));
    for (int x : {8, width() - 22}) {
        painter.drawRoundedRect(QRect(x, 1, 12, 24), 5, 5);
        painter.drawLine(x + 4, 6, x + 4, 18);
    }
}
