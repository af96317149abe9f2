# Language files of the user interface. The texts in the code are German; each
# translations/<program>.<code>.ts holds one other language and is compiled by lrelease
# into <program>.<code>.qm at build time. lupdate, which rewrites the .ts files from the
# code, is run by hand (see README): the build never changes a committed .ts file.

# lrelease: the Qt 6 tool from qt6-l10n-tools. Qt's LinguistTools CMake package (from
# the heavier qt6-tools-dev) is used when present; otherwise the tool is looked up in
# Qt 6's own bin folder first, so that a Qt 5 lrelease on the PATH is never taken.
find_package(Qt6 QUIET COMPONENTS LinguistTools)
if(TARGET Qt6::lrelease)
  set(OV_LRELEASE Qt6::lrelease)
else()
  find_program(OV_LRELEASE_EXECUTABLE NAMES lrelease-qt6 lrelease
               HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin
               NO_CACHE)
  if(NOT OV_LRELEASE_EXECUTABLE)
    message(FATAL_ERROR "lrelease of Qt 6 not found: install qt6-l10n-tools (scripts/install-deps)")
  endif()
  set(OV_LRELEASE ${OV_LRELEASE_EXECUTABLE})
endif()

# ov_add_translations(<target> TS <ts files> DESTINATIONS <folders>)
# Compiles every .ts file into a .qm file of the same name in each destination folder
# (the first gets lrelease's output, the others a copy) and makes <target> depend on
# them through the target <target>_translations.
function(ov_add_translations target)
  cmake_parse_arguments(ARG "" "" "TS;DESTINATIONS" ${ARGN})
  list(POP_FRONT ARG_DESTINATIONS first)
  set(outputs)
  foreach(ts IN LISTS ARG_TS)
    get_filename_component(name ${ts} NAME_WLE)
    set(qm ${first}/${name}.qm)
    set(copies)
    set(copy_commands)
    foreach(dir IN LISTS ARG_DESTINATIONS)
      list(APPEND copies ${dir}/${name}.qm)
      list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                                COMMAND ${CMAKE_COMMAND} -E copy ${qm} ${dir}/${name}.qm)
    endforeach()
    add_custom_command(
      OUTPUT ${qm} ${copies}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${first}
      COMMAND ${OV_LRELEASE} -silent -nounfinished ${ts} -qm ${qm}
      ${copy_commands}
      DEPENDS ${ts}
      COMMENT "Language file ${name}.qm"
      VERBATIM)
    list(APPEND outputs ${qm} ${copies})
  endforeach()
  add_custom_target(${target}_translations ALL DEPENDS ${outputs})
  add_dependencies(${target} ${target}_translations)
  set_property(GLOBAL PROPERTY OV_LANGUAGE_DIR_${target} ${first})
endfunction()

# ov_use_translations(<test> <program>)
# Lets a test read the program's built language files: OV_LANGUAGE_DIR names their
# folder, OV_LANGUAGE_SOURCE_DIR the folder of their .ts files, and the test is built
# after them. Nothing when the program has none.
function(ov_use_translations test program)
  get_property(dir GLOBAL PROPERTY OV_LANGUAGE_DIR_${program})
  if(dir)
    target_compile_definitions(${test} PRIVATE OV_LANGUAGE_DIR="${dir}"
                               OV_LANGUAGE_SOURCE_DIR="${PROJECT_SOURCE_DIR}/translations")
    add_dependencies(${test} ${program}_translations)
  endif()
endfunction()
