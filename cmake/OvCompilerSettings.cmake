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
