// JSON text to Value and back: what is accepted, and what each kind of bad text says.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/core/json.h"

namespace duskfall {
namespace {

using ::testing::HasSubstr;

// Parses literal and generated texts and checks the resulting Value, the text toJson writes back,
// or the message of the JsonError that is thrown. Two generators build text of a given depth, so
// the nesting limit is tried on both of its sides, with arrays and with objects. Rejected texts
// sit in a parameter table that one test body runs through row by row.
std::string nested(std::size_t depth, char open, char close, const std::string& inner = "1") {
    return std::string(depth, open) + inner + std::string(depth, close);
}

// Depth 2 gives {"a":{"a":1}}. Each level opens with five characters, and the objects_too_deep
// case relies on it: the 257th brace stands at column 256 * 5 + 1 = 1281.
std::string nestedObjects(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    return text + "1" + std::string(depth, '}');
}

TEST(Json, ReadsValuesWithMembersInFileOrder) {
    const Value v = parseJson(R"({"z": 1, "a": [true, null, 2.5, "x"], "m": {"k": -3}, "big": 18446744073709551615})");
    ASSERT_TRUE(v.isObject());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v.members()[0].first, "z");
    EXPECT_EQ(v.members()[1].first, "a");
    EXPECT_EQ(*v.find("a"), Value(Value::Array{true, nullptr, 2.5, "x"}));
    EXPECT_EQ(v.find("m")->find("k")->asInt(), -3);
    EXPECT_TRUE(v.find("big")->type() == Value::Type::Number);
    // The big integer does not fit a double exactly, so it comes back as the nearest double in
    // exponent form.
    EXPECT_EQ(toJson(v), R"({"z":1,"a":[true,null,2.5,"x"],"m":{"k":-3},"big":1.8446744073709552e+19})");
}

struct BadJson {
    const char* name;
    std::string text;
    const char* message;  ///< part of the error text
};

// GoogleTest finds this by argument type and prints the short name in place of the text, which
// runs to 36,000 characters in one case.
void PrintTo(const BadJson& c, std::ostream* os) { *os << c.name; }

class JsonErrors : public ::testing::TestWithParam<BadJson> {};

TEST_P(JsonErrors, AreJsonErrorsThatSayWhatAndWhere) {
    const BadJson& c = GetParam();
    try {
        parseJson(c.text);
        FAIL() << "accepted " << c.text.substr(0, 80);
    } catch (const JsonError& e) {
        EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonErrors,
    ::testing::Values(
        BadJson{"syntax", "{\"a\": 1,\n \"b\" 2}", "line 2, column 6: syntax error while parsing object separator"},
        BadJson{"truncated", "[1, 2", "unexpected end of input"},
        BadJson{"number_beyond_double", "{\"x\": 1e400}", "number overflow parsing '1e400'"},
        BadJson{"negative_number_beyond_double", "[-2e999]", "line 1, column"},
        BadJson{"duplicate_key", R"({"a": 1, "b": 2, "a": 3})", "duplicate key \"a\""},
        BadJson{"duplicate_key_names_its_object",
                R"({"objects": [{"name": "A"}, {"name": "B", "fields": {"speed": 1, "speed": 2}}]})",
                "duplicate key \"speed\" in objects[1].fields"},
        BadJson{"arrays_too_deep", nested(kMaxJsonDepth + 1, '[', ']'), "nested more than 256"},
        BadJson{"objects_too_deep", nestedObjects(kMaxJsonDepth + 1), "line 1, column 1281: nested more than 256"},
        // About 18,000 levels in 36 KB: once a stack overflow.
        BadJson{"deep_trace_line", nested(18000, '[', ']'), "nested more than 256"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Json, NestingUpToTheLimitIsFineAndBracketsInStringsDoNotCount) {
    EXPECT_NO_THROW(parseJson(nested(kMaxJsonDepth, '[', ']')));
    EXPECT_NO_THROW(parseJson(nestedObjects(kMaxJsonDepth)));
    // The escaped quote in the middle must not end the string, or the braces after it would count
    // as nesting. Decoded, the length is 1000 + 1 + 1000 = 2001.
    const std::string brackets = "\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"";
    EXPECT_EQ(parseJson("[" + brackets + "]").asArray()[0].asString().size(), 2001u);
}

TEST(Json, ManyKeysRoundTripAndADuplicateAmongThemIsFound) {
    std::string text = "{";
    for (int i = 0; i < 100000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    const Value v = parseJson(text + "}");
    ASSERT_EQ(v.size(), 100000u);
    EXPECT_EQ(v.members()[99999].first, "k99999");
    EXPECT_EQ(toJson(v), text + "}");
    // The repeated key comes last, far from its first use, so a check of neighbouring keys alone
    // would miss it.
    EXPECT_THROW(parseJson(text + ",\"k54321\":0}"), JsonError);
}

}  // namespace
}  // namespace duskfall
