/*
 * Holds a picture as raw 24-bit rows in a QImage and edits the bytes directly. Operations that
 * change the size keep a copy of the old pixels, get a zeroed buffer from Allocate and copy pixels
 * back into it; the others write in place. An empty instance has both sides 0, so loops over the
 * rows do nothing. CreateRegion alone computes the region, and later pixel edits do not update it.
 */
#include "winbase/cPicture24.h"

#include <QWidget>
#include <cmath>
#include <cstring>

namespace tb {
namespace {

// Nearest whole number, a half to the even neighbour (the default floating-point rounding).
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

} // namespace

// Bytes that bring a row of width * 3 up to a multiple of 4. Width 1: 3 - (6 % 4) = 1, a stride of
// 4; width 2: 3 - (9 % 4) = 2, a stride of 8; width 4: 3 - (15 % 4) = 0. The product is 64-bit so
// that a large width cannot overflow here.
int16_t cPicture24::PaddingFor(int32_t width)
{
    return static_cast<int16_t>(3 - ((static_cast<int64_t>(width) * 3 + 3) % 4));
}

void cPicture24::Reset()
{
    image_ = QImage();
    width_ = height_ = 0;
    region_.reset();
}

// Leaves region_ alone when it succeeds, which Rotate relies on; callers that must drop the region
// call Reset first.
void cPicture24::Allocate(int32_t width, int32_t height)
{
    image_ = QImage(width, height, QImage::Format_BGR888);
    if (image_.isNull() || image_.bytesPerLine() != StrideFor(width)) {
        // Out of memory (or an absurd size): the instance stays empty rather than half-made.
        Reset();
        return;
    }
    // A new QImage has undefined contents. Zeroing covers the padding too, which ComparePicture
    // reads, and makes the uncovered parts of a crop black.
    std::memset(image_.bits(), 0, static_cast<size_t>(image_.sizeInBytes()));
    width_ = width;
    height_ = height;
}

void cPicture24::SetPicture(const QPixmap &picture)
{
    Reset();
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return;
    const QImage source = picture.toImage().convertToFormat(QImage::Format_BGR888);
    Allocate(source.width(), source.height());
    if (width_ == 0 || source.isNull()) {
        Reset();
        return;
    }
    // Copies the pixel bytes only, so the source's padding never gets in.
    for (int y = 0; y < height_; ++y)
        std::memcpy(image_.scanLine(y), source.constScanLine(y), static_cast<size_t>(width_) * 3);
}

QPixmap cPicture24::Picture() const
{
    if (width_ == 0 || height_ == 0)
        return QPixmap();
    return QPixmap::fromImage(image_);
}

bool cPicture24::Resize(int newWidth, int newHeight)
{
    if (width_ == 0 || height_ == 0)
        return false;
    // The copy shares the pixel data, which therefore outlives the Reset below.
    const QImage old = image_;
    Reset();
    if (newWidth < 1 || newHeight < 1)
        return true;
    // An unchanged size skips the scaling and its conversion; scaled() may return another format,
    // so its result is converted back.
    const QImage scaled = old.size() == QSize(newWidth, newHeight)
                              ? old
                              : old.scaled(newWidth, newHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                    .convertToFormat(QImage::Format_BGR888);
    Allocate(newWidth, newHeight);
    if (width_ == 0 || scaled.size() != QSize(newWidth, newHeight)) {
        Reset();
        return true;
    }
    for (int y = 0; y < height_; ++y)
        std::memcpy(image_.scanLine(y), scaled.constScanLine(y), static_cast<size_t>(width_) * 3);
    return true;
}

bool cPicture24::Crop(int x, int y, int width, int height)
{
    if (width_ == 0 || height_ == 0)
        return false;
    const cPicture24 old = *this;
    Reset();
    if (width < 1 || height < 1)
        return true;
    Allocate(width, height);
    // The buffer is already black, so pixels outside the old picture are just skipped. With x =
    // -1, column 0 asks for old column -1 and stays black, and column 1 gets old column 0.
    for (int row = 0; row < height_; ++row)
        for (int col = 0; col < width_; ++col)
            if (old.Inside(x + col, y + row))
                std::memcpy(At(col, row), old.At(x + col, y + row), 3);
    return true;
}

// The side that limits the picture takes the box's length and the other follows from the
// proportions. A 400 x 200 picture (ratio 2) in a 100 x 100 box (ratio 1) becomes 100 x 50; in a
// 300 x 100 box (ratio 3) it becomes 200 x 100. A 40 x 20 picture in the 100 x 100 box has the
// target 100 x 50 and stays as it is unless `enlarge` is set.
void cPicture24::FitInto(int boxWidth, int boxHeight, bool enlarge)
{
    if (width_ == 0 || height_ == 0 || boxWidth < 1 || boxHeight < 1)
        return;
    if (boxWidth == width_ && boxHeight == height_)
        return;
    const double ratio = static_cast<double>(width_) / height_;
    const float boxRatio = static_cast<float>(boxWidth) / static_cast<float>(boxHeight);
    int targetW = boxWidth, targetH = boxHeight;
    if (boxRatio > ratio)
        targetW = RoundHalfEven(boxHeight * ratio);
    else
        targetH = RoundHalfEven(boxWidth / ratio);
    if ((width_ >= targetW && height_ >= targetH) || enlarge)
        Resize(targetW, targetH);
}

void cPicture24::Rotate()
{
    if (width_ == 0 || height_ == 0)
        return;
    const cPicture24 old = *this;
    Allocate(old.height_, old.width_);   // the region stays as it was
    // New column c comes from old row height - 1 - c, and new row r from old column r. In a
    // picture 3 wide and 2 high, the old bottom-left pixel (0, 1) lands at (0, 0) and the old
    // top-left pixel at (1, 0).
    for (int r = 0; r < height_; ++r)
        for (int c = 0; c < width_; ++c)
            std::memcpy(At(c, r), old.At(r, old.height_ - 1 - c), 3);
}

void cPicture24::FlipX()
{
    // The first scanLine() call detaches image_ from this copy, so `old` keeps the unflipped
    // pixels while rows are overwritten.
    const QImage old = image_;
    for (int y = 0; y < height_; ++y) {
        const uchar *from = old.constScanLine(y);
        uchar *to = image_.scanLine(y);
        for (int x = 0; x < width_; ++x)
            std::memcpy(to + 3 * x, from + 3 * (width_ - 1 - x), 3);
    }
}

void cPicture24::FlipY()
{
    const QImage old = image_;
    for (int y = 0; y < height_; ++y)
        std::memcpy(image_.scanLine(y), old.constScanLine(height_ - 1 - y), static_cast<size_t>(image_.bytesPerLine()));
}

void cPicture24::Invert(bool red, bool green, bool blue)
{
    if (!(red || green || blue) || width_ == 0)
        return;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            uchar *p = At(x, y);
            if (blue) p[0] = static_cast<uchar>(255 - p[0]);
            if (green) p[1] = static_cast<uchar>(255 - p[1]);
            if (red) p[2] = static_cast<uchar>(255 - p[2]);
        }
}

QByteArray cPicture24::Bits() const
{
    if (width_ == 0 || height_ == 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(image_.constBits()), static_cast<qsizetype>(image_.sizeInBytes()));
}

// Bytes are taken in buffer order, padding included. A 2 x 2 picture has 16 bytes: an array of 10
// fills the first row and two bytes of the second, and the last 6 become 0. Bytes beyond the
// buffer are ignored.
void cPicture24::SetBits(const QByteArray &bits)
{
    if (width_ == 0 || height_ == 0)
        return;
    const qsizetype size = image_.sizeInBytes();
    uchar *to = image_.bits();
    const qsizetype n = std::min(size, bits.size());
    std::memcpy(to, bits.constData(), static_cast<size_t>(n));
    std::memset(to + n, 0, static_cast<size_t>(size - n));
}

uint32_t cPicture24::Pixel(int x, int y) const
{
    if (!Inside(x, y))
        return 0;
    const uchar *p = At(x, y);
    // Blue is the lowest byte: the bytes 10 20 30 (hex) give 0x00302010. The top byte is always 0.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

void cPicture24::SetPixel(int x, int y, uint32_t colour)
{
    if (!Inside(x, y))
        return;
    uchar *p = At(x, y);
    p[0] = static_cast<uchar>(colour & 0xFF);
    p[1] = static_cast<uchar>((colour >> 8) & 0xFF);
    p[2] = static_cast<uchar>((colour >> 16) & 0xFF);
}

QByteArray cPicture24::PixelB(int x, int y) const
{
    if (!Inside(x, y))
        return QByteArray(3, '\0');
    return QByteArray(reinterpret_cast<const char *>(At(x, y)), 3);
}

void cPicture24::SetPixelB(int x, int y, const QByteArray &bgr)
{
    if (!Inside(x, y) || bgr.size() < 3)
        return;
    std::memcpy(At(x, y), bgr.constData(), 3);
}

// Collects each row's runs of other colours as rectangles one pixel high. With T for transparent,
// the row T T A A T A gives one run at x = 2 of width 2 and one at x = 5 of width 1. Pixel's top
// byte is 0, so a `transparent` value with a top byte set matches no pixel.
void cPicture24::CreateRegion(uint32_t transparent)
{
    region_.reset();
    if (width_ == 0 || height_ == 0)
        return;
    QRegion region;
    for (int y = 0; y < height_; ++y) {
        int x = 0;
        while (x < width_) {
            while (x < width_ && Pixel(x, y) == transparent) ++x;
            const int start = x;
            while (x < width_ && Pixel(x, y) != transparent) ++x;
            // A row that ends in transparent pixels reaches this point with start == width_ and
            // adds nothing.
            if (x > start) region += QRect(start, y, x - start, 1);
        }
    }
    // Stored even when no pixel qualified, so HasRegion is then true with an empty region.
    region_ = region;
}

void cPicture24::Fill(uchar blue, uchar green, uchar red)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            uchar *p = At(x, y);
            p[0] = blue;
            p[1] = green;
            p[2] = red;
        }
}

