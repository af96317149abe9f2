# Fuzzing of the readers of outside input (fuzz/).
#
# The fuzz preset (clang, OV_FUZZ=ON) instruments the whole tree for libFuzzer with
# AddressSanitizer and UBSan and builds one libFuzzer program per target, fuzz_<Name>.
# Every other configuration with tests builds the same targets as replay programs,
# fuzz_replay_<Name>: a plain main() that feeds each file of the target's corpus and
# of its seed folders once, registered as a ctest test, so that every input kept in a
# corpus (reproducers included) is read again on every test run.

option(OV_FUZZ "Build the libFuzzer programs of fuzz/ (clang only; the fuzz preset)" OFF)

if(OV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "OV_FUZZ needs clang (libFuzzer): use the fuzz preset")
  endif()
  # Coverage instrumentation for every library, the fuzzer's main only for the fuzz
  # programs themselves (ov_add_fuzz).
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# ov_add_fuzz(<Name> DEPENDS <libs> [SEEDS <folders>])
# <Name>Fuzz.cpp in the calling folder defines LLVMFuzzerTestOneInput; corpus/<Name>/
# holds its committed corpus. SEEDS are further folders of inputs read in place (files
# from outside the repository); a folder that does not exist is skipped.
function(ov_add_fuzz name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SEEDS" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  set(sources ${CMAKE_CURRENT_SOURCE_DIR}/${name}Fuzz.cpp
              ${CMAKE_CURRENT_SOURCE_DIR}/FuzzSupport.cpp)
  if(OV_FUZZ)
    set(target fuzz_${name})
    add_executable(${target} ${sources})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(ov_fuzz_all ${target})
  elseif(OV_BUILD_TESTS)
    set(target fuzz_replay_${name})
    add_executable(${target} ${sources} ${CMAKE_CURRENT_SOURCE_DIR}/FuzzReplayMain.cpp)
    add_test(NAME ${target} COMMAND ${target} ${corpus} ${ARG_SEEDS})
    set_tests_properties(${target} PROPERTIES LABELS fuzz
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    return()
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS})
  # What scripts/fuzz needs to run the target: its corpus and seed folders (the list
  # is started afresh by fuzz/CMakeLists.txt on every configure).
  string(REPLACE ";" ":" seeds "${ARG_SEEDS}")
  file(APPEND ${PROJECT_BINARY_DIR}/fuzz-targets.txt "${name}\t${corpus}\t${seeds}\n")
endfunction()
