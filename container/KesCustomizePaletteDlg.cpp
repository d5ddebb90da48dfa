/*
 * Builds the rows of the palette dialog from a class list owned by the caller and carries check
 * marks back into it. FillList filters the classes by the three switches, merges those with a
 * common text into one sorted row and then selects the first. Checking a row writes m_selected
 * straight into the class records, so the marks survive a refill and the caller finds the outcome
 * in its own list.
 */
#include "container/KesCustomizePaletteDlg.h"

#include "container/KesControlClass.h"

#include <algorithm>

KesCustomizePaletteDlg::KesCustomizePaletteDlg(KesControlClassList& classes, bool showInsertables, bool showControls, bool showSelItems)
    : m_showInsertables(showInsertables), m_showControls(showControls), m_showSelItems(showSelItems), m_classes(classes)
{
}

// Controls of one type library get the same text and so share a row.
QString KesCustomizePaletteDlg::rowTextOf(const KesControlClass& r)
{
    return r.m_isControl ? r.m_strTypeLibDescription : r.m_strName;
}

void KesCustomizePaletteDlg::FillList()
{
    m_rows.clear();
    for (int i = 0; i < m_classes.GetCount(); ++i) {
        KesControlClass* r = m_classes.GetAt(i);
        bool listed;
        // m_showSelItems overrides the other two switches. A class that is both control and
        // insertable counts as a control, so it is not listed when only insertables are shown.
        if (m_showSelItems)
            listed = r->m_selected;
        else if (m_showControls)
            listed = r->m_isControl || (m_showInsertables && r->m_isInsertable);
        else
            listed = m_showInsertables && r->m_isInsertable && !r->m_isControl;
        if (!listed)
            continue;
        const QString text = rowTextOf(*r);
        // The list's prefix search without regard to case decides whether a row is reused.
        auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                  [&](const Row& row) { return row.text.startsWith(text, Qt::CaseInsensitive); });
        if (found == m_rows.end()) {
            Row row;
            row.text = text;
            const auto at = std::upper_bound(m_rows.begin(), m_rows.end(), text, [](const QString& t, const Row& row) {
                return t.compare(row.text, Qt::CaseInsensitive) < 0;
            });
            found = m_rows.insert(at, row);
        }
        // The last class takes over the record, but a check mark set by an earlier one stays.
        found->record = r;
        if (r->m_selected)
            found->checked = true;
    }
    OnSelChange(m_rows.isEmpty() ? -1 : 0);
}

void KesCustomizePaletteDlg::OnShowOnlyRegistered(bool checked)
{
    m_showSelItems = checked;
    FillList();
}

void KesCustomizePaletteDlg::OnSelChange(int row)
{
    m_current = row;
    const KesControlClass* r = row >= 0 && row < m_rows.size() ? m_rows[row].record : nullptr;
    m_name = r ? m_rows[row].text : QString();
    m_location = r ? r->m_strServerPath.toLower().left(259) : QString();
}

void KesCustomizePaletteDlg::OnCheckChange(bool checked, const QList<int>& selectedRows)
{
    int handled = 0;
    for (int row : selectedRows) {
        // Rows out of range do not use up the limit; from the 257th valid row on, nothing is
        // changed.
        if (row < 0 || row >= m_rows.size() || ++handled > 256)
            continue;
        m_rows[row].checked = checked;
        KesControlClass* r = m_rows[row].record;
        if (!r)
            continue;
        r->m_selected = checked;
        if (!r->m_isControl)
            continue;
        // Every control of one type library goes with its row.
        const QString text = rowTextOf(*r);
        for (int i = 0; i < m_classes.GetCount(); ++i)
            if (rowTextOf(*m_classes.GetAt(i)) == text)
                m_classes.GetAt(i)->m_selected = checked;
    }
}
