/*
 * Presents the page itself as an object, so that its properties, notes and events are handled
 * through the same calls as those of other objects. The values live mainly in the project item
 * m_pItem; without one, reads fall back to own fields or neutral values and SetProperty refuses.
 * Property ids come from two ranges, the standard script ids and the page's own ids, which double
 * as string table ids. SetProperty goes through the page's document where size or background
 * change while it is open, and otherwise writes to the item. It then updates the views as needed
 * and marks the project modified.
 */
#include "project/CDrawPage.h"

#include "platform/StringTable.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CPageVisitor.h"
#include "project/CProjItemPage.h"
#include "project/PageStrings.h"
#include "project/UpdateHints.h"

// Shared by all pages. While it is set, GetPropertyInfos leaves out the Name property.
bool CDrawPage::s_bPageFrameActive = false;

namespace {
struct NamedValue {
    QString name;
    int value;
};

// Strings of the form "name\nvalue".
QList<NamedValue> drawStyles()
{
    QList<NamedValue> out;
    for (int id = PageStrings::IDS_DRAWSTYLE_FIRST; id <= PageStrings::IDS_DRAWSTYLE_LAST; ++id) {
        const QString text = StringTable::text(id);
        const int lf = text.indexOf(QLatin1Char('\n'));
        // A string without a line feed is all name and gets the value 0. The values are stored in
        // the strings rather than derived from the ids, so they need not be consecutive.
        out.append({lf >= 0 ? text.left(lf) : text, lf >= 0 ? text.mid(lf + 1).toInt() : 0});
    }
    return out;
}

QString nameOfString(int id)
{
    const QString text = StringTable::text(id);
    const int lf = text.indexOf(QLatin1Char('\n'));
    return lf >= 0 ? text.left(lf) : text;
}

// Accepts trailing text after a number: "12px" gives 12 and "-5 x" gives -5. Text without leading
// digits, a lone sign and a number too large for an int all give 0, so callers cannot tell these
// from a real 0.
int atoiText(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        return v;
    // Leading digits as the C runtime reads them.
    QString digits;
    const QString t = text.trimmed();
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].isDigit() || (i == 0 && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))))
            digits += t[i];
        else
            break;
    }
    return digits.toInt();
}

const QStringList& trueFalse()
{
    static const QStringList t{CScriptObj::TrueText(), CScriptObj::FalseText()};
    return t;
}
}

// The flags are cleared after the base constructor has run. With m_bResizable false,
// CDrawObjList::makeSame passes over the page when it is part of a selection.
CDrawPage::CDrawPage(quint32 id, const PageRect* rect) : CDrawObj(id, rect)
{
    m_bShown = false;
    m_bSizable = false;
    m_bResizable = false;
}

QString CDrawPage::GraphicOpenFilters()
{
    return QStringLiteral(
        "Internet Graphics (*.gif;*.jpg)|*.gif;*.jpg|"
        "All Graphic Types (See documentation for list)|*.bmp;*.cal;*.clp;*.cut;*.dcx;*.dib;*.eps;*.gif;*.gx2;*.ica;*.ico;"
        "*.iff;*.img;*.jpg;*.kfx;*.lv;*.mac;*.msp;*.pcd;*.pct;*.pcx;*.pic;*.xpm;*.psd;*.ras;*.rle;*.tga;*.tif;*.wpg;*.xbm;*.xwd|"
        "All Files (*.*)|*.*||");
}

void CDrawPage::ExchangeToDoList(bool store)
{
    if (!m_pItem)
        return;
    if (store) {
        // WriteToDoList appends to the list it is given, so the old lines have to go first or they
        // would be stored twice.
        m_pItem->m_toDoList.clear();
        WriteToDoList(m_pItem->m_toDoList);
    } else {
        // An empty stored list leaves the current events as they are, because ReadToDoList returns
        // before clearing them.
        ReadToDoList(m_pItem->m_toDoList);
    }
}

int CDrawPage::GetEventNames(QStringList& names)
{
    for (int id = PageStrings::IDS_PAGE_EVENT_FIRST; id <= PageStrings::IDS_PAGE_EVENT_LAST; ++id) {
        const QString text = StringTable::text(id);
        // The id range may be larger than the set of events in use; the first empty string ends
        // it, so a gap would hide the events behind it.
        if (text.isEmpty())
            break;
        names.append(text);
    }
    // Counts everything in `names`, including what the caller had put there before.
    return int(names.size());
}

