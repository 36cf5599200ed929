// The game's random draws for tanks and objects.
//
// Every draw is a 31-bit integer from the C library's rand() divided by 2^31. Tests may swap the
// integer source for a scripted sequence; the default (and the only source the game itself uses)
// is rand().
#pragma once

class RandomDraw {
public:
    using Source = int (*)();

    // nullptr restores rand().
    static void setSource(Source source);
    static int nextInt();
    // Uniform in [0, 1), computed in double so that floor(unit() * n) never reaches n.
    static double unit();
    // The same draw rounded to single precision: may round up to exactly 1.
    static float unitSingle();
    // Reseeds the C library's generator with a random integer plus the current time in seconds
    // (the app's injectable clock).
    static void reseed();
};
