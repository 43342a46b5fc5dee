// The tree the JSON text reader builds: a key given twice, nesting of every kind, and the value left out by the
// skipping reader, in both the plain and the file-ordered values.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"

namespace {

// A key given twice keeps its last value, where its first stood: the tidy command writes files back in this order.
TEST(JsonTextTree, AKeyGivenTwiceKeepsItsLastValueInThePlaceOfItsFirst) {
  const std::string text = R"({"b": 1, "a": [2, {"x": 0, "x": {"y": null}}], "b": {"c": true}})";
  const rw::OrderedJson ordered = rw::ParseOrderedJsonText(text, "twice.json");
  EXPECT_EQ(ordered.dump(), R"({"b":{"c":true},"a":[2,{"x":{"y":null}}]})");
  EXPECT_EQ(rw::ParseJsonText(text, "twice.json").dump(), R"({"a":[2,{"x":{"y":null}}],"b":{"c":true}})");
}

TEST(JsonTextTree, EveryKindOfValueAtEveryDepthComesBackAsWritten) {
  const std::string text =
      "// a comment\n"
      R"([null, true, false, -7, 18446744073709551615, 0.5, "s\u00e9", [], {}, [[1], {"k": [{}]}], {"o": {"p": 1}}])";
  const rw::Json parsed = rw::ParseJsonText(text, "kinds.json");
  EXPECT_EQ(parsed.dump(),
            R"([null,true,false,-7,18446744073709551615,0.5,"sé",[],{},[[1],{"k":[{}]}],{"o":{"p":1}}])");
  EXPECT_TRUE(parsed[4].is_number_unsigned());
  EXPECT_TRUE(parsed[3].is_number_integer());
  EXPECT_EQ(rw::ParseJsonText("3", "scalar.json"), rw::Json(3));
}

// The left-out value may be a scalar or a tree, and what follows it at its own depth and above is kept.
TEST(JsonTextTree, TheSkippingReaderLeavesOutScalarsAndTreesAndKeepsWhatFollows) {
  const rw::Json top = rw::ParseJsonTextSkipping(
      R"({"children": 1, "a": {"children": [{"children": 2}], "b": 3}, "c": [{"children": {"d": []}, "e": 4}]})",
      "skip.json", {"children", 2});
  EXPECT_EQ(top.dump(), R"({"a":{"b":3},"c":[{"children":{"d":[]},"e":4}],"children":1})");
}

}  // namespace
