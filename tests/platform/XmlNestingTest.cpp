/*
 * Checks XmlNestingWithinLimit, which reports whether the element nesting in a text stays within a
 * given depth. A table sets each input against a limit and the expected answer. The cases cover
 * how markup counts: siblings, self-closing tags, quoted attribute values, CDATA, comments,
 * instructions and document types. They also cover markup left unterminated, a stray '<', and
 * UTF-8 lead bytes placed to swallow an end tag or quote. A second test repeats the key cases at a
 * depth of 100000.
 */
#include "platform/XmlNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace DarIdadod::Test {
namespace {

using Platform::XmlNestingWithinLimit;

// Appends piece to an empty string `times` times, so a count of zero or less gives an empty
// string.
std::string Repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// `levels` elements, each inside the one before.
std::string Nested(int levels)
{
    // Nested(3) gives "<x><x><x></x></x></x>", which is three levels deep.
    return Repeated("<x>", levels) + Repeated("</x>", levels);
}

// "siblings share a level" traces as follows: <r> reaches depth 1, <a> reaches 2 and falls back to
// 1 at </a>, and <b> and <c> do the same. The maximum is 2, so a limit of 2 holds. In "stray end
// tags", the leading end tags do not push the count below zero, so <r><x> still reaches 2 and
// fails a limit of 1.
TEST(XmlNestingTest, CountsElementsAsTheParserWillReadThem)
{
    const struct {
        const char* label;
        std::string text;
        // The deepest level allowed; a depth equal to it still counts as within the limit.
        int limit;
        // The expected answer. Every unterminated or malformed input in the table expects false,
        // whatever its depth.
        bool within;
    } cases[] = {
        {"exactly at the limit", Nested(3), 3, true},
        {"one past the limit", Nested(4), 3, false},
        {"siblings share a level", "<r><a>1</a><b>2</b><c></c></r>", 2, true},
        {"self-closing tags open no level", "<r><a/><b x=\"1\" /></r>", 1, true},
        {"a '/>' inside a quoted value closes nothing", "<r><a x=\"/>\" y='/>'></a></r>", 1, false},
        {"a '>' inside a quoted value does not end the tag", "<r><a x=\">\"/></r>", 1, true},
        {"stray end tags before the root lower nothing", "</x></x></x><r><x></x></r>", 1, false},

        {"end tags inside CDATA close nothing", "<r><a><![CDATA[</a></r>]]><b></b></a></r>", 2, false},
        {"CDATA with deep text opens nothing", "<r><![CDATA[" + Repeated("<x>", 1000) + "</a></b>]]></r>", 1, true},
        {"end tags inside a comment close nothing", "<r><a><!-- </a></r> --><b></b></a></r>", 2, false},
        {"tags inside a comment open nothing", "<r><!-- <x><x><x> --></r>", 1, true},
        {"a comment ends only after its opening \"<!--\"", "<r><!--><x>--></r>", 1, true},
        {"declaration and instructions", "<?xml version=\"1.0\" encoding=\"UNICODE\"?><r><?pi a='1'?></r>", 1, true},
        {"a declaration's open quote would swallow end tags",
         "<r><a><?xml version=\"q></a>\"?><b></b></a></r>", 2, false},
        {"an open quote after white space and a byte-order mark",
         "<r><a><?xml version=\xEF\xBB\xBF'q></a>'?><b></b></a></r>", 2, false},
        {"markup inside an instruction", "<r><?pi <x> ?></r>", 5, false},
        {"an instruction ended by '>' alone", "<r><?pi a>b?></r>", 5, false},
        {"a document type without a subset", "<!DOCTYPE r SYSTEM \"r.dtd\"><r/>", 1, true},
        {"a document type with a subset", "<!DOCTYPE r [<!ENTITY e \"x\">]><r/>", 5, false},

        {"unterminated CDATA", "<r><![CDATA[</r>", 5, false},
        {"unterminated comment", "<r><!-- </r>", 5, false},
        {"unterminated instruction", "<?xml version=\"1.0\"", 5, false},
        {"unterminated declaration", "<!DOCTYPE r", 5, false},
        {"unterminated start tag", "<r a=\"x>\"", 5, false},
        {"a '<' that starts no markup", "<r>a < b</r>", 5, false},
        {"a '<' inside a start tag", "<r a=\"<x>\"></r>", 5, false},

        {"UTF-8 text", "<r>caf\xC3\xA9-<t>\xED\x95\x9C</t><t>\xF0\x9F\x8E\xB5</t></r>", 2, true},
        {"a double-byte character whose second byte is a letter", "<r>\xC6\x41</r>", 1, true},
        {"a lead byte that would swallow an end tag", "<r><a>\xF0</a><b></b></a></r>", 2, false},
        {"a lead byte that would swallow a closing quote", "<r><a x=\"\xC3\"></a>\"><b></b></a></r>", 2, false},
        {"text that ends inside a multi-byte character", "<r/>\xE2\x82", 5, false},
        {"nothing but text", "no markup at all", 0, true},
    };
    // The label is streamed into the failure message so a failing row can be told apart from the
    // others.
    for (const auto& test : cases)
        EXPECT_EQ(XmlNestingWithinLimit(test.text, test.limit), test.within) << test.label;
}

TEST(XmlNestingTest, HundredThousandLevelsAreRefusedUnlessHiddenInCdata)
{
    // Plain nesting reaches 100001 levels against a limit of 200.
    EXPECT_FALSE(XmlNestingWithinLimit("<r>" + Nested(100000) + "</r>", 200));
    // Each "</a>" sits inside CDATA and closes nothing, so every <a> adds a level and the depth
    // grows by 100000.
    EXPECT_FALSE(XmlNestingWithinLimit("<r>" + Repeated("<a><![CDATA[</a>]]>", 100000) + "</r>", 200));
    // Here the 100000 levels are CDATA text, so only <r> counts.
    EXPECT_TRUE(XmlNestingWithinLimit("<r><![CDATA[" + Nested(100000) + "]]></r>", 200));
}

}  // namespace
}  // namespace DarIdadod::Test
