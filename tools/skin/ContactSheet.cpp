// Draws every skin picture onto one PNG with its id, name and size, each on
// the background it is drawn on in the windows, so that the whole set can be
// judged at a glance.
//
//   skin_contact_sheet [--pack=<pack.rcc>] <sheet.png> [scale] [first-last]
//
// scale (default 1) renders the pictures for that device pixel ratio and
// shows them that much larger; first-last keeps only ids in that range.
// --pack loads a language pack and adds its pictures, to judge them beside
// the skin. Run it with QT_QPA_PLATFORM=offscreen where there is no display.

#include "views/framework/SkinImageIds.h"
#include "views/framework/SkinImages.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QResource>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace DarIdadod::View;

namespace {

// The colour behind a picture where the windows draw it.
QColor BackgroundFor(int id)
{
    const bool onBrownBar = (id >= 161 && id <= 163) || (id >= 176 && id <= 187) || (id >= 192 && id <= 194) ||
                            id == 209;
    if (onBrownBar) {
        return QColor(82, 55, 56);
    }
    if (id >= 164 && id <= 166) {
        return QColor(237, 237, 237);  // message box title band
    }
    if ((id >= 173 && id <= 175) || id == 195 || id == 196 || id == 200 || id == 201 || id == 204 || id == 205 ||
        id == 198 || id == 199 || id == 202) {
        return QColor(250, 250, 250);  // help cards, status bar
    }
    if (id >= 267 && id <= 273) {
        return QColor(245, 245, 245);  // mobile promotion bar
    }
    return Qt::white;
}

struct Cell {
    int id;
    QString name;
    QImage image;
    int pictureWidth;
    int pictureHeight;
    int width;
    int height;
};

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    QString pack;
    if (!args.empty() && args.front().rfind("--pack=", 0) == 0) {
        pack = QString::fromStdString(args.front().substr(7));
        args.erase(args.begin());
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: %s [--pack=<pack.rcc>] <sheet.png> [scale] [first-last]\n", argv[0]);
        return 2;
    }
    const double scale = args.size() > 1 ? std::max(1.0, std::stod(args[1])) : 1.0;
    int first = 0;
    int last = 1 << 30;
    if (args.size() > 2 && std::sscanf(args[2].c_str(), "%d-%d", &first, &last) != 2) {
        std::fprintf(stderr, "range must be first-last\n");
        return 2;
    }
    // A pack shows its pictures under the root the language switch uses.
    if (!pack.isEmpty() && !QResource::registerResource(pack, QStringLiteral("/pack"))) {
        std::fprintf(stderr, "cannot load the pack %s\n", qPrintable(pack));
        return 2;
    }

    constexpr int kPad = 10;
    constexpr int kLabel = 30;
    const int sheetWidth = static_cast<int>(1000 * std::min(scale, 2.0));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);

    std::vector<Cell> cells;
    int missing = 0;
    auto add = [&](int id, const QString& name, int width, int height) {
        const QImage image = CSkinImages::Shared().Image(id, scale);
        if (image.isNull()) {
            std::fprintf(stderr, "%d %s: no picture\n", id, qPrintable(name));
            ++missing;
        }
        if (width == 0 && !image.isNull()) {
            width = static_cast<int>(image.width() / scale);
            height = static_cast<int>(image.height() / scale);
        }
        const int w = static_cast<int>(width * scale);
        const int h = static_cast<int>(height * scale);
        cells.push_back({id, name, image, width, height, std::max(w + 2 * kPad, 160), h + 2 * kPad + kLabel});
    };
    for (const SkinImageInfo& info : kSkinImages) {
        const int id = static_cast<int>(info.id);
        if (id >= first && id <= last) {
            add(id, QString::fromLatin1(info.name.data(), static_cast<int>(info.name.size())), info.width,
                info.height);
        }
    }
    if (!pack.isEmpty()) {
        for (int id = kFirstTutorialPage; id <= kPromotionPicture; ++id) {
            if (IsPackPicture(id) && id >= first && id <= last) {
                add(id, id == kPromotionPicture ? QStringLiteral("PackPromotion") : QStringLiteral("PackTutorialPage"),
                    0, 0);
            }
        }
    }

    // Lay the cells out in rows, then draw.
    struct Placed {
        const Cell* cell;
        int x;
        int y;
        int rowHeight;
    };
    std::vector<Placed> placed;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    std::size_t rowStart = 0;
    auto closeRow = [&] {
        for (std::size_t i = rowStart; i < placed.size(); ++i) {
            placed[i].rowHeight = rowHeight;
        }
        rowStart = placed.size();
    };
    for (const Cell& cell : cells) {
        if (x > 0 && x + cell.width > sheetWidth) {
            closeRow();
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        placed.push_back({&cell, x, y, 0});
        x += cell.width;
        rowHeight = std::max(rowHeight, cell.height);
    }
    closeRow();

    QImage sheet(sheetWidth, y + rowHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(200, 200, 200));
    QPainter painter(&sheet);
    painter.setFont(font);
    for (const Placed& p : placed) {
        const Cell& cell = *p.cell;
        const int id = cell.id;
        const QRect box(p.x + 1, p.y + 1, cell.width - 2, p.rowHeight - 2);
        painter.fillRect(box, BackgroundFor(id));
        const int w = static_cast<int>(cell.pictureWidth * scale);
        const int h = static_cast<int>(cell.pictureHeight * scale);
        const QRect target(p.x + (cell.width - w) / 2, p.y + kPad, w, h);
        if (!cell.image.isNull()) {
            QImage shown = cell.image;
            shown.setDevicePixelRatio(1.0);
            painter.drawImage(target.topLeft(), shown);
        } else {
            painter.setPen(Qt::red);
            painter.drawRect(target.adjusted(0, 0, -1, -1));
        }
        painter.setPen(BackgroundFor(id).lightness() < 128 ? Qt::white : QColor(51, 51, 51));
        const QRect label(p.x, p.y + kPad + h + 4, cell.width, kLabel);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                         QStringLiteral("%1 %2\n%3x%4")
                             .arg(id)
                             .arg(cell.name)
                             .arg(cell.pictureWidth)
                             .arg(cell.pictureHeight));
    }
    painter.end();
    if (!sheet.save(QString::fromStdString(args[0]))) {
        std::fprintf(stderr, "cannot write %s\n", args[0].c_str());
        return 1;
    }
    std::printf("%zu pictures on %s\n", cells.size(), args[0].c_str());
    return missing == 0 ? 0 : 1;
}
