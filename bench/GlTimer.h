// The time the renderer's GL calls spend in the driver, for frame_cpu_bench. That one program is
// linked with `ld --wrap` for the GL calls a frame makes (the list is in bench/CMakeLists.txt):
// each call goes on to GL unchanged and the wall time it took is added up here.
#pragma once

namespace gltimer {

// Microseconds spent inside the wrapped GL calls (and the buffer swap) since the program began.
double microsInGl();

} // namespace gltimer
