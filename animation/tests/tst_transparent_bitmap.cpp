/*
 * Checks how pictures are drawn with a transparent colour, a fade level, stretching and rotation,
 * by comparing the resulting pixels exactly. Small helpers make test pictures, paint on a copy of
 * a target and read the pixels back as a flat list. Single effects are checked against pixels
 * written out by hand. The larger tests draw the same thing by two routes, directly and through a
 * clipped painter, or as a turn drawn before and after it is made, and require equal results. The
 * last test covers choosing a key colour for a picture with alpha and tiling it.
 */
#include "animation/CTransparentBitmap.h"
#include "animation/PictureDisplay.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// These have red in the high colour byte, as QImage does. COLORREF has red in the low byte, so key
// colours are written with RGB() and these constants cannot stand in for them.
constexpr QRgb kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000,
               kGrey = 0xFF808080, kGreen = 0xFF00FF00;

QImage row(std::initializer_list<QRgb> pixels)
{
    QImage image(int(pixels.size()), 1, QImage::Format_RGB32);
    int x = 0;
    for (QRgb p : pixels)
        image.setPixel(x++, 0, p);
    return image;
}

// Pixels come out row by row, so pixel (x, y) is at y * width + x. The alpha byte is forced to
// opaque so that images of different formats compare by colour alone.
QList<QRgb> pixelsOf(const QImage& image)
{
    QList<QRgb> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out << (image.pixel(x, y) | 0xFF000000);
    return out;
}

QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The target is taken by value, so the caller's image stays as it was.
template <typename Paint>
QImage paintOn(QImage target, Paint paint)
{
    QPainter p(&target);
    paint(p);
    // The painter has to let go of the image before it is returned.
    p.end();
    return target;
}

struct MaskCase {
    const char* what;
    // A key of 0 is a real colour, black, so having no key needs its own flag.
    bool keySet;
    COLORREF key;
    // White in the mask marks a transparent pixel and black one that is drawn, so the grey
    // background shows exactly where the mask is white.
    QList<QRgb> mask;
    QList<QRgb> drawnOverGrey;
};

class MaskTable : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskTable, MaskAndMaskedDrawingFollowTheTransparentColour)
{
    const MaskCase& c = GetParam();
    CTransparentBitmap bitmap;
    bitmap.SetPicture(row({kRed, kWhite, kBlue, kRed}));
    if (c.keySet)
        bitmap.SetKeyColor(c.key);
    bitmap.PrepareMask();
    EXPECT_EQ(pixelsOf(bitmap.GetMask()), c.mask) << c.what;
    const QImage drawn = paintOn(filled(4, 1, kGrey), [&](QPainter& p) { bitmap.DrawAt(p, 0, 0); });
    EXPECT_EQ(pixelsOf(drawn), c.drawnOverGrey) << c.what;
}

// Without a key the top-left red is transparent, and so is the red at the other end of the row.
// The marker in the high byte of 0x02FFFFFF is ignored when matching, so it works like plain
// white. A key the picture does not contain leaves the mask black and the picture complete.
INSTANTIATE_TEST_SUITE_P(Keys, MaskTable, ::testing::Values(
    MaskCase{"no key: the top-left pixel's colour", false, 0, {kWhite, kBlack, kBlack, kWhite}, {kGrey, kWhite, kBlue, kGrey}},
    MaskCase{"white key", true, RGB(255, 255, 255), {kBlack, kWhite, kBlack, kBlack}, {kRed, kGrey, kBlue, kRed}},
    MaskCase{"palette-relative white", true, 0x02FFFFFF, {kBlack, kWhite, kBlack, kBlack}, {kRed, kGrey, kBlue, kRed}},
    MaskCase{"a colour it does not have", true, RGB(0, 255, 0), {kBlack, kBlack, kBlack, kBlack}, {kRed, kWhite, kBlue, kRed}}));

