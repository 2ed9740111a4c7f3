# The browser build (preset "web", Debian's emscripten): the headless runner for node, so the
# golden runs can be compared with the native runner's, and the page.
add_executable(tavlik_headless tools/tavlik_headless.cpp)
target_link_libraries(tavlik_headless PRIVATE tavlik_sim)
# Under node the runner reads the scripts and maze files straight from the file system.
target_link_options(tavlik_headless PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
  # node 18 and later have a fetch that cannot load a file path; the wasm goes inside the .js.
  -sSINGLE_FILE=1)

# The page's game: the rules on the page's platform (src/web), with the real-time clock and
# the system's time of day, which need nothing of a terminal. Asyncify lets the game's waits
# sleep in the page's event loop as they sleep on a terminal; the wasm goes inside the .js.
file(GLOB PAGE_SOURCES CONFIGURE_DEPENDS src/web/page_*.cpp)
add_executable(tavlik_page ${PAGE_SOURCES} src/support/system/system_time_of_day.cpp
               src/support/system/system_utc_date.cpp src/records/system/local_now.cpp)
target_link_libraries(tavlik_page PRIVATE tavlik_live)
# Memory grows: a hall of fame kept by an older page may be far larger than the one kept now.
target_link_options(tavlik_page PRIVATE -sENVIRONMENT=web -sSINGLE_FILE=1 -sASYNCIFY -sALLOW_MEMORY_GROWTH=1
  -sASYNCIFY_IMPORTS=[tavlik_page_sleep] -sASYNCIFY_STACK_SIZE=65536
  -sEXPORTED_FUNCTIONS=[_main] -sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString,addRunDependency,removeRunDependency])

# The audio worklet's module: the event renderer (with the note queue, the sample clock and
# the square voice it uses) alone, with no runtime of its own (web/voice_worklet.js loads it).
add_executable(tavlik_voice src/web/voice_module.cpp)
target_link_libraries(tavlik_voice PRIVATE tavlik_live)
target_compile_options(tavlik_voice PRIVATE -fno-exceptions)
set_target_properties(tavlik_voice PROPERTIES SUFFIX ".wasm")
target_link_options(tavlik_voice PRIVATE -fno-exceptions -sSTANDALONE_WASM --no-entry)

# build/web/tavlik.html: the page, its script, the worklet and both modules in one file.
# The page's scripts, one job a file, in the order they run: each uses only those before it.
set(PAGE_SCRIPTS screen.js keys.js waits.js sound.js controls.js gamepad.js links.js replay.js hooks.js recordings.js submit.js main.js)
list(TRANSFORM PAGE_SCRIPTS PREPEND ${CMAKE_SOURCE_DIR}/web/page/ OUTPUT_VARIABLE PAGE_SCRIPT_FILES)
string(REPLACE ";" "," PAGE_SCRIPT_LIST "${PAGE_SCRIPTS}")
set(PAGE_PARTS ${CMAKE_SOURCE_DIR}/web/page.html ${PAGE_SCRIPT_FILES}
    ${CMAKE_SOURCE_DIR}/web/voice_worklet.js ${CMAKE_SOURCE_DIR}/web/assemble_page.cmake)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/tavlik.html
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web -DGAME_JS=$<TARGET_FILE:tavlik_page>
          -DVOICE_WASM=$<TARGET_FILE:tavlik_voice> -DPAGE_SCRIPTS=${PAGE_SCRIPT_LIST} -DOUTPUT=${CMAKE_BINARY_DIR}/tavlik.html
          -P ${CMAKE_SOURCE_DIR}/web/assemble_page.cmake
  DEPENDS tavlik_page tavlik_voice ${PAGE_PARTS}
  COMMENT "Assembling tavlik.html")
add_custom_target(web_page ALL DEPENDS ${CMAKE_BINARY_DIR}/tavlik.html)

# build/web/site/: the same page for a static host, installable and playable offline.
find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
set(SITE ${CMAKE_BINARY_DIR}/site)
set(SITE_SOURCE ${CMAKE_SOURCE_DIR}/web/site)
add_custom_command(
  OUTPUT ${SITE}/index.html ${SITE}/service-worker.js ${SITE}/manifest.webmanifest ${SITE}/icon-192.png
         ${SITE}/icon-512.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${SITE_SOURCE} -DPAGE=${CMAKE_BINARY_DIR}/tavlik.html -DOUTPUT=${SITE}
          -P ${SITE_SOURCE}/assemble_site.cmake
  COMMAND ${NODE_EXECUTABLE} ${SITE_SOURCE}/make_icon.mjs 192 ${SITE}/icon-192.png
  COMMAND ${NODE_EXECUTABLE} ${SITE_SOURCE}/make_icon.mjs 512 ${SITE}/icon-512.png
  DEPENDS ${CMAKE_BINARY_DIR}/tavlik.html ${SITE_SOURCE}/assemble_site.cmake ${SITE_SOURCE}/head.html
          ${SITE_SOURCE}/service-worker.js ${SITE_SOURCE}/manifest.webmanifest ${SITE_SOURCE}/make_icon.mjs
  COMMENT "Assembling the site folder")
add_custom_target(web_site ALL DEPENDS ${SITE}/index.html)
