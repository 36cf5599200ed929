// GL error checking for debug builds: GL_CHECK(call) logs the call and the error code with the
// file and line where it happened. Release builds run the call unchecked.
#pragma once

#include <GLES2/gl2.h>

namespace engine::gl {

void reportGlError(unsigned error, const char* call, const char* file, int line);

} // namespace engine::gl

#ifdef NDEBUG
#define GL_CHECK(call) call
#else
#define GL_CHECK(call)                                                                             \
    do {                                                                                           \
        call;                                                                                      \
        if (GLenum glCheckError_ = glGetError(); glCheckError_ != GL_NO_ERROR)                     \
            ::engine::gl::reportGlError(glCheckError_, #call, __FILE__, __LINE__);                 \
    } while (0)
#endif