TEST(TransparentBitmap, StretchedDrawingIsNearestNeighbourAndMasksAtTheNewSize)
{
    CTransparentBitmap bitmap;
    bitmap.SetPicture(row({kRed, kWhite}));
    bitmap.SetKeyColor(RGB(255, 255, 255));
    // Draw ignores the key set above, so white is painted. Two pixels stretched to four by two
    // give each source pixel two columns, repeated on both rows.
    const QImage opaque = paintOn(filled(4, 2, kGrey), [&](QPainter& p) { bitmap.Draw(p, 0, 0, 4, 2, 0, 0, 2, 1); });
    EXPECT_EQ(pixelsOf(opaque), (QList<QRgb>{kRed, kRed, kWhite, kWhite, kRed, kRed, kWhite, kWhite}));
    // The same stretch with the key applied: the two columns that were white keep the grey
    // background.
    const QImage keyed =
        paintOn(filled(4, 2, kGrey), [&](QPainter& p) { bitmap.DrawTransparent(p, 0, 0, 4, 2, 0, 0, 2, 1); });
    EXPECT_EQ(pixelsOf(keyed), (QList<QRgb>{kRed, kRed, kGrey, kGrey, kRed, kRed, kGrey, kGrey}));
    // A mask built at another size is taken from the stretched picture.
    bitmap.CreateMask(4, 1, 2, 1);
    EXPECT_EQ(bitmap.GetMaskWidth(), 4);
    EXPECT_EQ(pixelsOf(bitmap.GetMask()), (QList<QRgb>{kBlack, kBlack, kWhite, kWhite}));
}

// Cell 1 begins at source x 2 and is white, blue, so it draws as grey, blue. With the mask of the
// strip's first two pixels it would come out as white, grey.
TEST(TransparentBitmap, MaskFromTheSourceRectangleKeysEachCellByItsOwnPixels)
{
    // Two cells of two pixels: red|white and white|blue, white transparent.
    CTransparentBitmap strip;
    strip.SetPicture(row({kRed, kWhite, kWhite, kBlue}));
    strip.SetKeyColor(RGB(255, 255, 255));
    strip.SetMaskFromSourceRect(true);
    strip.PrepareMask();
    const QImage cell1 =
        paintOn(filled(2, 1, kGrey), [&](QPainter& p) { strip.DrawTransparent(p, 0, 0, 2, 1, 2, 0, 2, 1); });
    EXPECT_EQ(pixelsOf(cell1), (QList<QRgb>{kGrey, kBlue}));
    // A mask left over from cell 1 would give grey, white here, so the mask must follow the source
    // rectangle from one drawing to the next.
    const QImage cell0 =
        paintOn(filled(2, 1, kGrey), [&](QPainter& p) { strip.DrawTransparent(p, 0, 0, 2, 1, 0, 0, 2, 1); });
    EXPECT_EQ(pixelsOf(cell0), (QList<QRgb>{kRed, kGrey}));
}

struct FadeCase {
    int level;
    int shown; // of the 64 pixels of one pattern
};

class FadeLevels : public ::testing::TestWithParam<FadeCase> {};

// An 8 by 8 black picture on white covers one full pattern, so the number of black pixels is the
// number the level lets through.
TEST_P(FadeLevels, OpaqueDrawingDithersByTheLevelsPattern)
{
    CTransparentBitmap bitmap;
    bitmap.SetPicture(filled(8, 8, kBlack));
    bitmap.SetFadeLevel(GetParam().level);
    const QImage drawn = paintOn(filled(8, 8, kWhite), [&](QPainter& p) { bitmap.Draw(p, 0, 0, 8, 8, 0, 0, 8, 8); });
    const QList<QRgb> pixels = pixelsOf(drawn);
    EXPECT_EQ(int(std::count(pixels.begin(), pixels.end(), kBlack)), GetParam().shown);
    EXPECT_FALSE(bitmap.HasMask()) << "the all-opaque mask is only for that drawing";
}

// Level 20 and above show everything, and 0 and below nothing. In between the counts are not
// simply level * 64 / 20: level 5 shows 15 where that gives 16, and level 1 shows 1 where it gives
// 3.
INSTANTIATE_TEST_SUITE_P(Levels, FadeLevels, ::testing::Values(
    FadeCase{20, 64}, FadeCase{19, 63}, FadeCase{14, 45}, FadeCase{10, 32}, FadeCase{5, 15}, FadeCase{1, 1},
    FadeCase{0, 0}, FadeCase{-3, 0}, FadeCase{25, 64}));

