# The libraries of the browser build, found in the WebAssembly dependency cache that
# scripts/build-web-deps fills (CMAKE_PREFIX_PATH points there), under the names the native
# build's pkg-config targets use, so the engine and the shells link them the same way.
find_package(SDL2 REQUIRED CONFIG)
# SDL2_image decodes PNG with its built-in stb_image, yet its installed package file still asks
# for libpng whenever PNG is on: an empty stand-in satisfies it.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(pugixml REQUIRED CONFIG)

function(vorlaskade_web_library name)
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  target_link_libraries(PkgConfig::${name} INTERFACE ${ARGN})
endfunction()

vorlaskade_web_library(SDL2 SDL2::SDL2-static)
vorlaskade_web_library(SDL2_IMAGE SDL2_image::SDL2_image-static)
vorlaskade_web_library(SDL2_TTF SDL2_ttf::SDL2_ttf-static)
vorlaskade_web_library(SDL2_MIXER SDL2_mixer::SDL2_mixer-static)
# GLES 2.0 is emscripten's WebGL 1 binding, part of its system libraries.
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)
