# Shared build settings of every target of the project.

set(OMBREVAL_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wconversion
    -Wsign-conversion -Wnull-dereference -Wdouble-promotion -Wformat=2
    -Wimplicit-fallthrough)
# GCC 12 inlines libstdc++'s string concatenation ("text" + std::string) at -O2 and above and
# then warns that the copy inside may overlap (-Wrestrict, GCC bug 105329): a false warning on
# correct code, raised from the library's header wherever our code joins strings so. The
# compilers that have the fix keep the check.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND OMBREVAL_WARNINGS -Wno-restrict)
endif()

if(OMBREVAL_SANITIZE)
  # float-cast-overflow is not part of "undefined" in GCC: a real read from a
  # file and converted to an integer that cannot hold it must stop the suite.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # Programs at fixed addresses: the sanitizers' data of each check site holds pointers, which a
  # position-independent program relocates, page by page, at every start (hundreds of thousands
  # of relocations in a test program), and the tests start the engines and the test programs
  # thousands of times.
  add_link_options(-no-pie)
  # GCC's sanitizer runtimes linked into each program rather than loaded as two shared
  # libraries: each library holds its own megabytes of zeroed data, which the leak checker reads
  # page by page at every program's exit (half of an engine run's time there, and the tests end
  # thousands of programs). One copy in the program halves that. Clang links them so already.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_link_options(-static-libasan -static-libubsan)
  endif()
  # Optimised a little, as AddressSanitizer advises: the engines' tests, which run the engines
  # hundreds of times, take a fraction of their unoptimised time, and the reports keep their
  # stacks (no frame pointer left out).
  add_compile_options(-O1)
endif()

# ombreval_defaults(<target>): warnings and language level for a target of ours; with
# OMBREVAL_WERROR (the test command sets it) a warning of ours is an error. Qt's and GoogleTest's
# headers come through their imported targets as system headers, outside both.
function(ombreval_defaults target)
  set_property(GLOBAL APPEND PROPERTY OMBREVAL_TARGETS ${target})
  target_compile_options(${target} PRIVATE ${OMBREVAL_WARNINGS})
  if(OMBREVAL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# ombreval_engine_program(<target>): an engine started once per run by the front end, many
# times in a row by a user's scenarios. Linked whole (static, position independent) where the
# toolchain can: the dynamic loader's relocation of the C++ runtime was most of its start-up. The
# sanitizers need the dynamic C library, so their builds keep it.
# The code a run never calls is left out (--gc-sections: a fifth of each program, most of it from
# the libraries), and the cold parts the compiler splits off the functions lie together apart
# from the rest (-z keep-text-section-prefix; without it they stay among the code they were split
# from): the system maps a program's code in blocks of several pages around each page a run
# touches, so that the code of a run, spread over fewer blocks, holds less memory (about 450 KiB
# of ruxenta's 2.9 MB on a small network).
include(CheckLinkerFlag)
check_linker_flag(CXX -static-pie OMBREVAL_HAS_STATIC_PIE)
check_linker_flag(CXX "LINKER:--gc-sections" OMBREVAL_HAS_GC_SECTIONS)
check_linker_flag(CXX "LINKER:-z,keep-text-section-prefix" OMBREVAL_HAS_TEXT_PREFIX)
# The program's own addresses, which it sets at its start, listed packed (RELR: a few hundred bytes
# in place of ruxenta's 79 KB of entries read whole at each start, 64 KiB less memory a run) where
# the C library linked in sets them from that list (glibc 2.36, whose <elf.h> names it first).
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#include <elf.h>
#ifndef DT_RELR
#error no packed relocations
#endif
int main() { return 0; }" OMBREVAL_HAS_RELR_LIBC)
function(ombreval_engine_program target)
  ombreval_defaults(${target})
  if(OMBREVAL_HAS_STATIC_PIE AND NOT OMBREVAL_SANITIZE)
    target_link_options(${target} PRIVATE -static-pie)
    # Checked here, with the linker the programs are linked by (chosen after this file is read).
    if(OMBREVAL_HAS_RELR_LIBC AND NOT DEFINED CACHE{OMBREVAL_HAS_RELR_LINKER})
      set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie "LINKER:--pack-dyn-relocs=relr")
      if(OMBREVAL_HAS_LLD)
        list(APPEND CMAKE_REQUIRED_LINK_OPTIONS -fuse-ld=lld)
      endif()
      check_cxx_source_compiles("int main() { return 0; }" OMBREVAL_HAS_RELR_LINKER)
      unset(CMAKE_REQUIRED_LINK_OPTIONS)
    endif()
    if(OMBREVAL_HAS_RELR_LINKER AND OMBREVAL_HAS_RELR_LIBC)
      target_link_options(${target} PRIVATE "LINKER:--pack-dyn-relocs=relr")
    endif()
  endif()
  if(OMBREVAL_HAS_GC_SECTIONS)
    target_link_options(${target} PRIVATE "LINKER:--gc-sections")
  endif()
  if(OMBREVAL_HAS_TEXT_PREFIX)
    target_link_options(${target} PRIVATE "LINKER:-z,keep-text-section-prefix")
  endif()
endfunction()