TEST(TransparentBitmap, HalfFadeIsACheckerboardAndTransparentPixelsStayOut)
{
    CTransparentBitmap bitmap;
    bitmap.SetPicture(filled(8, 2, kBlack));
    bitmap.SetFadeLevel(10);
    const QImage opaque = paintOn(filled(8, 2, kWhite), [&](QPainter& p) { bitmap.Draw(p, 0, 0, 8, 2, 0, 0, 8, 2); });
    EXPECT_EQ(pixelsOf(opaque).mid(0, 4), (QList<QRgb>{kBlack, kWhite, kBlack, kWhite}));
    // The picture is eight pixels wide, so index 8 starts the second row, which is shifted by one
    // pixel against the first.
    EXPECT_EQ(pixelsOf(opaque).mid(8, 4), (QList<QRgb>{kWhite, kBlack, kWhite, kBlack}));

    CTransparentBitmap keyed;
    keyed.SetPicture(row({kRed, kBlue, kRed, kRed}));
    keyed.SetKeyColor(RGB(0, 0, 255));
    keyed.SetFadeLevel(10);
    // At half level the pattern lets pixels 0 and 2 through. Pixel 1 has the key colour, and pixel
    // 3 is red but dropped by the pattern alone.
    const QImage drawn = paintOn(filled(4, 1, kGrey), [&](QPainter& p) { keyed.DrawAt(p, 0, 0); });
    EXPECT_EQ(pixelsOf(drawn), (QList<QRgb>{kRed, kGrey, kRed, kGrey}));
}

TEST(TransparentBitmap, RotationGrowsToTheTurnedBoundsAndFillsTheCorners)
{
    CTransparentBitmap bitmap;
    bitmap.SetPicture(filled(100, 100, kBlue));
    // Builds a mask before the turn, so that the check after it has something that can be lost.
    bitmap.PrepareMask();
    bitmap.Rotate(45, RGB(0, 255, 0));
    // The diagonal of a 100 by 100 square is about 141.4, so the turned width must be 141 or 142.
    EXPECT_GT(bitmap.GetWidth(), 140);
    EXPECT_LT(bitmap.GetWidth(), 143);
    EXPECT_EQ(bitmap.GetWidth(), bitmap.GetHeight());
    EXPECT_FALSE(bitmap.HasMask()) << "the old picture's mask went with it";
    const QImage& turned = bitmap.GetPicture();
    EXPECT_EQ(turned.pixel(0, 0), kGreen);
    EXPECT_EQ(turned.pixel(turned.width() - 1, turned.height() - 1), kGreen);
    EXPECT_EQ(turned.pixel(turned.width() / 2, turned.height() / 2), kBlue);
    // The corners were filled with this green, so making it the key takes them out of the drawing.
    bitmap.SetKeyColor(RGB(0, 255, 0));
    const QImage drawn = paintOn(filled(turned.width(), turned.height(), kGrey), [&](QPainter& p) { bitmap.DrawAt(p, 0, 0); });
    EXPECT_EQ(drawn.pixel(0, 0), kGrey) << "the corners are transparent once keyed";
    // At 45 degrees one tip of the square touches the middle of the top edge, so the picture is
    // visible there, just below the edge.
    EXPECT_EQ(drawn.pixel(turned.width() / 2, 1), kBlue);

    // Without a picture both turning and drawing do nothing, and the target keeps its colour.
    CTransparentBitmap empty;
    empty.Rotate(30, 0);
    EXPECT_TRUE(empty.IsNull());
    const QImage untouched = paintOn(filled(2, 2, kGrey), [&](QPainter& p) { empty.DrawAt(p, 0, 0); });
    EXPECT_EQ(untouched.pixel(1, 1), kGrey);
}

// Drawing writes straight into a plain target; a clipped painter takes the
// painter's own way. Both must give the same pixels for every kind of
// drawing: opaque, faded, keyed, stretched, a mask at another size, a strip
// cell, and pictures hanging over the target's edges.
struct WayCase {
    const char* what;
    QRect dst;
    QRect src;
    int level;
    bool keyed;
    bool maskFromSource;
    QSize maskSize; // a mask made at this size first; empty: the picture's own
};

