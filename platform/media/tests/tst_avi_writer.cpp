/*
 * Checks the AVI writer by reading its files back byte by byte, and the video codecs by
 * compressing small pictures. The writer tests follow the order of calls: open, create a stream,
 * write frames, close. They check the finished layout, and also that abandoned or refused files
 * leave the folder as it was. The codec test runs the encoders the system offers, so what it
 * covers depends on the installed libavcodec.
 */
#include "platform/media/AviWriter.h"
#include "platform/media/VideoCodec.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Does no bounds check, so a test has to make sure of the length before reading at fixed offsets.
quint32 u32(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// A file that cannot be opened reads as empty, which the callers' size or content checks then
// catch.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A 4 x 2 frame at 8 bits with a two-colour palette.
AviVideoStream smallStream()
{
    AviVideoStream s;
    s.width = 4;
    s.height = 2;
    s.rate = 15;
    s.suggestedBufferSize = 8;
    QByteArray header(40, '\0');
    qToLittleEndian(quint32(40), header.data());
    qToLittleEndian(quint32(4), header.data() + 4);
    qToLittleEndian(quint32(2), header.data() + 8);
    qToLittleEndian(quint16(1), header.data() + 12);
    qToLittleEndian(quint16(8), header.data() + 14);
    // Two palette entries of 4 bytes follow the 40-byte header, which makes the 48 bytes expected
    // in the strf chunk.
    s.format = header + QByteArray(8, '\x7F');
    return s;
}

QString freshFolder()
{
    const QString folder = TestEnv::scratchDir() + "/avi";
    // Leftovers of an earlier run would upset the tests that compare the folder's listing or
    // expect a name to be free.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

TEST(AviWriter, HeadersIndexAndOddChunksAreLaidOutForReaders)
{
    const QString path = freshFolder() + "/small.avi";
    AviWriter avi;
    ASSERT_TRUE(avi.Open(path));
    ASSERT_TRUE(avi.CreateStream(smallStream()));
    ASSERT_TRUE(avi.WriteFrame(QByteArray(8, '\1'), true));
    ASSERT_TRUE(avi.WriteFrame(QByteArray(7, '\2'), false)); // an odd chunk is padded
    ASSERT_TRUE(avi.WriteFrame(QByteArray(8, '\3'), true));
    EXPECT_FALSE(QFile::exists(path)) << "the name is taken only when the file is complete";
    ASSERT_TRUE(avi.Close());

    const QByteArray b = readBytes(path);
    ASSERT_GT(b.size(), 200);
    EXPECT_EQ(b.left(4), "RIFF");
    // A RIFF size leaves out the 8 bytes of its own code and size field.
    EXPECT_EQ(u32(b, 4), quint32(b.size() - 8));
    EXPECT_EQ(b.mid(8, 4), "AVI ");
    EXPECT_EQ(b.mid(12, 4), "LIST");
    EXPECT_EQ(b.mid(20, 8), "hdrlavih");
    // The main header's fields start at 32, after the list header, the list type and the chunk
    // header. 1000000 / 15 is 66666.67, so the writer has to round up here rather than truncate.
    EXPECT_EQ(u32(b, 32), 66667u) << "microseconds per frame at 15 frames a second";
    EXPECT_EQ(u32(b, 32 + 16), 3u) << "total frames";
    EXPECT_EQ(u32(b, 32 + 32), 4u);
    EXPECT_EQ(u32(b, 32 + 36), 2u);
    EXPECT_EQ(b.mid(100, 4), "strh");
    EXPECT_EQ(b.mid(108, 4), "vids");
    EXPECT_EQ(u32(b, 108 + 20), 1u) << "scale";
    EXPECT_EQ(u32(b, 108 + 24), 15u) << "rate";
    EXPECT_EQ(u32(b, 108 + 32), 3u) << "length";
    EXPECT_EQ(b.mid(164, 4), "strf");
    EXPECT_EQ(u32(b, 168), 48u);
    // The strf chunk ends at 164 + 8 + 48 = 220, and the list's content starts at 20, so the size
    // must be 200.
    EXPECT_EQ(u32(b, 16), quint32(164 + 8 + 48 - 20)) << "the hdrl list holds the stream list";

    const qint64 movi = b.indexOf("movi");
    ASSERT_GT(movi, 0);
    EXPECT_EQ(b.mid(movi - 8, 4), "LIST");
    EXPECT_EQ(b.mid(movi + 4, 4), "00db");
    const qint64 idx = b.indexOf("idx1", movi);
    ASSERT_GT(idx, 0);
    // The list size counts from the movi code itself up to the index, without the 8 bytes before
    // the code.
    EXPECT_EQ(u32(b, movi - 4), quint32(idx - movi));
    EXPECT_EQ(u32(b, idx + 4), 3u * 16);
    const struct {
        // With its 8-byte header a chunk fills 16 bytes here. The 7-byte frame is padded to 8, but
        // its entry keeps the size 7. The offsets are thus 4, 20 and 36, and 0x10 marks the two
        // key frames.
        quint32 flags, offset, size;
    } entries[] = {{0x10, 4, 8}, {0, 4 + 16, 7}, {0x10, 4 + 16 + 16, 8}};
    for (int i = 0; i < 3; ++i) {
        const qint64 e = idx + 8 + i * 16;
        EXPECT_EQ(b.mid(e, 4), "00db") << i;
        EXPECT_EQ(u32(b, e + 4), entries[i].flags) << i;
        EXPECT_EQ(u32(b, e + 8), entries[i].offset) << i;
        EXPECT_EQ(u32(b, e + 12), entries[i].size) << i;
        EXPECT_EQ(b.mid(movi + entries[i].offset, 4), "00db") << "offsets count from the movi code";
    }
}

TEST(AviWriter, AbandonedOrRefusedWritesLeaveNothing)
{
    const QString folder = freshFolder();
    QFile old(folder + "/keep.avi");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    {
        // The inner scope destroys both writers before the folder is inspected, so their cleanup
        // is part of what is tested.
        AviWriter avi;
        ASSERT_TRUE(avi.Open(folder + "/keep.avi"));
        ASSERT_TRUE(avi.CreateStream(smallStream()));
        ASSERT_TRUE(avi.WriteFrame(QByteArray(8, '\1'), true));
        avi.Abandon();
        AviWriter dropped; // destroyed while open
        ASSERT_TRUE(dropped.Open(folder + "/gone.avi"));
    }
    EXPECT_EQ(readBytes(folder + "/keep.avi"), "old");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"keep.avi"}));

    AviWriter avi;
    EXPECT_FALSE(avi.Open(folder + "/missing/x.avi"));
    ASSERT_TRUE(avi.Open(folder + "/bad.avi"));
    AviVideoStream bad = smallStream();
    // Cuts the format to 20 bytes, half of a bitmap header. With the stream refused, the frame and
    // the close must fail as well.
    bad.format.truncate(20);
    EXPECT_FALSE(avi.CreateStream(bad)) << "a stream needs a whole bitmap header";
    EXPECT_FALSE(avi.WriteFrame(QByteArray(8, '\1'), true));
    EXPECT_FALSE(avi.Close()) << "a file without a stream is not kept";
    EXPECT_FALSE(QFile::exists(folder + "/bad.avi"));
}

