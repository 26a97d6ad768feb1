# Shared helpers: every source folder is one static library, every test folder one test program.

function(tb_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
  if(TB_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()

# Each library and test program compiles as a unity build: its sources in batches of
# TB_UNITY_BATCH, each batch one translation unit, so the Qt, standard and gtest headers are read
# and their inline code compiled once a batch instead of once a file. In one library (or test
# program) every name at namespace scope must therefore be unique across its files, also in an
# anonymous namespace, declared static or a #define (and a local type named like one of them
# trips -Wshadow), and a using directive at namespace scope reaches every file after it in the
# batch. A file that cannot share a translation unit (the X11 headers' macros) sets
# SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt. TB_UNITY=OFF builds every file alone.
option(TB_UNITY "Compile each library and test program in batches of sources" ON)
set(TB_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
function(tb_unity target)
  if(TB_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TB_UNITY_BATCH})
    # In a batch every file but the first is an included one, so GCC takes a class a file defines
    # around its own anonymous-namespace types (a TEST_F fixture) for a header's, which it is not;
    # the sanitizer build, file by file, keeps the warning.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# A source whose header declares a QObject class includes that header's meta-object code at its end
# (#include "moc_<header>.cpp"): it then compiles in the source's batch. Left to AUTOMOC, a
# library's meta-object code is one more translation unit that reads every such header of the
# library, and all of Qt, again (5 to 15 s each); a source that leaves the include out still builds
# that way.

# Test and benchmark code. What a test or benchmark exercises lives in the libraries, compiled as the
# programs are (-O2, full debug information); the test code itself (gtest's expanded macros,
# fixtures) compiles in less than half the time at -Og, and line tables (-g1) are enough for a
# failure's backtrace. Benchmarks keep -O2, since their baselines (the plain-SQLite scans) are their
# own code, with line tables only. Builds of another type (the sanitizer preset) are left alone.
function(tb_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-Og> $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()
function(tb_bench_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# The library graph as declared, for the include check (cmake/CheckIncludes.cmake): one line per
# library, "<name>|<folder below src>|<its own libraries, comma-separated>". A program of src/ that
# is no library records itself the same way.
function(tb_record_library name folder)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${folder})
  set(own "")
  foreach(dep ${ARGN})
    if(dep MATCHES "^tb_")
      list(APPEND own ${dep})
    endif()
  endforeach()
  string(REPLACE ";" "," own "${own}")
  set_property(GLOBAL APPEND PROPERTY TB_LIBRARY_GRAPH "${name}|${rel}|${own}")
endfunction()

# tb_add_library(<name> DEPS <libs...>): a static library of every .cpp/.h in the calling folder
# (recursively). Headers are included from the src root: #include "platform/vb/Currency.h".
function(tb_add_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  tb_record_library(${name} ${CMAKE_CURRENT_SOURCE_DIR} ${A_DEPS})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT srcs)
    # An empty folder still gives a target so that dependants link without special cases.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  tb_target_defaults(${name})
  tb_unity(${name})
endfunction()

# tb_add_test(<name> [CORE] DEPS <libs...>): one GoogleTest program of every .cpp in the calling
# folder, with the shared main() of tests/support (fixed locale). A CORE program links no Qt Gui or
# Widgets: a QCoreApplication main and the widget-free platform half of the support (name
# tb_testsupport_app in DEPS for the test database). Any other program gets a QApplication on the
# offscreen platform and all of the support.
#
# SUITES_APART: one test entry per test suite of the program (run with a gtest filter) instead of
# one for the whole program, so that its suites run beside each other. For a program whose suites
# each wait on their own resources (the walks, each suite on its own X display). The entries are
# named <name>.<suite>.
#
# GERMAN: each entry runs a second time, named <entry>.de_DE, with LANG and LC_ALL set to
# de_DE.UTF-8 (a workstation whose locale writes a decimal comma): for the programs that read or
# write numbers, which must pass unchanged there.
#
# GERMAN_SUITES suite...: the same for those suites alone (entries <name>.<suite>.de_DE), for a
# program most of whose suites read or write no number.
function(tb_add_test name)
  cmake_parse_arguments(A "CORE;SUITES_APART;GERMAN" "" "DEPS;GERMAN_SUITES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${srcs})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  if(A_CORE)
    target_link_libraries(${name} PRIVATE tb_testmain tb_testsupport)
  else()
    target_link_libraries(${name} PRIVATE tb_testmain_gui tb_testsupport tb_testsupport_forms tb_testsupport_app)
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock)
  tb_target_defaults(${name})
  tb_test_code(${name})
  tb_unity(${name})
  set(entries ${name})
  if(A_SUITES_APART)
    # The suites as the sources declare them; a parameterized suite's tests are named
    # <prefix>/<suite>.<test>/<n>, hence the second pattern.
    set(entries "")
    set(suites "")
    foreach(src ${srcs})
      file(STRINGS ${src} lines REGEX "^TEST(_F|_P)?\\([A-Za-z0-9_]+,")
      foreach(line ${lines})
        string(REGEX REPLACE "^TEST(_F|_P)?\\(([A-Za-z0-9_]+),.*" "\\2" suite "${line}")
        list(APPEND suites ${suite})
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES suites)
    foreach(suite ${suites})
      add_test(NAME ${name}.${suite} COMMAND ${name} --gtest_filter=${suite}.*:*/${suite}.*)
      list(APPEND entries ${name}.${suite})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(test_env "QT_QPA_PLATFORM=offscreen;TZ=America/Chicago;TB_BINARY_DIR=${PROJECT_BINARY_DIR};TB_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  set_tests_properties(${entries} PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8;${test_env}" TIMEOUT 600)
  if(A_GERMAN)
    # A program that reads or writes numbers runs a second time as on a workstation set up in
    # German (decimal comma), and must pass unchanged.
    set(german "")
    if(A_SUITES_APART)
      foreach(suite ${suites})
        add_test(NAME ${name}.${suite}.de_DE COMMAND ${name} --gtest_filter=${suite}.*:*/${suite}.*)
        list(APPEND german ${name}.${suite}.de_DE)
      endforeach()
    else()
      add_test(NAME ${name}.de_DE COMMAND ${name})
      list(APPEND german ${name}.de_DE)
    endif()
    set_tests_properties(${german} PROPERTIES
      ENVIRONMENT "LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8;${test_env}" TIMEOUT 600)
    list(APPEND entries ${german})
  endif()
  foreach(suite ${A_GERMAN_SUITES})
    add_test(NAME ${name}.${suite}.de_DE COMMAND ${name} --gtest_filter=${suite}.*)
    set_tests_properties(${name}.${suite}.de_DE PROPERTIES
      ENVIRONMENT "LANG=de_DE.UTF-8;LC_ALL=de_DE.UTF-8;${test_env}" TIMEOUT 600)
    list(APPEND entries ${name}.${suite}.de_DE)
  endforeach()
  set(${name}_TESTS ${entries} PARENT_SCOPE)
endfunction()
