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
# sanitizers need the dynamic runtime, so their builds keep it.
include(CheckLinkerFlag)
check_linker_flag(CXX -static-pie OMBREVAL_HAS_STATIC_PIE)
function(ombreval_engine_program target)
  ombreval_defaults(${target})
  if(OMBREVAL_HAS_STATIC_PIE AND NOT OMBREVAL_SANITIZE)
    target_link_options(${target} PRIVATE -static-pie)
  endif()
endfunction()

# ombreval_test_options(<target>): how a test file is compiled. Unoptimised: a test's code runs
# once and its time goes to the engines and the libraries, which keep their optimisation, while
# optimising the test files' large functions of assertions took half their compilation. They
# keep their full debugging data. QtTest's folder macros are left out (see the precompiled
# headers below).
function(ombreval_test_options target)
  ombreval_defaults(${target})
  target_compile_options(${target} PRIVATE -O0 -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

# ombreval_add_gtest(<name> SOURCES ... [LIBS ...] [DEFINES ...] [PROGRAM <program>])
# GoogleTest files beside the code they test, registered with CTest. <name> is an object library
# (its files compiled with its LIBS and DEFINES); the files of a folder's ombreval_add_gtest lines
# are linked into one test program, build/tests/<program>: the PROGRAM argument, else the
# folder's OMBREVAL_TEST_PROGRAM (a parent folder's setting holds for its subfolders), else
# <folder>_tests. One program per folder links the front end once, not once per list of files.
# CTest still runs each test in a process of its own, by its GoogleTest name (Suite.Test), and
# reads each program's tests when the tests run (after a build that changed it), not after each
# link. GUI tests need no display: every test runs with the offscreen Qt platform.
function(ombreval_add_gtest name)
  cmake_parse_arguments(ARG "" "PROGRAM" "SOURCES;LIBS;DEFINES" ${ARGN})
  add_library(${name} OBJECT ${ARG_SOURCES})
  ombreval_test_options(${name})
  set_property(GLOBAL APPEND PROPERTY OMBREVAL_TEST_OBJECTS ${name})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})

  set(program ${ARG_PROGRAM})
  if(NOT program)
    set(program ${OMBREVAL_TEST_PROGRAM})
  endif()
  if(NOT program)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(program ${folder}_tests)
  endif()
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
  target_link_libraries(${program} PRIVATE ${name})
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

# Precompiled headers of the test files. A test file spends most of its compilation reading the
# headers every test file reads (the standard library, Qt, QtTest, GoogleTest): these are
# compiled once per set of Qt libraries the tests link and reused by every test file linking
# that set (`target_precompile_headers(... REUSE_FROM)`). A precompiled header serves only files
# compiled with its own options and with the same definitions of the macros it reads: hence one
# set per list of the Qt libraries whose headers it holds (these read QT_GUI_LIB, QT_WIDGETS_LIB,
# ...), and QtTest's per-folder QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR are left undefined
# in the tests (they serve only QFINDTESTDATA and QTEST_MAIN, which no test uses). TestPrinting.h, how a QString
# prints in a test's messages, comes before GoogleTest's printers, so every test file of a
# program prints texts alike. The product's own files keep their headers as they are.
option(OMBREVAL_PCH "Precompile the headers the test files share" ON)

set(OMBREVAL_PCH_STD <algorithm> <array> <cmath> <cstdint> <cstdlib> <filesystem> <fstream>
    <functional> <limits> <map> <memory> <optional> <set> <sstream> <stdexcept> <string>
    <string_view> <unordered_map> <utility> <vector>)
set(OMBREVAL_PCH_CORE <QByteArray> <QDir> <QFile> <QFileInfo> <QList> <QObject>
    <QRegularExpression> <QString> <QStringList> <QTemporaryDir> <QTimer>)
set(OMBREVAL_PCH_GUI <QColor> <QImage> <QPainter>)
set(OMBREVAL_PCH_WIDGETS <QAction> <QApplication> <QComboBox> <QDialog> <QHBoxLayout>
    <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QMenuBar> <QMessageBox> <QPushButton>
    <QVBoxLayout> <QWidget>)

# ombreval_linked_closure(<target> <out>): the targets <target> links, directly or not.
function(ombreval_linked_closure target out)
  set(seen)
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      set(t ${aliased})
    endif()
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(type ${t} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(l IN LISTS links)
      # $<LINK_ONLY:x> and the like: the target inside.
      string(REGEX REPLACE "^\\$<[A-Z_]+:([^>$]+)>$" "\\1" l "${l}")
      if(TARGET ${l})
        list(APPEND queue ${l})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# ombreval_precompile_headers(): called once, after every folder.
function(ombreval_precompile_headers)
  if(NOT OMBREVAL_PCH)
    return()
  endif()
  # Qt's targets, found in the front end's folders, are seen here too.
  if(OMBREVAL_BUILD_FRONTEND)
    find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg Test PrintSupport)
  endif()
  get_property(tests GLOBAL PROPERTY OMBREVAL_TEST_OBJECTS)
  set(kinds)
  foreach(t IN LISTS tests)
    ombreval_linked_closure(${t} closure)
    set(qt)
    foreach(l IN LISTS closure)
      if(l MATCHES "^Qt6::(Core|Gui|Widgets|Test)$")
        list(APPEND qt ${l})
      endif()
    endforeach()
    list(SORT qt)
    string(REPLACE ";" "," kind "std,${qt}")
    list(FIND kinds "${kind}" index)
    if(index EQUAL -1)
      list(LENGTH kinds index)
      list(APPEND kinds "${kind}")
      set(owner ombreval_test_pch_${index})
      add_library(${owner} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
      ombreval_test_options(${owner})
      target_link_libraries(${owner} PRIVATE ${qt} GTest::gtest)
      set(headers ${OMBREVAL_PCH_STD})
      if(Qt6::Core IN_LIST qt)
        list(APPEND headers ${OMBREVAL_PCH_CORE}
             ${PROJECT_SOURCE_DIR}/frontend/platform/grid/TestPrinting.h)
      endif()
      if(Qt6::Gui IN_LIST qt)
        list(APPEND headers ${OMBREVAL_PCH_GUI})
      endif()
      if(Qt6::Widgets IN_LIST qt)
        list(APPEND headers ${OMBREVAL_PCH_WIDGETS})
      endif()
      if(Qt6::Test IN_LIST qt)
        list(APPEND headers <QTest>)
      endif()
      list(APPEND headers <gtest/gtest.h>)
      target_precompile_headers(${owner} PRIVATE ${headers})
    endif()
    target_precompile_headers(${t} REUSE_FROM ombreval_test_pch_${index})
  endforeach()
endfunction()
