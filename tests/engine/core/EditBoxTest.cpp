#include "engine/core/EditBox.h"
#include "engine/core/App.h"
#include "engine/headless/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class RecordingDelegate : public EditBoxDelegate {
public:
    void editBoxEditingDidBegin(EditBox*) override { log.push_back("begin"); }
    void editBoxEditingDidEnd(EditBox*) override { log.push_back("end"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override {
        log.push_back("changed:" + text);
    }
    void editBoxReturn(EditBox*) override { log.push_back("return"); }
    std::vector<std::string> log;
};

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        App::instance().runWithScene(scene);
        box = EditBox::create(Size(300, 60), "ui/missing_field.png");
        box->setPosition(480, 320);
        box->setDelegate(&delegate);
        scene->addChild(box);
    }
    // Finds the label by type among the box's children, so tests read what the box displays. It
    // gives null when there is no label, hence the ASSERT before the first use.
    const Label* shownLabel() const {
        for (Node* c : box->getChildren())
            if (auto* l = dynamic_cast<Label*>(c))
                return l;
        return nullptr;
    }
    RecordingDelegate delegate; // outlives the driver: teardown ends editing
    HeadlessDriver driver;
    Scene* scene = nullptr;
    EditBox* box = nullptr;
};

TEST(EditBoxUtf8Test, LengthTruncateAndSanitize) {
    // Sequences of 1, 2, 3 and 4 bytes: 10 bytes but 4 characters. Cutting to 3 characters
    // therefore keeps 6 bytes.
    const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a, e-acute, euro, emoji
    EXPECT_TRUE(utf8::isValid(mixed));
    EXPECT_EQ(utf8::length(mixed), 4u);
    EXPECT_EQ(utf8::truncate(mixed, 2), "a\xC3\xA9");
    EXPECT_EQ(utf8::truncate(mixed, 3), "a\xC3\xA9\xE2\x82\xAC");
    struct Case {
        std::string in, clean;
    };
    // Bad bytes are removed with nothing put in their place, and the good text beside them stays.
    const Case bad[] = {
        {"ab\xC3", "ab"}, // cut short
        {"\xC0\xAF"
         "x",
         "x"},                      // overlong slash
        {"\xED\xA0\x80y", "y"},     // surrogate
        {"\xF4\x90\x80\x80z", "z"}, // past U+10FFFF
        {"\x80q\xFF", "q"},         // stray bytes
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.clean);
        EXPECT_FALSE(utf8::isValid(c.in));
        EXPECT_EQ(utf8::sanitize(c.in), c.clean);
    }
}

TEST_F(EditBoxTest, MaxLengthCountsCharactersAndNeverSplitsASequence) {
    struct Case {
        int max;
        std::vector<std::string> typed;
        std::string expected;
    };
    // In the second row "ab" leaves room for two of the three emoji. In the third, the halves
    // arrive in separate calls and use up no room, so "y" still fits and "z" does not.
    const Case cases[] = {
        {3, {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}, "\xC3\xA9\xC3\xA9\xC3\xA9"},
        {4,
         {"ab", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
         "ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80"},
        {2, {"x", "\xE2\x82", "\xAC", "y", "z"}, "xy"}, // halves of a sequence are dropped
        {0, {"no limit at all"}, "no limit at all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The cases share one box, and left-over text would count against the next limit.
        box->setText("");
        box->setMaxLength(c.max);
        for (const std::string& t : c.typed)
            box->insertText(t);
        EXPECT_EQ(box->getText(), c.expected);
        EXPECT_TRUE(utf8::isValid(box->getText()));
    }
}

TEST_F(EditBoxTest, CapitalisesTheFirstLetterOfEachWord) {
    box->setInputFlag(EditBox::InputFlag::INITIAL_CAPS_WORD);
    box->setMaxLength(20);
    box->insertText("jean ");
    // This word starts a new call, so its capital depends on the space already at the end of the
    // box.
    box->insertText("\xC3\xA9mile van"); // e-acute becomes E-acute
    box->insertText(" d");
    EXPECT_EQ(box->getText(), "Jean \xC3\x89mile Van D");
    box->deleteBackward();
    box->deleteBackward();
    box->deleteBackward();
    EXPECT_EQ(box->getText(), "Jean \xC3\x89mile Va");
}

TEST_F(EditBoxTest, TapEditReturnAndDelegateOrder) {
    box->setMaxLength(4);
    driver.tap(Vec2(480, 320));
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(EditBox::focused(), box);
    box->insertText("ab");
    box->deleteBackward();
    // Return ends the editing by itself: "return" is reported first, then "end".
    box->pressReturn();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(EditBox::focused(), nullptr);
    EXPECT_EQ(delegate.log,
              (std::vector<std::string>{"begin", "changed:ab", "changed:a", "return", "end"}));

    // Leaving by a tap elsewhere reports no "return", and starting again reports no change though
    // the box still holds "a".
    delegate.log.clear();
    driver.tap(Vec2(480, 320));
    driver.tap(Vec2(10, 10)); // elsewhere
    EXPECT_EQ(delegate.log, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(EditBoxTest, PlaceholderShowsOnlyWhileEmpty) {
    box->setPlaceHolder("Your name");
    ASSERT_NE(shownLabel(), nullptr);
    EXPECT_EQ(shownLabel()->getString(), "Your name");
    box->insertText("Ada");
    EXPECT_EQ(shownLabel()->getString(), "Ada");
    box->setText("");
    EXPECT_EQ(shownLabel()->getString(), "Your name");
}

} // namespace

namespace {

// The limit is for typing: a longer name set by the game shows whole and survives a tap. Editing
// that starts on a name at or over the limit selects it, so the first character typed replaces
// it; Backspace deletes one character and drops the selection, as does ending the edit.
TEST_F(EditBoxTest, ANameAtTheLimitIsSelectedWholeAndTypingReplacesIt) {
    box->setMaxLength(8);
    struct Case {
        std::string name;
        std::vector<std::string> keys; // "<" is Backspace
        std::string expected;
    };
    const Case cases[] = {
        {"player0128", {"x", "yz"}, "xyz"},
        {"Brennvik", {"Q"}, "Q"},                // exactly at the limit
        {"player0128", {"<", "x"}, "player012"}, // still past the limit: typing adds nothing
        {"Brennvik", {"<", "x"}, "Brennvix"},    // one deleted, one typed at the end
        {"Ada", {"m"}, "Adam"},                  // under the limit: typing appends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " -> " + c.expected);
        box->setText(c.name);
        EXPECT_EQ(box->getText(), c.name);
        box->beginEditing();
        EXPECT_EQ(box->isTextSelected(), utf8::length(c.name) >= 8);
        for (const std::string& k : c.keys) {
            if (k == "<")
                box->deleteBackward();
            else
                box->insertText(k);
        }
        EXPECT_EQ(box->getText(), c.expected);
        EXPECT_FALSE(box->isTextSelected());
        box->endEditing();
    }
    box->setText("player0128");
    box->beginEditing();
    box->endEditing();
    EXPECT_FALSE(box->isTextSelected());
    box->beginEditing();
    EXPECT_TRUE(box->isTextSelected()); // each new edit offers it again
}

} // namespace
