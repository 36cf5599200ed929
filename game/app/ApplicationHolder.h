// The process-wide owner of the application object. The native initialisation entry hands it a
// new object at every library load; a second one replaces (and destroys) the first.
#pragma once

#include "engine/core/App.h"

#include <memory>

namespace ApplicationHolder {

// Takes ownership; the previous application object, if any, is destroyed first.
void replace(std::unique_ptr<engine::Application> application);
// Null before the first initialisation.
engine::Application* current();
// Destroys the application object (library unload, tests).
void clear();

} // namespace ApplicationHolder
