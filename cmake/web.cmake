# The browser build (preset "web", Debian's emscripten): the headless runner for node, so the
# golden runs can be compared with the native runner's, and the page.
add_executable(tavlik_headless tools/tavlik_headless.cpp)
target_link_libraries(tavlik_headless PRIVATE tavlik_sim)
# Under node the runner reads the scripts and maze files straight from the file system.
target_link_options(tavlik_headless PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
  # node 18 and later have a fetch that cannot load a file path; the wasm goes inside the .js.
  -sSINGLE_FILE=1)