// The test framework finds this by argument lookup and prints the case's name; otherwise it would
// print the structure's raw bytes.
void PrintTo(const WayCase& c, std::ostream* os) { *os << c.what; }

class BothWays : public ::testing::TestWithParam<WayCase> {};

TEST_P(BothWays, DirectDrawingEqualsThePaintersDrawing)
{
    const WayCase& c = GetParam();
    QImage picture(24, 14, QImage::Format_RGB32);
    // Row 0 and column 0 are green throughout, since x * y is 0 there, so the top-left colour is
    // the same green that is used as the key. No other pixel can match it by chance, because y *
    // 17 reaches 221 at most.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (x * y) % 5 == 0 ? kGreen : qRgb(x * 10, y * 17, (x ^ y) * 9));
    // Each way gets its own bitmap, so no mask made for one drawing can affect the other.
    const auto draw = [&](bool clipped) {
        CTransparentBitmap bitmap;
        bitmap.SetPicture(picture);
        if (c.keyed)
            bitmap.SetKeyColor(RGB(0, 255, 0));
        bitmap.SetMaskFromSourceRect(c.maskFromSource);
        bitmap.SetFadeLevel(c.level);
        // The mask is worked out from the key, so the key has to be set by now. In the case
        // without a key it comes from the top-left colour.
        if (!c.maskSize.isEmpty())
            bitmap.CreateMask(c.maskSize.width(), c.maskSize.height(), picture.width(), picture.height());
        QImage target = filled(40, 30, kGrey);
        QPainter p(&target);
        p.translate(3, 2);
        // The clip is larger than the target on every side, even after the shift, so it cuts
        // nothing off and merely sends the drawing through the painter.
        if (clipped)
            p.setClipRect(QRect(-100, -100, 400, 400));
        const QRect& d = c.dst;
        const QRect& s = c.src;
        // A mask has an effect just in the transparent drawing, so the unkeyed case with a mask
        // size goes this way too.
        if (c.keyed || !c.maskSize.isEmpty())
            bitmap.DrawTransparent(p, d.x(), d.y(), d.width(), d.height(), s.x(), s.y(), s.width(), s.height());
        else
            bitmap.Draw(p, d.x(), d.y(), d.width(), d.height(), s.x(), s.y(), s.width(), s.height());
        p.end();
        return target;
    };
    const QImage direct = draw(false);
    const QImage painted = draw(true);
    EXPECT_EQ(pixelsOf(direct), pixelsOf(painted)) << c.what;
    // Two drawings that both did nothing would be equal, so the result must also differ from the
    // plain background.
    EXPECT_NE(pixelsOf(direct), pixelsOf(filled(40, 30, kGrey))) << c.what << ": something was drawn";
}

// Positions are shifted by 3, 2 when drawn: the part over the edges at -7, 20 covers columns -4 to
// 25 and rows 22 to 41 of a 40 by 30 target, so it is cut on the left and below. Tests are named
// by index because the descriptions contain spaces and commas, which test names may not.
INSTANTIATE_TEST_SUITE_P(Drawings, BothWays, ::testing::Values(
    WayCase{"opaque", {1, 1, 24, 14}, {0, 0, 24, 14}, 20, false, false, {}},
    WayCase{"opaque stretched", {0, 0, 37, 9}, {0, 0, 24, 14}, 20, false, false, {}},
    WayCase{"opaque part over the edges", {-7, 20, 30, 20}, {3, 2, 11, 9}, 20, false, false, {}},
    WayCase{"faded", {2, 3, 24, 14}, {0, 0, 24, 14}, 7, false, false, {}},
    WayCase{"faded and shrunk", {5, 1, 13, 6}, {0, 0, 24, 14}, 13, false, false, {}},
    WayCase{"keyed", {0, 0, 24, 14}, {0, 0, 24, 14}, 20, true, false, {}},
    WayCase{"keyed, faded, stretched", {-4, -3, 50, 31}, {0, 0, 24, 14}, 11, true, false, {}},
    WayCase{"top-left colour as key", {1, 1, 24, 14}, {0, 0, 24, 14}, 20, false, false, {24, 14}},
    WayCase{"mask at the drawn size", {0, 2, 41, 23}, {0, 0, 24, 14}, 20, true, false, {41, 23}},
    WayCase{"mask at the drawn size, faded", {0, 2, 17, 9}, {0, 0, 24, 14}, 4, true, false, {17, 9}},
    WayCase{"strip cell", {6, 4, 12, 14}, {12, 0, 12, 14}, 20, true, true, {}},
    WayCase{"strip cell stretched and faded", {6, 4, 30, 20}, {12, 7, 12, 7}, 16, true, true, {}}),
    [](const ::testing::TestParamInfo<WayCase>& info) { return "case" + std::to_string(info.index); });

