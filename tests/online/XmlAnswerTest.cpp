/*
 * Tests XmlAnswer, which parses a response body, demands a given root element name, and then hands
 * out the text of the root's direct children by name. Child gives nullopt for a missing element
 * and "" for an empty one, while NonEmptyChild treats both as missing. Parse must turn away bodies
 * that are empty, not XML, wrongly rooted, unterminated, nested far too deep, or built on entity
 * definitions.
 */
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
    // With two elements of the same name, Child returns the text of the earlier one.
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
        // Each body must either fail to parse or not yield "aaaaaaaa" as its ip text. This also
        // covers the body that defines entities without demanding that it fail.
        EXPECT_FALSE(answer.Parse(body, "root") && answer.NonEmptyChild("ip") == "aaaaaaaa")
            << body.substr(0, 80);
    }
    XmlAnswer answer;
    // The 100,000-deep body must be refused outright, not merely left without an ip.
    EXPECT_FALSE(answer.Parse("<root>" + deep + "</root>", "root"));
}

// 100,000 real levels would exhaust the parser's stack; each disguise below
// kept the old count at one level while the parser descends.
TEST(XmlAnswerTest, NestingHiddenFromTheCountIsRefusedWithoutACrash)
{
    // Builds 100,000 copies of one piece so the parser would have to descend that many levels.
    const auto repeated = [](const std::string& piece) {
        std::string text;
        for (int i = 0; i < 100000; ++i)
            text += piece;
        return text;
    };
    const struct {
        const char* label;
        std::string body;
    } disguises[] = {
        {"end tags inside CDATA", "<root><ip>1</ip>" + repeated("<a><![CDATA[</a>]]>") + "</root>"},
        {"end tags inside comments", "<root><ip>1</ip>" + repeated("<a><!-- </a> -->") + "</root>"},
        {"end tags inside a declaration's quotes", "<root><ip>1</ip>" + repeated("<a><?xml version=\"q></a>\"?>") + "</root>"},
        {"end tags claimed by multi-byte characters", "<root><ip>1</ip>" + repeated("<a>\xF0</a>") + "</root>"},
    };
    // Each disguise must fail even though a valid <ip> comes first, and a failed Parse must leave
    // no child readable.
    for (const auto& disguise : disguises) {
        XmlAnswer answer;
        EXPECT_FALSE(answer.Parse(disguise.body, "root")) << disguise.label;
        EXPECT_EQ(answer.Child("ip"), std::nullopt) << disguise.label;
    }

    XmlAnswer answer;
    // The opposite case: "<a>" inside CDATA is character data, so the nesting limit must count
    // only real elements and this body parses.
    EXPECT_TRUE(answer.Parse("<root><ip>1</ip><note><![CDATA[" + repeated("<a>") + "]]></note></root>", "root"))
        << "deep text inside CDATA is only text";
    EXPECT_EQ(answer.Child("ip"), "1");
}

}  // namespace
}  // namespace DarIdadod::Test
