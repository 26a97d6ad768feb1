#include "winbase/cPicture24.h"

#include "platform/vb/VbError.h"

namespace tb {

void cPicture24::CreateBlank(int width, int height)
{
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    image_ = QImage(width, height, QImage::Format_RGB888);
    image_.fill(Qt::white);
}

void cPicture24::LoadFile(const QString &path)
{
    QImage loaded;
    if (!loaded.load(path)) throw vb::Error(481, QStringLiteral("Invalid picture"));
    image_ = loaded.convertToFormat(QImage::Format_RGB888);
}

void cPicture24::Resize(int width, int height)
{
    if (image_.isNull() || width <= 0 || height <= 0) return;
    image_ = image_.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace tb
