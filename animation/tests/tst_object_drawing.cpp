/*
 * Draws animation objects into an image in memory and checks single pixels, pixel counts and
 * rectangles. The fixture holds a document with a stage and a 50-frame timeline; a test saves
 * small one-colour pictures, adds objects, sets them up through numbered property records and
 * renders a chosen frame. Rendering moves the shared timeline and leaves it there, so a rectangle
 * or bitmap read afterwards belongs to the frame rendered last. The stage is left out of that
 * rendering and has tests that call its Draw directly. Sound is checked through a recorder that
 * notes starts and stops.
 */
#include "AnimTestSupport.h"

#include "animation/AnimObjectOptions.h"
#include "animation/CAnimAudio.h"
#include "animation/CAnimGraphic.h"
#include "animation/CAnimImageStrip.h"
#include "animation/CAnimStage.h"
#include "animation/CAnimText.h"
#include "animation/CAnimationTimeline.h"
#include "animation/PropIds.h"
#include "platform/gdi/ColorText.h"
#include "platform/media/SoundOutput.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>

namespace {

// The alpha byte is FF throughout because QImage::pixel reports an RGB32 pixel as opaque; without
// it no comparison would match.
constexpr QRgb kGrey = 0xFF808080, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
               kYellow = 0xFFFFFF00, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// Cells of one colour each, `columns` to a row.
QImage cells(const QList<QRgb>& colours, int columns, int w, int h)
{
    // Rounds up, so a last row that is not full still gets its space: 5 colours in 4 columns give
    // (5 + 3) / 4 = 2 rows. Places without a colour stay black.
    const int rows = int((colours.size() + columns - 1) / columns);
    QImage image(columns * w, rows * h, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    for (int i = 0; i < colours.size(); ++i)
        p.fillRect((i % columns) * w, (i / columns) * h, w, h, QColor(colours[i]));
    return image;
}

class DrawingTest : public ::testing::Test
{
protected:
    // Builds a new document for each test, with the stage as its first object.
    void SetUp() override
    {
        LoadAnimatorStrings();
        // The options are global and one test changes the rotation fill, so they go back to their
        // defaults before each test.
        AnimObjectOptions::current() = AnimObjectOptions();
        folder = TestEnv::scratchDir() + "/drawing";
        QDir().mkpath(folder + "/graphics");
        QDir().mkpath(folder + "/audio");
        doc.SetFolder(folder);
        doc.GetTimeline().SetFrameCount(50);
        doc.GetTimeline().GoToFrame(1);
        stage = static_cast<CAnimStage*>(add(CAnimObject::ClassStage, CRect()));
    }
    void save(const QImage& image, const QString& name) { ASSERT_TRUE(image.save(folder + "/graphics/" + name)); }
    // The object is handed to the document and the returned pointer is just for use in the test,
    // which never deletes it. Callers cast it to the class that belongs to the id they passed, so
    // the two must agree.
    CAnimObject* add(int classId, const CRect& rect)
    {
        CAnimObject* o = doc.NewObject(classId, rect);
        o->SetFirstFrame(1);
        doc.AddObject(o);
        return o;
    }
    // Everything but the stage, in the layer order, over a grey stage.
    QImage render(int frame, int size = 200)
    {
        doc.GetTimeline().GoToFrame(frame);
        QImage canvas(size, size, QImage::Format_RGB32);
        canvas.fill(kGrey);
        QPainter p(&canvas);
        for (CAnimObject* o : doc.GetLayerList())
            if (o->IsDrawnWithObjects())
                o->Draw(p, false, false);
        return canvas;
    }
    // Both ends are included because QRect::bottom() and right() name the last row and column
    // inside. The area must lie within the image.
    static int count(const QImage& image, const QRect& area, QRgb colour)
    {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    }
    QString folder;
    CDocAnimator doc;
    CAnimStage* stage = nullptr;
};

TEST_F(DrawingTest, GraphicTakesThePictureSizeOrTilesIt)
{
    // One picture of two halves, red for x 0 to 59 and blue for 60 to 119, so a pixel's colour
    // tells which part of the picture is there.
    save(cells({kRed, kBlue}, 2, 60, 80), "pic.png"); // 120 x 80
    auto* g = static_cast<CAnimGraphic*>(add(CAnimObject::ClassGraphic, CRect(10, 10, 20, 20)));
    // Record 106 names the picture. Its folder does not exist here, yet the picture is found, so
    // the file name is looked up in the animation's graphics folder. With style "4" the object
    // takes the picture's size: 10 + 120 = 130 and 10 + 80 = 90.
    g->SetPropRecords(MakeRecords({{106, "c:\\elsewhere\\pic.png"}, {108, "4"}}));
    EXPECT_EQ(g->GetRect(), CRect(10, 10, 130, 90));
    EXPECT_FALSE(g->IsResizable());
    EXPECT_FALSE(g->HasDecodedImage()) << "only the bitmap is kept";
    QImage shown = render(1);
    EXPECT_EQ(shown.pixel(20, 20), kRed);
    EXPECT_EQ(shown.pixel(100, 80), kBlue);
    EXPECT_EQ(shown.pixel(135, 50), kGrey);

    // Style "2" tiles and frees the size. Record 103 is the width, so the right edge moves to 10 +
    // 190 = 200 while the height stays.
    g->SetPropRecords(MakeRecords({{108, "2"}, {103, "190"}}));
    EXPECT_TRUE(g->IsResizable());
    EXPECT_EQ(g->GetRect(), CRect(10, 10, 200, 90));
    shown = render(1);
    // x = 135 is 125 pixels from the object's left edge, and 125 - 120 = 5 lies in the red half of
    // the second tile. For x = 195 it is 185 - 120 = 65, in the blue half.
    EXPECT_EQ(shown.pixel(135, 50), kRed) << "the picture repeats from the object's corner";
    EXPECT_EQ(shown.pixel(195, 50), kBlue);
    // A tiled picture is rendered again at its new size.
    EXPECT_TRUE(g->SetRect(CRect(10, 10, 250, 90), true));
    // The bitmap covers the whole tiled area, 250 - 10 = 240 wide, and not one tile.
    EXPECT_EQ(g->GetPictureBitmap().GetWidth(), 240);
}

TEST_F(DrawingTest, GraphicVisibilityFadeGhostAndMissingPicture)
{
    save(cells({kRed}, 1, 40, 40), "red.png");
    auto* g = static_cast<CAnimGraphic*>(add(CAnimObject::ClassGraphic, CRect(0, 0, 1, 1)));
    // Records 125 and 126 bound the visible range, frames 5 to 20, and record 1 fades the object
    // in from frame 5 to 14.
    g->SetPropRecords(MakeRecords({{106, "red.png"}, {125, "5"}, {126, "20"}, {1, "F 5 14 100 I"}}));
    // Fading is done by leaving out pixels in a repeating 8 x 8 pattern, so counting over one
    // aligned block of 64 gives exact numbers: 64 is fully shown and 32 is half.
    const QRect block(8, 8, 8, 8); // one whole dither pattern
    EXPECT_EQ(count(render(4), block, kRed), 0) << "before its range";
    EXPECT_EQ(count(render(5), block, kRed), 2) << "fade level 2 of 20";
    EXPECT_EQ(count(render(14), block, kRed), 64);
    EXPECT_EQ(count(render(21), block, kRed), 0) << "after its range";
    g->SetGhost(true);
    EXPECT_EQ(count(render(21), block, kRed), 32) << "a ghost shows half faded outside its range";
    g->SetGhost(false);

    // A picture that can't be found has to clear the bitmap of the one before it; otherwise the
    // red square would go on showing under the new name.
    g->SetPropRecords(MakeRecords({{106, "missing.png"}}));
    EXPECT_TRUE(g->GetPictureBitmap().IsNull());
    const QImage outline = render(10);
    EXPECT_EQ(outline.pixel(20, 0), kBlack) << "an empty graphic shows its solid frame";
    EXPECT_EQ(outline.pixel(20, 20), kGrey);
}

TEST_F(DrawingTest, TransparentGraphicMasksItsTransparentPixels)
{
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(kRed);
    {
        QPainter p(&picture);
        // Painting a transparent colour in the default mode would change nothing. Source mode
        // writes the zero alpha into the picture. The inner scope ends the painter before the
        // picture is saved.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(5, 5, 10, 10, Qt::transparent);
    }
    save(picture, "hole.png");
    auto* g = static_cast<CAnimGraphic*>(add(CAnimObject::ClassGraphic, CRect(0, 0, 20, 20)));
    // No record asks for transparency; the object takes it from the picture's own alpha.
    g->SetPropRecords(MakeRecords({{108, "2"}, {103, "40"}, {106, "hole.png"}}));
    EXPECT_TRUE(g->IsTransparent());
    const QImage shown = render(1);
    EXPECT_EQ(shown.pixel(2, 2), kRed);
    EXPECT_EQ(shown.pixel(10, 10), kGrey);
    // The tiles are 20 wide, so x = 30 is column 10 of the second tile, inside the hole that spans
    // 5 to 14.
    EXPECT_EQ(shown.pixel(30, 10), kGrey) << "the second tile is masked too";
    CPropRecordArray out;
    g->GetPropRecords(out);
    // The transparency found in the picture is written out as records too, the key colour as 117
    // and the flag as 119. The indexes also pin the order in which records are written.
    EXPECT_EQ(RecordTexts(out)[4], QStringLiteral("119=1"));
    EXPECT_EQ(RecordTexts(out)[3], "117=" + ColorToRecordText(g->GetRotateFillColor()));

    // A new fill option leaves the transparent colour as the fill, so a
    // rotated picture still masks its own transparent part.
    const COLORREF key = g->GetRotateFillColor();
    // Changing the option does nothing to existing objects by itself; they hear of it through
    // OnNotify.
    AnimObjectOptions::current().rotateFillColor = RGB(1, 2, 3);
    g->OnNotify(NotifyRotateFillChanged);
    EXPECT_EQ(g->GetRotateFillColor(), key);
    g->SetPropRecords(MakeRecords({{4, "R 1 9 100 90 90"}}));
    // The hole is centred, so a quarter turn leaves it in the middle. The point is measured from
    // the current rectangle because rotating may shift that.
    EXPECT_EQ(render(1).pixel(g->GetRect().left + 10, g->GetRect().top + 10), kGrey);

    save(cells({kRed}, 1, 20, 20), "solid.png");
    // The opposite case: a picture without transparency has no key to protect, so its fill follows
    // the option, both when it is loaded and when it changes.
    auto* plain = static_cast<CAnimGraphic*>(add(CAnimObject::ClassGraphic, CRect(100, 100, 101, 101)));
    plain->SetPropRecords(MakeRecords({{106, "solid.png"}}));
    EXPECT_EQ(plain->GetRotateFillColor(), RGB(1, 2, 3));
    AnimObjectOptions::current().rotateFillColor = RGB(4, 5, 6);
    plain->OnNotify(NotifyRotateFillChanged);
    EXPECT_EQ(plain->GetRotateFillColor(), RGB(4, 5, 6));
}

TEST_F(DrawingTest, RotationFillsTheCornersThatAreThenMaskedAndZoomStretches)
{
    save(cells({kRed}, 1, 40, 40), "red.png");
    auto* g = static_cast<CAnimGraphic*>(add(CAnimObject::ClassGraphic, CRect(120, 120, 121, 121)));
    // Turns the square by 45 degrees at frame 2 alone, so that frame 1 can serve as the unrotated
    // state.
    g->SetPropRecords(MakeRecords({{106, "red.png"}, {4, "R 2 2 100 45 45"}}));
    QImage shown = render(2);
    const CRect r = g->GetRect();
    const int turned = g->GetRotatedBitmap().GetWidth();
    const int tall = g->GetRotatedBitmap().GetHeight();
    // The diagonal of a 40-pixel square is about 56.6, so the turned bitmap has to be larger than
    // 56. Its exact size is read back, not assumed.
    EXPECT_GT(turned, 56);
    EXPECT_GT(tall, 56);
    // The middle must stay where it was, so half of the growth goes to either side. A bitmap 58
    // wide, for example, would run from 120 - 9 = 111 to 169.
    EXPECT_EQ(r, CRect(120 + (40 - turned) / 2, 120 + (40 - tall) / 2, 120 + (40 - turned) / 2 + turned,
                       120 + (40 - tall) / 2 + tall))
        << "centred on the unrotated picture";
    EXPECT_EQ(g->GetRotatedBitmap().GetPicture().pixel(0, 0), kGreen) << "the option's fill colour";
    EXPECT_EQ(shown.pixel(r.left + 1, r.top + 1), kGrey) << "and it is masked out";
    EXPECT_EQ(shown.pixel(140, 140), kRed);
    EXPECT_EQ(shown.pixel(r.left + turned / 2, r.top + 3), kRed) << "a corner of the turned square";
    EXPECT_EQ(render(1).pixel(r.left + 1, r.top + 1), kGrey);
    EXPECT_EQ(g->GetRect(), CRect(120, 120, 160, 160)) << "before the rotation";

    auto* z = static_cast<CAnimGraphic*>(add(CAnimObject::ClassGraphic, CRect(30, 30, 31, 31)));
    // At 200 percent the 40-pixel square becomes 80 and grows around its centre at 50, which gives
    // 10 to 90. The right and bottom edges are exclusive, so 88 is inside and 91 is not.
    z->SetPropRecords(MakeRecords({{106, "red.png"}, {6, "Z 3 3 100 200 200"}}));
    shown = render(3);
    EXPECT_EQ(z->GetRect(), CRect(10, 10, 90, 90));
    EXPECT_EQ(shown.pixel(11, 11), kRed);
    EXPECT_EQ(shown.pixel(88, 88), kRed);
    EXPECT_EQ(shown.pixel(91, 91), kGrey);
}

TEST_F(DrawingTest, PathAndLayerDecideWhereAndOverWhatAnObjectShows)
{
    save(cells({kRed}, 1, 20, 20), "red.png");
    save(cells({kBlue}, 1, 20, 20), "blue.png");
    auto* red = add(CAnimObject::ClassGraphic, CRect(0, 0, 1, 1));
    // The names matter: the layer record below refers to the other object as "Blue".
    red->SetName("Red");
    red->SetPropRecords(MakeRecords({{106, "red.png"}}));
    auto* blue = add(CAnimObject::ClassGraphic, CRect(0, 0, 1, 1));
    blue->SetName("Blue");
    blue->SetPropRecords(MakeRecords({{106, "blue.png"}}));
    EXPECT_EQ(render(1).pixel(5, 5), kBlue) << "added last, drawn on top";
    red->SetPropRecords(MakeRecords({{2, "L 2 2 1 Blue"}}));
    EXPECT_EQ(render(2).pixel(5, 5), kRed) << "moved above the other at that frame";
    blue->SetPropRecords(MakeRecords({{7, "P 4 5 100,100 150,100 +2 20 20+100,100 150,100 +0"}}));
    const QImage shown = render(5);
    // The path ends at 150,100 on frame 5, so the 20-pixel square covers 155,105 there. It has
    // left the corner, where red is seen alone.
    EXPECT_EQ(shown.pixel(155, 105), kBlue) << "at the path's position for the frame";
    EXPECT_EQ(shown.pixel(5, 5), kRed);
}

TEST_F(DrawingTest, ImageStripShowsTheCellOfTheFrame)
{
    save(cells({kRed, kGreen, kBlue, kYellow}, 4, 100, 100), "strip.png");
    auto* s = static_cast<CAnimImageStrip*>(add(CAnimObject::ClassImageStrip, CRect(10, 10, 20, 20)));
    // Record 111 is the number of cells, 113 the rows and 114 the columns. The picture is 400 x
    // 100, so a cell and the object measure 100 x 100.
    s->SetPropRecords(MakeRecords({{106, "strip.png"}, {111, "4"}, {113, "1"}, {114, "4"}, {120, "10"}}));
    EXPECT_EQ(s->GetRect(), CRect(10, 10, 110, 110));
    EXPECT_FALSE(s->IsResizable());
    QList<QRgb> forward, backward;
    for (int f = 1; f <= 5; ++f)
        forward << render(f).pixel(60, 60);
    // Frame f shows cell (f - 1) mod 4, so frame 5 starts again with red.
    EXPECT_EQ(forward, (QList<QRgb>{kRed, kGreen, kBlue, kYellow, kRed}));
    // Record 112 at "0" runs the strip backwards, starting from the last cell on frame 1.
    s->SetPropRecords(MakeRecords({{112, "0"}}));
    for (int f = 1; f <= 5; ++f)
        backward << render(f).pixel(60, 60);
    EXPECT_EQ(backward, (QList<QRgb>{kYellow, kBlue, kGreen, kRed, kYellow}));

    // Eight cells in two rows: cell 5 is column 1 of row 1.
    save(cells({kRed, kRed, kRed, kRed, kRed, kGreen, kRed, kRed}, 4, 10, 10), "grid.png");
    auto* g = static_cast<CAnimImageStrip*>(add(CAnimObject::ClassImageStrip, CRect(150, 150, 151, 151)));
    g->SetPropRecords(MakeRecords({{106, "grid.png"}, {111, "8"}, {113, "2"}, {114, "4"}}));
    // Cells count from 0 while frames count from 1, so frame 6 shows cell 5, the one green cell.
    // Past the eighth cell the index wraps: 9 mod 8 gives cell 1.
    EXPECT_EQ(g->GetCellRect(5), CRect(10, 10, 20, 20));
    EXPECT_EQ(render(6).pixel(155, 155), kGreen);
    EXPECT_EQ(render(7).pixel(155, 155), kRed);
    // More cells than the picture holds wrap around instead of reading past it.
    EXPECT_EQ(g->GetCellRect(9), g->GetCellRect(1));
}

TEST_F(DrawingTest, RotatedStripCellIsTheCurrentOne)
{
    save(cells({kRed, kBlue}, 2, 20, 20), "two.png");
    auto* s = static_cast<CAnimImageStrip*>(add(CAnimObject::ClassImageStrip, CRect(50, 50, 51, 51)));
    // The angle is the same on both frames, but the cell is not. A rotated bitmap kept because the
    // angle had not changed would show red on frame 2.
    s->SetPropRecords(MakeRecords({{106, "two.png"}, {111, "2"}, {114, "2"}, {4, "R 1 9 100 90 90"}}));
    EXPECT_EQ(render(1).pixel(60, 60), kRed);
    EXPECT_EQ(render(2).pixel(60, 60), kBlue);
    EXPECT_NEAR(s->GetRotatedBitmap().GetWidth(), 20, 1) << "a quarter turn keeps the cell's size";
}

TEST_F(DrawingTest, TextIsDrawnInItsFontAndColoursFromTheTopLeft)
{
    auto* t = static_cast<CAnimText*>(add(CAnimObject::ClassText, CRect(60, 60, 70, 70)));
    // The height -40 in the font record means 40 pixels and 700 means bold; the QFont below is
    // built to match. Expected sizes come from its metrics, so they hold whatever the installed
    // font measures.
    t->SetPropRecords(MakeRecords({{115, "-40,0,0,0,700,0,0,0,0,0,0,0,0,DejaVu Sans"}, {116, "Hi"},
                                   {117, "255,255,0"}, {118, "0,0,255"}}));
    QFont font("DejaVu Sans");
    font.setPixelSize(40);
    font.setWeight(QFont::Bold);
    const QFontMetrics metrics(font);
    EXPECT_EQ(t->GetRect(), CRect(60, 60, 60 + metrics.horizontalAdvance("Hi") + 2, 60 + metrics.height()));
    const QRect r = t->GetRect().toQRect();
    QImage shown = render(1);
    EXPECT_GT(count(shown, QRect(r.left(), r.top(), 12, r.height()), kBlue), 20) << "the H starts at the left";
    EXPECT_EQ(count(shown, QRect(r.left(), r.top(), r.width(), 3), kBlue), 0) << "a line of fill above the letters";
    EXPECT_EQ(shown.pixel(r.right(), r.bottom()), kYellow);
    // Smoothing would mix in shades between blue and yellow, so letter and fill pixels together
    // must account for the whole rectangle.
    EXPECT_EQ(count(shown, r, kBlue) + count(shown, r, kYellow), r.width() * r.height()) << "no smoothed edges";

    // Colours alone keep the size; transparent shows the stage through the fill.
    const CRect size = t->GetRect();
    t->SetPropRecords(MakeRecords({{117, "0,255,0"}, {119, "1"}}));
    EXPECT_EQ(t->GetRect(), size);
    shown = render(1);
    EXPECT_EQ(shown.pixel(r.right(), r.bottom()), kGrey);
    EXPECT_GT(count(shown, r, kBlue), 20);
    // With record 119 set the fill serves as the key colour, so no green may be left, not even
    // around the letters.
    EXPECT_EQ(count(shown, r, kGreen), 0);

    // Zoomed, the mask is built at the drawn size.
    t->SetPropRecords(MakeRecords({{6, "Z 2 2 100 200 200"}}));
    shown = render(2);
    const QRect z = t->GetRect().toQRect();
    EXPECT_EQ(z.width(), r.width() * 2);
    EXPECT_EQ(count(shown, z, kGreen), 0);
    // Twice the size in both directions means four times as many pixels, hence 4 * 20.
    EXPECT_GT(count(shown, z, kBlue), 4 * 20);
}

TEST_F(DrawingTest, TextFitsItsTextExceptWhenReadOrKept)
{
    auto* t = static_cast<CAnimText*>(add(CAnimObject::ClassText, CRect(30, 40, 50, 50)));
    EXPECT_EQ(t->GetText(), QStringLiteral("Text"));
    t->SetPropRecords(MakeRecords({{116, "A longer text"}}));
    // Measures with the object's own default font, as the test sets none.
    const QFontMetrics metrics(KesFont::ToQFont(t->GetFont()));
    EXPECT_EQ(t->GetRect(), CRect(30, 40, 30 + metrics.horizontalAdvance("A longer text") + 2, 40 + metrics.height()));
    // The size from the longer text must survive the change to "x", which would otherwise shrink
    // the object.
    t->SetKeepSize(true);
    t->SetPropRecords(MakeRecords({{116, "x"}}));
    EXPECT_EQ(t->GetRect().Width(), metrics.horizontalAdvance("A longer text") + 2);
    EXPECT_FALSE(t->IsKeepSize()) << "kept for one application only";
    // While a document is being read, the stored size wins over the measured one: 30 + 77 = 107
    // and 40 + 33 = 73. The text bitmap follows that size as well.
    doc.SetLoading(true);
    t->SetPropRecords(MakeRecords({{103, "77"}, {104, "33"}, {116, "From a file"}}));
    EXPECT_EQ(t->GetRect(), CRect(30, 40, 107, 73));
    EXPECT_EQ(t->GetTextBitmap().GetWidth(), 77);

    // The document is still loading, so the rectangle stays as it was, and 60,40 lies on its upper
    // edge.
    t->SetPropRecords(MakeRecords({{116, ""}}));
    const QImage shown = render(1);
    EXPECT_EQ(shown.pixel(60, 40), kBlack) << "an empty text shows its solid frame";
}

// One style of placing the picture, with points on the stage and the colour expected at them.
struct StageCase {
    const char* style; // record 108
    QList<std::pair<QPoint, QRgb>> pixels;
};

class StageStyles : public DrawingTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(StageStyles, PictureCoversTheStageInItsStyle)
{
    save(cells({kRed}, 1, 10, 10), "back.png");
    // A 10 x 10 picture on a 30 x 30 stage divides it into nine equal squares, so one point per
    // square is enough to tell the styles apart. Blue is the stage's own colour.
    stage->SetPropRecords(MakeRecords({{103, "30"}, {104, "30"}, {106, "back.png"}, {117, "0,0,255"},
                                       {108, GetParam().style}}));
    QImage canvas(40, 40, QImage::Format_RGB32);
    canvas.fill(kGrey);
    QPainter p(&canvas);
    stage->Draw(p, false, false);
    // Ends the painter before the canvas is read.
    p.end();
    for (const auto& [point, colour] : GetParam().pixels)
        EXPECT_EQ(canvas.pixel(point), colour) << GetParam().style << " " << point.x() << "," << point.y();
    EXPECT_EQ(canvas.pixel(35, 35), kGrey) << "nothing beyond the stage";
}

// Style "1" puts the picture once in the top left corner, "2" repeats it, and "3" centres it: (30
// - 10) / 2 = 10, so it covers 10 to 19 and the point 15,15.
INSTANTIATE_TEST_SUITE_P(Styles, StageStyles, ::testing::Values(
    StageCase{"1", {{{5, 5}, kRed}, {{15, 15}, kBlue}, {{25, 5}, kBlue}}},
    StageCase{"2", {{{5, 5}, kRed}, {{15, 15}, kRed}, {{25, 25}, kRed}}},
    StageCase{"3", {{{5, 5}, kBlue}, {{15, 15}, kRed}, {{25, 25}, kBlue}}}));

TEST_F(DrawingTest, StageColourGreyWhenClosedAndOnlyTheRepaintedArea)
{
    stage->SetPropRecords(MakeRecords({{103, "30"}, {104, "20"}, {117, "0,255,0"}}));
    QImage canvas(40, 40, QImage::Format_RGB32);
    canvas.fill(kWhite);
    {
        QPainter p(&canvas);
        stage->Draw(p, false, false);
    }
    // The stage is 30 x 20, so 29,19 is its last pixel and 30,19 the first one beyond it.
    EXPECT_EQ(canvas.pixel(29, 19), kGreen);
    EXPECT_EQ(canvas.pixel(30, 19), kWhite);
    // A stage whose animation is closed paints grey, whatever its colour.
    stage->SetAnimationOpen(false);
    {
        QPainter p(&canvas);
        stage->Draw(p, false, false);
    }
    EXPECT_EQ(canvas.pixel(5, 5), kGrey);
    stage->SetAnimationOpen(true);

    save(cells({kRed}, 1, 10, 10), "back.png");
    stage->SetImageFile("back.png");
    canvas.fill(kWhite);
    {
        QPainter p(&canvas);
        // The clip covers pixels 2 to 4. The picture reaches to 9, so 6,6 would turn red if
        // drawing went past the clip.
        p.setClipRect(QRect(2, 2, 3, 3));
        stage->Draw(p, false, false);
    }
    EXPECT_EQ(canvas.pixel(3, 3), kRed);
    EXPECT_EQ(canvas.pixel(6, 6), kWhite) << "outside the repainted area";
}

TEST_F(DrawingTest, StageStateWithoutPictureOrStyleClearsThem)
{
    save(cells({kRed}, 1, 10, 10), "back.png");
    CPropRecordArray plain;
    // Taken before the edit, this list holds neither a picture nor a style record. Applying it
    // must reset what it leaves out, or undoing the edit would leave the picture in place.
    stage->GetPropRecords(plain);
    stage->SetPropRecords(MakeRecords({{106, "back.png"}, {108, "3"}}));
    EXPECT_FALSE(stage->GetStageBitmap().IsNull());
    EXPECT_EQ(stage->GetDrawStyle(), CAnimStage::StyleCenter);
    // Undoing the edit applies the state before it, which has neither record.
    stage->SetPropRecords(plain);
    EXPECT_EQ(stage->GetBackgroundPath(), QString());
    EXPECT_EQ(stage->GetDrawStyle(), CAnimStage::StyleTile);
    EXPECT_TRUE(stage->GetStageBitmap().IsNull());
    // Single records, as the new-animation wizard gives them, change one thing.
    stage->SetDrawStyle(1);
    stage->SetImageFile("back.png");
    EXPECT_EQ(stage->GetDrawStyle(), CAnimStage::StyleClip);
    EXPECT_FALSE(stage->GetStageBitmap().IsNull());
}

// Builds a small sound in memory. The 24 is the length of the header, 4 bytes of mark and five
// 32-bit numbers, and a sample takes one byte, so the data length equals the number of samples.
// The samples run from 0 to 49 and repeat.
QByteArray sunAudio(int samples)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out.writeRawData(".snd", 4);
    out << quint32(24) << quint32(samples) << quint32(2) << quint32(8000) << quint32(1);
    for (int i = 0; i < samples; ++i)
        out << qint8(i % 50);
    return bytes;
}

TEST_F(DrawingTest, AudioShowsItsIconAndPlaysThroughItsRange)
{
    // Takes the place of real sound output, so it has to exist before anything is played.
    RecordingSoundOutput output;
    {
        QFile f(folder + "/audio/beep.au");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sunAudio(800));
    }
    auto* a = static_cast<CAnimAudio*>(add(CAnimObject::ClassAudio, CRect(100, 100, 300, 300)));
    a->SetPropRecords(MakeRecords({{106, "beep.au"}, {125, "5"}, {126, "20"}}));
    ASSERT_TRUE(a->GetSound().HasSound());
    // The 200 x 200 rectangle asked for is dropped in favour of the icon's 40 x 40.
    EXPECT_EQ(a->GetRect(), CRect(100, 100, 140, 140));
    QImage shown = render(5);
    EXPECT_EQ(shown.pixel(120, 100), kBlack) << "its solid frame";
    EXPECT_EQ(shown.pixel(102, 102), CAnimAudio::Icon().pixel(2, 2));
    EXPECT_EQ(shown.pixel(141, 141), kGrey) << "nothing beyond the 40 x 40 icon";
    EXPECT_TRUE(output.played.isEmpty()) << "not playing";

