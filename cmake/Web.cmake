# The browser build with Debian's emscripten; scripts/web-build sets it up and calls it:
#   the page    hordeline.js/.wasm/.data into HORDELINE_WEB_SITE (content packed into its file system)
#   node        hordeline_node.js into HORDELINE_WEB_OUT: the same program on the real file system
#
# Host libraries: only the header-only ones (nlohmann-json, stb), each through a folder of its own,
# so no other host header can reach the wasm build. SDL2 is Debian's source built with emcmake.
set(HORDELINE_WEB_OUT "${CMAKE_BINARY_DIR}/.." CACHE PATH "Where the node program goes")
set(HORDELINE_WEB_SITE "${CMAKE_BINARY_DIR}/../site" CACHE PATH "Where the page's files go")
set(HORDELINE_WEB_PACK "${CMAKE_SOURCE_DIR}/assets@/assets" CACHE STRING
    "What the page's file system holds, each as FILE@PATH (scripts/web-fonts: assets with cut fonts)")

set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(lib nlohmann stb)
  if(NOT EXISTS "/usr/include/${lib}")
    message(FATAL_ERROR "no /usr/include/${lib}: run scripts/install-deps")
  endif()
  file(CREATE_LINK "/usr/include/${lib}" "${host_headers}/${lib}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${host_headers}")
set(STB_INCLUDE_DIR "${host_headers}/stb")

find_package(SDL2 REQUIRED CONFIG)
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()

# libc++ 13 has the coroutine library only under <experimental/coroutine> (engine/compat/Coroutine.h).
add_compile_options(-fexceptions -fcoroutines-ts -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js")

file(GLOB_RECURSE web_sources CONFIGURE_DEPENDS src/engine/web/*.cpp)
list(REMOVE_ITEM ENGINE_SOURCES "${CMAKE_SOURCE_DIR}/src/engine/app/MainLoop.cpp")
list(APPEND ENGINE_SOURCES ${web_sources})

function(hordeline_web_targets)
  # SHELL: keeps each pair whole; CMake would fold the repeated flag into one.
  set(page_files "")
  set(packed_files "")
  foreach(pack ${HORDELINE_WEB_PACK})
    list(APPEND page_files "SHELL:--preload-file ${pack}")
    # A changed table or picture packs the .data again: the link depends on every packed file.
    string(REGEX REPLACE "@.*$" "" packed "${pack}")
    file(GLOB_RECURSE pack_files CONFIGURE_DEPENDS "${packed}/*")
    list(APPEND packed_files ${pack_files})
  endforeach()
  set_target_properties(hordeline PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${HORDELINE_WEB_SITE}")
  target_link_options(hordeline PRIVATE
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_FUNCTIONS=_main,_engine_dump,_engine_hidden,_engine_back,_engine_playing,_engine_leaves_full_screen,_SDL_IsTextInputActive,_free"
    "-sEXPORTED_RUNTIME_METHODS=UTF8ToString"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js"
    ${page_files})
  set_property(TARGET hordeline APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js"
                                                            "${CMAKE_SOURCE_DIR}/web/library.js" ${packed_files})

  add_executable(hordeline_node app/main.cpp)
  target_link_libraries(hordeline_node PRIVATE hordeline_game hordeline_warnings)
  set_target_properties(hordeline_node PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${HORDELINE_WEB_OUT}")
  # Node has fetch, which emscripten 3.1.6 would use for the wasm file: compile it synchronously.
  target_link_options(hordeline_node PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/node-pre.js")
  set_property(TARGET hordeline_node APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/node-pre.js")
endfunction()
