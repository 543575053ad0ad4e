#include "views/framework/SkinImages.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace DarIdadod::View {

CSkinImages& CSkinImages::Shared()
{
    static CSkinImages images;
    return images;
}

QImage CSkinImages::Image(int id, double devicePixelRatio)
{
    // The cache has no lock: views paint on the main thread only.
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    // No screen has a ratio outside these; a wrong one must not cost memory.
    if (!(devicePixelRatio > 0.0)) {
        devicePixelRatio = 1.0;
    }
    devicePixelRatio = std::min(devicePixelRatio, 8.0);
    const Key key{id, static_cast<int>(std::lround(devicePixelRatio * 100.0))};
    if (const auto found = images_.find(key); found != images_.end()) {
        return found->second;
    }

    QImage image;
    if (const SkinImageInfo* info = FindSkinImage(id)) {
        image = Render(QString::fromLatin1(kSkinPrefix) + QString::number(id) + QStringLiteral(".svg"), info->width,
                       info->height, devicePixelRatio);
    } else if (IsPackPicture(id)) {
        image = Render(QString::fromLatin1(kPackPrefix) + QString::number(id) + QStringLiteral(".svg"), 0, 0,
                       devicePixelRatio);
    }
    images_.emplace(key, image);
    return image;
}

void CSkinImages::ForgetPackPictures()
{
    std::erase_if(images_, [](const auto& entry) { return IsPackPicture(entry.first.first); });
}

// Renders the SVG at `path` into a width x height picture (its own size when
// width is 0) with device pixels for the given ratio, so that a HiDPI screen
// gets sharp lines instead of a scaled-up bitmap.
QImage CSkinImages::Render(const QString& path, int width, int height, double devicePixelRatio)
{
    if (!QFile::exists(path)) {
        return {};
    }
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        return {};
    }
    if (width == 0) {
        const QSize own = renderer.defaultSize();
        width = own.width();
        height = own.height();
        if (width <= 0 || height <= 0 || width > kMaxPackPictureSide || height > kMaxPackPictureSide) {
            return {};
        }
    }
    QImage image(static_cast<int>(std::lround(width * devicePixelRatio)),
                 static_cast<int>(std::lround(height * devicePixelRatio)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

}  // namespace DarIdadod::View