    CAnimationTimeline& timeline = doc.GetTimeline();
    timeline.GoToFrame(5);
    // The timeline is set to playing before the object is notified. The two frames that follow
    // both lie in the range 5 to 20 and must cause one looping start between them, not one each.
    timeline.SetPlaying(true);
    a->OnNotify(NotifyPlay);
    render(5);
    render(10);
    ASSERT_EQ(output.played.size(), 1);
    EXPECT_TRUE(output.played.first().loop);
    EXPECT_EQ(output.stops, 0);
    // Frame 21 is just past the range, and rendering it stops the sound.
    render(21);
    EXPECT_EQ(output.stops, 1);
    EXPECT_FALSE(a->IsPlayed());

    // Started inside the range it waits for the next loop.
    timeline.GoToFrame(10);
    a->OnNotify(NotifyPlay);
    // Frame 10 is past the sound's first frame, so playing now would begin in the middle. The
    // count therefore stays at 1 until the loop notice arrives and frame 5 is rendered again.
    EXPECT_TRUE(a->IsStartedInside());
    render(10);
    EXPECT_EQ(output.played.size(), 1);
    a->OnNotify(NotifyLoop);
    render(5);
    EXPECT_EQ(output.played.size(), 2);

    // Exporting hides the icon and also stops the sound begun on the last loop, which brings the
    // stops to 2 even though frame 6 is within the range.
    timeline.SetExporting(true);
    shown = render(6);
    EXPECT_EQ(shown.pixel(102, 102), kGrey) << "exported frames never show the icon";
    EXPECT_EQ(output.stops, 2);
}

}
