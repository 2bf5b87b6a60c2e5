// The operator reference: made from the operator table, every parameter
// documented, and content/README.md carrying the current copy.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/asm/reference.h"
#include "content_sources.h"
#include "ops/operator_table.h"

namespace zemb {
namespace {

// Each row of kOperatorTable must give every parameter, over indices 0 to paramCount - 1, a
// non-empty meaning string.
TEST(OperatorReference, EveryParameterHasAMeaning) {
    for (const OperatorInfo& op : kOperatorTable)
        for (int i = 0; i < op.paramCount; ++i)
            EXPECT_STRNE(op.params[i].meaning, "") << op.name << "." << op.params[i].name;
}

// The names are searched with their markup, bold for the operator and a table cell "| `name` |"
// for each parameter, so a bare word elsewhere in the text does not count as a match.
TEST(OperatorReference, NamesEveryClassAndParameter) {
    const std::string text = contentasm::operatorReference();
    for (const OperatorInfo& op : kOperatorTable) {
        EXPECT_NE(text.find(std::string("**") + op.name + "**"), std::string::npos) << op.name;
        for (int i = 0; i < op.paramCount; ++i)
            EXPECT_NE(text.find(std::string("| `") + op.params[i].name + "` |"), std::string::npos)
                << op.name << "." << op.params[i].name;
    }
}

// These exact rows fix the range wording for a byte, a scaled byte and an image slot, and the
// sentence written for an operator that has no parameters.
TEST(OperatorReference, RangesFollowTheValueRules) {
    const std::string text = contentasm::operatorReference();
    EXPECT_NE(text.find("| `points` | byte | 10–265 |"), std::string::npos);
    EXPECT_NE(text.find("| `radius` | scaled byte | 0.1–25.5 in steps of 0.1 |"), std::string::npos);
    EXPECT_NE(text.find("| `dest` | image slot | 0–29 |"), std::string::npos);
    EXPECT_NE(text.find("**CameraOp** (type 33): no parameters."), std::string::npos);
}

// The JSON is an array in table order: element i must match row i by name, type and parameter
// count.
TEST(OperatorReference, JsonHoldsTheSameTableForPrograms) {
    const auto json = nlohmann::json::parse(contentasm::operatorReferenceJson());
    ASSERT_EQ(json.size(), std::size(kOperatorTable));
    for (std::size_t i = 0; i < json.size(); ++i) {
        const OperatorInfo& op = kOperatorTable[i];
        EXPECT_EQ(json[i]["name"], op.name);
        EXPECT_EQ(json[i]["type"], op.type);
        ASSERT_EQ(json[i]["params"].size(), static_cast<std::size_t>(op.paramCount)) << op.name;
    }
    // Element 0 is checked in full: its category, and its fourth parameter as an object of exactly
    // five fields.
    const auto& plasma = json[0];
    EXPECT_EQ(plasma["category"], "texture operator");
    EXPECT_EQ(plasma["params"][3], (nlohmann::json{{"name", "colour"}, {"kind", "colour"}, {"range", "`#rrggbb`"},
                                                   {"unit", "#rrggbb"}, {"meaning", "colour scaled by the noise's grey level"}}));
}

TEST(OperatorReference, TheContentReadmeIsUpToDate) {
    const std::string readme = test::readText(std::string(ZEMB_SOURCE_DIR) + "/content/README.md");
    const auto begin = readme.find(contentasm::kReferenceBegin);
    const auto end = readme.find(contentasm::kReferenceEnd);
    ASSERT_NE(begin, std::string::npos) << "content/README.md has no operator reference";
    ASSERT_NE(end, std::string::npos);
    // The section starts one character past the begin marker, which skips the newline after it,
    // and ends where the end marker begins, so the end marker must start its own line.
    const auto from = begin + std::string(contentasm::kReferenceBegin).size() + 1;
    ASSERT_LT(from, end);
    EXPECT_EQ(readme.substr(from, end - from), contentasm::operatorReference() + "\n")
        << "content/README.md is out of date: replace its operator reference with the output of "
           "`build/zembtool content reference`";
}

}  // namespace
}  // namespace zemb
