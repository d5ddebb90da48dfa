#pragma once

#include "platform/media/WaveFormat.h"

#include <QByteArray>
#include <QList>

// Where the programs play their sounds. A sound is a whole wave file image,
// played asynchronously; a new sound replaces the one playing. The programs
// use ALSA, falling back to a silent output where no device opens; tests
// install RecordingSoundOutput.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    // Starts playing the wave image; false when it is not a playable wave.
    virtual bool play(const QByteArray& waveImage, bool loop) = 0;
    // Stops every sound of the program.
    virtual void stop() = 0;
    // Whether sounds of this format can be played (8 or 16-bit PCM, 8-bit mu-law).
    virtual bool canPlay(const WaveFormat& format) const;

    // The output in use (never null): the installed one, else an ALSA output
    // when the default device opens, else a silent one.
    static SoundOutput* current();
    // Installs `output` (not owned); null restores the default.
    static void install(SoundOutput* output);
};

// Accepts playable sounds and plays nothing.
class SilentSoundOutput : public SoundOutput
{
public:
    bool play(const QByteArray& waveImage, bool loop) override;
    void stop() override {}
};

// Records every request; installs itself for its lifetime.
class RecordingSoundOutput : public SoundOutput
{
public:
    struct Played {
        QByteArray wave;
        bool loop;
    };
    RecordingSoundOutput() { SoundOutput::install(this); }
    ~RecordingSoundOutput() override { SoundOutput::install(nullptr); }
    bool play(const QByteArray& waveImage, bool loop) override;
    void stop() override { ++stops; }

    QList<Played> played;
    int stops = 0;
};
