#pragma once

#include <QtGlobal>

// The format block of a wave file ("fmt " chunk without extra bytes).
struct WaveFormat
{
    enum Tag : quint16 { PCM = 1, MuLaw = 7 };
    quint16 formatTag = PCM;
    quint16 channels = 1;
    quint32 samplesPerSec = 8000;
    quint32 avgBytesPerSec = 8000;
    quint16 blockAlign = 1;
    quint16 bitsPerSample = 8;

    // Fills block align and the byte rate from the other fields.
    void complete()
    {
        blockAlign = quint16(bitsPerSample * channels / 8);
        avgBytesPerSec = quint32(blockAlign) * samplesPerSec;
    }
    friend bool operator==(const WaveFormat& a, const WaveFormat& b)
    {
        return a.formatTag == b.formatTag && a.channels == b.channels && a.samplesPerSec == b.samplesPerSec
            && a.avgBytesPerSec == b.avgBytesPerSec && a.blockAlign == b.blockAlign
            && a.bitsPerSample == b.bitsPerSample;
    }
};
