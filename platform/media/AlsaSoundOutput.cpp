/*
 * Plays wave images on a worker thread through the default ALSA device. play parses the image,
 * ends the previous worker through stop and starts a new one in run, which opens the device, feeds
 * it in chunks and closes it. m_stop is the signal the worker watches, while m_mutex guards the
 * thread object and is not taken by the worker.
 */
#include "platform/media/AlsaSoundOutput.h"

#include "platform/media/KesWave.h"

#include <alsa/asoundlib.h>

#include <QLoggingCategory>

#include <cstdarg>
#include <cstdio>
#include <mutex>

// The warning threshold keeps this category's info and debug messages off until logging rules turn
// them on.
Q_LOGGING_CATEGORY(lcSound, "morvane.sound", QtWarningMsg)

namespace {
// The sound library reports on stderr by default, which on a machine without
// a sound card fills the terminal on every attempt. Its reports go to the
// sound category instead, at debug level: the caller decides what a missing
// device means.
void reportToLog(const char* file, int line, const char* function, int err, const char* fmt, ...)
{
    // vsnprintf cuts a longer report to 511 characters and the closing zero.
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    qCDebug(lcSound, "%s:%d (%s) %s%s%s", file ? file : "?", line, function ? function : "?", text, err ? ": " : "",
            err ? snd_strerror(err) : "");
}

// The error handler is one setting for the whole process, so a single installation serves all
// callers.
void quietLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&reportToLog); });
}
}

AlsaSoundOutput::~AlsaSoundOutput()
{
    stop();
}

bool AlsaSoundOutput::deviceOpens()
{
    quietLibrary();
    snd_pcm_t* pcm = nullptr;
    // Non-blocking mode makes the open fail at once when the device is busy, instead of waiting
    // for it.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return false;
    snd_pcm_close(pcm);
    return true;
}

// The image is checked before stop, so a refused one leaves the current sound playing. True means
// that a worker was started; the device may still turn out to be missing.
bool AlsaSoundOutput::play(const QByteArray& waveImage, bool loop)
{
    KesWave wave;
    if (!wave.FromBytes(waveImage) || !canPlay(wave.format()))
        return false;
    quietLibrary();
    // stop locks m_mutex itself and std::mutex is not recursive, so this call has to come before
    // the lock below.
    stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cleared only after the old worker has been joined; otherwise that worker could miss its
    // signal.
    m_stop = false;
    m_worker = std::thread(&AlsaSoundOutput::run, this, wave.samples(), wave.format(), loop);
    return true;
}

void AlsaSoundOutput::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    // Joining under the lock cannot deadlock, because run does not touch m_mutex. The wait lasts
    // until the worker next looks at m_stop.
    if (m_worker.joinable())
        m_worker.join();
}

void AlsaSoundOutput::run(QByteArray samples, WaveFormat format, bool loop)
{
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
        qCInfo(lcSound) << "no sound device; sound dropped";
        return;
    }
    const snd_pcm_format_t pcmFormat = format.formatTag == WaveFormat::MuLaw ? SND_PCM_FORMAT_MU_LAW
        : format.bitsPerSample == 16                                         ? SND_PCM_FORMAT_S16_LE
                                                                             : SND_PCM_FORMAT_U8;
    // The last two arguments allow ALSA to resample and ask for a latency of 200000 microseconds,
    // or 0.2 s.
    if (snd_pcm_set_params(pcm, pcmFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                           format.samplesPerSec, 1, 200000) < 0) {
        qCInfo(lcSound) << "sound format refused by the device";
        snd_pcm_close(pcm);
        return;
    }
    // At least 1, so a zero blockAlign cannot cause a division by zero. The division drops an
    // incomplete frame: 1003 bytes at 4 bytes a frame give 250 frames.
    const int frameBytes = std::max(1, int(format.blockAlign));
    const snd_pcm_uframes_t total = snd_pcm_uframes_t(samples.size() / frameBytes);
    const snd_pcm_uframes_t chunk = 1024;
    do {
        snd_pcm_uframes_t done = 0;
        while (done < total && !m_stop) {
            const snd_pcm_uframes_t n = std::min(chunk, total - done);
            snd_pcm_sframes_t written = snd_pcm_writei(pcm, samples.constData() + done * frameBytes, n);
            // A successful recovery returns 0, so `done` stays put and the same frames are offered
            // again.
            if (written < 0)
                written = snd_pcm_recover(pcm, int(written), 1);
            if (written < 0)
                break;
            done += snd_pcm_uframes_t(written);
        }
    } while (loop && !m_stop && total > 0);
    // Drop discards what is still buffered so that a stop is prompt; drain waits until the
    // buffered end has been heard.
    if (m_stop)
        snd_pcm_drop(pcm);
    else
        snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
}
