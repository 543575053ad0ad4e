/*
 * Produces two identities: the PC identifier, a SHA-256 over a UUID text kept in a file, and the
 * installation id, an MD5-based value kept in the user hive. Each getter caches its value keyed by
 * where it came from, so the file or registry is read once per place.
 */
#include "storage/PcIdentity.h"

#include "platform/Digest.h"
#include "platform/Files.h"
#include "platform/KnownFolders.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"
#include "storage/KeyedCache.h"

namespace DarIdadod::Shell {

using namespace Platform;

namespace {

constexpr std::string_view kAppUniqIdSalt = "tnvkqlrbxmwzcjdhsfgpa";
constexpr std::string_view kIdentifierFile = "QUARVEX/quarvex.GUID";
constexpr std::size_t kIdentifierReadLimit = 1024;

// The UUID text of the file: UTF-16 code units up to the first NUL, without
// blanks at either end. Empty when the file cannot be read.
std::string ReadIdentifierText(const std::string& path)
{
    const std::optional<std::string> bytes = ReadFileBytes(path, kIdentifierReadLimit);
    if (!bytes)
        return {};
    std::u16string text = FromUtf16LeBytes(*bytes);
    // Without a NUL the whole text is kept: find returns npos, and substr then takes everything.
    text = text.substr(0, text.find(u'\0'));
    return std::string(TrimBlanks(Utf16ToUtf8(text)));
}

std::string ComputePcIdentifier(const std::string& path)
{
    // The folder is made first so that both the copy from the old place and a fresh write have
    // somewhere to go. The old copy is taken only when the new file is missing, never over it.
    MakeFolders(ParentFolder(path));
    if (const std::string old = OldPcIdentifierFilePath(); PathExists(old) && !PathExists(path))
        CopyFileIfAbsent(old, path);
    std::string text = ReadIdentifierText(path);
    if (text.empty()) {
        // Used even when it cannot be stored; the PC then gets a new identity next time.
        text = SystemInfo::CreateUuidText();
        WriteFileAtomically(path, Utf16LeBytes(Utf8ToUtf16(text)));
    }
    // The hash is taken over the trimmed text, not the file's bytes, so trailing NULs or blanks
    // around the same UUID give the same identifier.
    return Sha256Hex(text);
}

std::string ComputeAppUniqId()
{
    const std::optional<std::string> stored = Registry::ReadString(Hive::CurrentUser, kQuarvexUserKey, kAppUniqIdValue);
    if (stored && !stored->empty())
        return *stored;
    std::string id = AppUniqIdFromUuid(SystemInfo::CreateUuidText());
    Registry::WriteString(Hive::CurrentUser, kQuarvexUserKey, kAppUniqIdValue, id);
    return id;
}

}  // namespace

std::string AppUniqIdFromUuid(std::string_view uuidText)
{
    // Upper-casing first makes the lower-case and upper-case spellings of one UUID give the same
    // id.
    const std::string text = ToUpperAscii(uuidText) + std::string(kAppUniqIdSalt);
    return Md5Hex(Utf16LeBytes(Utf8ToUtf16(text)));
}

std::string GetAppUniqId()
{
    static KeyedCache<std::string> cache;
    return cache.Get(Registry::HiveFilePath(Hive::CurrentUser), ComputeAppUniqId);
}

std::string PcIdentifierFilePath()
{
    return JoinPath(KnownFolders::RoamingAppData(), kIdentifierFile);
}

std::string OldPcIdentifierFilePath()
{
    return JoinPath(KnownFolders::Path(KnownFolder::Documents), kIdentifierFile);
}

std::string GetPcIdentifier()
{
    static KeyedCache<std::string> cache;
    const std::string path = PcIdentifierFilePath();
    return cache.Get(path, [&] { return ComputePcIdentifier(path); });
}

}  // namespace DarIdadod::Shell
