#pragma once

// The skin pictures as images, by numeric id: each is rendered once from its
// SVG source at the size in SkinImageIds.h and kept for the whole run. The
// tutorial pages and the promotion picture come from the language pack that
// is loaded; a pack switch forgets them. Main thread only, like the views.

#include "views/framework/SkinImageIds.h"

#include <QImage>
#include <QString>

#include <map>
#include <utility>

namespace DarIdadod::View {

class CSkinImages {
public:
    // Where the program's own pictures and the loaded pack's pictures live
    // among the Qt resources.
    static constexpr const char* kSkinPrefix = ":/skin/";
    static constexpr const char* kPackPrefix = ":/pack/pictures/";

    // A pack picture larger than this, in either direction, is refused: a
    // pack is a file anyone can write, and it must not make us allocate
    // without bound.
    static constexpr int kMaxPackPictureSide = 4096;

    // The cache the views share.
    static CSkinImages& Shared();

    // The picture of `id`, rendered for a screen with `devicePixelRatio`
    // (its logical size is the one in the table, or the pack's own for a
    // pack picture). A null image when there is no such picture; that is
    // remembered, so asking again costs a look-up.
    QImage Image(int id, double devicePixelRatio = 1.0);
    QImage Image(SkinImageId id, double devicePixelRatio = 1.0)
    {
        return Image(static_cast<int>(id), devicePixelRatio);
    }

    // The language pack changed: its pictures, and the ones it lacked, are
    // looked up again on the next request.
    void ForgetPackPictures();

private:
    // Id and device pixel ratio in hundredths.
    using Key = std::pair<int, int>;

    static QImage Render(const QString& path, int width, int height, double devicePixelRatio);

    std::map<Key, QImage> images_;  // a null image: known to be missing
};

// The shared cache's picture of `id` (see CSkinImages::Image).
inline QImage SkinImage(SkinImageId id, double devicePixelRatio = 1.0)
{
    return CSkinImages::Shared().Image(id, devicePixelRatio);
}
inline QImage SkinImage(int id, double devicePixelRatio = 1.0)
{
    return CSkinImages::Shared().Image(id, devicePixelRatio);
}

}  // namespace DarIdadod::View
