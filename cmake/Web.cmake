# The browser build: chosen by the emscripten toolchain alone (emcmake cmake …, or
# -DCMAKE_TOOLCHAIN_FILE=…/Emscripten.cmake). WebAssembly with wasm exceptions, WebGL 2 through
# emscripten's GLFW, no SQLite (the page keeps its store in localStorage), the font in the
# virtual filesystem. courier_web_page() turns `courier` into the page in web/ of the build folder.
#
# emscripten's toolchain searches only its own sysroot, and pointing it at /usr/include would
# pull in glibc's headers, so the header-only Debian packages the engine uses are reached through
# a small folder of links to just their own include folders.

set(COURIER_WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${COURIER_WEB_INCLUDE})
foreach(dir glm nlohmann stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "courier web: /usr/include/${dir} is missing; install the web packages: scripts/deps.sh web")
  endif()
  if(NOT EXISTS ${COURIER_WEB_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${COURIER_WEB_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()
set(GLM_INCLUDE_DIR ${COURIER_WEB_INCLUDE})
set(STB_INCLUDE_DIR ${COURIER_WEB_INCLUDE})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${COURIER_WEB_INCLUDE})

# Debian's emscripten runs its JavaScript tools with the system node, which finds their modules
# (acorn) only through NODE_PATH; the links get it whatever the caller's environment.
if(NOT EXISTS /usr/share/nodejs/acorn)
  message(FATAL_ERROR "courier web: /usr/share/nodejs/acorn is missing; install the web packages: scripts/deps.sh web")
endif()
if(NOT CMAKE_CXX_LINKER_LAUNCHER)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

# A caught failure must stay caught: the engine's failure convention throws, and wasm exceptions
# are both faster and smaller than JavaScript-emulated ones. Memory grows with the scene.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)

# GoogleTest is not in emscripten's sysroot; Debian's libgtest-dev ships its sources.
function(courier_web_gtest)
  if(NOT TARGET GTest::gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    if(NOT TARGET GTest::gtest)  # older googletest sources make no GTest:: names themselves
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  endif()
endfunction()

# The unit tests that run in WebAssembly under node: all but those that start processes, open a
# window, need SQLite (the fuzz corpus replays the SQLite store loader) or a sound device (node has
# no Web Audio), found by what they use, so that new tests of those kinds stay out too.
function(courier_web_test_sources list_name)
  set(kept)
  foreach(source ${${list_name}})
    file(READ ${source} text)
    if(source MATCHES "/tests/window/" OR
       text MATCHES "COURIER_BINARY|CourierProcess|OffscreenRendererTest|SqlitePrefs|FuzzTargets|GlfwBackend|window/Renderer|audio/OpenAlAudio")
      continue()
    endif()
    list(APPEND kept ${source})
  endforeach()
  set(${list_name} ${kept} PARENT_SCOPE)
endfunction()

# A node program of the web build's code: the runner's headless mode, the unit tests. The real
# file system (tests read their scripts from the source tree), the exit code is the program's, and
# the .wasm is compiled at once (node would otherwise try to fetch() it as a URL).
function(courier_web_node_program target)
  target_link_options(${target} PRIVATE
    -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0 -sTOTAL_STACK=8388608)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
endfunction()

# The test program skips binaryen's size passes at link (-O1 after the build type's -Os): the code
# is still compiled at -Os, only the shipped page needs the smaller file, and those passes take a
# minute of CPU for this program alone.
function(courier_web_node_tests target)
  courier_web_node_program(${target})
  target_link_options(${target} PRIVATE -O1)
  add_test(NAME wasm_unit_tests COMMAND node $<TARGET_FILE:${target}> --gtest_brief=1)
endfunction()

# The page around `courier`: index.html, the .js and .wasm, the web app manifest with its icons
# and the service worker, all in ${CMAKE_BINARY_DIR}/web.
function(courier_web_page)
  set(out ${CMAKE_BINARY_DIR}/web)
  file(MAKE_DIRECTORY ${out})
  find_program(PYTHON3 python3 REQUIRED)
  # Debian's python3-fonttools lives in the system Python (a python3 earlier on PATH may not see it).
  set(font_python)
  foreach(candidate /usr/bin/python3 ${PYTHON3})
    execute_process(COMMAND ${candidate} -c "import fontTools.subset" RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
    if(missing EQUAL 0)
      set(font_python ${candidate})
      break()
    endif()
  endforeach()
  set(font_source /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${font_source})
    message(FATAL_ERROR "courier web: ${font_source} is missing; install the web packages: scripts/deps.sh web")
  endif()
  set(font ${CMAKE_BINARY_DIR}/web-font/DejaVuSans-Bold.ttf)
  if(font_python)
    # Only the characters the label atlas bakes (platform/window/Font.cpp): 34 KB instead of 709 KB.
    add_custom_command(OUTPUT ${font}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-font
      COMMAND ${font_python} -m fontTools.subset ${font_source} --output-file=${font} --layout-features=kern --no-hinting
              --unicodes=U+0020-007E,U+00A0-017F,U+2013,U+2014,U+2018,U+2019,U+201C,U+201D,U+2022,U+2026,U+20AC,U+20BA,U+2190-2193,U+2605,U+2713,U+2714,U+2764,U+FFFD
      DEPENDS ${font_source} VERBATIM)
  else()
    message(WARNING "courier web: pyftsubset (python3-fonttools) is missing, so the whole 709 KB font is embedded")
    add_custom_command(OUTPUT ${font}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-font
      COMMAND ${CMAKE_COMMAND} -E copy ${font_source} ${font} DEPENDS ${font_source} VERBATIM)
  endif()
  add_custom_target(courier_web_font DEPENDS ${font})
  add_dependencies(courier courier_web_font)

  # The same runner under node, headless: its dumps are compared with the native build's.
  add_executable(courier_node ${CMAKE_SOURCE_DIR}/app/main.cpp $<TARGET_OBJECTS:scenes>)
  target_link_libraries(courier_node PRIVATE runner)
  courier_web_node_program(courier_node)

  set_target_properties(courier PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${out})
  target_sources(platform_window PRIVATE ${CMAKE_SOURCE_DIR}/platform/web/WebPage.cpp ${CMAKE_SOURCE_DIR}/platform/web/LocalStorage.cpp)
  target_link_options(courier PRIVATE
    -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sINITIAL_MEMORY=33554432
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free" "-sEXPORTED_RUNTIME_METHODS=ccall"
    "SHELL:--embed-file ${font}@/fonts/DejaVuSans-Bold.ttf")
  set_property(TARGET courier APPEND PROPERTY LINK_DEPENDS ${font})

  # The page's own files, the icons drawn by a script, and the service worker with the list of
  # files it caches (and a version that changes with them, so a new build replaces the old cache).
  add_custom_command(TARGET courier POST_BUILD
    COMMAND ${PYTHON3} ${CMAKE_SOURCE_DIR}/scripts/web-assets.py --source ${CMAKE_SOURCE_DIR}/web --out ${out}
    VERBATIM)
endfunction()
