# The web build's libraries, under the names the native build finds them by: SDL 2 is
# emscripten's port (built from the local source), Bullet and yaml-cpp are compiled from the
# unpacked sources, OpenGL is WebGL 2, and the header-only libraries come from the system's
# include folder through a folder of links (the system folder itself would bring glibc's headers).

set(_deps "${PATROL_WEB_UNPACKED}")

add_library(patrol_web_bullet STATIC
  "${_deps}/bullet3-3.24/src/btLinearMathAll.cpp"
  "${_deps}/bullet3-3.24/src/btBulletCollisionAll.cpp"
  "${_deps}/bullet3-3.24/src/btBulletDynamicsAll.cpp")
target_include_directories(patrol_web_bullet SYSTEM PUBLIC "${_deps}/bullet3-3.24/src")
target_compile_options(patrol_web_bullet PRIVATE -w)
add_library(PkgConfig::BULLET ALIAS patrol_web_bullet)

file(GLOB _yaml_sources "${_deps}/yaml-cpp-0.7.0/src/*.cpp" "${_deps}/yaml-cpp-0.7.0/src/contrib/*.cpp")
add_library(yaml-cpp STATIC ${_yaml_sources})
target_include_directories(yaml-cpp SYSTEM PUBLIC "${_deps}/yaml-cpp-0.7.0/include")
target_compile_options(yaml-cpp PRIVATE -w)

set(_headers "${CMAKE_BINARY_DIR}/web-include")
foreach(entry glm CLI stb GL/glcorearb.h)
  get_filename_component(dir "${_headers}/${entry}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  if(NOT EXISTS "/usr/include/${entry}")
    message(FATAL_ERROR "The web build needs /usr/include/${entry} (scripts/deps.sh installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${entry}" "${_headers}/${entry}" SYMBOLIC)
endforeach()

add_library(patrol_web_sdl INTERFACE)
target_compile_options(patrol_web_sdl INTERFACE -sUSE_SDL=2)
target_link_options(patrol_web_sdl INTERFACE -sUSE_SDL=2)
target_include_directories(patrol_web_sdl SYSTEM INTERFACE "${_headers}")
add_library(SDL2::SDL2 ALIAS patrol_web_sdl)

add_library(patrol_web_gl INTERFACE)
target_include_directories(patrol_web_gl SYSTEM INTERFACE "${_headers}")
target_link_options(patrol_web_gl INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(OpenGL::GL ALIAS patrol_web_gl)

add_library(patrol_web_threads INTERFACE)
add_library(Threads::Threads ALIAS patrol_web_threads)

# Every target sees the header-only libraries.
include_directories(SYSTEM "${_headers}")

# Exceptions stay on: a scene that fails to load is reported rather than aborting the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# libc++ 13 has only <experimental/coroutine>, which clang 16 still takes with a notice.
if(CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 16)
  add_compile_options(-Wno-deprecated-experimental-coroutine)
endif()
