// Float trigonometry that rounds alike in every build of the game.
//
// A bot's step along its hull, a stick's angle or a node's rotation that comes out a last bit
// apart sends a seeded match another way some frames later. The C libraries under the desktop
// and the browser builds round sinf, cosf and acosf differently for a few arguments in a hundred,
// so whatever moves the battle goes through these instead. For every float they give the bits the
// desktop's C library (GNU libc 2.36 on x86-64, as it runs on a processor with fused multiply-add)
// has always given the game: every seeded match keeps the result it had, and plays the same in a
// browser.
//
// Both are plain IEEE arithmetic with no fused multiply-adds (their source is compiled with
// contraction off), so no platform's library, processor or compiler has a say.
#pragma once

namespace engine::maths {

struct SinCos {
    float sin = 0.f;
    float cos = 1.f;
};

// The sine and cosine of `radians`, for any float (NaN for infinities and NaN).
SinCos sinCos(float radians);

// The arc cosine of `x` in [0, pi]; NaN outside [-1, 1].
float acos(float x);

} // namespace engine::maths
