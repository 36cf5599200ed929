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

// Text from files made safe for a terminal: commands to it are shown, never sent; text is kept.
TEST(PrintableTest, EscapesWhatATerminalWouldObeyAndCutsTheRest) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Ada", "Ada"},
        {"J\xC3\xBCrgen", "J\xC3\xBCrgen"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"\x1b[2J", "\\x1b[2J"},
        {"a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xC2\x9B"
         "2J",
         "c1 \\xc2\\x9b2J"}, // U+009B, the one-character CSI
        {"bad \xff\xfe", "bad \\xff\\xfe"},
        {"back\\slash", "back\\\\slash"},
        {std::string(100, 'x'), std::string(80, 'x') + "... (100 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(engine::printable(c.in), c.out);
    }
    EXPECT_EQ(engine::quoted("a\x1b"), "\"a\\x1b\"");
    // A character is never cut in two.
    EXPECT_EQ(engine::printable("\xC3\xBC\xC3\xBC", 3), "\xC3\xBC... (4 bytes)");
}

// Every log line reaches the terminal without raw control characters, whatever it quotes.
TEST(PrintableTest, TheLogPrintsNoControlCharacters) {
    EXPECT_EQ(engine::withoutControls("cannot read C:\\save \x1b[2J"),
              "cannot read C:\\save \\x1b[2J");
}
