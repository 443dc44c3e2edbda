# Build settings and helpers shared by every module.

# A warning is a fault: it stops the build here as it stops CI.
option(VENTORA_WERROR "Treat compiler warnings as errors" ON)
if(VENTORA_WERROR)
  add_compile_options(-Werror)
endif()

if(WIN32)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0501 UNICODE _UNICODE)
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  add_link_options(-static -static-libgcc -static-libstdc++)

  set(_mingw ${VENTORA_DEPS}/mingw)
  add_library(dep_crypto INTERFACE)
  target_include_directories(dep_crypto SYSTEM INTERFACE ${_mingw}/include)
  target_link_libraries(dep_crypto INTERFACE ${_mingw}/lib/libcrypto.a ws2_32 crypt32 bcrypt advapi32 user32)
  target_compile_definitions(dep_crypto INTERFACE OPENSSL_SUPPRESS_DEPRECATED)

  add_library(dep_expat INTERFACE)
  target_include_directories(dep_expat SYSTEM INTERFACE ${_mingw}/include)
  target_link_libraries(dep_expat INTERFACE ${_mingw}/lib/libexpat.a)
  target_compile_definitions(dep_expat INTERFACE XML_STATIC)

  add_library(dep_zlib INTERFACE)
  target_link_libraries(dep_zlib INTERFACE /usr/i686-w64-mingw32/lib/libz.a)

  # Fixtures are reached through Wine's Z: drive, which maps the Linux root.
  set(VENTORA_TEST_DATA_DIR "Z:${CMAKE_SOURCE_DIR}/tests/data")
