/*
 * Checks audio clips, sound buffers and the objects that play them against outside tools as well
 * as hand-built bytes. The au files come from sox, from Python's writer or from header() and
 * writeFile(), and lie in the scratch folder. CAudioClip loads them, SaveWav writes a wave, and
 * sox, soxi and ffprobe then judge that wave independently. Playback ends in a recording output
 * whose list and stop count the tests read. Lengths are in tenths of a second throughout.
 */
#include "AnimTestSupport.h"

#include "animation/CAnimAudio.h"
#include "animation/CAudioClip.h"
#include "animation/CEventAction.h"
#include "animation/CSoundBuffer.h"
#include "platform/MessageService.h"
#include "platform/media/KesWave.h"
#include "platform/media/SoundOutput.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtEndian>

namespace {

// Returns standard output alone, after waiting at most 60 seconds. A program that cannot be
// started yields an empty string, so the caller's comparison with the expected text fails.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reduces a file to bare signed 16-bit little-endian samples without a header, so that an au file
// and a wave with different byte order or sign can be compared byte for byte.
QByteArray decodeWithSox(const QString& file)
{
    QProcess p;
    p.start("sox", {file, "-t", "raw", "-e", "signed", "-b", "16", "-L", "-"});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// Writes a Sun audio file through Python's own writer.
void writeWithSunau(const QString& path, int sampleWidth, int rate, const QByteArray& frames)
{
    const QString script = QStringLiteral(
        "import sunau, sys\n"
        "w = sunau.open(sys.argv[1], 'w')\n"
        "w.setnchannels(1); w.setsampwidth(%1); w.setframerate(%2); w.setcomptype('NONE', 'not compressed')\n"
        "w.writeframes(bytes.fromhex(sys.argv[2]))\n"
        "w.close()\n").arg(sampleWidth).arg(rate);
    QProcess p;
    // The frames travel as hex because a command argument is text and cannot carry zero bytes; the
    // script turns them back with bytes.fromhex.
    p.start(TestEnv::systemPython(), {"-W", "ignore", "-c", script, path, QString::fromLatin1(frames.toHex())});
    // ASSERT macros need a void function and return from this helper only; the test that called it
    // goes on.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Builds the six 32-bit words, 24 bytes, that open a Sun audio file. The magic number follows the
// chosen byte order too: big-endian it reads ".snd", little-endian "dns.", which is how a reader
// can tell the two apart.
QByteArray header(bool little, quint32 headerSize, quint32 dataSize, quint32 encoding, quint32 rate, quint32 channels)
{
    QByteArray b;
    for (quint32 v : {0x2E736E64u, headerSize, dataSize, encoding, rate, channels}) {
        char c[4];
        little ? qToLittleEndian(v, c) : qToBigEndian(v, c);
        b.append(c, 4);
    }
    return b;
}

// Returns the path so that a call can stand directly inside LoadAu. The QFile is flushed and
// closed when it goes out of scope here, before the caller opens the path. An earlier file of the
// same name is overwritten.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = TestEnv::scratchDir() + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// GoogleTest builds a new fixture for each test, so the recorded messages and sounds start out
// empty every time.
class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override { LoadAnimatorStrings(); }
    RecordingMessageService messages;
    RecordingSoundOutput sound;
};

TEST_F(AudioTest, MuLawFileBecomesAWaveThatSoxAndFfprobeRead)
{
    const QString au = TestEnv::scratchDir() + "/tone.au";
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", "-e", "mu-law", "-b", "8", au, "synth", "1", "sine", "440"}), 0);
    CAudioClip clip;
    ASSERT_TRUE(clip.LoadAu(au)) << clip.GetLastError().toStdString();
    // One second at 8000 samples and one byte per mu-law sample is 8000 bytes, or 10 tenths of a
    // second.
    EXPECT_EQ(clip.GetDataSize(), 8000);
    EXPECT_EQ(clip.GetLength(), 10);
    // This is the comment sox puts into a file by default; the clip takes its name from that
    // annotation.
    EXPECT_EQ(clip.GetName(), QStringLiteral("Processed by SoX"));
    ASSERT_TRUE(clip.GetFormat());
    EXPECT_EQ(clip.GetFormat()->formatTag, WaveFormat::MuLaw);

    const QString wav = TestEnv::scratchDir() + "/tone.wav";
    ASSERT_TRUE(clip.SaveWav(wav));
    const QString info = run("soxi", {wav});
    EXPECT_TRUE(info.contains("8-bit u-law")) << info.toStdString();
    EXPECT_TRUE(info.contains("8000 samples")) << info.toStdString();
    const QString probe = run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels",
                                          "-of", "default=noprint_wrappers=1", wav});
    EXPECT_EQ(probe, QStringLiteral("codec_name=pcm_mulaw\nsample_rate=8000\nchannels=1\n"));
    // The wave must decode to the same samples as its source, which checks the data and not just
    // the header fields above.
    EXPECT_EQ(decodeWithSox(wav), decodeWithSox(au));
}

