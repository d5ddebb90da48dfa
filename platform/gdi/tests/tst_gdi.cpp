/*
 * Checks the colour and font text conversions, the rectangle class and the raster operations, each
 * test building its own input, so none depends on the order they run in. Expected results are
 * literal values worked out by hand, except for the nearest-neighbour stretch, where Qt's own
 * scaling supplies the answer. Text conversions are also read back, which ties the writers to the
 * readers. Refused input is tested beside accepted input, including what becomes of the output
 * argument.
 */
#include "platform/gdi/ColorText.h"
#include "platform/gdi/KesFont.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

struct ColorCase {
    const char* text;
    COLORREF expected;
};

class ColorFromTextTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorFromTextTest, ReadsBothFormsAndClamps)
{
    EXPECT_EQ(ColorFromText(QString::fromLatin1(GetParam().text)), GetParam().expected);
}

// A text without commas is taken as the whole value, so "  -1" wraps to 0xFFFFFFFF. With commas
// each component is clamped on its own: "300,-5,7" gives 255, 0, 7. Missing components count as 0,
// those after the third are ignored, and a number too long for 64 bits still clamps to 255.
INSTANTIATE_TEST_SUITE_P(Texts, ColorFromTextTest,
    ::testing::Values(ColorCase{"", 0}, ColorCase{"255,0,0", RGB(255, 0, 0)},
                      ColorCase{"255, 0, 0", RGB(255, 0, 0)}, ColorCase{"0, 255, 0", RGB(0, 255, 0)},
                      ColorCase{"300,-5,7", RGB(255, 0, 7)}, ColorCase{"12345", 12345u},
                      ColorCase{"  -1", 0xFFFFFFFFu}, ColorCase{"10,20", RGB(10, 0, 0)},
                      ColorCase{"abc", 0}, ColorCase{"1,2,3,4", RGB(1, 2, 3)},
                      ColorCase{"99999999999999999999,0,0", RGB(255, 0, 0)}));

TEST(ColorText, WritesBothFormsThatReadBack)
{
    // Three different components, so that a swapped channel would show.
    const COLORREF c = RGB(12, 34, 56);
    EXPECT_EQ(ColorToText(c), QStringLiteral("12, 34, 56"));
    EXPECT_EQ(ColorToRecordText(c), QStringLiteral("12,34,56"));
    EXPECT_EQ(ColorFromText(ColorToText(c)), c);
    EXPECT_EQ(ColorFromText(ColorToRecordText(c)), c);
}

TEST(KesFont, TextRoundTripsAndRefusesMalformedText)
{
    KesLogFont f;
    f.height = -24;
    f.weight = 700;
    f.italic = true;
    // The face name is the last field, after thirteen numbers, so commas inside it must survive
    // the reading.
    f.faceName = QStringLiteral("Face, with comma");
    const QString text = KesFont::LogFontToCString(f);
    EXPECT_EQ(text, QStringLiteral("-24,0,0,0,700,1,0,0,0,0,0,0,0,Face, with comma"));
    KesLogFont back;
    ASSERT_TRUE(KesFont::CStringToLogFont(text, back));
    EXPECT_EQ(back, f);

    // Shared by all the malformed texts: a refused text must leave the output font as it was.
    KesLogFont untouched;
    for (const char* bad : {"", "1,2,3", "a,0,0,0,700,1,0,0,0,0,0,0,0,Arial"})
        EXPECT_FALSE(KesFont::CStringToLogFont(QString::fromLatin1(bad), untouched)) << bad;
    EXPECT_EQ(untouched, KesLogFont());
}

TEST(CRect, IntersectionAndNormalisation)
{
    // Both pairs of edges are reversed, and normalising swaps them to 0..10.
    CRect a(10, 10, 0, 0);
    a.NormalizeRect();
    EXPECT_EQ(a, CRect(0, 0, 10, 10));
    CRect r;
    EXPECT_TRUE(r.IntersectRect(a, CRect(5, 5, 20, 20)));
    EXPECT_EQ(r, CRect(5, 5, 10, 10));
    // The right edge is exclusive: `a` ends at 10 where the other begins, so they share nothing.
    // `r` still holds the previous intersection, so the null check below proves that a failure
    // resets it.
    EXPECT_FALSE(r.IntersectRect(a, CRect(10, 0, 20, 10)));
    EXPECT_TRUE(r.IsRectNull());
}

#include "platform/gdi/RasterOps.h"

