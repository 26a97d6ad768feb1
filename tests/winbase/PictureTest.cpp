// The picture class: its buffer layout (blue, green, red; rows padded to 4 bytes), the whole-picture
// operations, the region of a transparent colour and the comparison of pictures.
#include "winbase/cPicture24.h"
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tb;

namespace {

// Colour values are 0x00RRGGBB. No byte occurs twice among the four, so a swapped channel or a
// misplaced pixel changes the compared value.
constexpr uint32_t A = 0x00112233, B = 0x00445566, C = 0x00778899, D = 0x00AABBCC;

// A picture of the given colours, row by row.
cPicture24 Make(int w, int h, std::initializer_list<uint32_t> colours)
{
    cPicture24 p;
    p.CreateBlank(w, h);
    int i = 0;
    for (uint32_t c : colours) {
        // Index i runs along the rows: with w = 2 the fourth colour (i = 3) lands at x = 1, y = 1.
        // A shorter list leaves the remaining pixels as CreateBlank made them.
        p.SetPixel(i % w, i / w, c);
        ++i;
    }
    return p;
}

std::vector<uint32_t> Pixels(const cPicture24 &p)
{
    std::vector<uint32_t> out;
    // Reads in the order Make writes, so a result compares directly with a list of colours; an
    // empty picture gives an empty list.
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) out.push_back(p.Pixel(x, y));
    return out;
}

TEST(PictureTest, RowsArePaddedToFourBytesAndHoldBlueGreenRed)
{
    // The stride is three bytes a pixel rounded up to a multiple of 4: width 5 needs 15 bytes and
    // takes 16, width 4 needs exactly 12 and gets no padding.
    const struct { int width, stride; } cases[] = {{1, 4}, {4, 12}, {5, 16}, {6, 20}, {7, 24}};
    for (const auto &c : cases) {
        cPicture24 p;
        p.CreateBlank(c.width, 2);
        EXPECT_EQ(p.Padding(), c.stride - 3 * c.width) << c.width;
        EXPECT_EQ(p.Bits().size(), 2 * c.stride) << c.width;
    }
    cPicture24 p = Make(2, 2, {0x00010203, 0, 0, 0x00A0B0C0});
    const QByteArray bits = p.Bits();   // stride 8
    EXPECT_EQ(bits.mid(0, 3), QByteArray("\x03\x02\x01", 3)) << "blue first, the colour value's low byte";
    EXPECT_EQ(bits.mid(8 + 3, 3), QByteArray("\xC0\xB0\xA0", 3)) << "row 1 starts at the stride";
    EXPECT_EQ(bits.mid(6, 2), QByteArray(2, '\0')) << "padding is 0";
    EXPECT_EQ(p.PixelB(1, 1), QByteArray("\xC0\xB0\xA0", 3));
    p.SetPixelB(0, 1, QByteArray("\x01\x02\x03", 3));
    // The bytes go in as blue 01, green 02, red 03, so the colour value reads them in reverse.
    EXPECT_EQ(p.Pixel(0, 1), 0x00030201u);
}

TEST(PictureTest, PictureObjectsRoundTripWithTheirColours)
{
    QImage img(3, 2, QImage::Format_ARGB32);
    img.fill(QColor(10, 20, 30));
    img.setPixelColor(2, 1, QColor(200, 100, 50));
    cPicture24 p;
    p.SetPicture(QPixmap::fromImage(img));
    ASSERT_EQ(p.Width(), 3);
    ASSERT_EQ(p.Height(), 2);
    EXPECT_EQ(p.Pixel(0, 0), 0x000A141Eu);
    EXPECT_EQ(p.Pixel(2, 1), 0x00C86432u);
    EXPECT_EQ(p.Picture().toImage().pixelColor(2, 1), QColor(200, 100, 50));
    EXPECT_TRUE(p.ComparePicture(p.Picture()));
    cPicture24 changed = p;
    // Only the blue byte moves, from 1E to 1F: one step in one channel of one pixel must already
    // count as different. It also shows that the copy has its own pixels, as p would otherwise
    // change with it.
    changed.SetPixel(1, 0, 0x000A141F);
    EXPECT_FALSE(p.ComparePicture(changed));
    EXPECT_FALSE(p.ComparePicture(changed.Picture()));
    cPicture24 smaller = p;
    smaller.Crop(0, 0, 2, 2);
    EXPECT_FALSE(p.ComparePicture(smaller)) << "a different size";
}

