# The web platform's program: zemb.js + zemb.wasm and the page around them.
set(ZEMB_WEB_OUT ${CMAKE_SOURCE_DIR}/out/web CACHE PATH "Where index.html, zemb.js and zemb.wasm go")
add_subdirectory(app/web)