const QStringList& CDrawPage::GetNotes() const { return m_pItem ? m_pItem->m_notes : m_ownNotes; }

// Writes to the same place GetNotes reads from. Notes set before the page has an item stay in
// m_ownNotes and are not carried over here.
void CDrawPage::SetNotes(const QStringList& notes)
{
    if (m_pItem)
        m_pItem->m_notes = notes;
    else
        m_ownNotes = notes;
}

// The item's name takes precedence, so once there is an item, m_strName is not consulted.
QString CDrawPage::GetName() const { return m_pItem ? m_pItem->GetName() : m_strName; }

QString CDrawPage::GetTypeName() const { return StringTable::text(PageStrings::IDS_PAGE_TYPE); }

bool CDrawPage::GetPropertyInfo(int id, CPropInfo& info)
{
    if (id >= ScriptIds::PropertyBase && id <= ScriptIds::Visible) {
        // The base class fills in the description first; the cases below then replace the value,
        // helper and usage where the page differs. Its result is returned unchanged, even for an
        // overridden property.
        const bool found = GetStdPropertyInfo(id, info);
        switch (id) {
        case ScriptIds::Enabled:
            BoolToText(m_pItem ? m_pItem->m_nEnabled != 0 : m_bEnabled, info.m_strValue);
            info.m_helperKind = 4;
            info.m_usage = CPropInfo::UsageBoth;
            break;
        case ScriptIds::Name:
            info.m_strValue = GetName();
            info.m_helperKind = 8;
            info.m_usage = CPropInfo::UsageInspector;
            break;
        case ScriptIds::Width:
        case ScriptIds::Height:
            // The size comes from the item and not from the object's rectangle, and reads as 0
            // without an item.
            info.m_strValue = QString::number(!m_pItem ? 0 : id == ScriptIds::Width ? m_pItem->m_nWidth : m_pItem->m_nHeight);
            info.m_helperKind = 7;
            info.m_usage = 0;
            break;
        default:
            break;
        }
        return found;
    }
    if (id < PageStrings::IDS_PAGE_PROPERTY_FIRST || id > PageStrings::IDS_PAGE_PROPERTY_LAST)
        return false;
    // The id serves as string id too, so adding a page property takes a string inside this range
    // as well as a case below.
    info.m_strName = StringTable::text(id);
    info.m_id = id;
    info.m_usage = CPropInfo::UsageBoth;
    // The caller may reuse one CPropInfo for several properties, and the choices of the previous
    // one must not remain.
    info.m_valueNames.clear();
    info.m_valueIds.clear();
    switch (id) {
    case PageStrings::IDS_PROP_BACKGROUND_COLOR:
        info.m_strValue = QString::number(m_pItem ? qint64(m_pItem->m_backgroundColor) : 0);
        info.m_helperKind = 2;
        break;
    case PageStrings::IDS_PROP_DRAW_STYLE: {
        int stored = m_pItem ? m_pItem->m_nDrawStyle : 0;
        // Only the value shown is mapped; the item keeps its 2 until the property is set. If no
        // style has the stored number, the text stays empty.
        if (stored == 2)
            stored = 3; // an old centred style
        info.m_strValue.clear();
        for (const NamedValue& v : drawStyles()) {
            info.m_valueNames.append(v.name);
            info.m_valueIds.append(quint32(v.value));
            if (v.value == stored)
                info.m_strValue = v.name;
        }
        info.m_helperKind = 5;
        break;
    }
    case PageStrings::IDS_PROP_FILENAME:
        info.m_strValue = m_pItem ? m_pItem->m_strFileName : QString();
        info.m_helperKind = 1;
        break;
    case PageStrings::IDS_PROP_PRESERVE_STATE:
        BoolToText(m_pItem && m_pItem->m_nPreserveState != 0, info.m_strValue);
        info.SetValueNames(trueFalse());
        info.m_helperKind = 4;
        info.m_usage = 0;
        break;
    case PageStrings::IDS_PROP_BACKGROUND_PAGE: {
        // The entry for no background comes first, followed by the names of the background pages.
        // SetProperty turns the same text back into an empty name.
        QStringList names{StringTable::text(PageStrings::IDS_NONE)};
        QStringList backgrounds;
        CProjItem::GetPageNames(backgrounds, false, true);
        names += backgrounds;
        info.SetValueNames(names);
        info.m_strValue = m_pItem ? m_pItem->GetBackgroundName() : QString();
        info.m_helperKind = 5;
        // A page that is itself a background has its usage cleared, overriding the value set for
        // all page properties above.
        if (m_pItem && m_pItem->m_bBackground)
            info.m_usage = 0;
        break;
    }
    case PageStrings::IDS_PROP_DRAG_DROP_TARGET:
        BoolToText(m_pItem && m_pItem->m_nDragDropTarget != 0, info.m_strValue);
        info.SetValueNames(trueFalse());
        info.m_helperKind = 4;
        break;
    case PageStrings::IDS_PROP_CURSOR_NAME: {
        const int cursor = m_pItem ? m_pItem->m_nCursorName : 0;
        info.m_strValue.clear();
        for (int s = PageStrings::IDS_CURSOR_FIRST; s <= PageStrings::IDS_CURSOR_LAST; ++s) {
            // The stored cursor is the distance from the first cursor string, so the order of
            // these strings is part of the saved data: putting one in the middle would change the
            // cursor of existing pages.
            const int value = s - PageStrings::IDS_CURSOR_FIRST;
            info.m_valueNames.append(StringTable::text(s));
            info.m_valueIds.append(quint32(value));
            if (value == cursor)
                info.m_strValue = StringTable::text(s);
        }
        info.m_helperKind = 5;
        break;
    }
    }
    return true;
}

