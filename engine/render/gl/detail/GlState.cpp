/*
 * Each setter asks alreadySet, which notes the new value before the GL call is made, and the call
 * is issued unless that says it can be left out. Deletes reach GL regardless and mark the slot
 * unknown if it held the deleted name. The noted values stay true only while state changes come
 * through this one shared object.
 */
#include "engine/render/gl/detail/GlState.h"

#include "engine/render/gl/detail/GlCheck.h"

namespace engine::gl {

void GlState::bindFramebuffer(GLuint framebuffer) {
    if (!alreadySet(FRAMEBUFFER, framebuffer_, framebuffer))
        GL_CHECK(glBindFramebuffer(GL_FRAMEBUFFER, framebuffer));
}

void GlState::setEnabled(GLenum capability, bool enabled) {
    // Whatever is not GL_BLEND lands in the stencil test's slot, so a third capability would need
    // a slot of its own.
    const Slot slot = capability == GL_BLEND ? BLEND : STENCIL_TEST;
    if (alreadySet(slot, slot == BLEND ? blend_ : stencilTest_, enabled))
        return;
    if (enabled)
        GL_CHECK(glEnable(capability));
    else
        GL_CHECK(glDisable(capability));
}

void GlState::colorMask(bool write) {
    const GLboolean w = write ? GL_TRUE : GL_FALSE;
    if (!alreadySet(COLOR_MASK, colorMask_, write))
        GL_CHECK(glColorMask(w, w, w, w));
}

void GlState::stencilMask(GLuint mask) {
    if (!alreadySet(STENCIL_MASK, stencilMask_, mask))
        GL_CHECK(glStencilMask(mask));
}

void GlState::clearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    // The braced values become the array type of clearColor_, so one changed component resends all
    // four.
    if (!alreadySet(CLEAR_COLOR, clearColor_, {r, g, b, a}))
        GL_CHECK(glClearColor(r, g, b, a));
}

void GlState::clearStencil(GLint value) {
    if (!alreadySet(CLEAR_STENCIL, clearStencil_, value))
        GL_CHECK(glClearStencil(value));
}

void GlState::viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (!alreadySet(VIEWPORT, viewport_, {x, y, width, height}))
        GL_CHECK(glViewport(x, y, width, height));
}

void GlState::blendFuncSeparate(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha) {
    if (!alreadySet(BLEND_FUNC, blendFunc_, {srcRgb, dstRgb, srcAlpha, dstAlpha}))
        GL_CHECK(glBlendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha));
}

void GlState::useProgram(GLuint program) {
    if (!alreadySet(PROGRAM, program_, program))
        GL_CHECK(glUseProgram(program));
}

void GlState::bindTexture(GLuint texture) {
    if (!alreadySet(TEXTURE, texture_, texture))
        GL_CHECK(glBindTexture(GL_TEXTURE_2D, texture));
}

// After a delete the binding is whatever GL made of it; the next bind goes through.
void GlState::deleteTexture(GLuint texture) {
    glDeleteTextures(1, &texture);
    // GL may hand a freed name out again: with 7 deleted and reissued, a still-known 7 would let
    // the new texture's bind be skipped.
    if (texture_ == texture)
        known_[TEXTURE] = false;
}

void GlState::deleteProgram(GLuint program) {
    glDeleteProgram(program);
    if (program_ == program)
        known_[PROGRAM] = false;
}

void GlState::deleteFramebuffer(GLuint framebuffer) {
    glDeleteFramebuffers(1, &framebuffer);
    // GL falls back to framebuffer 0 here, so a skipped bind of a reused name would draw there.
    if (framebuffer_ == framebuffer)
        known_[FRAMEBUFFER] = false;
}

GlState& glState() {
#ifdef __EMSCRIPTEN__
    static GlState state(true);
#else
    static GlState state(false);
#endif
    return state;
}

} // namespace engine::gl
