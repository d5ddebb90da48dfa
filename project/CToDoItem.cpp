/*
 * Turns one action into its stored, display and applet texts and keeps its compiled value in step
 * with the value the user wrote. Code here that changes the value, whether by quoting it, renaming
 * in it or naming a copied file, goes on to CheckValue, which fills the compiled text that the
 * applet and display forms show. The file copier is one function shared by all items.
 */
#include "project/CToDoItem.h"

#include "container/KesControlItem.h"
#include "platform/KesString.h"
#include "project/CDocPage.h"
#include "project/CDrawObj.h"
#include "project/CExprValidator.h"

namespace {
QString tf(bool b) { return b ? QStringLiteral("T") : QStringLiteral("F"); }

// A local static is built on first use, so a copier can be installed whatever the order of static
// construction.
CToDoItem::ContentFileCopier& copier()
{
    static CToDoItem::ContentFileCopier c;
    return c;
}
}

void CToDoItem::SetContentFileCopier(ContentFileCopier c) { copier() = std::move(c); }
bool CToDoItem::HasContentFileCopier() { return bool(copier()); }

// One arg call with seven strings fills all the places in a single pass, so a %1 typed inside a
// value stays as it is; chained calls would replace it.
QString CToDoItem::GetStoredText() const
{
    return QStringLiteral("%1;%2;%3;%4;%5.%6=%7")
        .arg(tf(m_bEnabled), tf(m_bVariable), tf(m_bMethod), QString::number(m_nImage), m_strObject, m_strMember, m_strValue);
}

QString CToDoItem::GetAppletText() const
{
    if (m_bVariable)
        return m_strObject + QLatin1Char('=') + m_strCompiled;
    // The member of a method holds its argument list too: Move(x,y) is cut to Move before the
    // compiled value goes into the brackets.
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
        // SlideIn,Left,Fast has two commas and gets its quotes; in "a,b," the last comma is left
        // out, which makes one, so that value stays bare.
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
    // Works on a copy, so the check-only path leaves the action as it was even though the
    // replacement has run.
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

bool CToDoItem::CopyContentFile(const QString& sourceProjectPath)
{
    if (m_strMember.compare(QLatin1String("filename"), Qt::CaseInsensitive) != 0 || !copier())
        return false;
    QString copied;
    if (!copier()(m_strValue, m_strClassId, sourceProjectPath, &copied))
        return false;
    // The value names the copy, which may have had to take another name;
    // a name with a quote in it could not stand inside the quoted value.
    if (!copied.isEmpty() && !copied.contains(QLatin1Char('"'))) {
        m_strValue = QLatin1Char('"') + copied + QLatin1Char('"');
        CheckValue(false);
    }
    // True even if the value was left alone because the new name was empty or held a quote: the
    // copy itself succeeded.
    return true;
}
