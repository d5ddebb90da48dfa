/*
 * Carries to-do lists and condition texts between the page model, its undo tasks, the list pages
 * and the clipboard. An edit finds its object by id, changes the model first, then tells the
 * registered listeners and last the page's views, so both see the finished state. Lists travel as
 * plain lines, three per item, and are rebuilt when installed. The key, clipboard and column
 * helpers keep no list state of their own; the installed clipboard and the listeners are shared by
 * the whole process.
 */
#include "objecteditor/ToDoModel.h"

#include "container/CPropInfo.h"
#include "editor/CEditorApp.h"
#include "objecteditor/ObjectEditorIds.h"
#include "platform/ui/KesListCtrl.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "project/CDocPage.h"
#include "project/CDrawObj.h"
#include "project/CToDoList.h"
#include "project/UpdateHints.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

// --- the clipboard ---

namespace {
class DesktopClipboard : public TextClipboard
{
public:
    bool hasText() const override
    {
        const QClipboard* c = QGuiApplication::clipboard();
        return c && !c->text().isEmpty();
    }
    QString text() const override
    {
        const QClipboard* c = QGuiApplication::clipboard();
        return c ? c->text() : QString();
    }
    void setText(const QString& text) override
    {
        if (QClipboard* c = QGuiApplication::clipboard())
            c->setText(text);
    }
};

// Holds the replacement clipboard without owning it, so whoever sets one must keep it alive until
// it is replaced or reset with null.
TextClipboard*& installed()
{
    static TextClipboard* c = nullptr;
    return c;
}
}

namespace ToDoClipboard {

void SetClipboard(TextClipboard* clipboard) { installed() = clipboard; }

TextClipboard& clipboard()
{
    static DesktopClipboard desktop;
    return installed() ? *installed() : desktop;
}

// Cuts the text at each LF and strips one CR before it. "a\r\n\nb" gives "a", "" and "b", while
// "a\r\n" gives just "a", because the loop stops once start reaches the end of the text.
QStringList SplitLines(const QString& text, int* dropped)
{
    QStringList lines;
    int skipped = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        // Without the end > start test an empty line would look at the character before its own
        // start, which is index -1 on the first line.
        if (end > start && text.at(end - 1) == QLatin1Char('\r'))
            --end;
        const qsizetype length = end - start;
        // A line that is too long takes no place in the line limit, and shorter lines after it are
        // still read.
        if (length > kMaxLineLength || lines.size() >= kMaxLines)
            ++skipped;
        else
            lines << text.mid(start, length);
        start = next;
    }
    if (dropped)
        *dropped = skipped;
    return lines;
}

QStringList ReadClipboardLines(int* dropped)
{
    TextClipboard& c = clipboard();
    if (!c.hasText()) {
        // The count is set on this early return too, so a caller can read it without initialising
        // it.
        if (dropped)
            *dropped = 0;
        return {};
    }
    return SplitLines(c.text(), dropped);
}

void PutLinesOnClipboard(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    clipboard().setText(text);
}

void ReportSkippedLines(int count)
{
    if (count == 1)
        Messages::box(IDS_LINE_NOT_PASTED, MB_OK);
    else if (count > 1)
        Messages::box(IDS_LINES_NOT_PASTED, MB_OK, QString::number(count));
}
}

// Qt sends ShortcutOverride before it matches shortcuts. This only answers whether the key is
// wanted; accepting the event is left to the caller.
bool IsListEditKey(QEvent* e)
{
    if (e->type() != QEvent::ShortcutOverride)
        return false;
    auto* k = static_cast<QKeyEvent*>(e);
    switch (k->key()) {
    case Qt::Key_Insert:
    case Qt::Key_Delete: return true;
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X: return (k->modifiers() & Qt::ControlModifier) != 0;
    default: return false;
    }
}

ListKey ListKeyOf(QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return ListKey::None;
    auto* k = static_cast<QKeyEvent*>(e);
    // Other modifiers are ignored, so Ctrl+Shift+C still copies.
    const bool ctrl = (k->modifiers() & Qt::ControlModifier) != 0;
    switch (k->key()) {
    case Qt::Key_Insert: return ListKey::Insert;
    case Qt::Key_Delete: return ListKey::Delete;
    case Qt::Key_C: return ctrl ? ListKey::Copy : ListKey::Taken;
    case Qt::Key_V: return ctrl ? ListKey::Paste : ListKey::Taken;
    case Qt::Key_X: return ctrl ? ListKey::Cut : ListKey::Taken;
    default: return ListKey::None;
    }
}

// --- column widths ---

void FitListColumns(KesListCtrl& list, bool& loaded, const QStringList& keys)
{
    // A hidden list's client area keeps its first size: widths worked out
    // from it would be kept and stored. It is fitted when it shows.
    if (!list.isVisible())
        return;
    const QString section = QStringLiteral("Application");
    CEditorApp* app = CEditorApp::instance();
    Profile* profile = app ? &app->profile() : nullptr;
    // The flag is set only once a profile exists, so a call made before the application is there
    // does not use up the one read.
    if (!loaded && profile) {
        loaded = true;
        QList<int> widths;
        for (const QString& key : keys)
            widths << profile->GetProfileInt(section, key, -1);
        // -1 stands for a missing entry, and a single missing one leaves all columns as they are.
        if (!widths.contains(-1))
            for (int i = 0; i < widths.size(); ++i)
                list.SetColumnWidth(i, widths[i]);
    }
    // With a viewport of 300 and columns of 100 and 80, the last gets 120. If 20 or less remains
    // it keeps its width, so it cannot shrink to nothing or go negative.
    const int rest = list.viewport()->width() - list.GetColumnWidth(0) - list.GetColumnWidth(1);
    if (rest > 20)
        list.SetColumnWidth(2, rest);
    if (profile)
        for (int i = 0; i < keys.size(); ++i)
            profile->WriteProfileInt(section, keys[i], list.GetColumnWidth(i));
}

