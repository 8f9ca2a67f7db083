# Building the core as WebAssembly for the web page, with Debian's clang 14
# and WASI sysroot, and binaryen's optimiser (clang-14 lld-14 wasi-libc libc++-14-dev-wasm32
# libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 binaryen):
#   cmake -S . -B build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake
#   cmake --build build-wasm
# The result is build-wasm/site, the page with its module.
set(CMAKE_SYSTEM_NAME WASI)
# cmake/Platform/WASI.cmake describes the platform.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(triple wasm32-wasi)
find_program(CMAKE_C_COMPILER NAMES clang-14 REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++-14 REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_SYSROOT /usr)
# Every visitor fetches the module: it is built for size by default (about a sixth
# smaller than -O3). The digits do not depend on the optimisation,
# since nothing is fused or reassociated.
set(CMAKE_BUILD_TYPE MinSizeRel CACHE STRING "The build type; the page's module is built for size")
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG" CACHE STRING "Flags of the module's size build")
set(CMAKE_C_FLAGS_MINSIZEREL "-Oz -DNDEBUG" CACHE STRING "Flags of the module's size build")
# No exceptions: the core reports failures as values, and an allocation
# that fails ends the module.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")
# lld is found by name beside the compiler.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
# Nothing here runs on the host: try_compile links no program.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
