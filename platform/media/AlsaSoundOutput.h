#pragma once

#include "platform/media/SoundOutput.h"

#include <atomic>
#include <mutex>
#include <thread>

// Plays through the default ALSA device on a worker thread. When the device
// cannot be opened for a sound, that sound is dropped silently, as a machine
// without sound would.
class AlsaSoundOutput : public SoundOutput
{
public:
    AlsaSoundOutput() = default;
    ~AlsaSoundOutput() override;
    bool play(const QByteArray& waveImage, bool loop) override;
    void stop() override;

    // Whether the default playback device opens at all.
    static bool deviceOpens();

private:
    void run(QByteArray samples, WaveFormat format, bool loop);

    std::mutex m_mutex;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
};
