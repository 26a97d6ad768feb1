#pragma once
// One picture held in memory as a 24-bit top-down pixel buffer: three bytes per pixel in the order
// blue, green, red, each row padded to a multiple of 4 bytes (the row stride). Colours travel as
// 32-bit values 0x00RRGGBB, the buffer's own byte order. The shop's logo is fitted into the main
// menu with it; the other operations complete the class for any later user.
//
// Nothing here throws. Coordinates outside the picture read as 0 and write nothing; the parts of a
// crop that lie outside come out black. Padding bytes are always 0, so they compare equal.
#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <cstdint>
#include <optional>

class QWidget;

namespace tb {

class cPicture24 {
public:
    // The pixels of a picture; nothing (or a picture of no size) leaves the instance empty.
    void SetPicture(const QPixmap &picture);
    // A new picture of the pixels; a null pixmap when empty.
    QPixmap Picture() const;

    // Scales the whole picture to the new size (plain scaling, no smoothing). False only when
    // empty. A new side below 1 leaves the instance empty. The region is dropped.
    bool Resize(int newWidth, int newHeight);
    // Keeps the width x height rectangle at (x, y). False only when empty; a side below 1 leaves
    // the instance empty. The region is dropped.
    bool Crop(int x, int y, int width, int height);
    // The largest size of the same proportions that fits the box; a smaller picture grows only
    // when enlarging is allowed.
    void FitInto(int boxWidth, int boxHeight, bool enlarge);
    void Rotate();                                   // 90 degrees clockwise
    void FlipX();                                    // left to right
    void FlipY();                                    // top to bottom
    void Invert(bool red, bool green, bool blue);    // each chosen channel v becomes 255 - v

    // A copy of the buffer: Height rows of stride bytes. Setting copies the bytes in as far as the
    // current size holds them (the rest 0); Width and Height do not change.
    QByteArray Bits() const;
    void SetBits(const QByteArray &bits);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    uint32_t Pixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t colour);
    QByteArray PixelB(int x, int y) const;           // {blue, green, red}
    void SetPixelB(int x, int y, const QByteArray &bgr);

    // The region of every pixel whose colour is not `transparent`.
    void CreateRegion(uint32_t transparent);
    // A new black picture of that size (a side not above 0 changes nothing), optionally filled
    // with a colour value or with the first three bytes (blue, green, red) of an array.
    void CreateBlank(int width, int height);
    void CreateBlank(int width, int height, uint32_t fill);
    void CreateBlank(int width, int height, const QByteArray &bgrFill);
    bool HasRegion() const { return region_.has_value(); }
    QRegion Region() const { return region_.value_or(QRegion()); }
    // The window gets a copy of the region as its shape; the instance keeps its own.
    void ApplyRegion(QWidget *window) const;
    void ClearRegion(QWidget *window) const;
    void DeleteRegion() { region_.reset(); }

    // Same size and the same bytes, padding included.
    bool ComparePicture(const QPixmap &other) const;
    bool ComparePicture(const cPicture24 &other) const;

    int16_t Padding() const { return PaddingFor(width_); }
    void Reset();

private:
    static int16_t PaddingFor(int32_t width);
    static int StrideFor(int32_t width) { return width * 3 + PaddingFor(width); }
    // A buffer of that size with every byte 0, padding included.
    void Allocate(int32_t width, int32_t height);
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    uchar *At(int x, int y) { return image_.scanLine(y) + 3 * x; }
    const uchar *At(int x, int y) const { return image_.constScanLine(y) + 3 * x; }
    void Fill(uchar blue, uchar green, uchar red);

    QImage image_;                   // Format_BGR888: its rows are the stride described above
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::optional<QRegion> region_;
};

} // namespace tb