bool CDrawPage::GetPropertyInfoByName(const QString& name, CPropInfo& info)
{
    int id = 0;
    // Standard names are tried first, so they win over a page property of the same name. The
    // page's own names are compared with case, up to a line feed if the string has one.
    if (LookupProperty(name, id) && GetPropertyInfo(id, info))
        return true;
    for (id = PageStrings::IDS_PAGE_PROPERTY_FIRST; id <= PageStrings::IDS_PAGE_PROPERTY_LAST; ++id)
        if (nameOfString(id) == name)
            return GetPropertyInfo(id, info);
    return false;
}

int CDrawPage::GetPropertyInfos(QList<CPropInfo*>& infos)
{
    for (int i = 0; i < PropertyTable().size(); ++i) {
        const int id = ScriptIds::PropertyBase + i;
        // These standard properties are not offered for a page, though GetPropertyInfo still
        // answers when asked for one of them by id.
        if (id == ScriptIds::FamilyName || id == ScriptIds::X || id == ScriptIds::Y || id == ScriptIds::HowToHide
            || id == ScriptIds::HowToShow || id == ScriptIds::Visible || (id == ScriptIds::Name && s_bPageFrameActive))
            continue;
        // Each entry is allocated here and handed over through the list, so the caller has to
        // delete it.
        auto* info = new CPropInfo;
        GetPropertyInfo(id, *info);
        infos.append(info);
    }
    for (int id = PageStrings::IDS_PAGE_PROPERTY_FIRST; id <= PageStrings::IDS_PAGE_PROPERTY_LAST; ++id) {
        if (StringTable::text(id).isEmpty())
            break;
        auto* info = new CPropInfo;
        GetPropertyInfo(id, *info);
        infos.append(info);
    }
    return int(infos.size());
}

