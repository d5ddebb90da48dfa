/*
 * Tests the picture functions on small generated images and the picture wrapper on files in a
 * scratch folder. Encoders are tested by decoding their output again and comparing pixels. The
 * fast rotation is compared with a slow reference that maps each pixel centre back to the source.
 * The animated GIF for the strip test is spliced together from single-image GIFs, so it relies on
 * the encoder's fixed header and table size.
 */
#include "platform/imaging/ImagingKit.h"
#include "platform/imaging/KesAccusoft.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTransform>

namespace {

// A red 4 x 2 picture with two pixels slightly off pure blue and green, so that a palette
// reduction has to choose by distance.
QImage quadrants()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.setPixel(1, 0, qRgb(0, 0, 250));
    image.setPixel(2, 1, qRgb(10, 200, 10));
    return image;
}

// Three single-image GIFs with the same colour table joined into one animated
// file: the first one's header and table, then each one's blocks, one trailer.
void writeAnimatedGif(const QString& path, const QList<QColor>& colours)
{
    // Signature, screen descriptor and a full table of 256 colours: 6 + 7 + 768 = 781 bytes. The
    // encoder has to write the full table even though the web palette has 216 colours.
    constexpr int kHead = 6 + 7 + 3 * 256;
    QByteArray out;
    for (const QColor& c : colours) {
        QImage frame(6, 5, QImage::Format_RGB32);
        frame.fill(c);
        const QByteArray gif = ImagingKit::encodeGif(frame, -1, 10);
        // In a helper, a failed ASSERT leaves only the helper; the calling test goes on.
        ASSERT_GT(gif.size(), kHead + 1);
        if (out.isEmpty())
            out = gif.left(kHead);
        // Drops the 781 leading bytes and the trailer. The blocks can share the first table
        // because each frame was reduced to the same web palette.
        out += gif.mid(kHead, gif.size() - kHead - 1);
    }
    out += ';';
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out);
}

}

TEST(ImagingKit, ReducesToTheNearestPaletteColour)
{
    const QList<QRgb> palette = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    const QImage reduced = ImagingKit::reduceToPalette(quadrants(), palette);
    ASSERT_EQ(reduced.format(), QImage::Format_Indexed8);
    EXPECT_EQ(reduced.colorTable().size(), 4);
    EXPECT_EQ(reduced.pixelIndex(0, 0), 1);
    // (0, 0, 250) is 5 levels from blue, a squared distance of 25, so entry 3 wins.
    EXPECT_EQ(reduced.pixelIndex(1, 0), 3);
    // (10, 200, 10) lies at 100 + 3025 + 100 = 3225 from green and at 40200 from black.
    EXPECT_EQ(reduced.pixelIndex(2, 1), 2);
    EXPECT_TRUE(ImagingKit::reduceToPalette(quadrants(), {}).isNull());
    EXPECT_EQ(ImagingKit::webPalette().size(), 216);
    // Entry 186: red level 5 is 255, green level 1 is 51, blue level 0 is 0.
    EXPECT_EQ(ImagingKit::webPalette()[36 * 5 + 6 * 1 + 0], qRgb(255, 51, 0));
}

