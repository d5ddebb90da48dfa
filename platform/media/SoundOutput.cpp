/*
 * Picks the output that sounds go to and decides which formats count as playable. An installed
 * output wins over the fallback, which is built on the first request that finds none installed and
 * is then kept until the program ends. The silent and recording outputs parse the wave image just
 * to report whether it could be played.
 */
#include "platform/media/SoundOutput.h"

#include "platform/media/AlsaSoundOutput.h"
#include "platform/media/KesWave.h"

#include <memory>

namespace {
SoundOutput* g_installed = nullptr;
}

bool SoundOutput::canPlay(const WaveFormat& f) const
{
    if (f.channels == 0 || f.channels > 8 || f.samplesPerSec == 0)
        return false;
    if (f.formatTag == WaveFormat::PCM)
        return f.bitsPerSample == 8 || f.bitsPerSample == 16;
    return f.formatTag == WaveFormat::MuLaw && f.bitsPerSample == 8;
}

SoundOutput* SoundOutput::current()
{
    if (g_installed)
        return g_installed;
    static std::unique_ptr<SoundOutput> fallback;
    if (!fallback) {
        if (AlsaSoundOutput::deviceOpens())
            fallback = std::make_unique<AlsaSoundOutput>();
        else
            fallback = std::make_unique<SilentSoundOutput>();
    }
    return fallback.get();
}

void SoundOutput::install(SoundOutput* output)
{
    g_installed = output;
}

bool SilentSoundOutput::play(const QByteArray& waveImage, bool)
{
    KesWave wave;
    return wave.FromBytes(waveImage) && canPlay(wave.format());
}

bool RecordingSoundOutput::play(const QByteArray& waveImage, bool loop)
{
    // Recorded before parsing, so a refused image is listed too.
    played.append({waveImage, loop});
    KesWave wave;
    return wave.FromBytes(waveImage) && canPlay(wave.format());
}
