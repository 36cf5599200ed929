#include "engine/core/Format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FormatTest, OutsideTextIsAnArgumentNeverAFormat) {
    const std::string name = "100% %s%n%d pro";
    EXPECT_EQ(engine::format("player %s", name.c_str()), "player 100% %s%n%d pro");
}

TEST(FormatTest, FormatsNumbersAndLongText) {
    EXPECT_EQ(engine::format("%d/%03d %.2f %c", 7, 5, 2.5, 'x'), "7/005 2.50 x");
    EXPECT_EQ(engine::format("%s", ""), "");
    // Longer than any small fixed buffer: the measuring pass sizes the result.
    const std::string longText(5000, 'q');
    EXPECT_EQ(engine::format("<%s>", longText.c_str()), "<" + longText + ">");
}

} // namespace