// --- lists ---

QStringList ToDoListLines(const CToDoList* list)
{
    QStringList lines;
    if (list)
        list->Write(lines, nullptr);
    return lines;
}

// Incomplete items at the end are ignored: seven lines give two items, as index 6 would need lines
// up to 8. The list is newly allocated and no pointer to it is kept here.
CToDoList* ToDoListFromLines(const QStringList& lines)
{
    auto* list = new CToDoList;
    for (int i = 0; i + 2 < lines.size(); i += 3)
        list->AddStored(lines[i], lines[i + 1], lines[i + 2]);
    return list;
}

// --- the model applier ---

ToDoListModel& ToDoListModel::instance()
{
    static ToDoListModel model;
    return model;
}

void ToDoListModel::ApplyToDoList(CDocPage* page, quint32 id, const QString& event, const QString& condition, bool thenList,
                                  const QStringList& list, int row)
{
    // The id is looked up on every call because a task may outlive the object; if it is gone,
    // nothing changes and nobody is told.
    CDrawObj* obj = page ? page->objects().FindObjectById(id) : nullptr;
    if (!obj)
        return;
    obj->SetActionList(event, condition, thenList, ToDoListFromLines(list));
    // A listener may go away while others are told.
    const auto listeners = m_listeners;
    for (const auto& l : listeners)
        l.second(page, obj, event, condition, thenList, row);
    page->UpdateAllViews(nullptr, UpdateHint::ObjectEventsChanged, obj);
}

void ToDoListModel::ConditionsChanged(CDocPage* page, CDrawObj* obj)
{
    const auto listeners = m_listeners;
    // Row -1 and the empty texts show that no particular list was installed, so there is no row to
    // select.
    for (const auto& l : listeners)
        l.second(page, obj, QString(), QString(), true, -1);
}

void ToDoListModel::SetListener(void* owner, Listener listener)
{
    // Removing first keeps one listener per owner, so setting again replaces the old one.
    RemoveListener(owner);
    m_listeners.append({owner, std::move(listener)});
}

void ToDoListModel::RemoveListener(void* owner)
{
    // Runs backwards so that a removal does not shift entries still to be checked.
    for (int i = int(m_listeners.size()) - 1; i >= 0; --i)
        if (m_listeners[i].first == owner)
            m_listeners.removeAt(i);
}

// --- condition tasks ---

CPageTaskCondition::CPageTaskCondition(quint32 id, const QString& event, const QString& oldText, const QString& newText,
                                       const QString& after, const QString& name)
    : m_nId(id), m_strEvent(event), m_strOld(oldText), m_strNew(newText), m_strAfter(after), m_strName(name)
{
}

namespace {
CDrawObj* objectOf(Document* document, quint32 id)
{
    auto* page = dynamic_cast<CDocPage*>(document);
    return page ? page->objects().FindObjectById(id) : nullptr;
}
// Call this only with an object that objectOf found: its dynamic_cast has then proved that the
// document is a page, which the static_cast relies on.
void changed(Document* document, CDrawObj* obj)
{
    auto* page = static_cast<CDocPage*>(document);
    page->SetProjectModified(true);
    ToDoListModel::instance().ConditionsChanged(page, obj);
    page->UpdateAllViews(nullptr, UpdateHint::ObjectEventsChanged, obj);
}
}

void CPageTaskCondition::Do(Document* document)
{
    CDrawObj* obj = objectOf(document, m_nId);
    CObjectEvents* events = obj ? obj->FindEvents(m_strEvent) : nullptr;
    if (!events)
        return;
    if (!m_strOld.isEmpty()) {
        events->SetConditionText(m_strOld, m_strNew);
    } else {
        events->AddCondition(m_strNew, true, nullptr);
        int after = -1;
        // The new condition stands after the one that was selected, as the page showed it.
        if (events->m_conditions.Find(m_strAfter, &after) && after + 1 < events->m_conditions.size())
            events->m_conditions.insert(after + 1, events->m_conditions.takeLast());
    }
    changed(document, obj);
}

// Finds the condition by its text, so it must run while the text is still the one Do left behind.
// The position needs no restoring, since a removal leaves the others in order.
void CPageTaskCondition::Undo(Document* document)
{
    CDrawObj* obj = objectOf(document, m_nId);
    CObjectEvents* events = obj ? obj->FindEvents(m_strEvent) : nullptr;
    if (!events)
        return;
    if (!m_strOld.isEmpty())
        events->SetConditionText(m_strNew, m_strOld);
    else
        events->RemoveCondition(m_strNew);
    changed(document, obj);
}

QStringList ToDoTargetProperties(CDrawObj& object)
{
    CPropInfoArray infos;
    object.ListPropertyInfos(infos);
    QStringList names;
    // One usage bit decides; other bits set beside it do not matter.
    for (const CPropInfo* info : std::as_const(infos))
        if (info->m_usage & CPropInfo::UsageToDoTarget)
            names << info->m_strName;
    return names;
}
