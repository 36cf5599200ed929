// A single-line text entry box.
//
// Tapping it starts editing (the platform shows its keyboard or text input); typed text arrives
// through insertText / deleteBackward; the return key ends editing. While editing a caret blinks
// at the insertion point (the end of the text: typing appends, deleting takes the last
// character), so the player sees which box has focus. Typing never takes the text
// past the maximum length in characters (UTF-8 code points; a sequence is never split), and
// invalid UTF-8 from the platform is dropped. Editing that starts on a text already at or over
// the limit (a long default name) selects it whole, shown highlighted: the first character typed
// replaces it, while Backspace still deletes just the last character.
#pragma once

#include "engine/core/Label.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

#include <string>

namespace engine {

class EditBox;
class TouchListenerOneByOne;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) { (void)editBox; }
    virtual void editBoxEditingDidEnd(EditBox* editBox) { (void)editBox; }
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {
        (void)editBox;
        (void)text;
    }
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

class EditBox : public Node {
public:
    enum class InputFlag {
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS
    };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO };

    // `background` is drawn as nine slices stretched to `size`.
    static EditBox* create(const Size& size, const std::string& background);
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setFontColor(const Color3B& color);
    void setFontSize(float size);
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    // In characters; <= 0 means unlimited. The limit applies to typing: text set with setText
    // shows whole, and typing into a text already at or over the limit adds nothing (unless it
    // is selected, see above).
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }
    void setInputFlag(InputFlag flag) { inputFlag_ = flag; }
    InputFlag getInputFlag() const { return inputFlag_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // Editing, driven by the platform (or tests). insertText applies the input flag (capital at
    // each word's start for INITIAL_CAPS_WORD) and the length limit, then tells the delegate.
    void beginEditing();
    void insertText(const std::string& utf8);
    void deleteBackward();
    // The return key: delegate's editBoxReturn, then editing ends (editBoxEditingDidEnd).
    void pressReturn();
    void endEditing();
    bool isEditing() const { return editing_; }
    // Whether the whole text is selected (typing replaces it).
    bool isTextSelected() const { return selected_; }
    // The box being edited right now, if any (the platform routes keyboard text to it).
    static EditBox* focused();
    // The caret: shown while editing, blinking (on and off every half second, back on with
    // each change); its x is the insertion point in the box's own coordinates.
    bool isCaretShown() const;
    float getCaretX() const;
    static constexpr float kCaretBlinkSeconds = 0.5f;

    void onEnter() override;
    void onExit() override;

protected:
    EditBox();
    ~EditBox() override;

private:
    void refreshLabel();
    // Puts the caret after the text (or at the start over the placeholder) and shows it.
    void placeCaret();
    void startCaret();
    void stopCaret();
    // Selects the whole text, or drops the selection, and shows it.
    void setSelected(bool selected);
    bool atOrOverLimit() const;
    std::string text_;
    std::string placeholder_;
    int maxLength_ = -1;
    InputFlag inputFlag_ = InputFlag::SENSITIVE;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* delegate_ = nullptr;
    bool editing_ = false;
    bool selected_ = false;
    Color3B fontColor_ = Color3B::kBlack;
    float fontSize_ = 24.f;
    NineSliceSprite* background_ = nullptr;
    Label* label_ = nullptr;
    Node* caret_ = nullptr;
    Node* selection_ = nullptr;
    TouchListenerOneByOne* listener_ = nullptr;
};

// UTF-8 helpers the edit box uses (exposed for tests and the game).
namespace utf8 {
bool isValid(const std::string& s);
// Number of code points of valid UTF-8.
size_t length(const std::string& s);
// The first `characters` code points, never splitting a sequence.
std::string truncate(const std::string& s, size_t characters);
// Drops invalid sequences.
std::string sanitize(const std::string& s);
} // namespace utf8

} // namespace engine
