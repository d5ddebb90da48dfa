/*
 * Turns a Sun audio file into samples a wave file can hold, and writes them out again as one.
 * Loading parses the file, asks the sound output whether it can play the format, converts the
 * samples and only then stores the clip. Saving works from the format and samples that loading
 * stored, and returns false while there is no format.
 */
#include "animation/CAudioClip.h"

#include "animation/StringIds.h"
#include "platform/MessageService.h"
#include "platform/media/KesWave.h"
#include "platform/media/SoundOutput.h"
#include "platform/media/SunAudio.h"

#include <QFile>

bool CAudioClip::LoadAu(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Cannot open %1.").arg(path);
        return false;
    }
    SunAudio::File au;
    const SunAudio::ReadResult result = SunAudio::read(file.readAll(), au, &m_error);
    if (result != SunAudio::ReadResult::Ok) {
        if (result == SunAudio::ReadResult::BadMagic || result == SunAudio::ReadResult::Malformed)
            Messages::box(IDS_OPEN_FILE_FAILED);
        return false;
    }

    WaveFormat format;
    format.formatTag = au.encoding == SunAudio::MuLaw8 ? WaveFormat::MuLaw : WaveFormat::PCM;
    format.bitsPerSample = au.encoding == SunAudio::Linear16 ? 16 : 8;
    format.channels = quint16(au.channels);
    format.samplesPerSec = au.sampleRate;
    format.complete();
    // The old clip goes only once the new file has parsed. A file that cannot be read leaves it in
    // place; an unplayable one leaves no clip.
    m_format.reset();
    m_samples.clear();
    m_length = 0;
    if (!SoundOutput::current()->canPlay(format)) {
        m_error = QStringLiteral("The sound format of %1 cannot be played.").arg(path);
        return false;
    }

    QByteArray samples = au.data;
    if (au.encoding == SunAudio::Linear8) {
        for (char& c : samples)
            c = char(quint8(c) - 128); // signed samples to the unsigned ones waves hold
    } else if (au.encoding == SunAudio::Linear16 && !au.littleEndian) {
        // Waves hold 16-bit samples low byte first, so each pair is swapped; an odd last byte
        // stays as it is.
        for (int i = 0; i + 1 < samples.size(); i += 2)
            std::swap(samples[i], samples[i + 1]);
    }
    // At 16000 bytes per second, 40000 bytes give a length of 25 tenths.
    m_format = format;
    m_samples = samples;
    m_name = au.annotation;
    // Measured by the byte rate, so 16-bit and stereo clips get their true length.
    m_length = int(qint64(m_samples.size()) * 10 / std::max<quint32>(1, format.avgBytesPerSec));
    m_error.clear();
    return true;
}

bool CAudioClip::SaveWav(const QString& path) const
{
    if (!m_format)
        return false;
    KesWave wave;
    wave.Create(*m_format, m_samples);
    return wave.Save(path);
}
