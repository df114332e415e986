# The web build's toolchain, prepared before project(): Debian's emscripten with a writable
# cache (its own is frozen and has no ports), SDL 2 built from a local source folder, and the
# library sources unpacked from PATROL_WEB_DEPS. Nothing is downloaded.

set(PATROL_WEB_DEPS "$ENV{PATROL_WEB_DEPS}" CACHE PATH
    "Folder with SDL-release-2.0.20, bullet3-3.24-src and yaml-cpp-0.7.0 (.tar.xz, or unpacked)")
if(NOT PATROL_WEB_DEPS)
  # ../shared/third_party next to the checkout (or next to the folder of worktrees).
  foreach(candidate "${CMAKE_SOURCE_DIR}/../shared/third_party"
                    "${CMAKE_SOURCE_DIR}/../../shared/third_party")
    if(IS_DIRECTORY "${candidate}")
      get_filename_component(PATROL_WEB_DEPS "${candidate}" ABSOLUTE)
      break()
    endif()
  endforeach()
  set(PATROL_WEB_DEPS "${PATROL_WEB_DEPS}" CACHE PATH "" FORCE)
endif()

set(PATROL_WEB_UNPACKED "${CMAKE_BINARY_DIR}/_deps")
set(_missing "")
# archive name : the folder it unpacks to
foreach(dep SDL-release-2.0.20:SDL-release-2.0.20 bullet3-3.24-src:bullet3-3.24
            yaml-cpp-0.7.0:yaml-cpp-0.7.0)
  string(REPLACE ":" ";" parts "${dep}")
  list(GET parts 0 archive)
  list(GET parts 1 folder)
  if(NOT IS_DIRECTORY "${PATROL_WEB_UNPACKED}/${folder}")
    if(IS_DIRECTORY "${PATROL_WEB_DEPS}/${folder}")
      file(COPY "${PATROL_WEB_DEPS}/${folder}" DESTINATION "${PATROL_WEB_UNPACKED}")
    elseif(EXISTS "${PATROL_WEB_DEPS}/${archive}.tar.xz")
      file(ARCHIVE_EXTRACT INPUT "${PATROL_WEB_DEPS}/${archive}.tar.xz"
           DESTINATION "${PATROL_WEB_UNPACKED}")
    else()
      list(APPEND _missing "${archive}")
    endif()
  endif()
endforeach()
if(_missing)
  message(FATAL_ERROR
    "The web build needs the library sources ${_missing} (as DIR/NAME.tar.xz or DIR/NAME/), "
    "where DIR is -DPATROL_WEB_DEPS=DIR or the PATROL_WEB_DEPS environment variable; "
    "looked in \"${PATROL_WEB_DEPS}\" (default: ../shared/third_party next to the checkout).")
endif()

# Debian's emscripten 3.1.6 brings clang 14; clang 16 is used when installed (see
# docs/web.md: it keeps the coroutine hand-offs free of WebAssembly tail calls).
set(PATROL_WEB_LLVM "" CACHE PATH "The LLVM bin folder emscripten compiles with")
if(NOT PATROL_WEB_LLVM)
  if(EXISTS /usr/lib/llvm-16/bin/clang AND EXISTS /usr/lib/llvm-16/bin/wasm-ld)
    set(PATROL_WEB_LLVM /usr/lib/llvm-16/bin CACHE PATH "" FORCE)
  else()
    set(PATROL_WEB_LLVM /usr/bin CACHE PATH "" FORCE)
  endif()
endif()

# A writable cache: the frozen one's headers copied, its libraries linked (not copied), so that
# the SDL 2 port can be built into it.
set(_emroot /usr/share/emscripten)
set(_toolchain "${CMAKE_BINARY_DIR}/emscripten")
set(_sysroot "${_toolchain}/cache/sysroot")
if(NOT EXISTS "${_toolchain}/cache/.ready")
  file(REMOVE_RECURSE "${_toolchain}/cache")
  file(MAKE_DIRECTORY "${_sysroot}/lib/wasm32-emscripten")
  file(COPY "${_emroot}/cache/sysroot/include" "${_emroot}/cache/sysroot/bin"
       DESTINATION "${_sysroot}")
  file(COPY "${_emroot}/cache/sysroot/lib/cmake" "${_emroot}/cache/sysroot/lib/pkgconfig"
       DESTINATION "${_sysroot}/lib")
  file(GLOB _libs LIST_DIRECTORIES false "${_emroot}/cache/sysroot/lib/wasm32-emscripten/*")
  foreach(lib ${_libs})
    get_filename_component(name "${lib}" NAME)
    file(CREATE_LINK "${lib}" "${_sysroot}/lib/wasm32-emscripten/${name}" SYMBOLIC)
  endforeach()
  file(COPY "${_emroot}/cache/sysroot_install.stamp" DESTINATION "${_toolchain}/cache")
  file(TOUCH "${_toolchain}/cache/.ready")
endif()
if(PATROL_WEB_LLVM STREQUAL "/usr/bin")
  set(_versions "LLVM_ADD_VERSION = '14'\nCLANG_ADD_VERSION = '14'\n")
else()
  set(_versions "")
endif()
file(WRITE "${_toolchain}/emscripten.config"
  "EMSCRIPTEN_ROOT = '${_emroot}'\n"
  "LLVM_ROOT = '${PATROL_WEB_LLVM}'\n"
  "BINARYEN_ROOT = '/usr'\n"
  "NODE_JS = '/usr/bin/node'\n"
  "CACHE = '${_toolchain}/cache'\n"
  "FROZEN_CACHE = False\n"
  "${_versions}")

set(_webenv
  "EM_CONFIG=${_toolchain}/emscripten.config"
  "EMCC_LOCAL_PORTS=sdl2=${PATROL_WEB_UNPACKED}/SDL-release-2.0.20"
  "NODE_PATH=/usr/share/nodejs"
  "EMCC_SKIP_SANITY_CHECK=1")
foreach(assignment ${_webenv})
  string(REGEX MATCH "^[^=]+" name "${assignment}")
  string(REGEX REPLACE "^[^=]+=" "" value "${assignment}")
  set(ENV{${name}} "${value}")
endforeach()
# The same environment for every compile and link of the build.
set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${_webenv})
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${_webenv})
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env ${_webenv})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env ${_webenv})