TEST_F(AudioTest, LinearFilesFromSunauConvertSampleByteOrderAndSign)
{
    // 16-bit: big-endian in the file, little-endian in the wave.
    const QString au16 = TestEnv::scratchDir() + "/lin16.au";
    writeWithSunau(au16, 2, 11025, QByteArray::fromHex("1234" "8000" "7fff" "0001"));
    CAudioClip clip;
    ASSERT_TRUE(clip.LoadAu(au16)) << clip.GetLastError().toStdString();
    EXPECT_EQ(clip.GetSamples(), QByteArray::fromHex("3412" "0080" "ff7f" "0100"));
    const QString wav16 = TestEnv::scratchDir() + "/lin16.wav";
    ASSERT_TRUE(clip.SaveWav(wav16));
    const QString probe = run("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,sample_rate,duration_ts",
                                          "-of", "default=noprint_wrappers=1", wav16});
    // The eight bytes written above are four 16-bit samples, hence a duration of 4.
    EXPECT_EQ(probe, QStringLiteral("codec_name=pcm_s16le\nsample_rate=11025\nduration_ts=4\n"));
    EXPECT_EQ(decodeWithSox(wav16), decodeWithSox(au16));

    // 8-bit: signed in the file, unsigned in the wave.
    const QString au8 = TestEnv::scratchDir() + "/lin8.au";
    writeWithSunau(au8, 1, 8000, QByteArray::fromHex("007f80"));
    ASSERT_TRUE(clip.LoadAu(au8));
    // Changing the sign convention shifts each byte by 128: 00 becomes 80, 7f becomes ff, and 80
    // wraps round to 00.
    EXPECT_EQ(clip.GetSamples(), QByteArray::fromHex("80ff00"));
    const QString wav8 = TestEnv::scratchDir() + "/lin8.wav";
    ASSERT_TRUE(clip.SaveWav(wav8));
    EXPECT_TRUE(run("soxi", {wav8}).contains("8-bit Unsigned Integer PCM"));
    EXPECT_EQ(decodeWithSox(wav8), decodeWithSox(au8));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(AudioTest, HeaderFieldsAreReadFromTheFileItself)
{
    CAudioClip clip;
    // A 4-character annotation; the samples start at the header size.
    ASSERT_TRUE(clip.LoadAu(writeFile("note.au", header(false, 28, 2, 1, 8000, 1) + "abcd" + "\x11\x22")));
    // The header size of 28 less the 24 fixed bytes leaves 4 for the annotation, "abcd".
    EXPECT_EQ(clip.GetName(), QStringLiteral("abcd"));
    EXPECT_EQ(clip.GetSamples(), QByteArray("\x11\x22"));
    // A little-endian file keeps its little-endian 16-bit samples.
    ASSERT_TRUE(clip.LoadAu(writeFile("little.au", header(true, 24, 4, 3, 16000, 2) + "\x01\x02\x03\x04")));
    EXPECT_EQ(clip.GetSamples(), QByteArray("\x01\x02\x03\x04"));
    EXPECT_EQ(clip.GetFormat()->channels, 2);
    // The length follows the byte rate: 16000 bytes of 16-bit mono at 8000 are one second.
    ASSERT_TRUE(clip.LoadAu(writeFile("second.au", header(false, 24, 16000, 3, 8000, 1) + QByteArray(16000, '\0'))));
    EXPECT_EQ(clip.GetLength(), 10);
    // A data size past the end takes the samples there are.
    ASSERT_TRUE(clip.LoadAu(writeFile("short.au", header(false, 24, 9000, 1, 8000, 1) + QByteArray(800, 'x'))));
    // The header claims 9000 bytes but 800 follow. At 8000 one-byte samples a second those last a
    // tenth of a second, so the length is 1.
    EXPECT_EQ(clip.GetDataSize(), 800);
    EXPECT_EQ(clip.GetLength(), 1);
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A refused file must leave the clip without a format, with an error text, and with nothing that
// SaveWav would write.
TEST_F(AudioTest, BadFilesAreRefusedAndKeepNothing)
{
    struct Bad {
        const char* name;
        QByteArray bytes;
        bool message;
    };
    QByteArray wrongMagic = header(false, 24, 0, 1, 8000, 1);
    wrongMagic[1] = 'x';
    // In turn: a damaged magic number, a file shorter than the 24-byte header, a sample rate of 0,
    // a header size beyond the end of the file, and an encoding the clip does not take. The last
    // is refused without a message to the user; the others show one.
    const Bad cases[] = {{"magic.au", wrongMagic, true},
                         {"tiny.au", QByteArray(".snd\0\0", 6), true},
                         {"rate.au", header(false, 24, 0, 1, 0, 1), true},
                         {"header.au", header(false, 400, 0, 1, 8000, 1), true},
                         {"float.au", header(false, 24, 0, 6, 8000, 1), false}};
    for (const Bad& c : cases) {
        messages.shown.clear();
        // A new clip per case, so that no format or error text is left over from the case before.
        CAudioClip clip;
        EXPECT_FALSE(clip.LoadAu(writeFile(c.name, c.bytes))) << c.name;
        EXPECT_FALSE(clip.GetFormat()) << c.name;
        EXPECT_FALSE(clip.GetLastError().isEmpty()) << c.name;
        EXPECT_FALSE(clip.SaveWav(TestEnv::scratchDir() + "/never.wav")) << c.name;
        EXPECT_EQ(messages.texts(), c.message ? QStringList({"Cound not open file ."}) : QStringList()) << c.name;
    }
    CAudioClip missing;
    EXPECT_FALSE(missing.LoadAu(TestEnv::scratchDir() + "/missing.au"));
}

TEST_F(AudioTest, SoundBuffersPlayThroughTheOutputAndStopWhenDestroyed)
{
    WaveFormat fmt;
    fmt.complete();
    KesWave wave;
    wave.Create(fmt, QByteArray(80, '\x80'));
    const QString wav = TestEnv::scratchDir() + "/buffer.wav";
    ASSERT_TRUE(wave.Save(wav));
    {
        CSoundBuffer buffer;
        EXPECT_FALSE(buffer.Play(false)) << "no sound yet";
        ASSERT_TRUE(buffer.LoadFile(wav));
        EXPECT_FALSE(buffer.LoadFile(TestEnv::scratchDir() + "/none.wav"));
        EXPECT_TRUE(buffer.HasSound()) << "a failed load keeps the sound";
        EXPECT_TRUE(buffer.Play(true));
        ASSERT_EQ(sound.played.size(), 1);
        EXPECT_TRUE(sound.played[0].loop);
        // The output receives the whole wave, header included, and not the samples alone.
        EXPECT_EQ(sound.played[0].wave, wave.ToBytes());
        EXPECT_EQ(sound.stops, 0);
    }
    // Leaving the inner scope destroyed the buffer; nothing called a stop, so the one counted here
    // comes from its destruction.
    EXPECT_EQ(sound.stops, 1);
}

TEST_F(AudioTest, PlayAudioActionsAndAudioObjectsLoadTheirSound)
{
    const QString folder = TestEnv::scratchDir() + "/anim";
    QDir().mkpath(folder + "/audio");
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", "-e", "mu-law", "-b", "8", folder + "/audio/ping.au",
                                        "synth", "0.5", "sine", "880"}),
              0);
    CEventAction action;
    // The folder has to be known before the record is read: the record holds a bare file name, and
    // reading it already loads the sound from the folder's audio subfolder.
    action.SetMediaFolder(folder);
    ASSERT_TRUE(action.ReadRecord(CPropRecord(50, "2 ping.au")));
    ASSERT_TRUE(action.GetSound().HasSound());
    EXPECT_EQ(action.GetSound().GetLength(), 5);
    EXPECT_TRUE(action.PlaySound(false));
    ASSERT_EQ(sound.played.size(), 1);
    KesWave played;
    ASSERT_TRUE(played.FromBytes(sound.played[0].wave));
    // Half a second at 8000 one-byte samples is 4000 bytes, matching the length of 5 above.
    EXPECT_EQ(played.samples().size(), 4000);

    CDocAnimator doc;
    // Set before the object gets its file record, because the path is put together from this
    // folder, "/audio/" and the bare name.
    doc.SetFolder(folder);
    CAnimObject* audio = doc.NewObject(5, CRect(0, 0, 10, 10));
    doc.AddObject(audio);
    EXPECT_TRUE(ApplyRecord(*audio, 106, "ping.au"));
    EXPECT_EQ(static_cast<CAnimAudio*>(audio)->GetFilePath(), folder + "/audio/ping.au");
    EXPECT_EQ(static_cast<CAnimAudio*>(audio)->GetSound().GetLength(), 5);
    EXPECT_FALSE(audio->SupportsEvents());
}

}
