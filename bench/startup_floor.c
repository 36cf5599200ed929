/* What starting any SDL2 + GLES2 program costs here: the same SDL subsystems the game starts
 * before its first frame (video and events), the same kind of window (resizable, high-DPI aware)
 * and context (ES 2.0, RGBA8, depth 24, stencil 8, no multisampling), one cleared frame presented
 * and waited for. startup_bench runs it side by side with the game's own start-up. Prints the
 * CLOCK_MONOTONIC time (ms) at which that frame was finished.
 * With --driver-ahead the GL driver is loaded on a thread of its own while SDL connects to the
 * display, found as the game finds it (engine/render/gl/detail/DriverPreload): the floor for what
 * the game's own start-up adds beyond that overlap.
 *   startup_floor [--driver-ahead] [W H] */
#define _GNU_SOURCE
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static void* loadDriver(void* unused) {
    (void)unused;
    char folder[PATH_MAX + 8] = "", file[PATH_MAX + 72];
    const char* path = getenv("LIBGL_DRIVERS_PATH");
    while (path && *path == ':')
        ++path;
    if (path && *path) {
        snprintf(folder, sizeof folder, "%.*s", (int)strcspn(path, ":"), path);
    } else {
        const char* vendors[] = {"libGLX_mesa.so.0", "libEGL_mesa.so.0"};
        for (int i = 0; i < 2 && !*folder; ++i) {
            void* vendor = dlopen(vendors[i], RTLD_LAZY | RTLD_LOCAL);
            char origin[PATH_MAX];
            if (vendor && dlinfo(vendor, RTLD_DI_ORIGIN, origin) == 0)
                snprintf(folder, sizeof folder, "%s/dri", origin);
        }
    }
    const char* name = getenv("MESA_LOADER_DRIVER_OVERRIDE");
    snprintf(file, sizeof file, "%s/%s_dri.so", folder, name && *name ? name : "swrast");
    if (*folder)
        dlopen(file, RTLD_NOW | RTLD_LOCAL);
    return NULL;
}

int main(int argc, char** argv) {
    const int ahead = argc > 1 && strcmp(argv[1], "--driver-ahead") == 0;
    argc -= ahead;
    argv += ahead;
    int w = argc > 2 ? atoi(argv[1]) : 1280, h = argc > 2 ? atoi(argv[2]) : 720;
    pthread_t loading;
    /* As the game: SDL's first start (the desktop bus's library) before the driver holds the
     * loader. */
    if (ahead && (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0 ||
                  pthread_create(&loading, NULL, loadDriver, NULL) != 0))
        return 1;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    if (ahead)
        pthread_join(loading, NULL);
    SDL_Window* window =
        SDL_CreateWindow("startup floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window)
        return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
        return 1;
    glViewport(0, 0, w, h);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    printf("finished %.3f\n", nowMs());
    fflush(stdout);
    /* Leaving without tearing down, as the game's start-up measurement does. */
    _exit(0);
}