bool CDrawPage::SetProperty(CPropInfo& info, const QString& text)
{
    if (!m_pItem)
        return false;
    // Null when the page is not open. Each case that uses it needs a second way that writes to the
    // item directly.
    CDocPage* open = m_pItem->GetDocument();
    CDocProject* project = CDocProject::GetCurrent();
    bool notify = true;
    switch (info.m_id) {
    case PageStrings::IDS_PROP_BACKGROUND_COLOR:
        m_pItem->m_backgroundColor = quint32(atoiText(text));
        break;
    case PageStrings::IDS_PROP_DRAW_STYLE: {
        // The inspector may hand over the value's name rather than its number.
        int value = atoiText(text);
        // A matching style name overrides the number. Text that is neither a number nor a known
        // name ends up as 0.
        for (const NamedValue& v : drawStyles())
            if (v.name.compare(text, Qt::CaseInsensitive) == 0)
                value = v.value;
        m_pItem->m_nDrawStyle = value;
        break;
    }
    case PageStrings::IDS_PROP_FILENAME:
        m_pItem->m_strFileName = text;
        break;
    case PageStrings::IDS_PROP_CURSOR_NAME: {
        int value = atoiText(text);
        for (int s = PageStrings::IDS_CURSOR_FIRST; s <= PageStrings::IDS_CURSOR_LAST; ++s)
            if (StringTable::text(s).compare(text, Qt::CaseInsensitive) == 0)
                value = s - PageStrings::IDS_CURSOR_FIRST;
        m_pItem->m_nCursorName = value;
        break;
    }
    case PageStrings::IDS_PROP_PRESERVE_STATE:
    case PageStrings::IDS_PROP_DRAG_DROP_TARGET:
    case ScriptIds::Enabled: {
        // The three flags differ only in the field they are kept in, so a reference picks the
        // field and the code after it is shared. The fields are ints and are normalised to 0 or 1.
        int& field = info.m_id == ScriptIds::Enabled ? m_pItem->m_nEnabled
            : info.m_id == PageStrings::IDS_PROP_PRESERVE_STATE ? m_pItem->m_nPreserveState
                                                                : m_pItem->m_nDragDropTarget;
        // Starts from the stored flag, so the setting stays as it is if TextToBool assigns
        // nothing.
        bool value = field != 0;
        TextToBool(text, value);
        field = value ? 1 : 0;
        // These flags do not alter how the page looks, so no thumbnail is rendered and no view is
        // updated.
        notify = false;
        break;
    }
    case PageStrings::IDS_PROP_BACKGROUND_PAGE: {
        // Choosing the present background again counts as success, but neither updates the views
        // nor marks the project modified.
        if (text == m_pItem->GetBackgroundName())
            return true;
        const QString name = text == StringTable::text(PageStrings::IDS_NONE) ? QString() : text;
        if (open)
            open->SetBackground(name);
        else
            m_pItem->SetBackgroundByName(name);
        break;
    }
    case ScriptIds::Name: {
        // The old name has to be read before SetName replaces it, as the visitor needs both names.
        const QString oldName = m_pItem->GetName();
        if (project) {
            CRenameVisitor rename;
            rename.m_strOldName = oldName;
            rename.m_strNewName = text;
            rename.m_nKind = 1;
            // The pages are visited while the item still has its old name; the item is renamed
            // after that, and only then are the views told, so they read the new name.
            project->VisitPages(rename);
        }
        m_pItem->SetName(text);
        if (project)
            project->UpdateAllViews(nullptr, UpdateHint::General, nullptr);
        if (open) {
            open->SetTitle(text);
            open->UpdateAllViews(nullptr, UpdateHint::NamesChanged, nullptr);
        }
        // This case has sent its own updates, and a new name does not change the page's picture.
        notify = false;
        break;
    }
    case ScriptIds::Width:
    case ScriptIds::Height: {
        const int value = atoiText(text);
        const bool width = info.m_id == ScriptIds::Width;
        // SetPageSize takes both dimensions, so the one not being changed is filled in from the
        // item: setting Width to 800 on a 640 by 480 page passes 800 and 480.
        if (open)
            open->SetPageSize(width ? value : m_pItem->m_nWidth, width ? m_pItem->m_nHeight : value);
        else if (width)
            m_pItem->m_nWidth = value;
        else
            m_pItem->m_nHeight = value;
        break;
    }
    default:
        // An unknown id leaves before the project is marked, so a refused change does not make it
        // look modified.
        return false;
    }
    // The thumbnail comes first, so that it is requested before the views get the general update.
    // A page that is not open has no views to tell.
    if (notify && open) {
        open->UpdateAllViews(nullptr, UpdateHint::RenderThumbnail, nullptr);
        open->UpdateAllViews(nullptr, UpdateHint::General, nullptr);
    }
    if (project)
        project->SetModifiedFlag(true);
    return true;
}
