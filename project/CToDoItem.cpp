#include "project/CToDoItem.h"

#include "container/KesControlItem.h"
#include "platform/KesString.h"
#include "project/CDocPage.h"
#include "project/CDrawObj.h"
#include "project/CExprValidator.h"
#include "publishing/CAppletDataWriter.h"

namespace {
QString tf(bool b) { return b ? QStringLiteral("T") : QStringLiteral("F"); }

CToDoItem::ContentFileCopier& copier()
{
    static CToDoItem::ContentFileCopier c;
    return c;
}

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

void CToDoItem::SetContentFileCopier(ContentFileCopier c) { copier() = std::move(c); }

QString CToDoItem::GetStoredText() const
{
    return QStringLiteral("%1;%2;%3;%4;%5.%6=%7")
        .arg(tf(m_bEnabled), tf(m_bVariable), tf(m_bMethod), QString::number(m_nImage), m_strObject, m_strMember, m_strValue);
}

QString CToDoItem::GetAppletText() const
{
    if (m_bVariable)
        return m_strObject + QLatin1Char('=') + m_strCompiled;
    if (m_bMethod)
        return m_strObject + QLatin1Char('.') + m_strMember.section(QLatin1Char('('), 0, 0) + QLatin1Char('(') + m_strCompiled +
               QLatin1Char(')');
    return m_strObject + QLatin1Char('.') + m_strMember + QLatin1Char('=') + m_strCompiled;
}

QString CToDoItem::GetDisplayText() const { return tf(m_bEnabled) + QLatin1Char(';') + GetAppletText(); }

bool CToDoItem::Differs(const CToDoItem& o) const
{
    return m_bVariable != o.m_bVariable || m_bMethod != o.m_bMethod || m_bEnabled != o.m_bEnabled || m_nImage != o.m_nImage ||
           m_strObject != o.m_strObject || m_strMember != o.m_strMember || m_strValue != o.m_strValue ||
           m_strCompiled != o.m_strCompiled || m_strClassId != o.m_strClassId;
}

void CToDoItem::CheckValue(bool takeNormalized)
{
    QString normalized;
    NormalizeToDoValue(m_strValue, m_bMethod, m_strCompiled, normalized);
    if (takeNormalized && !normalized.isEmpty())
        m_strValue = normalized;
}

void CToDoItem::Refresh(CDocPage* page)
{
    CDrawObj* target = page ? page->FindObject(m_strObject) : nullptr;
    if (!target)
        return;
    m_nImage = target->GetPaletteIndex();
    if (KesControlItem* item = target->GetControlItem())
        m_strClassId = item->GetClsidText();
    if (!m_bMethod && !m_strValue.isEmpty() && !m_strValue.startsWith(QLatin1Char('"'))) {
        // Older projects stored effect triples such as SlideIn,Left,Fast unquoted.
        int commas = 0;
        for (int i = 0; i < m_strValue.size() - 1; ++i) // a final comma is not counted
            if (m_strValue[i] == QLatin1Char(','))
                ++commas;
        if (commas == 2)
            m_strValue = QLatin1Char('"') + m_strValue + QLatin1Char('"');
    }
    CheckValue(false);
}

bool CToDoItem::References(const QString& name) const
{
    return m_strObject.compare(name, Qt::CaseInsensitive) == 0 || KesString(m_strValue).IsTokenFound(name, Qt::CaseInsensitive);
}

bool CToDoItem::ReplaceName(const QString& oldName, const QString& newName, bool checkOnly)
{
    bool renamed = false;
    if (m_strObject.compare(oldName, Qt::CaseInsensitive) == 0) {
        if (checkOnly)
            return true;
        m_strObject = newName;
        renamed = true;
    }
    KesString value(m_strValue);
    if (value.ReplaceUnquotedString(oldName, newName, Qt::CaseInsensitive) > 0) {
        if (checkOnly)
            return true;
        m_strValue = value;
        CheckValue(false);
        return true;
    }
    return renamed;
}

bool CToDoItem::CopyContentFile(const QString& sourceProjectPath) const
{
    if (m_strMember.compare(QLatin1String("filename"), Qt::CaseInsensitive) != 0 || !copier())
        return false;
    return copier()(m_strValue, m_strClassId, sourceProjectPath);
}

// --- the list ---

void CToDoList::DeleteAll()
{
    qDeleteAll(*this);
    clear();
}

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
    for (int i = int(size()) - 1; i >= 0; --i) {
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

bool CToDoList::CopyContentFiles(const QString& sourceProjectPath) const
{
    bool any = false;
    for (const CToDoItem* item : *this)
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
