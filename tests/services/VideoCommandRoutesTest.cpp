// The members a phone's video command must carry, and the params the video
// bridge receives from them.

#include "services/VideoCommandRoutes.h"

#include <gtest/gtest.h>

namespace DarIdadod::Test {
namespace {

using Params = std::optional<std::vector<std::string>>;
using Strings = std::vector<std::string>;

// Each case says whether RouteVideoCommand returns a route and, if so, its params. A missing
// required member drops the command, while a missing optional one leaves the params absent or
// shorter.
TEST(VideoCommandRoutesTest, MembersBecomeParamsOrTheCommandIsDropped)
{
    const struct {
        const char* json;  // without the targetapp
        // False means RouteVideoCommand returns no value, so the bridge receives nothing.
        bool routed;
        // nullopt means the command goes on with no params at all: for play, for run even with a
        // ppath, and for an absent or empty ppathlist.
        Params params;
    } cases[] = {
        {R"({"cmd":"play"})", true, std::nullopt},
        {R"({"cmd":"run","param":{"ppath":"/m/a.mp4"}})", true, std::nullopt},
        {R"({"cmd":"playwithplaylist","param":{"ppathlist":["/m/a.mp4","/m/b.mp4"]}})", true,
         Strings{"/m/a.mp4", "/m/b.mp4"}},
        {R"({"cmd":"playwithplaylist"})", true, std::nullopt},
        {R"({"cmd":"addtoplaylist","param":{"ppathlist":[]}})", true, std::nullopt},
        {R"({"cmd":"addtoplaylist","param":{"ppathlist":["/m/a.mp4"]}})", true, Strings{"/m/a.mp4"}},
        {R"({"cmd":"removeplayitem","param":{"ppath":"/m/a.mp4"}})", true, Strings{"/m/a.mp4"}},
        {R"({"cmd":"removeplayitem","param":{"ppath":""}})", false, std::nullopt},
        {R"({"cmd":"changeplayorder","param":{"ppath":"/m/a.mp4","order":"2"}})", true, Strings{"/m/a.mp4", "2"}},
        {R"({"cmd":"changeplayorder","param":{"ppath":"/m/a.mp4"}})", false, std::nullopt},
        {R"({"cmd":"captionsync","param":{"action":"ff"}})", true, Strings{"forward"}},
        {R"({"cmd":"captionsync","param":{"action":"rew"}})", true, Strings{"backward"}},
        {R"({"cmd":"captionsync","param":{"action":"default"}})", true, Strings{"default"}},
        {R"({"cmd":"captionsync","param":{"action":"fast"}})", false, std::nullopt},
        {R"({"cmd":"captionsync"})", false, std::nullopt},
        {R"({"cmd":"captionsize","param":{"action":"up"}})", true, Strings{"up"}},
        {R"({"cmd":"playrate","param":{"action":"faster"}})", true, Strings{"faster"}},
        {R"({"cmd":"volume","param":{"action":"up"}})", true, Strings{"up"}},
        {R"({"cmd":"volume"})", false, std::nullopt},
        {R"({"cmd":"setplayrate","param":{"playrate":"1.5"}})", true, Strings{"1.5"}},
        {R"({"cmd":"setpos","param":{"pos":"90"}})", true, Strings{"90"}},
        {R"({"cmd":"setpos","param":{"position":"90"}})", false, std::nullopt},
        {R"({"cmd":"playplayitem","param":{"ppath":"/m/a.mp4"}})", true, Strings{"/m/a.mp4"}},
        {R"({"cmd":"caption","param":{"action":"show"}})", true, Strings{"show"}},
        {R"({"cmd":"caption"})", false, std::nullopt},
        {R"({"cmd":"abrepeat","param":{"action":"seta"}})", true, Strings{"seta"}},
        {R"({"cmd":"abrepeat","param":{"action":"seta","pos":"12"}})", true, Strings{"seta", "12"}},
        {R"({"cmd":"abrepeat","param":{"pos":"12"}})", false, std::nullopt},
        {R"({"cmd":"setcaption","param":{"ppath":"/m/a.srt"}})", true, Strings{"/m/a.srt"}},
        {R"({"cmd":"setcaption"})", true, Strings{""}},
        {R"({"cmd":"setcaption","param":{"ppath":""}})", true, Strings{""}},
        {R"({"cmd":"setcaptionlang","param":{"lcid":"1042"}})", true, Strings{"1042"}},
        // Names that are not UTF-8 come from listings in the phone's mapping
        // (byte 0xE9 as U+F7E9); the bridge gets the files' own names.
        {R"({"cmd":"playwithplaylist","param":{"ppathlist":["/m/caf\uF7E9.mp4","/m/b.mp4"]}})", true,
         Strings{"/m/caf\xE9.mp4", "/m/b.mp4"}},
        {R"({"cmd":"addtoplaylist","param":{"ppathlist":["/m/caf\uF7E9.mp4"]}})", true, Strings{"/m/caf\xE9.mp4"}},
        {R"({"cmd":"removeplayitem","param":{"ppath":"/m/caf\uF7E9.mp4"}})", true, Strings{"/m/caf\xE9.mp4"}},
        {R"({"cmd":"changeplayorder","param":{"ppath":"/m/caf\uF7E9.mp4","order":"1"}})", true,
         Strings{"/m/caf\xE9.mp4", "1"}},
        {R"({"cmd":"playplayitem","param":{"ppath":"/\uF7FF/caf\uF7E9.mp4"}})", true, Strings{"/\xFF/caf\xE9.mp4"}},
        {R"({"cmd":"setcaption","param":{"ppath":"/m/caf\uF7E9.srt"}})", true, Strings{"/m/caf\xE9.srt"}},
        {R"({"cmd":"caption","param":{"action":"\uF7E9"}})", true, Strings{"\xEF\x9F\xA9"}},
        {R"({"cmd":"setcaptionlang"})", false, std::nullopt},
    };
    for (const auto& test : cases) {
        // The json is added to every failure below, including the ASSERTs, which end the whole
        // test.
        SCOPED_TRACE(test.json);
        Controller::RemoteMessage message;
        ASSERT_TRUE(message.Parse(test.json));
        // captionsync turns ff and rew into forward and backward. setcaption without a ppath still
        // routes with one empty string, while removeplayitem with an empty ppath is dropped.
        // abrepeat adds pos as a second param only when it is given.
        const auto routed = Services::RouteVideoCommand(message);
        ASSERT_EQ(routed.has_value(), test.routed);
        // Path members carrying the phone's mapped characters come back as the files' own bytes,
        // but the caption action, which is not a path, keeps the mapped character as it arrived.
        if (routed) {
            // The route keeps the phone's command name unchanged.
            EXPECT_EQ(routed->command, message.Command());
            // Comparing optionals: nullopt equals only nullopt, so an empty vector would not match
            // a nullopt case.
            EXPECT_EQ(routed->params, test.params);
        }
    }
}

}  // namespace
}  // namespace DarIdadod::Test
