# The WebAssembly side of the web page: the module, with the page's files
# beside it in ${CMAKE_BINARY_DIR}/site, a folder any static server can
# serve.
set(QUOR_SITE_DIR ${CMAKE_BINARY_DIR}/site)
# Every visitor fetches the module, so it is kept small. Its precision
# forms of to_chars come from the C library's printf, without libc++'s
# tables, and the one call libc++'s shortest form makes into those tables
# is wrapped to printf's as well (core/precision_chars.cpp says why the
# digits are the same).
set(QUOR_LIBCXX_FIXED_DIGITS _ZNSt3__220__d2fixed_buffered_nEPcS0_dj)
set_source_files_properties(src/core/precision_chars.cpp PROPERTIES COMPILE_DEFINITIONS
  "QUOR_PRECISION_FROM_PRINTF;QUOR_LIBCXX_FIXED_DIGITS=\"${QUOR_LIBCXX_FIXED_DIGITS}\"")
# The module is a library the page calls, not a program: no main, no exit.
set(QUOR_MODULE_LINK_OPTIONS -mexec-model=reactor -Wl,--strip-all -Wl,--wrap=${QUOR_LIBCXX_FIXED_DIGITS})
add_executable(quor_module src/page_module/page_interface.cpp)
target_link_libraries(quor_module PRIVATE quor_page_module)
target_link_options(quor_module PRIVATE ${QUOR_MODULE_LINK_OPTIONS})
set_target_properties(quor_module PROPERTIES OUTPUT_NAME quor-linked)
# The core's number forms in a module linked as the page's is, for the
# node test that holds its digits against the native build's.
add_executable(quor_number_probe tests/number_probe.cpp)
target_link_libraries(quor_number_probe PRIVATE quor_core)
target_link_options(quor_number_probe PRIVATE ${QUOR_MODULE_LINK_OPTIONS})
set_target_properties(quor_number_probe PROPERTIES OUTPUT_NAME number-probe)
# Then binaryen's optimiser for size, which takes a fifth off what the
# compiler and linker leave. clang runs it after the link by itself when it
# finds it on the PATH; this step makes the site's module not depend on
# that. It keeps the module's behaviour (no float reassociation without
# --fast-math), and the web tests compare every byte the page gives with
# the native programs'.
find_program(QUOR_WASM_OPT wasm-opt REQUIRED)
add_custom_command(OUTPUT ${QUOR_SITE_DIR}/quor.wasm
  COMMAND ${QUOR_WASM_OPT} -Oz $<TARGET_FILE:quor_module> -o ${QUOR_SITE_DIR}/quor.wasm
  DEPENDS quor_module
  COMMENT "Optimising the page's module for size")
add_custom_target(quor_site_module ALL DEPENDS ${QUOR_SITE_DIR}/quor.wasm)
foreach(file index.html page.css page.js quor-core.js wasi-shim.js)
  configure_file(web/${file} ${QUOR_SITE_DIR}/${file} COPYONLY)
endforeach()
