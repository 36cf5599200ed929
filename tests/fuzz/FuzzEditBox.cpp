// The name box's text input from any keystrokes: the box of the front page (at most 8
// characters, capitals at each word's start) always holds valid UTF-8 of at most 8 characters.
//
// The input is a list of commands: a byte below 0x30 deletes backward, any other byte b inserts
// the next (b % 7) bytes as typed text.
#include "engine/core/EditBox.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/headless/HeadlessDriver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

engine::HeadlessDriver& driver() {
    static engine::HeadlessDriver* headless = [] {
        engine::setLogLevel(engine::LogLevel::ERROR);
        return new engine::HeadlessDriver();
    }();
    return *headless;
}

engine::EditBox* nameBox() {
    driver();
    static engine::RefPtr<engine::EditBox> box;
    if (!box.get()) {
        box = engine::RefPtr<engine::EditBox>(
            engine::EditBox::create(engine::Size(220, 48), "text_input.png"));
        box->setMaxLength(8);
        box->setInputFlag(engine::EditBox::InputFlag::INITIAL_CAPS_WORD);
    }
    return box.get();
}

void check(const engine::EditBox& box) {
    const std::string& text = box.getText();
    if (!engine::utf8::isValid(text) || engine::utf8::length(text) > 8)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::EditBox* box = nameBox();
    box->setText("");
    box->beginEditing();
    size_t i = 0;
    while (i < size) {
        const uint8_t command = data[i++];
        if (command < 0x30) {
            box->deleteBackward();
        } else {
            const size_t n = std::min<size_t>(command % 7, size - i);
            box->insertText(std::string(reinterpret_cast<const char*>(data + i), n));
            i += n;
        }
        check(*box);
    }
    box->endEditing();
    driver().step(); // drains what the label made
    return 0;
}