TEST(RasterOps, MaskedDrawingKeepsTheBackgroundWhereTheMaskIsWhite)
{
    // A 2 x 1 picture: a red pixel and a key-coloured (green) one.
    QImage picture = RasterOps::CreateCompatible({2, 1});
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    const QImage mask = RasterOps::CreateMask(picture, RGB(0, 255, 0));
    EXPECT_EQ(mask.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(mask.pixel(1, 0), 0xFFFFFFFFu);

    QImage screen = RasterOps::CreateCompatible({4, 2}, RGB(0, 0, 255));
    RasterOps::DrawTransparent(screen, QRect(0, 0, 4, 2), picture, picture.rect(), mask, mask.rect());
    // Stretched twice over with nearest neighbour: red on the left half, blue kept on the right.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(screen.pixel(x, y), x < 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255)) << x << "," << y;

    // Each channel is combined bit by bit: with the red pixel only 0x0F survives, with the green
    // one only 0xF0.
    QImage target = RasterOps::CreateCompatible({2, 1}, RGB(0x0F, 0xF0, 0x33));
    ASSERT_TRUE(RasterOps::BitBlt(target, {0, 0}, picture, picture.rect(), RasterOps::SrcAnd));
    EXPECT_EQ(target.pixel(0, 0), qRgb(0x0F, 0, 0));
    EXPECT_EQ(target.pixel(1, 0), qRgb(0, 0xF0, 0));
    EXPECT_FALSE(RasterOps::BitBlt(target, {0, 0}, picture, picture.rect(), RasterOps::Rop(0x12345678)));
    EXPECT_FALSE(RasterOps::BitBlt(target, {0, 0}, picture, QRect(), RasterOps::SrcCopy));
}

TEST(RasterOps, PatternsMakeTheirWhitePixelsTransparent)
{
    // Starts wholly opaque, because a pattern only adds white.
    QImage mask = RasterOps::CreateCompatible({16, 8}, 0);
    // 0x55 is 01010101, so pixel 0 stays black and pixel 1 turns white; 0xAA is the reverse. Four
    // white pixels in each 8-pixel tile, two tiles across and 8 rows give the 64 expected.
    const quint8 half[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    RasterOps::OrPattern(mask, half);
    int white = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            white += mask.pixel(x, y) == 0xFFFFFFFFu;
    EXPECT_EQ(white, 64);
    EXPECT_EQ(mask.pixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(mask.pixel(0, 0), 0xFF000000u);
}

#include <QPainter>

TEST(RasterOps, NearestIndicesStretchExactlyAsQtDoes)
{
    // Every length pair up to these sizes, shrinking and growing: a row of
    // numbered pixels stretched by Qt says which pixel each one took.
    std::vector<int> indices(1200);
    int compared = 0;
    for (int source = 1; source <= 140; ++source) {
        QImage row(source, 1, QImage::Format_RGB32);
        QImage column(1, source, QImage::Format_RGB32);
        for (int x = 0; x < source; ++x) {
            // The colour is the pixel's own index, so the low 24 bits of a stretched pixel name
            // its source.
            row.setPixel(x, 0, 0xFF000000u | quint32(x));
            column.setPixel(0, x, 0xFF000000u | quint32(x));
        }
        for (int target : {1, 2, 3, 7, 64, 99, 100, 101, 255, 256, 257, 333, 480, 511, 1024, 1199}) {
            // Targets below 300 are tried with the 40 lengths after them, to catch rounding that
            // fails only at certain ratios. The longest, 1199, fits `indices`.
            for (int t = target; t <= target + (target < 300 ? 40 : 0); ++t) {
                // Stretches by a factor of 256 or more are left out; the 2 to 1024 case below, a
                // factor of 512, expects a refusal.
                if (t >= 256 * source)
                    continue;
                const QImage wide = row.scaled(t, 1, Qt::IgnoreAspectRatio, Qt::FastTransformation);
                // Rows and columns are both compared, since one index table has to serve either
                // direction.
                const QImage tall = column.scaled(1, t, Qt::IgnoreAspectRatio, Qt::FastTransformation);
                ASSERT_TRUE(RasterOps::NearestIndices(source, t, indices.data())) << source << " to " << t;
                for (int i = 0; i < t; ++i) {
                    ASSERT_EQ(indices[i], int(wide.pixel(i, 0) & 0xFFFFFF)) << source << " to " << t << " at " << i;
                    ASSERT_EQ(indices[i], int(tall.pixel(0, i) & 0xFFFFFF)) << source << " to " << t << " at " << i;
                }
                ++compared;
            }
        }
    }
    // Guards against the skip above quietly emptying the test: 140 sources with 456 lengths each
    // make 63840 pairs before skipping.
    EXPECT_GT(compared, 20000);
    EXPECT_FALSE(RasterOps::NearestIndices(2, 1024, indices.data())) << "a factor beyond the fast stretch";
    EXPECT_FALSE(RasterOps::NearestIndices(0, 5, indices.data()));
    EXPECT_FALSE(RasterOps::NearestIndices(5, 0, indices.data()));
}

TEST(RasterOps, DirectTargetOnlyWhereWritingPixelsEqualsPainting)
{
    QImage image = RasterOps::CreateCompatible({8, 8});
    QPoint offset;
    {
        QPainter p(&image);
        p.translate(3, -2);
        EXPECT_EQ(RasterOps::DirectTarget(p, offset), &image);
        EXPECT_EQ(offset, QPoint(3, -2));
    }
    // Every case gets a fresh picture and painter, so the one setting it changes is the only
    // reason for a refusal.
    const auto refused = [&](const char* what, auto setUp) {
        QImage target = RasterOps::CreateCompatible({8, 8});
        QPainter p(&target);
        setUp(p, target);
        EXPECT_EQ(RasterOps::DirectTarget(p, offset), nullptr) << what;
    };
    refused("half-pixel move", [](QPainter& p, QImage&) { p.translate(0.5, 0); });
    refused("scaled", [](QPainter& p, QImage&) { p.scale(2, 2); });
    refused("clipped", [](QPainter& p, QImage&) { p.setClipRect(0, 0, 4, 4); });
    refused("translucent", [](QPainter& p, QImage&) { p.setOpacity(0.5); });
    // The painter keeps its default state here, which leaves the alpha format as the sole ground
    // for refusing.
    QImage argb(4, 4, QImage::Format_ARGB32);
    QPainter p(&argb);
    EXPECT_EQ(RasterOps::DirectTarget(p, offset), nullptr) << "other formats";
}
