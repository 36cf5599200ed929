// The context's switches the renderer sets over and over (framebuffer, blending, stencil test,
// masks, clear values, viewport, program, texture), as last set through here. In a page every
// GL call is a crossing into the browser and on to its GPU process, so there a call that would
// set what is set already is left out: most of a frame's calls set the state the frame before
// left. Natively every call goes through, because another program may draw in the same context
// between our frames (frame_replay_bench's raw replay does).
#pragma once

#include <GLES2/gl2.h>

#include <array>

namespace engine::gl {

class GlState {
public:
    // `skipsRepeats` off: a plain pass-through.
    explicit GlState(bool skipsRepeats) : skipsRepeats_(skipsRepeats) {}
    bool skipsRepeats() const { return skipsRepeats_; }
    // The page's way or the pass-through from here on (the checks draw both ways).
    void setSkipsRepeats(bool skips) {
        skipsRepeats_ = skips;
        forget();
    }

    void bindFramebuffer(GLuint framebuffer);
    // GL_BLEND or GL_STENCIL_TEST.
    void setEnabled(GLenum capability, bool enabled);
    // All four channels at once.
    void colorMask(bool write);
    void stencilMask(GLuint mask);
    void clearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    void clearStencil(GLint value);
    void viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void blendFuncSeparate(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha);
    void useProgram(GLuint program);
    // GL_TEXTURE_2D of the active unit (the renderer uses unit 0 only).
    void bindTexture(GLuint texture);

    // GL unbinds an object deleted while bound: these delete it and note that.
    void deleteTexture(GLuint texture);
    void deleteProgram(GLuint program);
    void deleteFramebuffer(GLuint framebuffer);

    // Nothing is known: a new context, or GL calls made around this object.
    void forget() { known_ = {}; }

private:
    enum Slot : unsigned {
        FRAMEBUFFER,
        BLEND,
        STENCIL_TEST,
        COLOR_MASK,
        STENCIL_MASK,
        CLEAR_COLOR,
        CLEAR_STENCIL,
        VIEWPORT,
        BLEND_FUNC,
        PROGRAM,
        TEXTURE,
        SLOTS
    };
    // Whether the call that sets `slot` to `value` can be left out; else notes the value.
    template <typename T> bool alreadySet(Slot slot, T& held, const T& value) {
        if (skipsRepeats_ && known_[slot] && held == value)
            return true;
        held = value;
        known_[slot] = true;
        return false;
    }

    bool skipsRepeats_;
    std::array<bool, SLOTS> known_{};
    GLuint framebuffer_ = 0, stencilMask_ = 0, program_ = 0, texture_ = 0;
    bool blend_ = false, stencilTest_ = false, colorMask_ = false;
    std::array<GLfloat, 4> clearColor_{};
    GLint clearStencil_ = 0;
    std::array<GLint, 4> viewport_{};
    std::array<GLenum, 4> blendFunc_{};
};

// The state of the one context the renderer draws in (in a page, repeats are left out).
GlState& glState();

} // namespace engine::gl
