/*
 * Adds up the wall time spent inside a fixed set of GL calls and the SDL buffer swap. The linker
 * sends a call to glX into its __wrap_ function, which makes a scoped timer, forwards the
 * arguments unchanged to the __real_ function and returns; the timer's destructor then adds the
 * elapsed time to one running total. A caller reads that total before and after the stretch it
 * cares about and subtracts. A wrapper takes effect only when the program is linked with --wrap
 * for that symbol, so the linker's list and the functions here must agree.
 */
#include "bench/GlTimer.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <chrono>

namespace gltimer {
namespace {

// Microseconds, growing for the life of the process and never reset. It is a plain double with no
// lock, so wrapped calls must not overlap on two threads.
double total = 0;

// Adds the time from its making to its end to the total.
class Timed {
public:
    // steady_clock cannot be set back, so a span never comes out negative.
    Timed() : start_(std::chrono::steady_clock::now()) {}
    ~Timed() {
        total +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_)
                .count();
    }
    // A copy would add the same span a second time when it was destroyed.
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    std::chrono::steady_clock::time_point start_;
};

} // namespace

// Readings of 1200.0 before a frame and 1500.0 after it put 300 microseconds of that frame in the
// wrapped calls. A call still running is not included, since its time is added at its end.
double microsInGl() {
    return total;
}

} // namespace gltimer

// The linker's --wrap decides these names: __wrap_glX is called in place of glX, __real_glX is
// glX itself.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" {
// C linkage leaves parameter types out of the symbol, so a declaration that differs from GL's own
// prototype would still link and then pass wrong arguments. Keep each one in step with its wrapper
// and the GL header.
void __real_glBindFramebuffer(GLenum a, GLuint b);
void __real_glBindTexture(GLenum a, GLuint b);
void __real_glBindBuffer(GLenum a, GLuint b);
void __real_glUseProgram(GLuint a);
void __real_glEnable(GLenum a);
void __real_glDisable(GLenum a);
void __real_glActiveTexture(GLenum a);
void __real_glBlendFuncSeparate(GLenum a, GLenum b, GLenum c, GLenum d);
void __real_glStencilFunc(GLenum a, GLint b, GLuint c);
void __real_glStencilOp(GLenum a, GLenum b, GLenum c);
void __real_glStencilMask(GLuint a);
void __real_glColorMask(GLboolean a, GLboolean b, GLboolean c, GLboolean d);
void __real_glViewport(GLint a, GLint b, GLsizei c, GLsizei d);
void __real_glClearColor(GLfloat a, GLfloat b, GLfloat c, GLfloat d);
void __real_glClearStencil(GLint a);
void __real_glClear(GLbitfield a);
void __real_glUniform1f(GLint a, GLfloat b);
void __real_glUniform4f(GLint a, GLfloat b, GLfloat c, GLfloat d, GLfloat e);
void __real_glEnableVertexAttribArray(GLuint a);
void __real_glVertexAttribPointer(GLuint a, GLint b, GLenum c, GLboolean d, GLsizei e,
                                  const void* f);
void __real_glBufferData(GLenum a, GLsizeiptr b, const void* c, GLenum d);
void __real_glBufferSubData(GLenum a, GLintptr b, GLsizeiptr c, const void* d);
void __real_glDrawElements(GLenum a, GLsizei b, GLenum c, const void* d);
void __real_glDrawArrays(GLenum a, GLint b, GLsizei c);
void __real_glTexImage2D(GLenum a, GLint b, GLint c, GLsizei d, GLsizei e, GLint f, GLenum g,
                         GLenum h, const void* i);
void __real_glTexSubImage2D(GLenum a, GLint b, GLint c, GLint d, GLsizei e, GLsizei f, GLenum g,
                            GLenum h, const void* i);
void __real_glFlush();
void __real_SDL_GL_SwapWindow(SDL_Window* a);

void __wrap_glBindFramebuffer(GLenum a, GLuint b) {
    // The timer needs a name: an unnamed temporary would be destroyed at the semicolon, before the
    // real call starts.
    const gltimer::Timed timed;
    __real_glBindFramebuffer(a, b);
}

void __wrap_glBindTexture(GLenum a, GLuint b) {
    const gltimer::Timed timed;
    __real_glBindTexture(a, b);
}

void __wrap_glBindBuffer(GLenum a, GLuint b) {
    const gltimer::Timed timed;
    __real_glBindBuffer(a, b);
}

void __wrap_glUseProgram(GLuint a) {
    const gltimer::Timed timed;
    __real_glUseProgram(a);
}

void __wrap_glEnable(GLenum a) {
    const gltimer::Timed timed;
    // For calls as short as this one, the cost of reading the clock is a noticeable part of what
    // is added.
    __real_glEnable(a);
}

