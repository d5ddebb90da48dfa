#pragma once

#include <QSet>
#include <QString>

// Names that compare without regard to case, gathered once so that finding
// the first free numbered name ("Button1", "Button2", ...) costs one pass
// over the names instead of one pass per number tried.
class FoldedNameSet
{
public:
    void insert(const QString& name) { m_names.insert(name.toCaseFolded()); }
    bool contains(const QString& name) const { return m_names.contains(name.toCaseFolded()); }
    void reserve(qsizetype size) { m_names.reserve(size); }

private:
    QSet<QString> m_names;
};