// A turn is drawn before it is made (only the rows and columns shown are
// turned); that drawing must be the made turn's, pixel for pixel, whatever
// the angle, the size it is stretched to, its fade, and how far it hangs
// over the target's edges, and so must the drawing that follows, which
// makes it.
TEST(TransparentBitmap, TurnDrawnBeforeItIsMadeIsTheMadeTurn)
{
    QImage picture(23, 9, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (x + 2 * y) % 7 == 0 ? kGreen : qRgb(x * 11, 40 + y * 20, (x ^ y) * 13));
    CTransparentBitmap source;
    source.SetPicture(picture);
    // The background changes from pixel to pixel, so a pixel painted, skipped or copied at the
    // wrong place stands out.
    QImage background(40, 36, QImage::Format_RGB32);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb(200 - x * 3, y * 5, 120));
    // The key colour may carry the palette-relative marker, as a text's does.
    const COLORREF fills[] = {RGB(0, 255, 0), RGB(0, 255, 0) | 0x02000000, RGB(10, 20, 30)};
    struct Place {
        QPoint at;
        QSize size; // empty: the turned picture's own
    };
    // The first three places use the turned picture's own size, the others stretch or shrink it.
    // Some start left of or above the target, others run over its right or lower edge.
    const Place places[] = {{{3, 4}, {}}, {{-9, -5}, {}}, {{20, 22}, {}}, {{2, 1}, {37, 31}},
                            {{-6, 3}, {51, 40}}, {{5, 5}, {11, 8}}, {{30, -3}, {13, 29}}};
    for (const int degrees : {1, 17, 45, 90, 134, 180, 211, 270, 300, 359}) {
        for (const COLORREF fill : fills) {
            for (const Place& place : places) {
                for (const int level : {20, 12, 3}) {
                    // Takes the bitmap by reference so that one bitmap can be drawn twice. The
                    // size is asked for before anything is drawn, so it has to be known while the
                    // turn is still unmade.
                    const auto draw = [&](CTransparentBitmap& turned, QImage& target) {
                        const int w = turned.GetWidth();
                        const int h = turned.GetHeight();
                        const QSize size = place.size.isEmpty() ? QSize(w, h) : place.size;
                        turned.SetFadeLevel(level);
                        const bool resized = size != QSize(w, h);
                        // A mask has the size of the drawing, so a resized one is made here and
                        // deleted afterwards; the next drawing starts without it.
                        if (resized)
                            turned.CreateMask(size.width(), size.height(), w, h);
                        QPainter p(&target);
                        p.translate(2, 1);
                        turned.DrawTransparent(p, place.at.x(), place.at.y(), size.width(), size.height(), 0, 0, w, h);
                        p.end();
                        if (resized)
                            turned.DeleteMask();
                    };
                    CTransparentBitmap later;
                    later.MakeRotatedCopy(source, CRect(0, 0, 23, 9), degrees, fill, 0, 0);
                    QImage first = background.copy();
                    draw(later, first);
                    // Drawn again from the same bitmap on a fresh background, to compare the
                    // drawing that makes the turn with the one before it.
                    QImage second = background.copy();
                    draw(later, second);

                    CTransparentBitmap made;
                    made.MakeRotatedCopy(source, CRect(0, 0, 23, 9), degrees, fill, 0, 0);
                    // The returned picture is not needed; asking for it is what makes the turn
                    // before the first drawing.
                    made.GetPicture();
                    QImage expected = background.copy();
                    draw(made, expected);

                    const std::string what = "at " + std::to_string(degrees) + " degrees, fill "
                                             + std::to_string(fill) + ", drawn at " + std::to_string(place.at.x())
                                             + "," + std::to_string(place.at.y()) + " size "
                                             + std::to_string(place.size.width()) + "x"
                                             + std::to_string(place.size.height()) + ", level "
                                             + std::to_string(level);
                    // The loops run 630 combinations, so the first mismatch ends the test and its
                    // text names the combination.
                    ASSERT_EQ(pixelsOf(first), pixelsOf(expected)) << what;
                    ASSERT_EQ(pixelsOf(second), pixelsOf(expected)) << what << ", drawn again";
                }
            }
        }
    }
}

