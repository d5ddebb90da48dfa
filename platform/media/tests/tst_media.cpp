/*
 * Tests the sound classes: Sun audio parsing, wave images, the conversion between the two, and the
 * choice of output. Most cases build their input in memory, while the conversion test makes a tone
 * with the external sox program and uses it again to judge the result. The output tests change
 * state of the whole process, namely the installed output and the stderr descriptor, and must put
 * it back before they end.
 */
#include "platform/media/AlsaSoundOutput.h"
#include "platform/media/KesAudio.h"
#include "platform/media/KesWave.h"
#include "platform/media/SoundOutput.h"
#include "platform/media/SunAudio.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QDir>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The magic goes through the same byte order as the other words, so a little-endian header comes
// out with the reversed magic that the reader looks for.
QByteArray auHeader(bool little, quint32 headerSize, quint32 dataSize, quint32 encoding, quint32 rate,
                    quint32 channels)
{
    QByteArray b;
    for (quint32 v : {0x2E736E64u, headerSize, dataSize, encoding, rate, channels}) {
        char c[4];
        if (little)
            qToLittleEndian(v, c);
        else
            qToBigEndian(v, c);
        b.append(c, 4);
    }
    return b;
}

}

TEST(SunAudio, ReadsBothByteOrdersFromTheDataOffset)
{
    for (bool little : {false, true}) {
        // The annotation holds a line end; the samples still start at the header size.
        QByteArray file = auHeader(little, 32, 4, SunAudio::Linear16, 11025, 2);
        file.append("ab\ncdefg", 8);
        file.append("\x01\x02\x03\x04", 4);
        SunAudio::File au;
        QString error;
        ASSERT_EQ(SunAudio::read(file, au, &error), SunAudio::ReadResult::Ok) << error.toStdString();
        EXPECT_EQ(au.littleEndian, little);
        EXPECT_EQ(au.sampleRate, 11025u);
        EXPECT_EQ(au.channels, 2u);
        EXPECT_EQ(au.annotation, QStringLiteral("ab"));
        // The expected bytes are the same for both orders because the reader does not swap
        // samples.
        EXPECT_EQ(au.data, QByteArray("\x01\x02\x03\x04", 4));
    }
}

struct BadAuCase {
    const char* name;
    QByteArray bytes;
    SunAudio::ReadResult result;
};