# ombreval_test_options(<target>): how a test file (and the screenshot program's) is compiled.
# By batches (OMBREVAL_UNITY_BUILD): nothing of them ships, and a batch reads the headers once.
# Unoptimised: a test's code runs once and its time goes to the engines and the libraries, which
# keep their optimisation, while optimising the test files' long functions of assertions took a
# quarter to a third of their compilation; the -O0 comes after the build type's -O2 on their
# command line, and wins. Their debugging data are the build's (line tables, -g1; full data with
# OMBREVAL_FULL_DEBUG_INFO).
function(ombreval_test_options target)
  ombreval_defaults(${target})
  target_compile_options(${target} PRIVATE -O0)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${OMBREVAL_UNITY_BUILD})
endfunction()

# ombreval_windows_by_batches(<target> ...): libraries of windows, dialogs and menus, and of the
# curves, trevanil's windows and the rain import, compiled by batches like the test files
# (OMBREVAL_UNITY_BUILD). Most of their code waits on the user's keys and clicks and a benchmark
# case runs little of it, while each of their files reads the Qt headers (four fifths of its
# compilation): a batch reads them once. What a benchmark measures (the engines, the canvas, its
# drawing file and its painting, the network model, the generation, the network imports) compiles
# file by file: a batch changes what the compiler inlines (docs/performance.md, "What ships,
# compiled file by file").
function(ombreval_windows_by_batches)
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${OMBREVAL_UNITY_BUILD})
  endforeach()
endfunction()

# ombreval_add_gtest(<name> SOURCES ... [LIBS ...] [DEFINES ...] [INCLUDES ...] [PROGRAM <program>])
# GoogleTest files beside the code they test, registered with CTest. The files of a folder's
# ombreval_add_gtest lines are linked into one test program, build/tests/<program>: the PROGRAM
# argument, else the folder's OMBREVAL_TEST_PROGRAM (a parent folder's setting holds for its
# subfolders), else <folder>_tests. A program's test files are compiled together, by batches
# (one object library, <program>_files, with every line's LIBS, DEFINES and INCLUDES): one
# program per folder links the front end once, and a batch reads the headers once, not once per
# line. <name> is a target that the program's files wait for: what a folder adds to it
# (add_dependencies: the engines, the helper programs its tests start) is built before them.
# CTest still runs each test in a process of its own, by its GoogleTest name (Suite.Test), and
# reads each program's tests when the tests run (after a build that changed it), not after each
# link. GUI tests need no display: every test runs with the offscreen Qt platform.
function(ombreval_add_gtest name)
  cmake_parse_arguments(ARG "" "PROGRAM" "SOURCES;LIBS;DEFINES;INCLUDES" ${ARGN})
  set(program ${ARG_PROGRAM})
  if(NOT program)
    set(program ${OMBREVAL_TEST_PROGRAM})
  endif()
  if(NOT program)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(program ${folder}_tests)
  endif()
  set(files ${program}_files)
  if(NOT TARGET ${program})
    add_executable(${program})
    target_link_libraries(${program} PRIVATE GTest::gtest_main)
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
                          AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    gtest_discover_tests(${program}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
    add_dependencies(ombreval_tests ${program})
  endif()
  if(NOT TARGET ${files})
    add_library(${files} OBJECT)
    ombreval_test_options(${files})
    # Qt's meta-object compiler where a test file declares a Q_OBJECT class (see
    # ombreval_moc_where_needed).
    set_target_properties(${files} PROPERTIES AUTOMOC ON)
    target_link_libraries(${files} PUBLIC GTest::gtest GTest::gmock)
    target_link_libraries(${program} PRIVATE ${files})
  endif()
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  target_sources(${files} PRIVATE ${ARG_SOURCES})
  target_link_libraries(${files} PUBLIC ${ARG_LIBS})
  target_compile_definitions(${files} PRIVATE ${ARG_DEFINES})
  target_include_directories(${files} PRIVATE ${ARG_INCLUDES})
  add_custom_target(${name})
  add_dependencies(${files} ${name})
endfunction()

# Every test program and what its tests start (the engines, helper programs): the sanitizer
# build of the test command builds this target alone.
add_custom_target(ombreval_tests)

# ombreval_add_subdirectories(): every immediate subfolder holding a CMakeLists.txt.
# Lets each room of a layer grow without touching its parent's list.
function(ombreval_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# ombreval_moc_where_needed(): Qt's meta-object compiler only for the targets whose files declare
# a Q_OBJECT class (in a source of the target, or in the header beside one of its .cpp files).
# Called once all targets are made. A target left to AUTOMOC without one still gets a step that
# scans its files and an object of its own, empty, compiled: some four hundred in all.
function(ombreval_moc_where_needed)
  get_property(targets GLOBAL PROPERTY OMBREVAL_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(needed OFF)
    foreach(source IN LISTS sources)
      if(IS_ABSOLUTE "${source}")
        set(file "${source}")
      else()
        set(file "${folder}/${source}")
      endif()
      set(candidates "${file}")
      if(file MATCHES "\\.cpp$")
        string(REGEX REPLACE "\\.cpp$" ".h" header "${file}")
        list(APPEND candidates "${header}")
      endif()
      foreach(candidate IN LISTS candidates)
        if(EXISTS "${candidate}")
          file(STRINGS "${candidate}" hits REGEX "Q_OBJECT" LIMIT_COUNT 1)
          if(hits)
            set(needed ON)
            break()
          endif()
        endif()
      endforeach()
      if(needed)
        break()
      endif()
    endforeach()
    if(NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()