// A picture just beside the target, over some of its rows, draws nothing:
// no pixel of the target may change, whether the rows are copied, stretched
// (a row repeated from the one above) or faded and keyed.
TEST(TransparentBitmap, PictureBesideTheTargetLeavesEveryPixelAlone)
{
    QImage target(20, 12, QImage::Format_RGB32);
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            target.setPixel(x, y, qRgb(x * 12, y * 20, 77));
    CTransparentBitmap bitmap;
    bitmap.SetPicture(filled(8, 3, kRed));
    // Drawn 10 wide and shifted by 2, the nearest places cover columns -11 to -2 and 25 to 34,
    // beside the target's 0 to 19. Rows -1 to 10 do overlap it, so the row loops have work to do
    // while the columns have none.
    for (const int x : {-30, -17, -13, 23, 27}) {
        for (const bool keyed : {false, true}) {
            QImage drawn = target.copy();
            QPainter p(&drawn);
            p.translate(2, 1);
            if (keyed) {
                // The picture is plain red, so a blue key hides nothing, and a drawing that
                // strayed into the target would be seen.
                bitmap.SetKeyColor(RGB(0, 0, 255));
                bitmap.SetFadeLevel(13);
                bitmap.DrawTransparent(p, x, -2, 10, 12, 0, 0, 8, 3);
            } else {
                // The bitmap is used again for each place, so the key and fade of the previous
                // round have to be undone.
                bitmap.ClearKeyColor();
                bitmap.SetFadeLevel(CTransparentBitmap::kOpaque);
                bitmap.Draw(p, x, -2, 10, 12, 0, 0, 8, 3);
            }
            p.end();
            EXPECT_EQ(pixelsOf(drawn), pixelsOf(target)) << "at x " << x << (keyed ? ", keyed" : "");
        }
    }
}

TEST(PictureDisplay, TransparentPixelsGetAColourThePictureDoesNotShow)
{
    QImage picture(3, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, 0xFFFF00FF); // magenta is taken
    picture.setPixel(1, 0, 0x00000000);
    picture.setPixel(2, 0, 0xFF000000);
    COLORREF key = 0;
    // The opaque pixels are magenta and black, so the key may be neither, or they would turn
    // transparent as well.
    ASSERT_TRUE(PictureDisplay::TransparentColor(picture, key));
    EXPECT_NE(key, RGB(255, 0, 255));
    EXPECT_NE(key, RGB(0, 0, 0));
    QImage target = filled(6, 2, kWhite);
    // The picture is 3 wide and the area 6, so it fits twice: column 4 is the second tile's
    // transparent pixel, painted in the key colour, and column 3 its magenta one. Row 1 is outside
    // the area.
    PictureDisplay::DisplaySolid(target, picture, QRect(0, 0, 6, 1), PictureDisplay::SolidTile, key);
    EXPECT_EQ(QColorToColorRef(QColor(target.pixel(4, 0))), key) << "tiled twice";
    EXPECT_EQ(target.pixel(3, 0), 0xFFFF00FFu);
    EXPECT_EQ(target.pixel(3, 1), kWhite) << "nothing outside the area";

    // A fully opaque picture needs no key, so the call returns false.
    EXPECT_FALSE(PictureDisplay::TransparentColor(filled(2, 2, kRed), key));
}

}
