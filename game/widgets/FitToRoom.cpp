/*
 * Shrinks labels to the room they have, cuts text with an ellipsis when shrinking would pass
 * minScale, and works out the scale at which content covers an area.
 */
#include "game/widgets/FitToRoom.h"

#include "engine/core/EditBox.h"

#include <algorithm>

using namespace engine;

namespace {
const char* const kEllipsis = "\xE2\x80\xA6";

float widthAt(Label* label, const std::string& text, float scale) {
    label->setString(text);
    return label->getContentSize().width * scale;
}
} // namespace

float fitLabelToWidth(Label* label, float room) {
    const float width = label->getContentSize().width;
    const float scale = width > room && width > 0.f ? std::max(room, 0.f) / width : 1.f;
    label->setScale(scale);
    return scale;
}

void setTextFittingWidth(Label* label, const std::string& text, float room, float minScale) {
    label->setString(text);
    if (fitLabelToWidth(label, room) >= minScale)
        return;
    // The longest beginning that fits with its ellipsis, found by halving (each try renders).
    const size_t characters = utf8::length(text);
    // The whole text has just failed, so tooLong starts there. fits starts at 0 untested, which
    // can leave the ellipsis alone.
    size_t fits = 0, tooLong = characters;
    while (tooLong - fits > 1) {
        const size_t mid = fits + (tooLong - fits) / 2;
        if (widthAt(label, utf8::truncate(text, mid) + kEllipsis, minScale) <= room)
            fits = mid;
        else
            tooLong = mid;
    }
    label->setString(utf8::truncate(text, fits) + kEllipsis);
    // If even the ellipsis is too wide, this fit goes below minScale.
    fitLabelToWidth(label, room);
}

float scaleToCover(const Size& content, const Size& area) {
    if (!(content.width > 0.f && content.height > 0.f))
        return 1.f;
    // Content 100 by 50 over an area 200 by 200 gives 4; content already larger keeps 1.
    return std::max({1.f, area.width / content.width, area.height / content.height});
}
