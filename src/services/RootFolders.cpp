/*
 * Maps a navigation root token to the folder it stands for. The token is looked up in a fixed
 * table, and the row's known folder is resolved through the platform once and kept in a per-object
 * cache under a lock. "$(drive)" skips the table and yields an empty base.
 */
#include "services/RootFolders.h"

#include "platform/KnownFolders.h"

#include <algorithm>
#include <array>

namespace DarIdadod::Controller {

namespace {

using Platform::KnownFolder;

struct TokenFolder {
    std::string_view token;
    KnownFolder folder;
    bool isPublic;
};

constexpr std::array<TokenFolder, 10> kTokenFolders = {{
    {"$(video)", KnownFolder::Videos, false},
    {"$(music)", KnownFolder::Music, false},
    {"$(desktop)", KnownFolder::Desktop, false},
    {"$(documents)", KnownFolder::Documents, false},
    {"$(downloads)", KnownFolder::Downloads, false},
    {"$(publicvideo)", KnownFolder::PublicVideos, true},
    {"$(publicmusic)", KnownFolder::PublicMusic, true},
    {"$(publicdesktop)", KnownFolder::PublicDesktop, true},
    {"$(publicdocuments)", KnownFolder::PublicDocuments, true},
    {"$(publicdownloads)", KnownFolder::PublicDownloads, true},
}};

// Linear search with exact, case-sensitive comparison; null for any token not in the table, such
// as "$(root)" or "$(public)".
const TokenFolder* FindToken(std::string_view token)
{
    const auto it = std::find_if(kTokenFolders.begin(), kTokenFolders.end(),
                                 [&](const TokenFolder& entry) { return entry.token == token; });
    return it == kTokenFolders.end() ? nullptr : &*it;
}

}  // namespace

std::optional<std::string> CRootFolders::BaseFolder(std::string_view token)
{
    if (token == kRootDrive)
        return std::string();
    const TokenFolder* entry = FindToken(token);
    // Unknown tokens and virtual folders return here, before the lock is taken.
    if (!entry)
        return std::nullopt;
    std::lock_guard lock(lock_);
    auto cached = cache_.find(token);
    // The path is resolved while the lock is held, so two threads asking for the same token at
    // once resolve it only one time. Whatever path the platform returns is kept, and later calls
    // for that token never ask the platform again.
    if (cached == cache_.end())
        cached = cache_.emplace(std::string(token), Platform::KnownFolders::Path(entry->folder)).first;
    return cached->second;
}

bool CRootFolders::IsPublicFolderToken(std::string_view token)
{
    const TokenFolder* entry = FindToken(token);
    return entry && entry->isPublic;
}

}  // namespace DarIdadod::Controller
