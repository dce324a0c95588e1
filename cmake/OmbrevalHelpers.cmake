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
endif()

# ombreval_defaults(<target>): warnings and language level for a target of ours; with
# OMBREVAL_WERROR (the test command sets it) a warning of ours is an error. Qt's and GoogleTest's
# headers come through their imported targets as system headers, outside both.
function(ombreval_defaults target)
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

# ombreval_add_gtest(<name> SOURCES ... [LIBS ...] [DEFINES ...])
# A GoogleTest executable beside the code it tests, registered with CTest.
# GUI tests need no display: every test runs with the offscreen Qt platform.
function(ombreval_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEFINES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  ombreval_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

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