TEST(ImagingKit, BmpAndGifFilesDecodeToTheSamePixels)
{
    // Reduced beforehand, so that the GIF can hold its colours exactly. The loop then covers both
    // BMP forms, indexed and 24 bits.
    const QImage source = ImagingKit::reduceToPalette(quadrants(), ImagingKit::webPalette());
    for (const QImage& image : {source, quadrants()}) {
        const QByteArray bmp = ImagingKit::encodeBmp(image);
        ASSERT_TRUE(bmp.startsWith("BM"));
        const QImage back = ImagingKit::loadFromMemory(bmp);
        ASSERT_EQ(back.size(), image.size());
        // Alpha is forced to opaque on both sides, so only the colours count.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(back.pixel(x, y) | 0xFF000000u, image.pixel(x, y) | 0xFF000000u) << x << "," << y;
    }

    // Transparent index 3 is (0, 0, 153), which no pixel uses: the red is entry 180, the blue 5
    // and the green 24. The pixels compared below therefore stay opaque.
    const QByteArray gif = ImagingKit::encodeGif(source, 3, 10);
    ASSERT_TRUE(gif.startsWith("GIF89a"));
    EXPECT_EQ(gif.back(), ';');
    // The graphic control extension is the last block before the image descriptor.
    const int descriptor = gif.indexOf(",\0\0\0\0", 13 + 3 * 256);
    ASSERT_GT(descriptor, 8);
    // The extension takes 8 bytes: introducer, label, size byte, four data bytes and a terminator.
    EXPECT_EQ(gif.mid(descriptor - 8, 3), QByteArray("\x21\xF9\x04"));
    const QImage back = ImagingKit::loadFromMemory(gif);
    ASSERT_EQ(back.size(), source.size());
    EXPECT_EQ(back.pixel(1, 0), source.pixel(1, 0));
    EXPECT_EQ(back.pixel(0, 0), source.pixel(0, 0));

    QString error;
    EXPECT_TRUE(ImagingKit::encodeGif(QImage(), -1, 0, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(ImagingKit::loadFromMemory("not a picture", &error).isNull());
}

TEST(ImagingKit, RotationGrowsToTheBoundsAndFillsCorners)
{
    QImage image(10, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // A quarter turn swaps the sides and covers the whole canvas, leaving no corner to fill.
    const QImage quarter = ImagingKit::rotateWithFill(image, 90, Qt::green);
    EXPECT_EQ(quarter.size(), QSize(4, 10));
    EXPECT_EQ(quarter.pixel(1, 5), QColor(Qt::blue).rgb());
    const QImage eighth = ImagingKit::rotateWithFill(image, 45, Qt::green);
    // Each side spans (10 + 4) x 0.707, about 9.9 pixels, before it is rounded outwards.
    EXPECT_GE(eighth.width(), 9);
    EXPECT_EQ(eighth.pixel(0, 0), QColor(Qt::green).rgb());
    EXPECT_EQ(eighth.pixel(eighth.width() / 2, eighth.height() / 2), QColor(Qt::blue).rgb());
}

// The turned picture as a point-by-point mapping gives it: the look that
// exported frames were made with.
QImage rotatedByPointMapping(const QImage& image, int degrees, const QColor& fill)
{
    // One format with alpha for both kinds of source, so transparent pixels are carried over as
    // they are.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    QTransform turn;
    turn.rotate(degrees);
    // The turn is about the origin, so the bounds can start below zero: 10 x 4 turned by 90
    // degrees spans x from -4 to 0. The mapping back must add this offset.
    const QRect bounds = turn.mapRect(QRectF(0, 0, src.width(), src.height())).toAlignedRect();
    QImage out(bounds.size(), QImage::Format_ARGB32);
    out.fill(fill);
    const QTransform back = turn.inverted();
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            // Samples the pixel's centre. In that quarter turn, output (1, 5) is the point (-2.5,
            // 5.5), which maps back to (5.5, 2.5), source pixel (5, 2).
            const QPointF p = back.map(QPointF(bounds.left() + x + 0.5, bounds.top() + y + 0.5));
            // Rounds down rather than towards zero: a cast alone would turn -0.3 into column 0 and
            // smear the edge over the fill.
            const int sx = int(std::floor(p.x()));
            const int sy = int(std::floor(p.y()));
            if (sx >= 0 && sy >= 0 && sx < src.width() && sy < src.height())
                out.setPixel(x, y, src.pixel(sx, sy));
        }
    return out;
}

void expectTurnedAsPointMapping(const QImage& image, int degrees, const QColor& fill)
{
    const QImage fast = ImagingKit::rotateWithFill(image, degrees, fill);
    const QImage slow = rotatedByPointMapping(image, degrees, fill);
    // Stops here on unequal sizes, since the loops would read outside the smaller picture.
    ASSERT_EQ(fast.size(), slow.size());
    // Differences are counted, so a wrong angle gives one failure instead of one for each pixel.
    int differing = 0;
    for (int y = 0; y < fast.height(); ++y)
        for (int x = 0; x < fast.width(); ++x)
            differing += fast.pixel(x, y) != slow.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(ImagingKit, RotationMatchesPointMappingAtEveryAngle)
{
    // An odd-sized picture with a distinct colour per pixel, one opaque and
    // one with transparent pixels, so that any pixel taken from the wrong
    // place shows.
    QImage opaque(13, 7, QImage::Format_RGB32);
    QImage transparent(9, 16, QImage::Format_ARGB32);
    // The same pattern serves both pictures, because an RGB32 picture reads back opaque whatever
    // alpha is set.
    for (QImage* image : {&opaque, &transparent})
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                image->setPixel(x, y, qRgba(x * 17, y * 13, (x * y) % 251, (x + y) % 3 == 0 ? 0 : 255));
    const QColor fill(10, 200, 30);
    // 1080 angles for each picture, with negative ones, exact quarter turns and more than one full
    // turn.
    for (const QImage& image : {opaque, transparent})
        for (int degrees = -360; degrees < 720; ++degrees) {
            SCOPED_TRACE(degrees);
            expectTurnedAsPointMapping(image, degrees, fill);
        }
}

TEST(ImagingKit, LargePicturesTurnLikePointMappingToo)
{
    // Rows long enough for the turn to walk many pixels at a time, at
    // angles spread over several turns either way.
    QImage image(61, 47, QImage::Format_RGB32);
    // Red reaches 60 x 4 = 240 and green 46 x 5 = 230, so neither wraps and no two pixels share a
    // colour.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * 7 + y * 3) % 256));
    const QColor fill(250, 0, 250);
    // 100 angles from -361 to 728. As 11 and 360 have no common factor, no direction comes twice.
    for (int degrees = -361; degrees < 730; degrees += 11) {
        SCOPED_TRACE(degrees);
        expectTurnedAsPointMapping(image, degrees, fill);
    }
}

// Pictures that fill the encoder's code table in different ways: noise
// (the table fills fast and stops paying), a plain field (long runs, the
// table is kept), and the two after each other, which makes the encoder
// start a new table. Each must read back exactly, through Qt and, where it
// is installed, ImageMagick.
// Pixels of `a` unlike those of `b` (colours only; a reader may attach a
// colour space or resolution of its own); every pixel when the sizes differ.
int differingPixels(const QImage& a, const QImage& b)
{
    // A failed decode gives a null picture and ends here too, so it cannot pass as equal.
    if (a.size() != b.size())
        return b.width() * b.height();
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            n += x.pixel(col, row) != y.pixel(col, row);
    return n;
}

TEST(ImagingKit, GifPicturesReadBackExactlyWhateverTheirCodeTableDoes)
{
    const QList<QRgb> palette = ImagingKit::webPalette();
    // Calls `index` row by row from the left; the noise depends on this order because each call
    // advances the seed.
    auto indexed = [&](int w, int h, auto index) {
        QImage image(w, h, QImage::Format_Indexed8);
        image.setColorTable(palette);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, uint(index(x, y)));
        return image;
    };
    // A fixed seed repeats the same noise in each run. The multiplication wraps at 32 bits by
    // design, and the upper half is used because the low bits of such a generator repeat quickly.
    quint32 seed = 12345;
    auto noise = [&](int, int) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint(palette.size()));
    };
    // In the third picture the top 240 rows are blocks of 16 pixels using entries 0 to 2, with
    // noise below. The last one is a single pixel.
    const QImage pictures[] = {
        indexed(300, 200, noise),
        indexed(1000, 800, [](int, int) { return 5; }),
        indexed(640, 480, [&](int x, int y) { return y < 240 ? (x / 16 + y / 16) % 3 : noise(x, y); }),
        indexed(1, 1, [](int, int) { return 7; }),
    };
    const QString dir = TestEnv::scratchDir();
    // Without a program of this name, only Qt reads the files back.
    const bool magick = !QStandardPaths::findExecutable("convert").isEmpty();
    int n = 0;
    for (const QImage& picture : pictures) {
        SCOPED_TRACE(n);
        const QByteArray gif = ImagingKit::encodeGif(picture, -1, 0);
        ASSERT_FALSE(gif.isEmpty());
        const QImage& expected = picture;
        EXPECT_EQ(differingPixels(QImage::fromData(gif, "GIF"), expected), 0);
        if (magick) {
            const QString in = dir + QStringLiteral("/lzw%1.gif").arg(n);
            const QString out = dir + QStringLiteral("/lzw%1.png").arg(n);
            QFile f(in);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(gif);
            // Closed before the other program starts, so that all bytes are in the file. PNG is
            // lossless, so the comparison stays exact.
            f.close();
            ASSERT_EQ(QProcess::execute("convert", {in, out}), 0);
            EXPECT_EQ(differingPixels(QImage(out), expected), 0);
        }
        ++n;
    }
}

