#pragma once

#include "platform/media/WaveFormat.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A Sun audio file read into memory, with its samples already in wave order,
// so that it can be written out as a wave file for playing.
class CAudioClip
{
public:
    virtual ~CAudioClip() = default;

    // Reads the file. A file that is no Sun audio file, or whose header does
    // not fit its bytes, shows message 651; an unsupported or unplayable
    // format fails without a message. GetLastError() says why in every case.
    bool LoadAu(const QString& path);
    // False when no file was read.
    bool SaveWav(const QString& path) const;

    int GetDataSize() const { return int(m_samples.size()); }
    // Tenths of a second.
    int GetLength() const { return m_length; }
    const QByteArray& GetSamples() const { return m_samples; }
    const QString& GetName() const { return m_name; }
    const std::optional<WaveFormat>& GetFormat() const { return m_format; }
    const QString& GetLastError() const { return m_error; }

private:
    int m_length = 0;
    QByteArray m_samples;
    QString m_name;
    std::optional<WaveFormat> m_format;
    QString m_error;
};
