/*
 * Lets the player edit one line of text in a box, with at most one box holding the focus. A touch
 * that begins and ends inside starts editing; insertText() and deleteBackward() then change the
 * text, and a touch elsewhere, pressReturn() or leaving the scene ends it. Each edit stores the
 * new text, drops the selection, refreshes the label (which moves the caret) and tells the
 * delegate last, so the delegate sees a finished state. There is no cursor movement: the caret
 * stays at the end and a selection covers the whole text.
 */
#include "engine/core/EditBox.h"

#include "engine/core/App.h"
#include "engine/core/Touch.h"
#include "engine/core/detail/Utf8Decode.h"

#include <algorithm>

namespace engine {

namespace {

// Not retained. endEditing() and the destructor clear it, so it does not outlive the box it points
// to.
EditBox* gFocused = nullptr;

constexpr float kTextPadding = 10.f;
constexpr float kCaretWidth = 2.f;
const char* const kCaretBlinkKey = "editbox.caret";
const Color4B kPlaceholderColor(150, 150, 150, 255);
// The highlight behind selected text, as text fields commonly show it.
const Color4B kSelectionColor(110, 160, 235, 140);
const char* const kFontFile = "font/font.ttf";

bool isSpace(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == '\n' || cp == 0xA0;
}

// ASCII and the Latin-1 letters (accented vowels, n with tilde...): enough for players' names.
char32_t toUpper(char32_t cp) {
    if (cp >= 'a' && cp <= 'z')
        return cp - 32;
    // These letters lie 0x20 above their capitals: 0xE9 becomes 0xC9. 0xF7 is the division sign,
    // not a letter, and 0xFF is left out because its capital is outside Latin-1.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)
        return cp - 0x20;
    return cp;
}

// Where capitals go, followed code point by code point over the text so far and the new text.
class CapsState {
public:
    // Whether the next visible character should be a capital under `flag`.
    bool wantsCapital(EditBox::InputFlag flag) const {
        switch (flag) {
        case EditBox::InputFlag::INITIAL_CAPS_WORD:
            return wordStart_;
        case EditBox::InputFlag::INITIAL_CAPS_SENTENCE:
            return sentenceStart_;
        case EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS:
            return true;
        case EditBox::InputFlag::SENSITIVE:
            break;
        }
        return false;
    }
    void advance(char32_t cp) {
        if (isSpace(cp)) {
            wordStart_ = true;
            // A stop counts only once a space follows it: in "Hi. you" the y starts a sentence, in
            // "3.5" the 5 does not. The "or" with the old value keeps the state through several
            // spaces and at the start of the text.
            sentenceStart_ = sentenceStart_ || afterStop_;
            return;
        }
        wordStart_ = false;
        sentenceStart_ = false;
        afterStop_ = cp == '.' || cp == '!' || cp == '?';
    }

private:
    bool wordStart_ = true;
    bool sentenceStart_ = true;
    bool afterStop_ = false;
};

// Applies the capitalisation flag to sanitised text typed after `before`.
std::string applyInputFlag(EditBox::InputFlag flag, const std::string& before,
                           const std::string& typed) {
    if (flag == EditBox::InputFlag::SENSITIVE)
        return typed;
    CapsState state;
    // Replays the existing text only to learn the state at its end; bytes that form no valid
    // sequence are skipped one by one.
    for (size_t i = 0; i < before.size();) {
        size_t n = detail::validSequenceLength(before, i);
        if (n == 0) {
            ++i;
            continue;
        }
        state.advance(detail::decodeAt(before, i, n));
        i += n;
    }
    std::string out;
    // Relies on the typed text being sanitised: a sequence length of 0 would leave i standing
    // still and the loop would not end.
    for (size_t i = 0; i < typed.size();) {
        size_t n = detail::validSequenceLength(typed, i);
        char32_t cp = detail::decodeAt(typed, i, n);
        detail::appendCodePoint(out, state.wantsCapital(flag) ? toUpper(cp) : cp);
        state.advance(cp);
        i += n;
    }
    return out;
}

bool treeVisible(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

} // namespace

EditBox::EditBox() {
    anchor_ = Vec2(0.5f, 0.5f);
}

EditBox::~EditBox() {
    if (gFocused == this)
        gFocused = nullptr;
    if (listener_)
        App::instance().getTouchDispatcher().removeListener(listener_);
}

EditBox* EditBox::focused() {
    return gFocused;
}

EditBox* EditBox::create(const Size& size, const std::string& background) {
    auto* box = new EditBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    box->setContentSize(size);
    box->background_ = NineSliceSprite::create(background);
    box->background_->setAnchorPoint(Vec2(0, 0));
    box->background_->setPosition(0, 0);
    box->background_->setContentSize(size);
    box->addChild(box->background_);
    box->label_ = Label::createWithTTF("", kFontFile, box->fontSize_);
    box->label_->setAnchorPoint(Vec2(0.f, 0.5f));
    box->label_->setPosition(kTextPadding, size.height * 0.5f);
    box->label_->setAlignment(TextHAlignment::LEFT);
    box->addChild(box->label_, 1);
    // Added at order 0, under the label at 1 and the caret at 2, so the text is drawn over the
    // highlight. The zero width is a start value; setSelected() sizes it before showing it.
    box->selection_ = LayerColor::create(kSelectionColor, 0, box->fontSize_);
    box->selection_->setVisible(false);
    box->addChild(box->selection_, 0);
    box->caret_ = LayerColor::create(Color4B(box->fontColor_), kCaretWidth, box->fontSize_);
    box->caret_->setVisible(false);
    box->addChild(box->caret_, 2);
    box->refreshLabel();
    box->autorelease();
    return box;
}

void EditBox::refreshLabel() {
    if (!label_)
        return;
    if (text_.empty()) {
        label_->setString(placeholder_);
        label_->setTextColor(kPlaceholderColor);
    } else {
        label_->setString(text_);
        label_->setTextColor(Color4B(fontColor_));
    }
    // The text's width may have changed, so the caret has to be placed again after the label is
    // updated.
    if (editing_)
        placeCaret();
}

void EditBox::placeCaret() {
    if (!caret_ || !label_)
        return;
    // Over the placeholder the caret waits where the first character will go.
    const float textWidth = text_.empty() ? 0.f : label_->getContentSize().width;
    // Text too long for the box pins the caret to the right edge: in a box 200 wide, text of 50
    // puts it at 60, text of 250 at 198 instead of 260.
    const float x = std::min(kTextPadding + textWidth, getContentSize().width - kCaretWidth);
    caret_->setContentSize(Size(kCaretWidth, fontSize_));
    caret_->setColor(fontColor_);
    caret_->setPosition(x, 0.5f * (getContentSize().height - fontSize_));
    caret_->setVisible(true);
    // A change shows the caret at once; the blink starts over from there.
    if (isRunning())
        startCaret();
}

void EditBox::setSelected(bool selected) {
    // An empty text cannot be selected, so selected_ implies that there is something to replace.
    selected_ = selected && !text_.empty();
    if (!selection_ || !label_)
        return;
    selection_->setVisible(selected_);
    if (!selected_)
        return;
    // Capped to leave the padding free on both sides: at most 180 in a box 200 wide.
    const float width =
        std::min(label_->getContentSize().width, getContentSize().width - 2 * kTextPadding);
    selection_->setContentSize(Size(width, fontSize_));
    selection_->setPosition(kTextPadding, 0.5f * (getContentSize().height - fontSize_));
}

bool EditBox::atOrOverLimit() const {
    // A limit of 0 or less means no limit.
    return maxLength_ > 0 && utf8::length(text_) >= size_t(maxLength_);
}

void EditBox::startCaret() {
    schedule([this](float) { caret_->setVisible(!caret_->isVisible()); }, kCaretBlinkSeconds,
             kCaretBlinkKey);
}

void EditBox::stopCaret() {
    unschedule(kCaretBlinkKey);
    // Stopping the timer is not enough: the blink may have halted with the caret visible.
    if (caret_)
        caret_->setVisible(false);
}

bool EditBox::isCaretShown() const {
    return caret_ && caret_->isVisible();
}

float EditBox::getCaretX() const {
    return caret_ ? caret_->getPositionX() : 0.f;
}

void EditBox::setText(const std::string& text) {
    // The limit is for typing: a longer text set by the program (a saved default name) shows
    // whole, so merely opening the box never changes it.
    text_ = utf8::sanitize(text);
    // The delegate is not told about this change; it hears only of typing and deleting.
    setSelected(false);
    refreshLabel();
}

void EditBox::setFontColor(const Color3B& color) {
    fontColor_ = color;
    refreshLabel();
}

void EditBox::setFontSize(float size) {
    fontSize_ = size;
    if (label_)
        label_->setFontSize(size);
    if (editing_)
        placeCaret();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = utf8::sanitize(text);
    refreshLabel();
}

void EditBox::setMaxLength(int characters) {
    // Text already in the box is not cut. The new limit is applied at the next insertText().
    maxLength_ = characters;
}

void EditBox::beginEditing() {
    if (editing_)
        return;
    // The other box ends first, so its delegate hears the end before this one's hears the
    // beginning.
    if (gFocused && gFocused != this)
        gFocused->endEditing();
    // Holds the box through the delegate call, which may drop the last other reference to it.
    RefPtr<EditBox> self(this);
    editing_ = true;
    gFocused = this;
    placeCaret();
    // A name the player cannot type onto (at or past the limit) is offered for replacing.
    setSelected(atOrOverLimit());
    if (delegate_)
        delegate_->editBoxEditingDidBegin(this);
}

void EditBox::insertText(const std::string& utf8Text) {
    // Typing over a selection replaces everything, so both the capitals and the room left are
    // worked out as for an empty box.
    const std::string kept = selected_ ? std::string() : text_;
    std::string typed = applyInputFlag(inputFlag_, kept, utf8::sanitize(utf8Text));
    if (maxLength_ > 0) {
        const size_t used = utf8::length(kept);
        // With a limit of 8 and 6 used, 2 more fit. The test against the limit matters because
        // setText() may have stored more than that, and the unsigned subtraction would then wrap
        // to a huge room.
        const size_t room = used >= size_t(maxLength_) ? 0 : size_t(maxLength_) - used;
        typed = utf8::truncate(typed, room);
    }
    // When nothing is left to insert, the text and any selection stay as they were and the
    // delegate hears nothing.
    if (typed.empty())
        return;
    text_ = kept + typed;
    setSelected(false);
    refreshLabel();
    RefPtr<EditBox> self(this);
    if (delegate_)
        delegate_->editBoxTextChanged(this, text_);
}

void EditBox::deleteBackward() {
    if (text_.empty())
        return;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so that a whole code
    // point goes: for C3 A9 both bytes are erased, not just A9.
    size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80)
        --i;
    text_.erase(i);
    setSelected(false);
    refreshLabel();
    RefPtr<EditBox> self(this);
    if (delegate_)
        delegate_->editBoxTextChanged(this, text_);
}

void EditBox::pressReturn() {
    RefPtr<EditBox> self(this);
    // The delegate hears the return while the box is still editing. If it ends the editing itself,
    // the call below does nothing.
    if (delegate_)
        delegate_->editBoxReturn(this);
    endEditing();
}

void EditBox::endEditing() {
    if (!editing_)
        return;
    RefPtr<EditBox> self(this);
    // Cleared before the delegate is called, so an endEditing() from inside that call returns at
    // once.
    editing_ = false;
    if (gFocused == this)
        gFocused = nullptr;
    stopCaret();
    setSelected(false);
    if (delegate_)
        delegate_->editBoxEditingDidEnd(this);
}

void EditBox::onEnter() {
    Node::onEnter();
    // Keeps a second onEnter() without an onExit() between from registering another listener.
    if (listener_)
        return;
    listener_ = TouchListenerOneByOne::create();
    listener_->setSwallowTouches(true);
    auto inside = [this](Touch* touch) {
        // A box hidden by itself or by an ancestor takes no touches.
        if (!treeVisible(this))
            return false;
        const Vec2 local = convertToNodeSpace(touch->getLocation());
        return Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(local);
    };
    listener_->onTouchBegan = [this, inside](Touch* touch) {
        if (inside(touch))
            return true;
        // A tap elsewhere closes the keyboard but still reaches whatever lies there.
        if (editing_)
            endEditing();
        return false;
    };
    // Focus waits for the finger to lift inside the box; dragging off before letting go leaves it
    // unfocused.
    listener_->onTouchEnded = [this, inside](Touch* touch) {
        if (inside(touch))
            beginEditing();
    };
    App::instance().getTouchDispatcher().addListenerWithSceneGraphPriority(listener_, this);
}

void EditBox::onExit() {
    if (listener_) {
        App::instance().getTouchDispatcher().removeListener(listener_);
        listener_ = nullptr;
    }
    // A box leaving the scene gives up the focus, so its caret timer stops and its delegate still
    // hears the end.
    endEditing();
    Node::onExit();
}

} // namespace engine
