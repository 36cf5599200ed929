// An image button.
//
// A touch that begins inside the button's box (while it and all its ancestors are visible and it
// is enabled) is claimed and swallowed. The handler hears BEGAN, MOVED, ENDED (only when the
// finger is released over the button) and CANCELLED (released elsewhere, or cancelled). One
// touch at a time.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

#include <functional>
#include <string>

namespace engine {

class TouchListenerOneByOne;

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

class Button : public Node {
public:
    using Handler = std::function<void(Ref* sender, TouchEventType type)>;

    // Images through the search paths; empty names fall back to the normal image.
    static Button* create(const std::string& normalImage, const std::string& pressedImage = "",
                          const std::string& disabledImage = "");
    bool initWithImages(const std::string& normalImage, const std::string& pressedImage,
                        const std::string& disabledImage);
    void loadTextureNormal(const std::string& file);

    void addTouchEventListener(Handler handler) { handler_ = std::move(handler); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return pressed_; }
    // Hit test in world (screen) points.
    bool hitTest(const Vec2& worldPoint) const;

    void onEnter() override;
    void onExit() override;

    // Test hook: what a tap would do, without touches.
    void simulateEvent(TouchEventType type);

protected:
    Button();
    ~Button() override;
    void refreshImage();

private:
    bool isTreeVisible() const;
    Handler handler_;
    bool enabled_ = true;
    bool pressed_ = false;
    bool tracking_ = false;    // a finger that began on the button is still down
    Sprite* normal_ = nullptr; // children
    Sprite* pressedSprite_ = nullptr;
    Sprite* disabled_ = nullptr;
    TouchListenerOneByOne* listener_ = nullptr;
};

} // namespace engine
