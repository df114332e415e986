# The page: patrolshift.js/.wasm/.data next to index.html, the manifest and the icons, all in
# build/web/site. The .data file holds the content folder (less its tools) and the UI font.

set(_site "${CMAKE_BINARY_DIR}/site")
set(_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
file(GLOB_RECURSE _content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
list(FILTER _content EXCLUDE REGEX "/content/tools/")
file(GLOB _page CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*")

set_target_properties(patrolshift PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${_site}"
  LINK_DEPENDS "${_content};${_page}")
target_link_options(patrolshift PRIVATE
  -sENVIRONMENT=web,node
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXIT_RUNTIME=1
  -sEXPORTED_RUNTIME_METHODS=[FS,ccall]
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--exclude-file '*/tools/*'"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${_font}@${_font}")

# The page's own files and the icons our tool draws.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(_icons "${_site}/icon-192.png" "${_site}/icon-512.png")
add_custom_command(OUTPUT ${_icons}
  COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/web/tools/draw_icons.py" "${_site}"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/tools/draw_icons.py"
  COMMENT "Drawing the app icons")
set(_copied "")
foreach(name index.html manifest.webmanifest)
  add_custom_command(OUTPUT "${_site}/${name}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/${name}" "${_site}/${name}"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/${name}")
  list(APPEND _copied "${_site}/${name}")
endforeach()
add_custom_target(patrol_web_page ALL DEPENDS ${_icons} ${_copied})
