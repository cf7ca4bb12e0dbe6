# libspng and libjpeg-turbo built from their sources with the fuzzer's instrumentation, so that
# coverage inside the decoders guides image_decode_fuzzer and the sanitizers check the
# decoders' own memory accesses. BV_DECODER_SOURCES holds libspng-<version>/ and
# libjpeg-turbo-<version>/ as tools/fetch-decoder-sources.sh unpacks them.
file(GLOB spng_dir LIST_DIRECTORIES true "${BV_DECODER_SOURCES}/libspng-*")
file(GLOB jpeg_dir LIST_DIRECTORIES true "${BV_DECODER_SOURCES}/libjpeg-turbo-*")
if(NOT EXISTS "${spng_dir}/spng/spng.c" OR NOT EXISTS "${jpeg_dir}/turbojpeg.h")
  message(FATAL_ERROR "BV_DECODER_SOURCES=${BV_DECODER_SOURCES} does not hold one libspng-* and "
                      "one libjpeg-turbo-* source folder (tools/fetch-decoder-sources.sh)")
endif()
message(STATUS "image fuzzer: instrumented decoders from ${spng_dir} and ${jpeg_dir}")

find_package(ZLIB REQUIRED)
add_library(bv_fuzz_spng STATIC ${spng_dir}/spng/spng.c)
target_include_directories(bv_fuzz_spng SYSTEM PUBLIC ${spng_dir}/spng)
target_compile_definitions(bv_fuzz_spng PUBLIC SPNG_STATIC)
# Their code, their warnings: none of ours apply.
target_compile_options(bv_fuzz_spng PRIVATE ${BV_FUZZ_LIBRARY_FLAGS} -w)
target_link_libraries(bv_fuzz_spng PUBLIC ZLIB::ZLIB)

# The C code paths only (no SIMD): assembly is not instrumented and needs nasm.
include(ExternalProject)
set(jpeg_build ${CMAKE_CURRENT_BINARY_DIR}/libjpeg-turbo)
string(JOIN " " jpeg_flags ${BV_FUZZ_LIBRARY_FLAGS} -w)
ExternalProject_Add(bv_fuzz_turbojpeg_build
  SOURCE_DIR ${jpeg_dir}
  BINARY_DIR ${jpeg_build}
  CMAKE_ARGS -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_BUILD_TYPE=RelWithDebInfo
             "-DCMAKE_C_FLAGS=${jpeg_flags}" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
             -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target turbojpeg-static
  BUILD_BYPRODUCTS ${jpeg_build}/libturbojpeg.a
  INSTALL_COMMAND "")
add_library(bv_fuzz_turbojpeg STATIC IMPORTED GLOBAL)
set_target_properties(bv_fuzz_turbojpeg PROPERTIES IMPORTED_LOCATION ${jpeg_build}/libturbojpeg.a
                                                   INTERFACE_INCLUDE_DIRECTORIES ${jpeg_dir})
add_dependencies(bv_fuzz_turbojpeg bv_fuzz_turbojpeg_build)
