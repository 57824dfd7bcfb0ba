# Each source folder is one static library made of the .cpp files it holds;
# each tests/<folder> is one GoogleTest program whose cases CTest runs one by one.

# KQ_WERROR=ON (the test command's build) turns every warning into an error.
option(KQ_WERROR "Treat warnings in our own code as errors" OFF)

# Targets marked QT get moc; the rest of the core builds without Qt.
function(kq_common target qt)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KQ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(qt)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# With -fsanitize=address GCC 12 reports a maybe-uninitialized read inside
# libstdc++'s <regex> (a std::function in a moved regex state), a known false
# positive of GCC: in the sanitizer build the files that include <regex> go
# without that one warning.
function(kq_sanitizer_file_options)
  if(NOT KQ_SANITIZE MATCHES "address" OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  foreach(src IN LISTS ARGN)
    file(STRINGS ${src} uses REGEX "^#include <regex>" LIMIT_COUNT 1)
    if(uses)
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS -Wno-maybe-uninitialized)
    endif()
  endforeach()
endfunction()

function(kq_warnings target)
  kq_common(${target} FALSE)
endfunction()

function(kq_library name)
  cmake_parse_arguments(A "QT" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")  # a folder's main.cpp is its program
  if(NOT srcs MATCHES "\\.cpp")
    # A folder whose first code has not landed yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  kq_sanitizer_file_options(${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  kq_common(${name} ${A_QT})
  set_property(GLOBAL APPEND PROPERTY KQ_LIBRARIES ${name})
endfunction()

function(kq_tests name)
  cmake_parse_arguments(A "QT" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs MATCHES "\\.cpp")
    return()
  endif()
  add_executable(${name} ${srcs})
  kq_sanitizer_file_options(${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(${name} PRIVATE ${KQ_TEST_COMPILE_OPTIONS})
  if(A_QT)
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock kq_qt_test_main)
  else()
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest_main)
  endif()
  set(folders KQ_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures" KQ_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(CMAKE_UNITY_BUILD)
    # A file with definitions of its own would leave its unity batch.
    target_compile_definitions(${name} PRIVATE ${folders})
  else()
    # Only the files that name the folders get them: the others then compile
    # alike in every clone and share the compiler cache.
    foreach(src IN LISTS srcs)
      file(STRINGS ${src} uses REGEX "KQ_FIXTURES|KQ_BIN_DIR|ExampleBook\\.h|ReaderFixture\\.h" LIMIT_COUNT 1)
      if(uses)
        set_property(SOURCE ${src} APPEND PROPERTY COMPILE_DEFINITIONS ${folders})
      endif()
    endforeach()
  endif()
  kq_common(${name} ${A_QT})
  # Tests never see the user's own settings or display.
  set(home ${CMAKE_BINARY_DIR}/testhome)
  file(MAKE_DIRECTORY ${home}/config ${home}/data ${home}/run)
  file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(environment
      QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=${home}/config XDG_DATA_HOME=${home}/data
      XDG_RUNTIME_DIR=${home}/run KQ_CONFIG_ROOT=${home}/config/KQ
      # malloc keeps what it freed instead of unmapping it and faulting it in
      # again for the next window, page or LibreOffice run: on a virtual
      # machine those page faults were most of the tests' time.
      GLIBC_TUNABLES=glibc.malloc.mmap_threshold=134217728:glibc.malloc.trim_threshold=536870912)
  if(KQ_SANITIZE)
    list(APPEND environment KQ_WORK_SLOWDOWN=3 ${KQ_SANITIZER_ENVIRONMENT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${KQ_DISCOVERY_TIMEOUT})
  # Set once the cases are found: passed through gtest_discover_tests, a list
  # of variables reaches ctest as separate properties and only the first is set.
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake @ONLY CONTENT
       "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
endfunction()

function(kq_program name)
  cmake_parse_arguments(A "QT" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  kq_common(${name} ${A_QT})
endfunction()
