#pragma once
// A picture held in memory for the logo: created blank, loaded from a file, scaled.
#include <QImage>
#include <QPixmap>
#include <QString>

namespace tb {

class cPicture24 {
public:
    void CreateBlank(int width, int height);
    // Loads a picture file; throws vb::Error (481, "Invalid picture") when it cannot be read.
    void LoadFile(const QString &path);
    QPixmap Picture() const { return QPixmap::fromImage(image_); }
    void SetPicture(const QPixmap &p) { image_ = p.toImage(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    void Resize(int width, int height);

private:
    QImage image_;
};

} // namespace tb
