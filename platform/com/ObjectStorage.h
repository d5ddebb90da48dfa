#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What a control's persistence needs of a storage: named streams, found
// without regard to case. The storage layer's storages are handed to controls
// through this interface, so controls do not depend on how storages are kept.
class ObjectStorage
{
public:
    virtual ~ObjectStorage() = default;
    virtual std::optional<QByteArray> readStream(const QString& name) const = 0;
    // Creates or replaces the stream.
    virtual bool writeStream(const QString& name, const QByteArray& bytes) = 0;
    virtual bool removeStream(const QString& name) = 0;
    virtual QStringList streamNames() const = 0;
};

// Streams held in memory: for tests, and for state kept while no storage is at hand.
class MemoryObjectStorage : public ObjectStorage
{
public:
    std::optional<QByteArray> readStream(const QString& name) const override
    {
        const auto it = m_streams.constFind(name.toLower());
        if (it == m_streams.constEnd())
            return std::nullopt;
        return it->second;
    }
    bool writeStream(const QString& name, const QByteArray& bytes) override
    {
        m_streams.insert(name.toLower(), {name, bytes});
        return true;
    }
    bool removeStream(const QString& name) override { return m_streams.remove(name.toLower()) > 0; }
    QStringList streamNames() const override
    {
        QStringList out;
        for (const auto& s : m_streams)
            out.append(s.first);
        return out;
    }

private:
    QMap<QString, std::pair<QString, QByteArray>> m_streams;
};
