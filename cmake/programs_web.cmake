# The web platform's programs (zemb, zemb-edit: app/web) and their pages (web/).
set(ZEMB_WEB_OUT ${CMAKE_SOURCE_DIR}/out/web CACHE PATH "Where the pages and their programs (index.html, zemb.js, zemb.wasm ...) go")
add_subdirectory(app/web)
add_subdirectory(web)