TEST(PictureTest, EmptyInstancesStayEmpty)
{
    cPicture24 p;
    EXPECT_FALSE(p.Resize(4, 4));
    EXPECT_FALSE(p.Crop(0, 0, 1, 1));
    EXPECT_TRUE(p.Picture().isNull());
    p.SetPicture(QPixmap());
    EXPECT_EQ(p.Width(), 0);
    EXPECT_TRUE(p.Picture().isNull());
    p.CreateRegion(0);
    EXPECT_FALSE(p.HasRegion());

    cPicture24 loaded = Make(2, 1, {A, B});
    // One side of zero is enough for CreateBlank to leave the picture alone, whereas a null pixmap
    // given to SetPicture clears it.
    loaded.CreateBlank(0, 5);
    loaded.CreateBlank(5, 0);
    EXPECT_EQ(Pixels(loaded), (std::vector<uint32_t>{A, B})) << "a blank of no size changes nothing";
    loaded.SetPicture(QPixmap());
    EXPECT_EQ(loaded.Width(), 0) << "setting no picture empties";
    loaded = Make(2, 1, {A, B});
    loaded.Reset();
    EXPECT_EQ(loaded.Height(), 0);
    EXPECT_TRUE(loaded.Bits().isEmpty());
}

TEST(PictureTest, TurnsAndMirrorsMovePixelsWhereExpected)
{
    cPicture24 r = Make(2, 1, {A, B});
    r.Rotate();
    EXPECT_EQ(r.Width(), 1);
    EXPECT_EQ(r.Height(), 2);
    EXPECT_EQ(Pixels(r), (std::vector<uint32_t>{A, B})) << "A on top";
    EXPECT_EQ(r.Bits().size(), 8) << "rebuilt with the stride of the new width";

    cPicture24 q = Make(2, 2, {A, B, C, D});   // A B / C D
    // Each old column, read from the bottom up, becomes a row: the left column A, C gives the top
    // row C, A.
    q.Rotate();                               // clockwise: C A / D B
    EXPECT_EQ(Pixels(q), (std::vector<uint32_t>{C, A, D, B}));

    cPicture24 x = Make(3, 1, {A, B, C});
    x.FlipX();
    EXPECT_EQ(Pixels(x), (std::vector<uint32_t>{C, B, A}));
    cPicture24 y = Make(1, 3, {A, B, C});
    y.FlipY();
    EXPECT_EQ(Pixels(y), (std::vector<uint32_t>{C, B, A}));

    cPicture24 inv = Make(1, 1, {0x00102030});
    // Red 10 becomes EF and blue 30 becomes CF (255 minus the value), while green 20 stays.
    inv.Invert(true, false, true);
    EXPECT_EQ(inv.Pixel(0, 0), 0x00EF20CFu);
    inv.Invert(false, false, false);
    EXPECT_EQ(inv.Pixel(0, 0), 0x00EF20CFu);
}

TEST(PictureTest, ResizeCropAndFitChangeTheSize)
{
    cPicture24 p = Make(2, 1, {A, B});
    // Doubling both sides turns each pixel into a 2 x 2 block of its own colour.
    ASSERT_TRUE(p.Resize(4, 2));
    EXPECT_EQ(Pixels(p), (std::vector<uint32_t>{A, A, B, B, A, A, B, B})) << "plain scaling, no blending";
    cPicture24 same = p;
    ASSERT_TRUE(same.Resize(4, 2));
    EXPECT_TRUE(same.ComparePicture(p)) << "to its own size: unchanged";

    cPicture24 c = Make(2, 2, {A, B, C, D});
    // The arguments are left, top, width and height. Only D at (1, 1) lies inside the old picture;
    // the other three pixels of the new one have no source.
    ASSERT_TRUE(c.Crop(1, 1, 2, 2));
    EXPECT_EQ(Pixels(c), (std::vector<uint32_t>{D, 0, 0, 0})) << "outside the old picture: black";
    cPicture24 none = Make(2, 2, {A, B, C, D});
    // A crop to zero width succeeds and leaves an empty picture, unlike a crop of a picture that
    // was empty already, which returns false.
    EXPECT_TRUE(none.Crop(0, 0, 0, 3));
    EXPECT_EQ(none.Width(), 0);

    // One scale serves both sides, the smaller of box width / width and box height / height: 200 x
    // 100 into 100 x 100 takes 0.5 and gives 100 x 50. Without enlarging, the scale stops at 1.
    // Halves round to the even number, so 5 x 4 at 0.5 is 2 wide, not 3.
    const struct { int w, h, boxW, boxH; bool enlarge; int wantW, wantH; } fits[] = {
        {200, 100, 100, 100, false, 100, 50},
        {100, 400, 100, 100, false, 25, 100},
        {40, 30, 100, 100, false, 40, 30},      // smaller: kept without enlarging
        {40, 30, 100, 100, true, 100, 75},
        {5, 4, 10, 2, false, 2, 2},             // 2.5 wide rounds to the even 2
        {4, 8, 5, 10, true, 5, 10},
        {3, 2, 5, 5, true, 5, 3},               // 3.333.. rounds to 3
        {2, 5, 5, 5, true, 2, 5},               // box height 5, width 2 (2.0)
    };
    for (const auto &f : fits) {
        cPicture24 pic;
        pic.CreateBlank(f.w, f.h, 0x00FFFFFFu);
        pic.FitInto(f.boxW, f.boxH, f.enlarge);
        EXPECT_EQ(QSize(pic.Width(), pic.Height()), QSize(f.wantW, f.wantH)) << f.w << "x" << f.h << " into " << f.boxW << "x" << f.boxH;
    }
}

