#pragma once

#include <QList>
#include <QSet>
#include <QString>

class CEffect;

// The effects of one kind on one object, in order, with their names (compared
// case-sensitively). An owning track deletes its effects with itself.
class CEffectTrack
{
public:
    explicit CEffectTrack(int index = -1, bool owning = true) : m_index(index), m_owning(owning) {}
    CEffectTrack(const CEffectTrack&) = delete;
    CEffectTrack& operator=(const CEffectTrack&) = delete;
    ~CEffectTrack();

    int GetIndex() const { return m_index; }
    int GetCount() const { return int(m_effects.size()); }
    CEffect* GetAt(int index) const { return index >= 0 && index < m_effects.size() ? m_effects[index] : nullptr; }
    int IndexOf(const CEffect* effect) const;
    QList<CEffect*>::const_iterator begin() const { return m_effects.cbegin(); }
    QList<CEffect*>::const_iterator end() const { return m_effects.cend(); }

    void AddEffect(CEffect* effect);
    CEffect* FindEffect(const QString& name) const;
    // Removes and deletes the first effect with the name.
    bool RemoveEffect(const QString& name);
    // Takes the effect out without deleting it.
    bool DetachEffect(CEffect* effect);
    void RemoveAll();
    // 0 when the name may be given to a new effect of this track, else the
    // message id that says why not.
    int CheckEffectName(const QString& name) const;
    // Base followed by the first free number 1..999; the track's own base when
    // `base` is null. False when all are taken.
    bool GetUniqueName(QString& result, const QString* base = nullptr) const;
    static QString GetNameBase(const QString& name);
    void RenameInMap(const QString& oldName, const QString& newName);
    bool HasName(const QString& name) const { return m_names.contains(name); }
    // Whether another effect of the track (told apart by name) shares a frame with first..last.
    bool Overlaps(const QString& name, int first, int last) const;

private:
    QList<CEffect*> m_effects;
    QSet<QString> m_names;
    int m_index;
    bool m_owning;
};
