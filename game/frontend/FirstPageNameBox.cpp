// The player's name box. The name is text typed by the player: it is stored and shown only ever
// as an argument of "%s", never as a format.
#include "game/frontend/FirstPage.h"

#include "game/state/DateSave.h"

using namespace engine;

namespace {
const Size kNameBoxSize(250, 50);
// In characters, never splitting a UTF-8 sequence (the box counts code points).
constexpr int kNameMaxCharacters = 8;
} // namespace

void FirstPage::addNameBox() {
    EditBox* box = EditBox::create(kNameBoxSize, "first_ui/text_input.png");
    box->setPosition(firstUiVisibleSize.width / 2, 0.38f * firstUiVisibleSize.height);
    box->setFontColor(Color3B::kBlack);
    box->setPlaceHolder(DateSave::player_Name);
    box->setMaxLength(kNameMaxCharacters);
    box->setText(DateSave::player_Name);
    box->setInputFlag(EditBox::InputFlag::INITIAL_CAPS_WORD);
    box->setReturnType(EditBox::KeyboardReturnType::DONE);
    box->setDelegate(this);
    box->setTag(kNameBoxTag);
    addChild(box);
}

void FirstPage::storeName(const std::string& name) {
    DateSave::player_Name = name;
    DateSave::saveData();
}

void FirstPage::editBoxEditingDidBegin(EditBox* editBox) {
    storeName(editBox->getText());
}

void FirstPage::editBoxEditingDidEnd(EditBox* editBox) {
    storeName(editBox->getText());
}

void FirstPage::editBoxTextChanged(EditBox* editBox, const std::string& text) {
    if (editBox->getTag() == kNameBoxTag)
        storeName(text);
}

void FirstPage::editBoxReturn(EditBox* editBox) {
    storeName(editBox->getText());
}
