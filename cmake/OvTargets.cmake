# Helpers that give every library, test and tool of the project the same shape.

# ov_add_library(<name> SOURCES ... [DEPENDS ...] [QT ...])
# A static library for one Source/ folder. Includes are written relative to Source/
# ("Common/EkCommon.h"). QT lists the Qt components the library links publicly.
function(ov_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;QT" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/Source
                                            ${CMAKE_CURRENT_BINARY_DIR})
  set(qt_libs Qt6::Core)
  foreach(component IN LISTS ARG_QT)
    list(APPEND qt_libs Qt6::${component})
  endforeach()
  target_link_libraries(${name} PUBLIC ${qt_libs} ${ARG_DEPENDS})
  target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS)
  target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QStringList>
                            <QtCore/QByteArray> <QtCore/QList> <memory> <vector>)
endfunction()

# ov_add_test(<name> SOURCES ... DEPENDS ...)
# One GoogleTest executable per library, discovered by CTest at test time
# (discovery at build time would run every sanitized binary during the build).
function(ov_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    OV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    OV_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/testdata"
    OV_SHARED_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/../shared/testdata")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# ov_add_tool(<name> SOURCES ... DEPENDS ...): a command-line program in Apps/.
function(ov_add_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

# ov_add_bench(<name> SOURCES ... DEPENDS ...): a Google Benchmark executable.
function(ov_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark
                                        benchmark::benchmark_main)
endfunction()
