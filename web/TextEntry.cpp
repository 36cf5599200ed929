#include "web/TextEntry.h"

#include "engine/core/App.h"
#include "engine/core/EditBox.h"
#include "engine/core/Types.h"

#include <emscripten/emscripten.h>

#include <string>
#include <vector>

namespace web {

namespace {

// A box's place on the canvas as fractions of the frame (origin top-left), which the page turns
// into CSS pixels of the canvas.
struct FrameRect {
    float left = 0, top = 0, width = 0, height = 0;
};

// How often (in animation frames) the page hears where the edit boxes are; boxes move only when
// a scene is built or laid out again.
constexpr unsigned kBoxScanInterval = 15;

// clang-format off
EM_JS(void, beginPageTextEntry, (const char* text, bool selected, float left, float top,
                                 float width, float height), {
    if (Module.textEntry)
        Module.textEntry.begin(UTF8ToString(text), selected, {left: left, top: top, width: width,
                                                              height: height});
});

EM_JS(void, placePageTextEntry, (float left, float top, float width, float height), {
    if (Module.textEntry)
        Module.textEntry.place({left: left, top: top, width: width, height: height});
});

EM_JS(void, endPageTextEntry, (), {
    if (Module.textEntry)
        Module.textEntry.end();
});

EM_JS(void, clearPageEditAreas, (), {
    if (Module.textEntry)
        Module.textEntry.areas = [];
});

EM_JS(void, addPageEditArea, (float left, float top, float width, float height), {
    if (Module.textEntry)
        Module.textEntry.areas.push({left: left, top: top, width: width, height: height});
});
// clang-format on

FrameRect frameRectOf(const engine::Node& box, const engine::Size& frame) {
    auto& app = engine::App::instance();
    const engine::Rect viewport = app.getViewport();
    if (frame.width <= 0 || frame.height <= 0 || viewport.size.width <= 0)
        return {};
    // Design points to frame pixels: the inverse of App::frameToPoints over the viewport.
    const engine::Vec2 far = app.frameToPoints(
        viewport.origin + engine::Vec2(viewport.size.width, viewport.size.height));
    const engine::Vec2 near = app.frameToPoints(viewport.origin);
    const float layoutWidth = far.x - near.x;
    const float layoutHeight = near.y - far.y;
    if (layoutWidth <= 0 || layoutHeight <= 0)
        return {};
    const engine::Size size = box.getContentSize();
    const engine::Vec2 bottomLeft = box.convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 topRight = box.convertToWorldSpace(engine::Vec2(size.width, size.height));
    const float sx = viewport.size.width / layoutWidth;
    const float sy = viewport.size.height / layoutHeight;
    FrameRect r;
    r.left = (viewport.origin.x + bottomLeft.x * sx) / frame.width;
    r.top = (viewport.origin.y + (layoutHeight - topRight.y) * sy) / frame.height;
    r.width = (topRight.x - bottomLeft.x) * sx / frame.width;
    r.height = (topRight.y - bottomLeft.y) * sy / frame.height;
    return r;
}

bool shownOnScreen(const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

void collectEditBoxes(engine::Node* node, std::vector<engine::EditBox*>& out) {
    if (auto* box = dynamic_cast<engine::EditBox*>(node))
        out.push_back(box);
    for (engine::Node* child : node->getChildren())
        collectEditBoxes(child, out);
}

void publishEditAreas(const engine::Size& frame) {
    engine::Scene* scene = engine::App::instance().getRunningScene();
    clearPageEditAreas();
    if (!scene)
        return;
    std::vector<engine::EditBox*> boxes;
    collectEditBoxes(scene, boxes);
    for (engine::EditBox* box : boxes) {
        if (!shownOnScreen(box))
            continue;
        const FrameRect r = frameRectOf(*box, frame);
        addPageEditArea(r.left, r.top, r.width, r.height);
    }
}

engine::EditBox* entered = nullptr; // the box the page's input types into

// Deletes back to the longest shared start of the box's text and `value`, then types the rest:
// the box applies its capitals and its length limit, and the page mirrors what it kept.
void mirrorInto(engine::EditBox& box, const std::string& value) {
    if (box.isTextSelected() && value.rfind(box.getText(), 0) != 0) {
        box.insertText(value); // the selection is replaced
        return;
    }
    const std::string& text = box.getText();
    size_t shared = 0;
    while (shared < text.size() && shared < value.size() && text[shared] == value[shared])
        ++shared;
    // Never keep half a character: back up to the start of a UTF-8 sequence.
    while (shared > 0 && shared < text.size() &&
           (static_cast<unsigned char>(text[shared]) & 0xC0) == 0x80)
        --shared;
    while (box.getText().size() > shared)
        box.deleteBackward();
    if (shared < value.size())
        box.insertText(value.substr(shared));
}

} // namespace

void followTextEntry(const engine::Size& frame) {
    static unsigned frames = 0;
    const bool scan = frames++ % kBoxScanInterval == 0;
    if (scan)
        publishEditAreas(frame);
    engine::EditBox* focused = engine::EditBox::focused();
    if (focused == entered) {
        // The on-screen keyboard may have changed the page's shape under the box.
        if (entered && scan) {
            const FrameRect r = frameRectOf(*entered, frame);
            placePageTextEntry(r.left, r.top, r.width, r.height);
        }
        return;
    }
    if (entered)
        endPageTextEntry();
    entered = focused;
    if (!entered)
        return;
    const FrameRect r = frameRectOf(*entered, frame);
    beginPageTextEntry(entered->getText().c_str(), entered->isTextSelected(), r.left, r.top,
                       r.width, r.height);
}

} // namespace web

// The page's text input, reported as it changes. Each returns the box's text after the change
// (valid until the next call), which the page shows in its input.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* vorlaskade_text_entry_input(const char* value) {
    engine::EditBox* box = engine::EditBox::focused();
    if (!box || box != web::entered || !value)
        return "";
    web::mirrorInto(*box, value);
    return box->getText().c_str();
}

// `pressedReturn`: the player pressed Enter (or the keyboard's Done); otherwise the input lost
// the focus.
EMSCRIPTEN_KEEPALIVE void vorlaskade_text_entry_end(int pressedReturn) {
    engine::EditBox* box = engine::EditBox::focused();
    if (!box || box != web::entered)
        return;
    if (pressedReturn)
        box->pressReturn();
    else
        box->endEditing();
}
}
