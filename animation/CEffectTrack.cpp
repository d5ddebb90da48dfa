/*
 * Keeps the effects of one track in the order they were added, with a separate collection of names
 * in use that answers name checks without a walk through the list. Adding, detaching and renaming
 * must keep the two in step. The owning flag decides whether the destructor and RemoveAll delete
 * the effects.
 */
#include "animation/CEffectTrack.h"

#include "animation/CEffect.h"
#include "animation/StringIds.h"
#include "platform/StringTable.h"

CEffectTrack::~CEffectTrack()
{
    if (m_owning)
        qDeleteAll(m_effects);
}

int CEffectTrack::IndexOf(const CEffect* effect) const
{
    return int(m_effects.indexOf(const_cast<CEffect*>(effect)));
}

void CEffectTrack::AddEffect(CEffect* effect)
{
    m_names.insert(effect->GetName());
    m_effects.append(effect);
}

CEffect* CEffectTrack::FindEffect(const QString& name) const
{
    for (CEffect* e : m_effects)
        if (e->GetName() == name)
            return e;
    return nullptr;
}

bool CEffectTrack::RemoveEffect(const QString& name)
{
    CEffect* e = FindEffect(name);
    if (!e)
        return false;
    // Detaching comes first because it still reads the effect's name.
    DetachEffect(e);
    delete e;
    return true;
}

bool CEffectTrack::DetachEffect(CEffect* effect)
{
    const int at = IndexOf(effect);
    if (at < 0)
        return false;
    m_effects.removeAt(at);
    // The name stays reserved while another effect in the list carries it.
    if (!FindEffect(effect->GetName()))
        m_names.remove(effect->GetName());
    return true;
}

void CEffectTrack::RemoveAll()
{
    if (m_owning)
        qDeleteAll(m_effects);
    m_effects.clear();
    m_names.clear();
}

// Returns 0 for a usable name, otherwise the string id of the first rule broken. "Fade_1" passes
// the character test, "Fade 1" does not.
int CEffectTrack::CheckEffectName(const QString& name) const
{
    if (m_names.contains(name))
        return IDS_NAME_IN_USE;
    if (name.trimmed().isEmpty())
        return IDS_NAME_EMPTY;
    if (name.size() > 128)
        return IDS_NAME_TOO_LONG;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return IDS_EFFECT_NAME_INVALID;
    return 0;
}

// Picks the lowest free number: with Fade1 and Fade3 taken, the base Fade gives Fade2. Fails once
// 1 to 999 are used up.
bool CEffectTrack::GetUniqueName(QString& result, const QString* base) const
{
    const QString prefix = base ? *base : StringTable::text(CEffect::NameBaseStringId(m_index));
    for (int n = 1; n <= 999; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!m_names.contains(candidate)) {
            result = candidate;
            return true;
        }
    }
    return false;
}

// "Fade12" gives "Fade", while a name made of digits alone is returned whole.
QString CEffectTrack::GetNameBase(const QString& name)
{
    int end = int(name.size());
    while (end > 0 && name[end - 1].isDigit())
        --end;
    return end == 0 ? name : name.left(end);
}

// Touches only the names in use; the effect's own name is set elsewhere.
void CEffectTrack::RenameInMap(const QString& oldName, const QString& newName)
{
    m_names.remove(oldName);
    m_names.insert(newName);
}

// Both ends are inclusive, so 1 to 10 and 10 to 20 overlap. The effect called name is skipped,
// letting it be checked against the others.
bool CEffectTrack::Overlaps(const QString& name, int first, int last) const
{
    for (const CEffect* e : m_effects)
        if (e->GetName() != name && e->GetStartFrame() <= last && first <= e->GetEndFrame())
            return true;
    return false;
}