void cPicture24::CreateBlank(int width, int height)
{
    // Tested before Reset, so a bad size keeps the old picture and its region.
    if (width <= 0 || height <= 0)
        return;
    Reset();
    Allocate(width, height);
}

void cPicture24::CreateBlank(int width, int height, uint32_t fill)
{
    if (width <= 0 || height <= 0)
        return;
    // If the allocation fails, the sides are 0 and Fill has nothing to do.
    CreateBlank(width, height);
    Fill(static_cast<uchar>(fill & 0xFF), static_cast<uchar>((fill >> 8) & 0xFF), static_cast<uchar>((fill >> 16) & 0xFF));
}

void cPicture24::CreateBlank(int width, int height, const QByteArray &bgrFill)
{
    if (width <= 0 || height <= 0)
        return;
    CreateBlank(width, height);
    // A shorter array leaves the new picture black.
    if (bgrFill.size() >= 3)
        Fill(static_cast<uchar>(bgrFill[0]), static_cast<uchar>(bgrFill[1]), static_cast<uchar>(bgrFill[2]));
}

void cPicture24::ApplyRegion(QWidget *window) const
{
    if (window && region_)
        window->setMask(QRegion(*region_));
}

void cPicture24::ClearRegion(QWidget *window) const
{
    if (window)
        window->clearMask();
}

bool cPicture24::ComparePicture(const cPicture24 &other) const
{
    // The sizes must be compared first: 1 x 2 and 2 x 1 pictures both take 8 bytes, so two black
    // ones would otherwise match. Two empty pictures are equal, and regions are not compared.
    if (width_ != other.width_ || height_ != other.height_)
        return false;
    return Bits() == other.Bits();
}

bool cPicture24::ComparePicture(const QPixmap &other) const
{
    cPicture24 read;
    read.SetPicture(other);
    return ComparePicture(read);
}

} // namespace tb