else()
  add_compile_options(-Wall -Wextra -Wno-unused-parameter -fno-omit-frame-pointer)
  if(VENTORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
  endif()
  find_package(OpenSSL REQUIRED)
  find_package(EXPAT REQUIRED)
  find_package(ZLIB REQUIRED)
  find_package(Threads REQUIRED)
  add_library(dep_crypto INTERFACE)
  target_link_libraries(dep_crypto INTERFACE OpenSSL::Crypto)
  target_compile_definitions(dep_crypto INTERFACE OPENSSL_SUPPRESS_DEPRECATED)
  add_library(dep_expat INTERFACE)
  target_link_libraries(dep_expat INTERFACE EXPAT::EXPAT)
  add_library(dep_zlib INTERFACE)
  target_link_libraries(dep_zlib INTERFACE ZLIB::ZLIB)
  set(VENTORA_TEST_DATA_DIR "${CMAKE_SOURCE_DIR}/tests/data")
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(VENTORA_FUZZ ON)
  endif()
endif()

# Test code (the tests, their helpers, GoogleTest) is built for a quick
# build rather than for speed: what the tests exercise, the libraries, keeps
# the build type's optimisation and is the code the programs ship. Called
# first in a directory scope whose targets are all test code; the variables
# reach its subdirectories.
macro(ventora_test_code_flags)
  if(WIN32)
    # Line tables are enough for a backtrace; full debug information and -O2
    # take twice as long to compile and link.
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-Og -g1 -DNDEBUG")
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-Og -g1 -DNDEBUG")
  else()
    # The sanitizers check every access at -O0 too, and compile it three
    # times faster.
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O0 -g -DNDEBUG")
    set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O0 -g -DNDEBUG")
  endif()
endmacro()

# Every test executable shares one main().
function(ventora_test_main_library)
  if(NOT TARGET ventora_test_main)
    add_library(ventora_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/test_main.cpp)
    target_link_libraries(ventora_test_main PUBLIC GTest::gtest GTest::gmock)
    if(VENTORA_PCH)
      target_precompile_headers(ventora_test_main PRIVATE ${VENTORA_TEST_PCH_HEADERS})
    endif()
  endif()
endfunction()

# GoogleTest's header, which nearly every test file reads, precompiled once
# for all of them: parsing it took a fifth of a test file's compile. Only a
# speed-up: every file still includes what it uses, and a tree configured
# with -DVENTORA_PCH=OFF shows it when one does not. windows.h is left out:
# it costs little, and its macros (far, near, ERROR) must not reach the
# portable tests.
option(VENTORA_PCH "Precompile the headers every test reads" ON)
set(VENTORA_TEST_PCH_HEADERS <gtest/gtest.h>)

# ventora_share_test_pch(dir): every test executable made in `dir` or below
# that links the shared main() uses its precompiled header. Called once all
# of them are made. The header is only valid for a file compiled with the
# same options and at least the same definitions: test code has one set of
# options (ventora_test_code_flags), and the shared main() only the
# definitions that every test has.
function(ventora_share_test_pch dir)
  if(NOT VENTORA_PCH OR NOT TARGET ventora_test_main)
    return()
  endif()
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    get_target_property(_libs ${_t} LINK_LIBRARIES)
    if(_type STREQUAL "EXECUTABLE" AND "ventora_test_main" IN_LIST _libs)
      target_precompile_headers(${_t} REUSE_FROM ventora_test_main)
    endif()
  endforeach()
  get_property(_subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_s ${_subs})
    ventora_share_test_pch(${_s})
  endforeach()
endfunction()

# ventora_add_test(NAME SOURCES ... LIBS ... [LABELS ...])
# One GoogleTest executable per module; under the cross build CTest runs it
# through Wine.
function(ventora_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  ventora_test_main_library()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} ventora_test_main)
  target_compile_definitions(${name} PRIVATE VENTORA_TEST_DATA_DIR="${VENTORA_TEST_DATA_DIR}"
                                             VENTORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # One case in a process of its own is short; the tests that run a whole
  # executable or a group of cases (windows, stations, namespaces) take up
  # to a minute or so. These start first (their cost is 0) so that none is
  # left to begin at the end, and the short cases fill the gaps; the longest
  # of them carry a COST of about their seconds under the test command, so
  # that a tree CTest has not timed yet begins with those. Later runs order
  # them by the times CTest measured.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300 COST -1 LABELS "${T_LABELS}")
endfunction()

# ventora_add_fuzzer(NAME SOURCES ... LIBS ... CORPUS dir)
# A libFuzzer target on the clang host build; its committed corpus replays as
# an ordinary test on every run.
function(ventora_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT VENTORA_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  add_test(NAME ${name}.corpus
           COMMAND ${CMAKE_SOURCE_DIR}/tools/replay-corpus.sh $<TARGET_FILE:${name}> ${F_CORPUS})
  set_tests_properties(${name}.corpus PROPERTIES TIMEOUT 300 LABELS fuzz)
endfunction()

# ventora_gui_program(target): a Windows GUI program: no console window, and
# the wide entry point wWinMain (which hands over to AfxWinMain).
function(ventora_gui_program target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE TRUE)
  target_link_options(${target} PRIVATE -municode)
endfunction()

# The base-station software both programs carry: the real images are an
# input of the build, never part of the sources. A build without them carries
# none, and the programs say so where they would offer an update.
#   -DVENTORA_FIRMWARE_DIR=folder   images firmware-zolt.bin,
#                                   firmware-dravone.bin, firmware-corvane.bin
#   -DVENTORA_STAND_IN_FIRMWARE=ON  small stand-ins with valid headers, for
#                                   builds that only ever speak to simulated
#                                   stations (the tests and the run script)
set(VENTORA_FIRMWARE_DIR "" CACHE PATH "Folder of the base-station software images to build in")
option(VENTORA_STAND_IN_FIRMWARE "Build in stand-in images for simulated stations" OFF)

# ventora_firmware_images(out_dir_var out_files_var): gathers the images into
# a folder the .rc files find on their include path, with FirmwareImages.rc
# naming them. Sets out_dir_var to that folder and out_files_var to the
# images it holds.
function(ventora_firmware_images out_dir_var out_files_var)
  set(_dir ${CMAKE_BINARY_DIR}/generated/firmware)
  set(_script ${CMAKE_SOURCE_DIR}/resources/shared/firmware-images.py)
  if(VENTORA_STAND_IN_FIRMWARE AND VENTORA_FIRMWARE_DIR)
    message(FATAL_ERROR "Name either VENTORA_FIRMWARE_DIR or VENTORA_STAND_IN_FIRMWARE, not both")
  elseif(VENTORA_STAND_IN_FIRMWARE)
    set(_args stand-ins ${_dir})
    set(_said "stand-in images for simulated stations only")
  elseif(VENTORA_FIRMWARE_DIR)
    set(_args folder ${VENTORA_FIRMWARE_DIR} ${_dir})
    set(_said "the images in ${VENTORA_FIRMWARE_DIR}")
  else()
    set(_args none ${_dir})
    set(_said "none")
  endif()
  execute_process(COMMAND /usr/bin/python3 ${_script} ${_args} RESULT_VARIABLE _made
                  OUTPUT_VARIABLE _files OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _made EQUAL 0)
    message(FATAL_ERROR "The built-in firmware images could not be gathered")
  endif()
  get_property(_told GLOBAL PROPERTY VENTORA_FIRMWARE_TOLD)
  if(NOT _told)
    message(STATUS "Built-in base-station software: ${_said}")
    set_property(GLOBAL PROPERTY VENTORA_FIRMWARE_TOLD TRUE)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_script})
  if(VENTORA_FIRMWARE_DIR)
    file(GLOB _sources CONFIGURE_DEPENDS ${VENTORA_FIRMWARE_DIR}/firmware-*.bin)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_sources})
  endif()
  set(${out_dir_var} ${_dir} PARENT_SCOPE)
  set(${out_files_var} ${_files} ${_dir}/FirmwareImages.rc PARENT_SCOPE)
endfunction()
