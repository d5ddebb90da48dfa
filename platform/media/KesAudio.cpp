/*
 * Turns a loaded wave into a Sun audio file by choosing the matching encoding and rearranging the
 * sample bytes to suit it. Work happens on a copy of the samples, and `path` changes only after
 * the new file is committed.
 */
#include "platform/media/KesAudio.h"

#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/media/KesWave.h"
#include "platform/media/SunAudio.h"

#include <QDir>

namespace KesAudio {

bool Convert(QString& path, const QString& outFolder, QString* error)
{
    KesWave wave;
    if (!wave.Load(path, error))
        return false;
    const WaveFormat& fmt = wave.format();
    SunAudio::File au;
    au.sampleRate = fmt.samplesPerSec;
    au.channels = fmt.channels;
    QByteArray data = wave.samples();
    if (fmt.formatTag == WaveFormat::MuLaw && fmt.bitsPerSample == 8) {
        au.encoding = SunAudio::MuLaw8;
    } else if (fmt.formatTag == WaveFormat::PCM && fmt.bitsPerSample == 8) {
        au.encoding = SunAudio::Linear8;
        // Shifts the midpoint from 128 to 0: 0 becomes -128, 128 becomes 0 and 255 becomes 127.
        for (char& c : data)
            c = char(quint8(c) - 128); // unsigned wave samples to signed
    } else if (fmt.formatTag == WaveFormat::PCM && fmt.bitsPerSample == 16) {
        au.encoding = SunAudio::Linear16;
        // Clears the lowest bit of the length, so a stray last byte is dropped and only whole
        // samples are swapped.
        data.truncate(data.size() & ~1);
        // Wave samples are little-endian and Sun audio is big-endian: 0x1234 is stored as 34 12
        // and becomes 12 34.
        for (int i = 0; i + 1 < data.size(); i += 2)
            std::swap(data[i], data[i + 1]);
    } else {
        if (error)
            *error = QStringLiteral("Wave format %1 with %2 bits per sample cannot be converted.")
                         .arg(fmt.formatTag).arg(fmt.bitsPerSample);
        return false;
    }
    if (fmt.channels == 0 || fmt.samplesPerSec == 0) {
        if (error)
            *error = QStringLiteral("The wave file has no channels or no sample rate.");
        return false;
    }
    au.data = data;
    const QString target = QDir(outFolder).filePath(KesString(path).GetFileBase() + QStringLiteral(".au"));
    KesSafeFile f(target);
    const QByteArray bytes = SunAudio::write(au);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1.").arg(target);
        return false;
    }
    path = target;
    return true;
}

}
