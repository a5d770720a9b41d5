# install.cmake — what `cmake --install` puts where.
#
# The filter looks for NGWORD.txt in the folder of its own path as invoked, so
# it cannot live in bin/ behind a symlink (it would look for bin/NGWORD.txt).
# It gets a folder of its own instead, holding the program and its list:
#
#   <prefix>/libexec/ngscreen/ngscreen            the filter
#   <prefix>/libexec/ngscreen/ngscreen-explain    the companion tools, when built
#   <prefix>/libexec/ngscreen/ngscreen-list
#   <prefix>/libexec/ngscreen/NGWORD.txt          the list (kept on reinstall)
#   <prefix>/libexec/ngscreen/NGWORD.txt.sample   the sample list (replaced)
#   <prefix>/libexec/ngscreen/ngscreen-milter     the milter, when built (Linux
#                                                 with libmilter)
#   <prefix>/share/man/man1/ngscreen.1, ngscreen-explain.1, ngscreen-list.1,
#                                                 ngscreen-milter.1
#   <prefix>/share/doc/ngscreen/                  mail-delivery.md, examples/
#                                                 (with ngscreen-milter.service
#                                                 and the Dovecot recipe in
#                                                 examples/dovecot/)
#
# NGSCREEN_INSTALL_DIR moves the program folder: a path relative to the prefix
# (the default) or an absolute one such as /opt/ngscreen.
# NGSCREEN_MILTER_INSTALL_DIR moves the milter alone (a system package puts it
# in sbin; it is given its list with --list there).
# NGSCREEN_INSTALL_LIST=OFF installs no list beside the filter, for a package
# that keeps the list under /etc and links it there. The sample list is
# always <prefix>/share/doc/ngscreen/examples/NGWORD.txt too.
#
# The list is the one file a user edits, so a reinstall must not undo those
# edits: the sample is always installed as NGWORD.txt.sample, and copied to
# NGWORD.txt only when no NGWORD.txt is there yet. That copy is made by install
# code rather than an install rule, so it stays out of install_manifest.txt and
# removing the files listed there leaves the user's list alone.

include(GNUInstallDirs)

set(NGSCREEN_INSTALL_DIR "${CMAKE_INSTALL_LIBEXECDIR}/ngscreen" CACHE STRING
    "Folder for the filter and its NGWORD.txt, relative to the install prefix or absolute")

set(NGSCREEN_MILTER_INSTALL_DIR "${NGSCREEN_INSTALL_DIR}" CACHE STRING
    "Folder for ngscreen-milter, relative to the install prefix or absolute")
option(NGSCREEN_INSTALL_LIST "Install the sample list beside the filter, as NGWORD.txt when none is there" ON)