TEST(VideoCodecs, FullFramesFirstAndEncodersCompress)
{
    const QList<VideoCodecInfo> codecs = VideoCodecs::available();
    ASSERT_FALSE(codecs.isEmpty());
    EXPECT_EQ(codecs.first().key, "full");
    EXPECT_FALSE(codecs.first().compressor);
    EXPECT_TRUE(VideoCodecs::find("none of these").key.isEmpty());
    for (const VideoCodecInfo& info : codecs) {
        if (!info.compressor)
            continue;
        VideoCompressor c;
        VideoCodecChoice choice;
        choice.key = info.key;
        // Four frames reach past the interval of 3. Only the first is checked for being a key
        // frame, since the later ones differ between codecs: Motion JPEG frames all stand alone.
        choice.keyFrameRate = 3;
        ASSERT_TRUE(c.Start(choice, 32, 16, 10)) << info.key.toStdString();
        QImage frame(32, 16, QImage::Format_RGB32);
        frame.fill(Qt::red);
        QList<bool> keys;
        for (int i = 0; i < 4; ++i) {
            QByteArray data;
            bool key = false;
            ASSERT_TRUE(c.Compress(frame, data, key));
            EXPECT_FALSE(data.isEmpty());
            keys << key;
        }
        EXPECT_TRUE(keys.first()) << info.key.toStdString();
        // Asked for while the compressor is still started; otherwise the header would be empty.
        const QByteArray format = c.OutputFormat();
        ASSERT_EQ(format.size(), 40);
        EXPECT_EQ(qFromLittleEndian<quint32>(format.constData() + 16), info.fourcc);
    }
    VideoCompressor none;
    QString why;
    // The default choice is "full", for which no encoder row exists, so Start fails and fills in
    // the reason.
    EXPECT_FALSE(none.Start(VideoCodecChoice(), 32, 16, 10, &why)) << "full frames need no compressor";
    EXPECT_FALSE(why.isEmpty());
}

}
