# Every outside library comes from Debian's packages.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The X library under SDL's X11 video driver (it comes with SDL's development package):
# the window takes over its error handlers.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(OPENJPEG REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theora theoradec)
pkg_check_modules(THEORAENC REQUIRED IMPORTED_TARGET theoraenc)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis vorbisfile vorbisenc)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
# Only the authoring programs that make bitmap fonts, and the text benchmark.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
find_package(pugixml REQUIRED)
# Linked statically: XML readers walk each parsed tree with many small calls into the
# library, which are then direct calls instead of jumps through the dynamic linker's table.
set_target_properties(pugixml::pugixml PROPERTIES INTERFACE_LINK_LIBRARIES pugixml::static)
find_package(Snappy REQUIRED)

find_path(TOLUA_INCLUDE_DIR tolua++.h REQUIRED)
find_library(TOLUA_LIBRARY NAMES tolua++5.1 tolua++ REQUIRED)
add_library(tolua_pp INTERFACE)
target_include_directories(tolua_pp INTERFACE ${TOLUA_INCLUDE_DIR})
target_link_libraries(tolua_pp INTERFACE ${TOLUA_LIBRARY} PkgConfig::LUA)

if(CORVANE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(CORVANE_BENCH)
  find_package(benchmark REQUIRED)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
endif()