install(TARGETS ngscreen RUNTIME DESTINATION "${NGSCREEN_INSTALL_DIR}")
install(FILES "${PROJECT_SOURCE_DIR}/examples/NGWORD.txt"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples")
if(NGSCREEN_INSTALL_LIST)
  install(FILES "${PROJECT_SOURCE_DIR}/examples/NGWORD.txt"
          DESTINATION "${NGSCREEN_INSTALL_DIR}" RENAME NGWORD.txt.sample)
  install(CODE "set(ngscreen_list_folder \"${NGSCREEN_INSTALL_DIR}\")")
  install(CODE [[
    if(NOT IS_ABSOLUTE "${ngscreen_list_folder}")
      set(ngscreen_list_folder "${CMAKE_INSTALL_PREFIX}/${ngscreen_list_folder}")
    endif()
    set(ngscreen_list_folder "$ENV{DESTDIR}${ngscreen_list_folder}")
    if(EXISTS "${ngscreen_list_folder}/NGWORD.txt")
      message(STATUS "Keeping: ${ngscreen_list_folder}/NGWORD.txt")
    else()
      message(STATUS "Installing: ${ngscreen_list_folder}/NGWORD.txt (from NGWORD.txt.sample)")
      configure_file("${ngscreen_list_folder}/NGWORD.txt.sample"
                     "${ngscreen_list_folder}/NGWORD.txt" COPYONLY)
    endif()
  ]])
endif()

# The recipes and manual pages in the source tree name the paths of the
# default install (/usr/local/libexec/ngscreen/ngscreen, its NGWORD.txt,
# /usr/local/share/doc/ngscreen); each is installed with the paths of this
# install instead, worked out when it runs (so `cmake --install --prefix`
# counts), so that a recipe copied as it stands calls the installed filter.
# NGSCREEN_LIST_FILE is the list people edit, where a package keeps it
# elsewhere and links it beside the filter (Debian: /etc/ngscreen/NGWORD.txt).
set(NGSCREEN_LIST_FILE "" CACHE STRING
    "The list the installed recipes and manual pages name (default: NGWORD.txt beside the filter)")
install(CODE "set(ngscreen_paths_dir \"${NGSCREEN_INSTALL_DIR}\")
set(ngscreen_paths_milter_dir \"${NGSCREEN_MILTER_INSTALL_DIR}\")
set(ngscreen_paths_doc_dir \"${CMAKE_INSTALL_DOCDIR}\")
set(ngscreen_paths_list \"${NGSCREEN_LIST_FILE}\")
set(ngscreen_paths_staging \"${PROJECT_BINARY_DIR}/installed-with-paths\")")
install(CODE [[
  foreach(var ngscreen_paths_dir ngscreen_paths_milter_dir ngscreen_paths_doc_dir)
    if(NOT IS_ABSOLUTE "${${var}}")
      set(${var} "${CMAKE_INSTALL_PREFIX}/${${var}}")
    endif()
  endforeach()
  if(ngscreen_paths_list STREQUAL "")
    set(ngscreen_paths_list "${ngscreen_paths_dir}/NGWORD.txt")
  endif()
  # ngscreen_install_with_paths(SOURCE DESTINATION PERMISSIONS LIST?)
  function(ngscreen_install_with_paths source destination permissions list)
    file(READ "${source}" text)
    if(list)
      string(REPLACE "/usr/local/libexec/ngscreen/NGWORD.txt" "@ngscreen-list@" text "${text}")
    endif()
    string(REPLACE "/usr/local/libexec/ngscreen/ngscreen-milter" "@ngscreen-milter@" text "${text}")
    string(REPLACE "/usr/local/libexec/ngscreen/ngscreen\\-milter" "@ngscreen-milter-roff@" text "${text}")
    string(REPLACE "/usr/local/libexec/ngscreen" "${ngscreen_paths_dir}" text "${text}")
    string(REPLACE "/usr/local/share/doc/ngscreen" "${ngscreen_paths_doc_dir}" text "${text}")
    string(REPLACE "@ngscreen-list@" "${ngscreen_paths_list}" text "${text}")
    string(REPLACE "@ngscreen-milter@" "${ngscreen_paths_milter_dir}/ngscreen-milter" text "${text}")
    string(REPLACE "@ngscreen-milter-roff@" "${ngscreen_paths_milter_dir}/ngscreen\\-milter" text "${text}")
    get_filename_component(name "${source}" NAME)
    file(MAKE_DIRECTORY "${ngscreen_paths_staging}")
    file(WRITE "${ngscreen_paths_staging}/${name}" "${text}")
    if(NOT IS_ABSOLUTE "${destination}")
      set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
    endif()
    file(INSTALL DESTINATION "${destination}" TYPE FILE FILE_PERMISSIONS ${permissions}
         FILES "${ngscreen_paths_staging}/${name}")
    # file(INSTALL) lists the file in this function's copy of the manifest.
    set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
  endfunction()
]])
# ngscreen_install_with_paths_rule(SOURCE DESTINATION [PROGRAM] [NO_LIST])
function(ngscreen_install_with_paths_rule source destination)
  set(permissions "OWNER_READ;OWNER_WRITE;GROUP_READ;WORLD_READ")
  if("PROGRAM" IN_LIST ARGN)
    list(APPEND permissions OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  endif()
  set(list ON)
  if("NO_LIST" IN_LIST ARGN)
    set(list OFF)
  endif()
  install(CODE "ngscreen_install_with_paths(\"${source}\" \"${destination}\" \"${permissions}\" ${list})")
endfunction()

ngscreen_install_with_paths_rule("${PROJECT_SOURCE_DIR}/man/ngscreen.1" "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${PROJECT_SOURCE_DIR}/docs/mail-delivery.md"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
ngscreen_install_with_paths_rule("${PROJECT_SOURCE_DIR}/contrib/procmailrc" "${CMAKE_INSTALL_DOCDIR}/examples")
ngscreen_install_with_paths_rule("${PROJECT_SOURCE_DIR}/contrib/maildrop.filter" "${CMAKE_INSTALL_DOCDIR}/examples")
ngscreen_install_with_paths_rule("${PROJECT_SOURCE_DIR}/contrib/dovecot/ngscreen.sieve"
                                 "${CMAKE_INSTALL_DOCDIR}/examples/dovecot")
ngscreen_install_with_paths_rule("${PROJECT_SOURCE_DIR}/contrib/dovecot/90-ngscreen.conf"
                                 "${CMAKE_INSTALL_DOCDIR}/examples/dovecot")
ngscreen_install_with_paths_rule("${PROJECT_SOURCE_DIR}/contrib/dovecot/ngscreen-sieve"
                                 "${CMAKE_INSTALL_DOCDIR}/examples/dovecot" PROGRAM)

# The tools are defined in tools/, which is added after this file is read,
# so whether they exist is only known once the top-level folder has been
# processed whole. The check is deferred to that point; tools/ itself needs no
# install rule for them. Each goes beside the filter, with its manual page.
function(ngscreen_install_explain)
  foreach(tool ngscreen-explain ngscreen-list)
    if(TARGET ${tool})
      install(TARGETS ${tool} RUNTIME DESTINATION "${NGSCREEN_INSTALL_DIR}")
      # ngscreen-explain, started by its full path, names the list beside
      # it (a link in a package), not the file the link leads to.
      set(no_list)
      if(tool STREQUAL ngscreen-explain)
        set(no_list NO_LIST)
      endif()
      ngscreen_install_with_paths_rule("${PROJECT_SOURCE_DIR}/man/${tool}.1" "${CMAKE_INSTALL_MANDIR}/man1" ${no_list})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL ngscreen_install_explain)

# The milter is defined in tools/milter, only where libmilter is found: the
# same deferred check. It goes beside the filter, so that without --list it
# reads the same NGWORD.txt, unless NGSCREEN_MILTER_INSTALL_DIR says otherwise.
function(ngscreen_install_milter)
  if(TARGET ngscreen-milter)
    install(TARGETS ngscreen-milter RUNTIME DESTINATION "${NGSCREEN_MILTER_INSTALL_DIR}")
    ngscreen_install_with_paths_rule("${PROJECT_SOURCE_DIR}/man/ngscreen-milter.1" "${CMAKE_INSTALL_MANDIR}/man1")
    ngscreen_install_with_paths_rule("${PROJECT_SOURCE_DIR}/contrib/ngscreen-milter.service"
                                     "${CMAKE_INSTALL_DOCDIR}/examples")
  endif()
endfunction()
cmake_language(DEFER CALL ngscreen_install_milter)
