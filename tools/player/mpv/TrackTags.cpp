/*
 * Reads an audio file's title, artist, album and lyrics tag once, in the constructor, through
 * TagLib. The cover picture is read later, on demand, by reopening the file and dispatching on its
 * concrete format. The constructor sets readable_ only after TagLib opens the file, and Picture
 * opens nothing that was not readable then. Each picture path picks one picture, labels it "png"
 * or "jpg" and passes it through Bounded for the size limit.
 */
#include "TrackTags.h"

#include "platform/Files.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <sys/stat.h>

namespace DarIdadod::Mpv {

namespace {

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Text(const TagLib::String& text)
{
    // The true argument asks TagLib for UTF-8 rather than Latin-1.
    return text.to8Bit(true);
}

std::string ExtensionOf(const TagLib::String& mimeType, const TagLib::ByteVector& bytes)
{
    // The PNG signature check catches PNG data whose MIME type is missing or wrong; anything not
    // recognised as PNG is labelled "jpg".
    if (mimeType == "image/png" || bytes.startsWith(TagLib::ByteVector("\x89PNG", 4)))
        return "png";
    return "jpg";
}

std::optional<TrackPicture> Bounded(const TagLib::ByteVector& bytes, const std::string& extension)
{
    // An empty picture counts as none; one over kMaxPictureBytes (16 MiB) is refused whole rather
    // than cut.
    if (bytes.isEmpty() || bytes.size() > kMaxPictureBytes)
        return std::nullopt;
    return TrackPicture{std::string(bytes.data(), bytes.size()), extension};
}

std::optional<TrackPicture> FromId3v2(TagLib::ID3v2::Tag* tag)
{
    if (!tag)
        return std::nullopt;
    const TagLib::ID3v2::FrameList frames = tag->frameListMap()["APIC"];
    const TagLib::ID3v2::AttachedPictureFrame* chosen = nullptr;
    for (TagLib::ID3v2::Frame* frame : frames) {
        const auto* picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (!picture)
            continue;
        // The first picture is kept as a fallback; a front cover replaces it and ends the search,
        // so frames after it are never examined.
        if (!chosen || picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover)
            chosen = picture;
        if (picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover)
            break;
    }
    if (!chosen)
        return std::nullopt;
    return Bounded(chosen->picture(), ExtensionOf(chosen->mimeType(), chosen->picture()));
}

std::optional<TrackPicture> FromFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures)
{
    const TagLib::FLAC::Picture* chosen = nullptr;
    for (const TagLib::FLAC::Picture* picture : pictures) {
        // Only the first front cover replaces the first picture; later front covers leave it in
        // place.
        if (!chosen || (picture->type() == TagLib::FLAC::Picture::FrontCover
                        && chosen->type() != TagLib::FLAC::Picture::FrontCover))
            chosen = picture;
    }
    if (!chosen)
        return std::nullopt;
    return Bounded(chosen->data(), ExtensionOf(chosen->mimeType(), chosen->data()));
}

std::optional<TrackPicture> FromMp4(TagLib::MP4::Tag* tag)
{
    if (!tag || !tag->contains("covr"))
        return std::nullopt;
    const TagLib::MP4::CoverArtList covers = tag->item("covr").toCoverArtList();
    if (covers.isEmpty())
        return std::nullopt;
    const TagLib::MP4::CoverArt& cover = covers.front();
    // Only the first cover is used; any format other than PNG is labelled "jpg".
    return Bounded(cover.data(), cover.format() == TagLib::MP4::CoverArt::PNG ? "png" : "jpg");
}

}  // namespace

TrackTags::TrackTags(const std::string& path) : path_(path)
{
    if (!IsRegularFile(path))
        return;
    // The false argument skips reading audio properties, since only tags are wanted here.
    const TagLib::FileRef file(path.c_str(), false);
    if (file.isNull() || !file.file())
        return;
    // Readable means TagLib could open the file, even when it carries no tags at all.
    readable_ = true;
    if (const TagLib::Tag* tag = file.tag()) {
        title_ = Text(tag->title());
        artist_ = Text(tag->artist());
        album_ = Text(tag->album());
    }
    const TagLib::PropertyMap properties = file.file()->properties();
    const auto lyrics = properties.find("LYRICS");
    // Only the first value of the LYRICS property is kept.
    if (lyrics != properties.end() && !lyrics->second.isEmpty())
        lyricsTag_ = Text(lyrics->second.front());
}

std::optional<std::string> TrackTags::Lyrics() const
{
    const std::size_t slash = path_.find_last_of('/');
    const std::size_t dot = path_.find_last_of('.');
    // An extension is dropped only when its dot comes after the last slash: "/m/song.flac" gives
    // "/m/song", while "/m/a.b/song" stays whole and "/m/a.b/song.lrc" is looked for.
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? path_.substr(0, dot)
                                 : path_;
    // One byte over the limit tells a file that is too large from one that fits.
    if (const auto beside = Platform::ReadFileBytes(stem + ".lrc", kMaxLyricsBytes + 1)) {
        // An empty ".lrc" file falls through to the lyrics tag; an oversized one yields nothing,
        // and the tag is then not tried.
        if (!beside->empty())
            return beside->size() <= kMaxLyricsBytes ? std::optional<std::string>(*beside) : std::nullopt;
    }
    if (lyricsTag_.empty() || lyricsTag_.size() > kMaxLyricsBytes)
        return std::nullopt;
    return lyricsTag_;
}

std::optional<TrackPicture> TrackTags::Picture() const
{
    // The regular-file check is repeated because the path is opened again here and may no longer
    // name the file read in the constructor.
    if (!readable_ || !IsRegularFile(path_))
        return std::nullopt;
    const TagLib::FileRef file(path_.c_str(), false);
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file.file()))
        return FromId3v2(mpeg->ID3v2Tag());
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file.file()))
        return FromFlacPictures(flac->pictureList());
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file.file()))
        return FromMp4(mp4->tag());
    // Ogg Vorbis comments carry pictures in the FLAC picture form, so the same chooser applies.
    if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file.file()))
        return vorbis->tag() ? FromFlacPictures(vorbis->tag()->pictureList()) : std::nullopt;
    return std::nullopt;
}

}  // namespace DarIdadod::Mpv
