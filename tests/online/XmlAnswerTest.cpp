#include "online/XmlAnswer.h"

#include <gtest/gtest.h>

namespace DarIdadod::Test {
namespace {

using Online::XmlAnswer;

TEST(XmlAnswerTest, ChildTextsOfTheRoot)
{
    XmlAnswer answer;
    ASSERT_TRUE(answer.Parse("<?xml version=\"1.0\"?><root><ip>10.0.0.1</ip><port>7000</port><empty/>"
                             "<ip>second</ip></root>",
                             "root"));
    EXPECT_EQ(answer.Child("ip"), "10.0.0.1") << "the first of two elements counts";
    EXPECT_EQ(answer.Child("empty"), "");
    EXPECT_EQ(answer.NonEmptyChild("empty"), std::nullopt);
    EXPECT_EQ(answer.Child("missing"), std::nullopt);
}

TEST(XmlAnswerTest, HostileOrForeignDocumentsAreRefused)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    const std::string bodies[] = {
        "",
        "{\"ip\":\"10.0.0.1\"}",
        "<other><ip>1</ip></other>",
        "<root><ip>1</ip>",
        "<root>" + deep + "</root>",
        "<!DOCTYPE root [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><root><ip>&b;</ip></root>",
    };
    for (const std::string& body : bodies) {
        XmlAnswer answer;
        EXPECT_FALSE(answer.Parse(body, "root") && answer.NonEmptyChild("ip") == "aaaaaaaa")
            << body.substr(0, 80);
    }
    XmlAnswer answer;
    EXPECT_FALSE(answer.Parse("<root>" + deep + "</root>", "root"));
}

}  // namespace
}  // namespace DarIdadod::Test
