#pragma once

#include "platform/media/WaveFormat.h"

#include <QByteArray>
#include <QString>

// A wave sound: format plus sample bytes, written as a RIFF "WAVE" file and
// read back from one (in a file or in memory).
class KesWave
{
public:
    // Takes a copy of the format and of `size` sample bytes.
    bool Create(const WaveFormat& format, const QByteArray& samples);
    bool Save(const QString& path) const;
    // Drops the samples (the creator keeps its own copy).
    void Detach() { m_samples.clear(); m_valid = false; }

    // The whole file image.
    QByteArray ToBytes() const;
    // Reads a wave image; false with `error` set when it is not one. Chunks
    // are walked by their sizes, each bounded by the data at hand.
    bool FromBytes(const QByteArray& bytes, QString* error = nullptr);
    bool Load(const QString& path, QString* error = nullptr);

    // Whether PCM sound can be turned into Sun audio here (always: the
    // converter is our own).
    static bool CanConvertPCM() { return true; }

    const WaveFormat& format() const { return m_format; }
    const QByteArray& samples() const { return m_samples; }
    bool isValid() const { return m_valid; }

private:
    WaveFormat m_format;
    QByteArray m_samples;
    bool m_valid = false;
};
