/*
 * Checks how the PC identifier and the app unique id are derived and kept. The identifier is the
 * SHA-256 hex of a UUID stored as UTF-16LE text in the user's config folder. That file is created
 * when missing or blank, and it is copied from the older Documents location when only that one
 * exists. The app id is stored in the current user's registry. Each test starts from an empty
 * temporary home, and one test runs a separate probe program twice to compare what it prints.
 */
#include "storage/PcIdentity.h"

#include "platform/Digest.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>

namespace DarIdadod::Shell {
namespace {

using Test::ReadTextFile;
using Test::TempHome;
using Test::WriteTextFile;

constexpr const char* kUuid = "4f2a6b1c-0d3e-4a5b-9c7d-1e2f3a4b5c6d";
// SHA-256 of the UUID's UTF-8 bytes.
constexpr const char* kUuidIdentifier = "970e5f65fba5fe0b262b95912e550cba21ccd68e7458a13c590f4da0f2c36502";

// Produces UTF-16LE bytes with no byte-order mark and no terminator, the form the identifier file
// takes.
std::string Utf16File(const std::u16string& text)
{
    return Platform::Utf16LeBytes(text);
}

// Runs the probe program and returns what it printed, by name.
std::map<std::string, std::string> RunProbe()
{
    std::map<std::string, std::string> values;
    // IDENTITY_PROBE is the probe's path given by the build; popen runs it through the shell and
    // reads its output.
    std::FILE* output = ::popen(IDENTITY_PROBE, "r");
    if (!output) {
        ADD_FAILURE() << "cannot run " << IDENTITY_PROBE;
        return values;
    }
    char line[256];
    // Each "name=value" line is split at the first '='; trimming drops the newline left by fgets,
    // and lines without '=' are skipped.
    while (std::fgets(line, sizeof line, output)) {
        std::string text(line);
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos)
            values[text.substr(0, equals)] = std::string(Platform::TrimBlanks(text.substr(equals + 1)));
    }
    // pclose returns the probe's exit status, so anything but 0 means the probe failed.
    EXPECT_EQ(::pclose(output), 0);
    return values;
}

TEST(PcIdentityTest, TheIdentifierIsTheHashOfTheTrimmedUuidText)
{
    const std::u16string uuid = Platform::Utf8ToUtf16(kUuid);
    struct Case {
        const char* label;
        std::string bytes;
    };
    // All four hash the same, so the reader stops at the first NUL and trims blanks on both sides
    // before hashing.
    const Case cases[] = {
        {"bare", Utf16File(uuid)},
        {"trailing line break", Utf16File(uuid + u"\r\n")},
        {"blanks around it", Utf16File(u"  \t" + uuid + u" \n")},
        {"text after a NUL", Utf16File(uuid + std::u16string(1, u'\0') + u"ignored")},
    };
    for (const Case& c : cases) {
        TempHome home;
        WriteTextFile(PcIdentifierFilePath(), c.bytes);
        EXPECT_EQ(GetPcIdentifier(), kUuidIdentifier) << c.label;
        // The file is only read, never rewritten, even when it carries blanks or trailing text.
        EXPECT_TRUE(ReadTextFile(PcIdentifierFilePath()) == c.bytes) << c.label << ": the file is left alone";
    }
}

TEST(PcIdentityTest, AMissingOrBlankFileGetsANewUuid)
{
    // The empty text means no file is written; "  \n" writes a blank file, which is treated like a
    // missing one.
    for (const char* existing : {"", "  \n"}) {
        TempHome home;
        EXPECT_EQ(PcIdentifierFilePath(), home.File(".config/QUARVEX/quarvex.GUID"));
        if (*existing)
            WriteTextFile(PcIdentifierFilePath(), Utf16File(Platform::Utf8ToUtf16(existing)));

        const std::string identifier = GetPcIdentifier();
        const std::string bytes = ReadTextFile(PcIdentifierFilePath());
        // 36 UUID characters times 2 bytes per UTF-16 unit gives 72 bytes.
        ASSERT_EQ(bytes.size(), 72u) << "36 UTF-16 code units, no mark, no terminator";
        const std::string uuid = Platform::Utf16ToUtf8(Platform::FromUtf16LeBytes(bytes));
        // A lower-case version-4 UUID: a 4 at the start of the third group and 8, 9, a or b at the
        // start of the fourth.
        EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
            << uuid;
        EXPECT_EQ(identifier, Platform::Sha256Hex(uuid));
        // The second call reads the file the first one wrote and must not make a new UUID.
        EXPECT_EQ(GetPcIdentifier(), identifier);
    }
}

TEST(PcIdentityTest, TheCopyInDocumentsIsTakenOver)
{
    TempHome home;
    EXPECT_EQ(OldPcIdentifierFilePath(), home.File("Documents/QUARVEX/quarvex.GUID"));
    const std::string old = Utf16File(Platform::Utf8ToUtf16(kUuid));
    WriteTextFile(OldPcIdentifierFilePath(), old);

    // The old file's bytes are copied to the new path unchanged, and the old file stays where it
    // was.
    EXPECT_EQ(GetPcIdentifier(), kUuidIdentifier);
    EXPECT_TRUE(ReadTextFile(PcIdentifierFilePath()) == old);
    EXPECT_TRUE(std::filesystem::exists(OldPcIdentifierFilePath()));
}

TEST(PcIdentityTest, TheCurrentFileWinsOverTheOldOne)
{
    TempHome home;
    // When both files exist, the old copy's UUID must be ignored.
    WriteTextFile(OldPcIdentifierFilePath(), Utf16File(u"00000000-0000-4000-8000-000000000000"));
    WriteTextFile(PcIdentifierFilePath(), Utf16File(Platform::Utf8ToUtf16(kUuid)));
    EXPECT_EQ(GetPcIdentifier(), kUuidIdentifier);
}

TEST(PcIdentityTest, AppUniqIdIsTheSaltedHashOfAnUpperCaseUuid)
{
    EXPECT_EQ(AppUniqIdFromUuid(kUuid), "2fbab5a270340d2c7a877fe5204d2dd1");
    // Upper-casing the input changes nothing, so the UUID's letter case does not affect the
    // result.
    EXPECT_EQ(AppUniqIdFromUuid(Platform::ToUpperAscii(kUuid)), "2fbab5a270340d2c7a877fe5204d2dd1");

    TempHome home;
    const std::string id = GetAppUniqId();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    // The generated id is stored in the registry, and the next call returns that stored value.
    EXPECT_EQ(Platform::Registry::ReadString(Platform::Hive::CurrentUser, "SOFTWARE\\QUARVEX", "AppUniqId"), id);
    EXPECT_EQ(GetAppUniqId(), id);
}

TEST(PcIdentityTest, AStoredAppUniqIdIsUsedAsItStands)
{
    TempHome home;
    // Written under a key and value name with other letter case and a trailing backslash; the
    // stored text is returned as it stands, not validated.
    ASSERT_TRUE(Platform::Registry::WriteString(Platform::Hive::CurrentUser, "Software\\Quarvex\\", "appuniqid", "stored-id"));
    EXPECT_EQ(GetAppUniqId(), "stored-id");
}

TEST(PcIdentityTest, IdentitiesAreStableAcrossProcesses)
{
    TempHome home;
    const std::map<std::string, std::string> first = RunProbe();
    const std::map<std::string, std::string> second = RunProbe();
    ASSERT_EQ(first.count("udid"), 1u);
    // 64 hex characters for the SHA-256 identifier and 32 for the app id.
    EXPECT_EQ(first.at("udid").size(), 64u);
    EXPECT_EQ(first.at("appuniqid").size(), 32u);
    EXPECT_EQ(second.at("udid"), first.at("udid"));
    EXPECT_EQ(second.at("appuniqid"), first.at("appuniqid"));
    // This process reads what the first one stored.
    EXPECT_EQ(GetPcIdentifier(), first.at("udid"));
    EXPECT_EQ(GetAppUniqId(), first.at("appuniqid"));
    // The probe is built like every executable of ours and knows its version.
    EXPECT_EQ(first.at("version"), DARIDADOD2_PRODUCT_VERSION);
}

}  // namespace
}  // namespace DarIdadod::Shell
