# The web page, built with the host build when the WebAssembly toolchain is
# installed: the core once more, for wasm32-wasi, in a build folder of its
# own (${CMAKE_BINARY_DIR}/web), whose site folder the web tests serve.
option(QUOR_BUILD_WEB "Build the web page when the WebAssembly toolchain is installed" ON)
if(NOT QUOR_BUILD_WEB OR CMAKE_CROSSCOMPILING)
  set(QUOR_WEB_SKIPPED "the web page is not built: QUOR_BUILD_WEB is off")
  return()
endif()

# Each part of the toolchain and the Debian package that installs it.
set(missing "")
find_program(QUOR_WASM_CLANG clang++-14)
if(NOT QUOR_WASM_CLANG)
  list(APPEND missing clang-14)
endif()
find_program(QUOR_WASM_LD wasm-ld-14 wasm-ld PATHS /usr/lib/llvm-14/bin)
if(NOT QUOR_WASM_LD)
  list(APPEND missing lld-14)
endif()
find_program(QUOR_WASM_OPT wasm-opt)
if(NOT QUOR_WASM_OPT)
  list(APPEND missing binaryen)
endif()
foreach(pair "libc.a=wasi-libc" "libc++.a=libc++-14-dev-wasm32" "libc++abi.a=libc++abi-14-dev-wasm32")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 library)
  list(GET pair 1 package)
  if(NOT EXISTS /usr/lib/wasm32-wasi/${library})
    list(APPEND missing ${package})
  endif()
endforeach()
file(GLOB builtins /usr/lib/llvm-14/lib/clang/*/lib/wasi/libclang_rt.builtins-wasm32.a)
if(NOT builtins)
  list(APPEND missing libclang-rt-14-dev-wasm32)
endif()
if(missing)
  string(REPLACE ";" " " missing "${missing}")
  set(QUOR_WEB_SKIPPED "the web page is not built: install the Debian packages ${missing}")
  message(STATUS "The web page is not built, nor its tests: install the Debian packages ${missing}")
  return()
endif()

include(ExternalProject)
set(QUOR_WEB_SITE ${CMAKE_BINARY_DIR}/web/site)
# cmake --install puts the finished site in share/quor/web.
set(QUOR_WEB_OUTPUT_DIR ${QUOR_WEB_SITE})
ExternalProject_Add(web_page
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/web
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake -DCMAKE_BUILD_TYPE=MinSizeRel
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