TEST(KesAccusoft, ConvertsByExtensionAndTurnsAnimatedGifsIntoStrips)
{
    const QString dir = TestEnv::scratchDir();
    KesAccusoft picture;
    picture.setImage(quadrants());
    ASSERT_TRUE(picture.ConvertImg(dir + "/q.gif"));
    ASSERT_TRUE(picture.ConvertImg(dir + "/q.bmp"));
    EXPECT_EQ(QImageReader(dir + "/q.gif").format(), QByteArray("gif"));
    EXPECT_EQ(QImageReader(dir + "/q.bmp").format(), QByteArray("bmp"));
    QString error;
    // Without an extension there is no format to choose.
    EXPECT_FALSE(picture.ConvertImg(dir + "/q", &error));
    EXPECT_FALSE(KesAccusoft::IsFileAnimatedGif(dir + "/q.gif"));

    const QString anim = dir + "/anim.gif";
    writeAnimatedGif(anim, {Qt::red, Qt::blue, QColor(0, 255, 0)});
    EXPECT_TRUE(KesAccusoft::IsFileAnimatedGif(anim));
    EXPECT_EQ(KesAccusoft::GetImageCount(anim), 3);
    QString path = anim;
    int frames = 0;
    // The strip keeps the name anim.gif, so a folder of its own saves the source from being
    // replaced.
    QDir().mkpath(dir + "/strip");
    ASSERT_TRUE(KesAccusoft::ConvertAniGifToImageStrip(path, dir + "/strip", frames, &error)) << error.toStdString();
    EXPECT_EQ(path, dir + "/strip/anim.gif");
    EXPECT_EQ(frames, 3);
    const QImage strip(path);
    // Three cells of 6 x 5 make 15 rows: row 7 falls in the second cell (5 to 9), row 12 in the
    // third (10 to 14). The colours are exact web palette entries.
    EXPECT_EQ(strip.size(), QSize(6, 15));
    EXPECT_EQ(strip.pixel(2, 7), QColor(Qt::blue).rgb());
    EXPECT_EQ(strip.pixel(2, 12), QColor(0, 255, 0).rgb());
}
