/*
 * A button made of three stacked sprites, exactly one of which shows at a time. Between onEnter
 * and onExit a touch listener turns touches into the tracking_ and pressed_ flags; refreshImage
 * then picks the sprite from enabled_ and pressed_, and the handler is told last. The sprites are
 * made in initWithImages, so it must succeed before the other methods that touch them are used.
 */
#include "engine/core/Button.h"

#include "engine/core/App.h"
#include "engine/core/Touch.h"

namespace engine {

Button::Button() {
    anchor_ = Vec2(0.5f, 0.5f);
}

Button::~Button() {
    // The call-backs capture a bare this, so the listener must not outlive the button. onExit
    // clears listener_, so it is not removed twice.
    if (listener_)
        App::instance().getTouchDispatcher().removeListener(listener_);
}

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage) {
    auto* button = new Button();
    if (!button->initWithImages(normalImage, pressedImage, disabledImage)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool Button::initWithImages(const std::string& normalImage, const std::string& pressedImage,
                            const std::string& disabledImage) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    auto makeImage = [this, &normalImage](const std::string& file) {
        // An empty name falls back to the normal image, so that state looks like the normal one.
        Sprite* sprite = Sprite::create(file.empty() ? normalImage : file);
        addChild(sprite);
        return sprite;
    };
    normal_ = makeImage(normalImage);
    pressedSprite_ = makeImage(pressedImage);
    disabled_ = makeImage(disabledImage);
    // The normal image alone sets the size and so the touch area: 100 x 40 puts all three sprites
    // at (50, 20).
    setContentSize(normal_->getContentSize());
    const Vec2 centre(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    for (Sprite* s : {normal_, pressedSprite_, disabled_})
        s->setPosition(centre);
    refreshImage();
    return true;
}

void Button::loadTextureNormal(const std::string& file) {
    normal_->setTexture(file);
    normal_->setTextureRect(Rect(0, 0, float(normal_->getTexture()->getPixelsWide()),
                                 float(normal_->getTexture()->getPixelsHigh())));
    setContentSize(normal_->getContentSize());
    const Vec2 centre(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    for (Sprite* s : {normal_, pressedSprite_, disabled_})
        s->setPosition(centre);
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    // tracking_ stays set: a touch held now still reports its end, as CANCELED if the button is
    // still disabled then.
    if (!enabled_)
        pressed_ = false;
    refreshImage();
}

void Button::refreshImage() {
    normal_->setVisible(enabled_ && !pressed_);
    pressedSprite_->setVisible(enabled_ && pressed_);
    disabled_->setVisible(!enabled_);
}

bool Button::hitTest(const Vec2& worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(local);
}

bool Button::isTreeVisible() const {
    // A hidden ancestor hides the button while its own flag still says visible.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

void Button::onEnter() {
    Node::onEnter();
    if (listener_)
        return;
    listener_ = TouchListenerOneByOne::create();
    listener_->setSwallowTouches(true);
    // Each call-back holds the button: a handler may remove the button (closing its panel) and
    // the button's own bookkeeping runs after the handler returns.
    listener_->onTouchBegan = [this](Touch* touch) {
        // tracking_ turns away a second finger while the first is held.
        if (!enabled_ || tracking_ || !isTreeVisible() || !hitTest(touch->getLocation()))
            return false;
        RefPtr<Button> self(this);
        tracking_ = true;
        pressed_ = true;
        refreshImage();
        if (handler_)
            handler_(this, TouchEventType::BEGAN);
        return true;
    };
    listener_->onTouchMoved = [this](Touch* touch) {
        RefPtr<Button> self(this);
        // Sliding off shows the normal image and sliding back the pressed one; the handler gets
        // MOVED either way.
        pressed_ = hitTest(touch->getLocation());
        refreshImage();
        if (handler_)
            handler_(this, TouchEventType::MOVED);
    };
    listener_->onTouchEnded = [this](Touch* touch) {
        RefPtr<Button> self(this);
        const bool over = hitTest(touch->getLocation());
        // Cleared before the handler runs, so it sees a released button.
        tracking_ = false;
        pressed_ = false;
        refreshImage();
        if (handler_)
            handler_(this, over && enabled_ ? TouchEventType::ENDED : TouchEventType::CANCELED);
    };
    listener_->onTouchCancelled = [this](Touch*) {
        RefPtr<Button> self(this);
        tracking_ = false;
        pressed_ = false;
        refreshImage();
        if (handler_)
            handler_(this, TouchEventType::CANCELED);
    };
    App::instance().getTouchDispatcher().addListenerWithSceneGraphPriority(listener_, this);
}

void Button::onExit() {
    if (listener_) {
        App::instance().getTouchDispatcher().removeListener(listener_);
        listener_ = nullptr;
    }
    // A touch held while the button leaves has no listener left to end it; a stale tracking_ would
    // refuse every touch after the next onEnter.
    tracking_ = false;
    pressed_ = false;
    refreshImage();
    Node::onExit();
}

void Button::simulateEvent(TouchEventType type) {
    if (!enabled_)
        return;
    RefPtr<Button> self(this);
    // No hit test and no change to tracking_: BEGAN and MOVED show the pressed image, other types
    // the normal one.
    pressed_ = type == TouchEventType::BEGAN || type == TouchEventType::MOVED;
    refreshImage();
    if (handler_)
        handler_(this, type);
}

} // namespace engine
