# The installation: `cmake --install <build> --prefix <folder>` lays out in <folder> what
# the build puts beside its programs: each program in a folder of its own, the
# configuration folder Conf, the documents folder Data, the palette pictures Bitmap/Pal
# and the language folder Language beside them. The start program's settings name the
# other programs by paths relative to its own folder, so the installed folder can be
# copied anywhere and started there by OvStart.
#
# Files a user changes in a running installation (the configuration, the sample
# documents, the start program's and the control link's settings) are installed only
# where there is none yet: installing again over an installation in use never puts the
# samples back over the user's machine, tools or documents. The programs and their own
# files (language files, pictures, the default settings) are replaced as usual.

# ov_install_kept(DESTINATION <folder> FILES <file>... [RENAME <name>])
# Installs each file into <folder> below the prefix unless a file of that name is there.
function(ov_install_kept)
  cmake_parse_arguments(ARG "" "DESTINATION;RENAME" "FILES" ${ARGN})
  foreach(file IN LISTS ARG_FILES)
    if(ARG_RENAME)
      set(name ${ARG_RENAME})
    else()
      get_filename_component(name "${file}" NAME)
    endif()
    install(CODE "
      set(ov_kept_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ARG_DESTINATION}\")
      if(EXISTS \"\${ov_kept_dir}/${name}\" OR IS_SYMLINK \"\${ov_kept_dir}/${name}\")
        message(STATUS \"Kept: \${ov_kept_dir}/${name}\")
      else()
        message(STATUS \"Installing: \${ov_kept_dir}/${name}\")
        file(MAKE_DIRECTORY \"\${ov_kept_dir}\")
        file(COPY_FILE \"${file}\" \"\${ov_kept_dir}/${name}\")
      endif()
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${ov_kept_dir}/${name}\")")
  endforeach()
endfunction()

# ov_install_session_services(): activation files for the session bus in
# share/dbus-1/services below the prefix, naming the installed programs: the simulated
# control (all names it serves, with the configuration's sample machine and log-in
# settings) and the OPC server. A session whose XDG_DATA_DIRS holds <prefix>/share (as
# /usr/local/share by default) starts them on first use; OvStart needs none of them.
# They name the folder installed into, so a copy of the installation moved elsewhere
# starts its programs with OvStart or installs again.
function(ov_install_session_services)
  install(CODE [[
    # The activation file syntax quotes arguments in double quotes.
    function(ov_service_quote out text)
      string(REPLACE "\\" "\\\\" text "${text}")
      string(REPLACE "\"" "\\\"" text "${text}")
      set(${out} "\"${text}\"" PARENT_SCOPE)
    endfunction()
    set(ov_services "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/dbus-1/services")
    # The bus starts the programs by absolute names: a prefix given relative (to the
    # folder cmake --install runs in) is made absolute.
    set(ov_prefix "${CMAKE_INSTALL_PREFIX}")
    if(NOT IS_ABSOLUTE "${ov_prefix}")
      execute_process(COMMAND pwd OUTPUT_VARIABLE ov_cwd OUTPUT_STRIP_TRAILING_WHITESPACE)
      set(ov_prefix "${ov_cwd}/${ov_prefix}")
    endif()
    file(MAKE_DIRECTORY "${ov_services}")
    ov_service_quote(ov_sim "${ov_prefix}/OvControlSim/OvControlSim")
    ov_service_quote(ov_machine "${ov_prefix}/Conf/Sample.OvMDF")
    ov_service_quote(ov_sim_ini "${ov_prefix}/Conf/OvControlSim.ini")
    ov_service_quote(ov_opc "${ov_prefix}/OvOPCSin/OvOPCSin")
    set(ov_sim_exec "${ov_sim} --machine ${ov_machine} --ini ${ov_sim_ini}")
    foreach(ov_name IN ITEMS org.orvano.OvControlSim org.orvano.Control.Machineswitch
                             org.orvano.Control.Dde.ncdde org.orvano.Control.Dde.mbdde
                             org.orvano.Control.Dde.dhserver org.orvano.OvOPCSin)
      if(ov_name STREQUAL "org.orvano.OvOPCSin")
        set(ov_exec "${ov_opc} -Embedding")
      else()
        set(ov_exec "${ov_sim_exec}")
      endif()
      set(ov_file "${ov_services}/${ov_name}.service")
      # Only a regular file is replaced: a link would be written through.
      if(IS_SYMLINK "${ov_file}" OR (EXISTS "${ov_file}" AND IS_DIRECTORY "${ov_file}"))
        message(FATAL_ERROR "${ov_file} is no regular file; it is left as it is")
      endif()
      message(STATUS "Installing: ${ov_file}")
      file(WRITE "${ov_file}.tmp" "[D-BUS Service]\nName=${ov_name}\nExec=${ov_exec}\n")
      file(RENAME "${ov_file}.tmp" "${ov_file}")
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${ov_file}")
    endforeach()
  ]])
endfunction()
