/*
 * Makes each project's control list and stores the default kind as a property set. create() asks
 * the installed factory first and falls back to StoredControlList. That class uses one method for
 * both directions, with the same property ids, so what it saves can be loaded again.
 */
#include "project/ProjectControlList.h"

#include "project/CPropSet.h"
#include "project/SectionIds.h"

namespace {
ProjectControlList::Factory g_factory;

// VT_BOOL written as 1 or 0 and read as a 16-bit value.
void setFlag(KesPropertySection& s, quint32 pid, bool on)
{
    // The low byte comes first: true is stored as 01 00 and false as 00 00.
    QByteArray raw(2, '\0');
    raw[0] = on ? 1 : 0;
    s.Set(KesProperty(pid, PropVt::VT_BOOL, raw));
}

bool getFlag(const KesPropertySection& s, quint32 pid)
{
    // Only the low 16 bits count, so both 1 and 0xFFFF read as true. A missing property reads as
    // false, even for flags whose member default is true.
    const std::optional<qint64> v = s.GetInteger(pid);
    return v && (*v & 0xFFFF) != 0;
}
}

void ProjectControlList::setFactory(Factory factory) { g_factory = std::move(factory); }

std::unique_ptr<ProjectControlList> ProjectControlList::create()
{
    // A factory that returns null is treated like no factory, so the result is never null.
    if (g_factory)
        if (std::unique_ptr<ProjectControlList> list = g_factory())
            return list;
    return std::make_unique<StoredControlList>();
}

bool StoredControlList::SerializeControlList(Storage* storage, bool load)
{
    CPropSet set(SectionIds::kControlList);
    KesPropertySection* s = set.GetPropertySection();
    s->SetName(PID_SHOW_INSERTABLES, QStringLiteral("Show Insertables"));
    s->SetName(PID_SHOW_CONTROLS, QStringLiteral("Show Controls"));
    s->SetName(PID_SHOW_SELITEMS, QStringLiteral("Show SelItems"));
    s->SetName(PID_GUID_ARRAY, QStringLiteral("Guid Array"));
    s->SetName(PID_USE_COUNT_ARRAY, QStringLiteral("Use Count Array"));
    if (load) {
        if (!set.ReadContents(storage))
            return true; // a missing list leaves the project without classes
        s = set.GetPropertySection();
        m_bShowInsertables = getFlag(*s, PID_SHOW_INSERTABLES);
        m_bShowControls = getFlag(*s, PID_SHOW_CONTROLS);
        m_bShowSelItems = getFlag(*s, PID_SHOW_SELITEMS);
        QStringList ids;
        set.GetStringVector(PID_GUID_ARRAY, ids);
        QList<quint32> counts;
        set.GetDWordVector(PID_USE_COUNT_ARRAY, counts);
        // The ids decide the length: three ids with counts 2 and 5 load as 2, 5 and 0, and surplus
        // counts are dropped. Entries are appended to those the object already holds.
        for (int i = 0; i < ids.size(); ++i) {
            m_classIds << ids[i];
            m_useCounts << counts.value(i, 0);
        }
        return true;
    }
    setFlag(*s, PID_SHOW_INSERTABLES, m_bShowInsertables);
    setFlag(*s, PID_SHOW_CONTROLS, m_bShowControls);
    setFlag(*s, PID_SHOW_SELITEMS, m_bShowSelItems);
    set.SetStringVector(PID_GUID_ARRAY, m_classIds);
    // The copy is cut or padded with zeros to one count per id, leaving the member itself
    // unchanged.
    QList<quint32> counts = m_useCounts;
    counts.resize(m_classIds.size());
    set.SetDWordVector(PID_USE_COUNT_ARRAY, counts);
    return set.WriteContents(storage);
}

void StoredControlList::LoadDefaultControls()
{
    // The user's default controls come with the container; a project made
    // without it starts with an empty list.
    m_classIds.clear();
    m_useCounts.clear();
}
