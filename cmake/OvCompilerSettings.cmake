# Compiler settings shared by every target of the project.

add_compile_options(-Wall -Wextra)
# NaN and infinity semantics are relied on throughout the geometry kernel:
# never let anyone switch on fast-math behind our back.
add_compile_options(-fno-fast-math -fno-finite-math-only)

if(OV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The linker: mold links the large sanitized test programs in a fraction of the time of
# GNU ld and uses all cores for it (lld is nearly as fast; "bfd" keeps GNU ld).
set(OV_LINKER "mold" CACHE STRING "Linker of programs and tests: mold, lld or bfd")
if(NOT OV_LINKER STREQUAL "bfd")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=${OV_LINKER}" OV_LINKER_${OV_LINKER}_WORKS)
  if(OV_LINKER_${OV_LINKER}_WORKS)
    add_link_options(-fuse-ld=${OV_LINKER})
  else()
    message(WARNING "Linker ${OV_LINKER} not usable (scripts/install-deps installs mold): "
                    "linking with the compiler's default linker")
  endif()
endif()

# ccache speeds up rebuilds a lot (CI runs on the same machine, so the cache carries
# over). CI builds a fresh clone in another folder: paths are hashed relative to the
# source tree and the build folder is left out of the hash, so a clone anywhere hits
# the cache. Precompiled headers need the sloppiness settings to be cacheable.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(ov_ccache_env
      "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" "CCACHE_NOHASHDIR=true"
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${ov_ccache_env} ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${ov_ccache_env} ${CCACHE_PROGRAM})
endif()