TEST(SunAudio, RefusesShortAndMalformedFiles)
{
    // Starts from a header that would be accepted, so the altered first byte is the sole reason
    // for the refusal. The table's later rows likewise spoil one field.
    QByteArray badMagic = auHeader(false, 24, 0, 1, 8000, 1);
    badMagic[0] = 'X';
    const BadAuCase cases[] = {
        {"empty", QByteArray(), SunAudio::ReadResult::Malformed},
        {"short header", auHeader(false, 24, 0, 1, 8000, 1).left(20), SunAudio::ReadResult::Malformed},
        {"bad magic", badMagic, SunAudio::ReadResult::BadMagic},
        {"header below 24", auHeader(false, 16, 0, 1, 8000, 1), SunAudio::ReadResult::Malformed},
        {"header past end", auHeader(false, 4096, 0, 1, 8000, 1), SunAudio::ReadResult::Malformed},
        {"zero rate", auHeader(false, 24, 0, 1, 0, 1), SunAudio::ReadResult::Malformed},
        {"zero channels", auHeader(false, 24, 0, 1, 8000, 0), SunAudio::ReadResult::Malformed},
        {"float encoding", auHeader(false, 24, 0, 6, 8000, 1), SunAudio::ReadResult::UnsupportedEncoding},
    };
    for (const BadAuCase& c : cases) {
        SunAudio::File au;
        QString error;
        EXPECT_EQ(SunAudio::read(c.bytes, au, &error), c.result) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(SunAudio, DataSizeIsBoundedByTheFile)
{
    QByteArray file = auHeader(false, 24, 1000, SunAudio::Linear16, 8000, 1);
    file.append("\x01\x02\x03", 3); // one whole sample and half of another
    SunAudio::File au;
    ASSERT_EQ(SunAudio::read(file, au), SunAudio::ReadResult::Ok);
    EXPECT_EQ(au.data, QByteArray("\x01\x02", 2));
    // The unknown size takes what follows the header. A mu-law mono frame is one byte, so nothing
    // is trimmed from the three.
    file = auHeader(false, 24, SunAudio::kUnknownDataSize, SunAudio::MuLaw8, 8000, 1) + "xyz";
    ASSERT_EQ(SunAudio::read(file, au), SunAudio::ReadResult::Ok);
    EXPECT_EQ(au.data, QByteArray("xyz"));
}

TEST(KesWave, WritesAndReadsRiffImages)
{
    WaveFormat fmt;
    fmt.formatTag = WaveFormat::MuLaw;
    fmt.samplesPerSec = 8000;
    // Gives a block align of 8 * 1 / 8 = 1 and a byte rate of 8000. The comparison further down
    // includes both fields.
    fmt.complete();
    KesWave w;
    // Three bytes are an odd length, which RIFF pads to an even one. Reading back must still give
    // three samples, without the padding.
    ASSERT_TRUE(w.Create(fmt, QByteArray("\x10\x20\x30", 3)));
    const QByteArray image = w.ToBytes();
    EXPECT_TRUE(image.startsWith("RIFF"));
    EXPECT_EQ(qFromLittleEndian<quint32>(image.constData() + 4), quint32(image.size() - 8));
    KesWave back;
    ASSERT_TRUE(back.FromBytes(image));
    EXPECT_EQ(back.format(), fmt);
    EXPECT_EQ(back.samples(), QByteArray("\x10\x20\x30", 3));

    QString error;
    // A RIFF header, a chunk header and the 16-byte format block need 12 + 8 + 16 = 36 bytes, so
    // 30 cannot hold a whole format.
    EXPECT_FALSE(back.FromBytes(image.left(30), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(back.FromBytes("RIFF\x04\0\0\0WAVE", &error));
}

TEST(KesAudio, ConvertsPcmWaveToSunAudioThatSoxReads)
{
    const QString dir = TestEnv::scratchDir();
    const QString wav = dir + "/tone.wav";
    // A quarter of a second at 8000 samples a second makes the 2000 samples expected below.
    // Without sox installed, execute returns a negative code and the test stops here.
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", "-b", "16", wav, "synth", "0.25", "sine", "440"}), 0);
    QString path = wav;
    QString error;
    QDir().mkpath(dir + "/out");
    // The path is both input and output: on success it names the new file.
    ASSERT_TRUE(KesAudio::Convert(path, dir + "/out", &error)) << error.toStdString();
    EXPECT_EQ(path, dir + "/out/tone.au");

    QProcess sox;
    sox.start("soxi", {path});
    ASSERT_TRUE(sox.waitForFinished());
    const QString info = QString::fromUtf8(sox.readAllStandardOutput());
    EXPECT_TRUE(info.contains("Sample Rate    : 8000")) << info.toStdString();
    EXPECT_TRUE(info.contains("2000 samples")) << info.toStdString();
    EXPECT_TRUE(info.contains("16-bit Signed Integer PCM")) << info.toStdString();

    // Same samples: sox's own decoding of both files agrees.
    auto raw = [](const QString& file) {
        QProcess p;
        // Both files are decoded to signed 16-bit little-endian samples, so the differing byte
        // orders of the two containers drop out of the comparison.
        p.start("sox", {file, "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"});
        p.waitForFinished();
        return p.readAllStandardOutput();
    };
    EXPECT_EQ(raw(path), raw(wav));

    // Sun audio is not a wave, so converting it must fail and leave the path unchanged.
    QString notWave = dir + "/out/tone.au";
    EXPECT_FALSE(KesAudio::Convert(notWave, dir, &error));
    EXPECT_EQ(notWave, dir + "/out/tone.au");
}

TEST(SoundOutput, RecordingFakeReplacesTheDevice)
{
    WaveFormat fmt;
    fmt.complete();
    KesWave w;
    // 0x80 is the midpoint of unsigned 8-bit PCM, so this is silence.
    w.Create(fmt, QByteArray(16, '\x80'));
    {
        // The recorder installs itself here and uninstalls itself at the end of the block, after
        // which current() must fall back to a default output.
        RecordingSoundOutput rec;
        EXPECT_EQ(SoundOutput::current(), &rec);
        EXPECT_TRUE(SoundOutput::current()->play(w.ToBytes(), true));
        EXPECT_FALSE(SoundOutput::current()->play("not a wave", false));
        SoundOutput::current()->stop();
        // The refused image is counted as well, since requests are recorded before they are
        // judged.
        ASSERT_EQ(rec.played.size(), 2);
        EXPECT_TRUE(rec.played[0].loop);
        EXPECT_EQ(rec.stops, 1);
    }
    EXPECT_NE(SoundOutput::current(), nullptr);
    SilentSoundOutput silent;
    // Neither 8 nor 16 bits, so PCM of this depth is refused.
    fmt.bitsPerSample = 12;
    EXPECT_FALSE(silent.canPlay(fmt));
}

// Without a sound card the device is missing, quietly: nothing reaches the
// terminal, and playing falls back to silence.
TEST(SoundOutput, AMissingDeviceSaysNothingOnStderr)
{
    const QString captured = TestEnv::scratchDir() + "/stderr.txt";
    // Text buffered earlier must go to the real stderr and not into the capture.
    fflush(stderr);
    // Keeps the real stderr reachable, so that descriptor 2 can be restored afterwards.
    const int saved = ::dup(2);
    const int file = ::open(QFile::encodeName(captured).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    ::close(file);
    SoundOutput* out = SoundOutput::current();
    // An earlier test may already have built the fallback, and then current() does not probe the
    // device again. This call makes the probe happen during the capture in either case.
    const bool opens = AlsaSoundOutput::deviceOpens();
    if (out)
        out->stop();
    // Flushes while descriptor 2 still points at the file, so buffered messages are captured too.
    fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // A failing ASSERT leaves the test at once, so this check waits until stderr has been
    // restored.
    ASSERT_NE(out, nullptr);
    QFile f(captured);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("ALSA")) << (opens ? "with a device: " : "without a device: ") << text.constData();
}