TEST(PictureTest, OutsideCoordinatesReadZeroAndWriteNothing)
{
    cPicture24 p = Make(2, 1, {A, B});
    const QByteArray before = p.Bits();
    // One step past each edge. At (2, 0) the bytes would fall in the row's padding, still inside
    // the buffer, so the comparison of the whole buffer below notices a write there too.
    for (auto [x, y] : {std::pair{-1, 0}, {2, 0}, {0, 1}, {0, -1}}) {
        EXPECT_EQ(p.Pixel(x, y), 0u);
        EXPECT_EQ(p.PixelB(x, y), QByteArray(3, '\0'));
        p.SetPixel(x, y, D);
        p.SetPixelB(x, y, QByteArray("\x01\x02\x03", 3));
    }
    p.SetPixelB(0, 0, QByteArray("\x01", 1));   // too short: nothing
    EXPECT_EQ(p.Bits(), before);
}

TEST(PictureTest, BitsAndFillsReplaceTheBuffer)
{
    cPicture24 p;
    p.CreateBlank(2, 1, 0x00123456u);
    EXPECT_EQ(Pixels(p), (std::vector<uint32_t>{0x00123456u, 0x00123456u}));
    p.CreateBlank(1, 1, QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(p.Pixel(0, 0), 0x00030201u);

    cPicture24 q = Make(2, 1, {A, B});
    QByteArray bits = q.Bits();
    // Byte 0 is the blue of the first pixel, so 0x00112233 becomes 0x0011227F. The change is made
    // in a copy and reaches the picture only through SetBits.
    bits[0] = '\x7F';
    q.SetBits(bits);
    EXPECT_EQ(q.Pixel(0, 0), (A & 0xFFFF00u) | 0x7Fu);
    // The one byte becomes the first pixel's blue, giving colour value 1; the second pixel loses
    // its old colour and reads 0.
    q.SetBits(QByteArray("\x01", 1));   // shorter than the buffer: the rest 0, the size kept
    EXPECT_EQ(q.Width(), 2);
    EXPECT_EQ(Pixels(q), (std::vector<uint32_t>{1, 0}));
}

TEST(PictureTest, RegionLeavesOutTheTransparentColour)
{
    // The transparent pixel sits in the middle, so the region must be two separate pieces; a mere
    // bounding rectangle would cover x = 1 as well.
    cPicture24 p = Make(3, 1, {A, B, A});
    p.CreateRegion(B);
    ASSERT_TRUE(p.HasRegion());
    const QRegion r = p.Region();
    int covered = 0;
    for (int x = 0; x < 3; ++x) covered += r.contains(QPoint(x, 0)) ? 1 : 0;
    EXPECT_EQ(covered, 2);
    EXPECT_FALSE(r.contains(QPoint(1, 0)));

    cPicture24 all = Make(2, 2, {C, C, C, C});
    all.CreateRegion(C);
    // HasRegion tells that a region was made, not that it covers anything: a picture wholly of the
    // transparent colour has one, and it is empty.
    EXPECT_TRUE(all.HasRegion());
    EXPECT_TRUE(all.Region().isEmpty());

    QWidget w;
    w.resize(3, 1);
    p.ApplyRegion(&w);
    EXPECT_EQ(w.mask(), r);
    p.DeleteRegion();
    EXPECT_FALSE(p.HasRegion());
    EXPECT_EQ(w.mask(), r) << "the window keeps its copy";
    // Clearing works on the window given and does not need the picture's region, which is already
    // deleted here.
    p.ClearRegion(&w);
    EXPECT_TRUE(w.mask().isEmpty());
}

} // namespace
