/*
 * Keeps a list of heap-allocated actions and carries them to and from text lines. Write without a
 * writer gives three lines per action, in the order AddStored takes them back; with a writer it
 * gives the applet lines instead. Refreshing, renaming and searching are passed on to the items,
 * while the list itself handles removal and ownership.
 */
#include "project/CToDoList.h"

#include "publishing/CAppletDataWriter.h"

namespace {
// Splits at the first `sep`: the part before goes to `head`, the rest stays in `text`.
QString takeUpTo(QString& text, QChar sep)
{
    const int at = int(text.indexOf(sep));
    if (at < 0) {
        QString head = text;
        text.clear();
        return head;
    }
    QString head = text.left(at);
    text.remove(0, at + 1);
    return head;
}
}

void CToDoList::DeleteAll()
{
    qDeleteAll(*this);
    clear();
}

// Cuts the fields off in the order GetStoredText writes them. T;F;F;3;Box.Text="a=b" gives
// enabled, image 3, object Box, member Text and value "a=b": only the first = splits. A line that
// ends early leaves the fields it lacks empty, or 0 for the image.
void CToDoList::AddStored(const QString& stored, const QString& display, const QString& classId)
{
    auto* item = new CToDoItem;
    QString rest = stored;
    item->m_bEnabled = takeUpTo(rest, QLatin1Char(';')) == QLatin1String("T");
    item->m_bVariable = takeUpTo(rest, QLatin1Char(';')) == QLatin1String("T");
    item->m_bMethod = takeUpTo(rest, QLatin1Char(';')) == QLatin1String("T");
    item->m_nImage = takeUpTo(rest, QLatin1Char(';')).toInt();
    item->m_strObject = takeUpTo(rest, QLatin1Char('.'));
    item->m_strMember = takeUpTo(rest, QLatin1Char('='));
    item->m_strValue = rest;
    item->m_strClassId = classId;
    // The stored line lacks the compiled text, so it is recovered from the display line, from the
    // first brace on. For a method, Box.Move({1}) leaves {1}) and the closing bracket is dropped.
    const int brace = int(display.indexOf(QLatin1Char('{')));
    if (brace >= 0) {
        item->m_strCompiled = display.mid(brace);
        if (item->m_strCompiled.endsWith(QLatin1Char(')')))
            item->m_strCompiled.chop(1);
    }
    append(item);
}

void CToDoList::AddAction(const QString& object, const QString& member, const QString& value, const QString& classId)
{
    auto* item = new CToDoItem;
    item->m_bMethod = member.contains(QLatin1Char('('));
    item->m_strObject = object;
    item->m_strMember = member;
    item->m_strValue = value;
    item->m_strClassId = classId;
    item->CheckValue(true);
    append(item);
}

void CToDoList::Write(QStringList& lines, CAppletDataWriter* writer) const
{
    for (const CToDoItem* item : *this) {
        if (!writer) {
            lines << item->GetStoredText() << item->GetDisplayText() << item->m_strClassId;
        } else if (item->m_bEnabled) {
            writer->CheckActionEffect(item->m_strMember + QLatin1Char('=') + item->m_strValue);
            lines << QStringLiteral("    ") + item->GetAppletText() + QLatin1Char('\n');
        }
    }
}

// A deep copy, since each list deletes its own items; what this list already holds stays in front.
void CToDoList::CopyFrom(const CToDoList& other)
{
    for (const CToDoItem* item : other)
        append(new CToDoItem(*item));
}

bool CToDoList::Equals(const CToDoList& other) const
{
    if (size() != other.size())
        return false;
    for (int i = 0; i < size(); ++i)
        if (at(i)->Differs(*other.at(i)))
            return false;
    return true;
}

void CToDoList::Refresh(CDocPage* page)
{
    for (CToDoItem* item : std::as_const(*this))
        item->Refresh(page);
}

bool CToDoList::ReplaceName(bool rename, const QString& oldName, const QString& newName)
{
    bool any = false;
    // Runs backwards so that removing an item does not shift those still to be visited.
    for (int i = int(size()) - 1; i >= 0; --i) {
        // When not renaming, the item is only asked whether it refers to the name, and the marker
        // is never written into it.
        if (!at(i)->ReplaceName(oldName, rename ? newName : DeleteMarker(), !rename))
            continue;
        any = true;
        if (!rename)
            delete takeAt(i);
    }
    return any;
}

bool CToDoList::References(const QString& name) const
{
    for (const CToDoItem* item : *this)
        if (item->References(name))
            return true;
    return false;
}

bool CToDoList::CopyContentFiles(const QString& sourceProjectPath)
{
    bool any = false;
    // The call stands before the || so that it runs for every item, even after one has succeeded.
    for (CToDoItem* item : *this)
        any = item->CopyContentFile(sourceProjectPath) || any;
    return any;
}

int CToDoList::CountEnabled() const
{
    int n = 0;
    for (const CToDoItem* item : *this)
        n += item->m_bEnabled ? 1 : 0;
    return n;
}
