# The WebAssembly side of the web page: the module, with the page's files
# beside it in ${CMAKE_BINARY_DIR}/site, a folder any static server can
# serve.
set(QUOR_SITE_DIR ${CMAKE_BINARY_DIR}/site)
# The module is a library the page calls, not a program: no main, no exit.
add_executable(quor_module src/page_module/page_interface.cpp)
target_link_libraries(quor_module PRIVATE quor_page_module)
target_link_options(quor_module PRIVATE -mexec-model=reactor -Wl,--strip-all)
set_target_properties(quor_module PROPERTIES OUTPUT_NAME quor RUNTIME_OUTPUT_DIRECTORY ${QUOR_SITE_DIR})
foreach(file index.html page.css page.js quor-core.js wasi-shim.js)
  configure_file(web/${file} ${QUOR_SITE_DIR}/${file} COPYONLY)
endforeach()
