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
# that keeps the list under /etc and links it there: the sample list then goes
# to <prefix>/share/doc/ngscreen/examples/NGWORD.txt instead.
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
if(NOT NGSCREEN_INSTALL_LIST)
  install(FILES "${PROJECT_SOURCE_DIR}/examples/NGWORD.txt"
          DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples")
else()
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

install(FILES "${PROJECT_SOURCE_DIR}/man/ngscreen.1"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${PROJECT_SOURCE_DIR}/docs/mail-delivery.md"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/contrib/procmailrc"
              "${PROJECT_SOURCE_DIR}/contrib/maildrop.filter"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples")
install(FILES "${PROJECT_SOURCE_DIR}/contrib/dovecot/ngscreen.sieve"
              "${PROJECT_SOURCE_DIR}/contrib/dovecot/90-ngscreen.conf"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples/dovecot")
install(PROGRAMS "${PROJECT_SOURCE_DIR}/contrib/dovecot/ngscreen-sieve"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples/dovecot")

# The tools are defined in tools/, which is added after this file is read,
# so whether they exist is only known once the top-level folder has been
# processed whole. The check is deferred to that point; tools/ itself needs no
# install rule for them. Each goes beside the filter, with its manual page.
function(ngscreen_install_explain)
  foreach(tool ngscreen-explain ngscreen-list)
    if(TARGET ${tool})
      install(TARGETS ${tool} RUNTIME DESTINATION "${NGSCREEN_INSTALL_DIR}")
      install(FILES "${PROJECT_SOURCE_DIR}/man/${tool}.1"
              DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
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
    install(FILES "${PROJECT_SOURCE_DIR}/man/ngscreen-milter.1"
            DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
    install(FILES "${PROJECT_SOURCE_DIR}/contrib/ngscreen-milter.service"
            DESTINATION "${CMAKE_INSTALL_DOCDIR}/examples")
  endif()
endfunction()
cmake_language(DEFER CALL ngscreen_install_milter)
