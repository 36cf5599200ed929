#include "game/app/ApplicationHolder.h"

namespace {
std::unique_ptr<engine::Application>& holder() {
    static std::unique_ptr<engine::Application> application;
    return application;
}
} // namespace

namespace ApplicationHolder {

void replace(std::unique_ptr<engine::Application> application) {
    // The old object goes before the new one takes its place, so two never coexist as current.
    holder().reset();
    holder() = std::move(application);
}

engine::Application* current() {
    return holder().get();
}

void clear() {
    holder().reset();
}

} // namespace ApplicationHolder