void __wrap_glDisable(GLenum a) {
    const gltimer::Timed timed;
    __real_glDisable(a);
}

void __wrap_glActiveTexture(GLenum a) {
    const gltimer::Timed timed;
    __real_glActiveTexture(a);
}

void __wrap_glBlendFuncSeparate(GLenum a, GLenum b, GLenum c, GLenum d) {
    const gltimer::Timed timed;
    __real_glBlendFuncSeparate(a, b, c, d);
}

void __wrap_glStencilFunc(GLenum a, GLint b, GLuint c) {
    const gltimer::Timed timed;
    __real_glStencilFunc(a, b, c);
}

void __wrap_glStencilOp(GLenum a, GLenum b, GLenum c) {
    const gltimer::Timed timed;
    __real_glStencilOp(a, b, c);
}

void __wrap_glStencilMask(GLuint a) {
    const gltimer::Timed timed;
    __real_glStencilMask(a);
}

void __wrap_glColorMask(GLboolean a, GLboolean b, GLboolean c, GLboolean d) {
    const gltimer::Timed timed;
    __real_glColorMask(a, b, c, d);
}

void __wrap_glViewport(GLint a, GLint b, GLsizei c, GLsizei d) {
    const gltimer::Timed timed;
    __real_glViewport(a, b, c, d);
}

void __wrap_glClearColor(GLfloat a, GLfloat b, GLfloat c, GLfloat d) {
    const gltimer::Timed timed;
    __real_glClearColor(a, b, c, d);
}

void __wrap_glClearStencil(GLint a) {
    const gltimer::Timed timed;
    __real_glClearStencil(a);
}

void __wrap_glClear(GLbitfield a) {
    const gltimer::Timed timed;
    __real_glClear(a);
}

void __wrap_glUniform1f(GLint a, GLfloat b) {
    const gltimer::Timed timed;
    __real_glUniform1f(a, b);
}

void __wrap_glUniform4f(GLint a, GLfloat b, GLfloat c, GLfloat d, GLfloat e) {
    const gltimer::Timed timed;
    __real_glUniform4f(a, b, c, d, e);
}

void __wrap_glEnableVertexAttribArray(GLuint a) {
    const gltimer::Timed timed;
    __real_glEnableVertexAttribArray(a);
}

void __wrap_glVertexAttribPointer(GLuint a, GLint b, GLenum c, GLboolean d, GLsizei e,
                                  const void* f) {
    const gltimer::Timed timed;
    __real_glVertexAttribPointer(a, b, c, d, e, f);
}

void __wrap_glBufferData(GLenum a, GLsizeiptr b, const void* c, GLenum d) {
    const gltimer::Timed timed;
    // GL has taken its copy of the data by the time this returns, so the copying is counted; a
    // null pointer only reserves storage.
    __real_glBufferData(a, b, c, d);
}

void __wrap_glBufferSubData(GLenum a, GLintptr b, GLsizeiptr c, const void* d) {
    const gltimer::Timed timed;
    __real_glBufferSubData(a, b, c, d);
}

void __wrap_glDrawElements(GLenum a, GLsizei b, GLenum c, const void* d) {
    const gltimer::Timed timed;
    // With an element buffer bound, the last argument is a byte offset into it rather than an
    // address, so it is passed on without being read. GL may queue the draw, in which case its
    // cost shows up in a later call.
    __real_glDrawElements(a, b, c, d);
}

void __wrap_glDrawArrays(GLenum a, GLint b, GLsizei c) {
    const gltimer::Timed timed;
    __real_glDrawArrays(a, b, c);
}

void __wrap_glTexImage2D(GLenum a, GLint b, GLint c, GLsizei d, GLsizei e, GLint f, GLenum g,
                         GLenum h, const void* i) {
    const gltimer::Timed timed;
    __real_glTexImage2D(a, b, c, d, e, f, g, h, i);
}

void __wrap_glTexSubImage2D(GLenum a, GLint b, GLint c, GLint d, GLsizei e, GLsizei f, GLenum g,
                            GLenum h, const void* i) {
    const gltimer::Timed timed;
    __real_glTexSubImage2D(a, b, c, d, e, f, g, h, i);
}

void __wrap_glFlush() {
    const gltimer::Timed timed;
    // A flush submits queued commands without waiting for them to finish. glFinish has no wrapper
    // here, so waiting done through it stays out of the total.
    __real_glFlush();
}

void __wrap_SDL_GL_SwapWindow(SDL_Window* a) {
    const gltimer::Timed timed;
    // The swap can block, for instance on vertical sync, and that waiting counts as well.
    __real_SDL_GL_SwapWindow(a);
}
}
// NOLINTEND(readability-identifier-naming)
