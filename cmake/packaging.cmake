# Installation and packages: `cmake --install` puts the programs in bin/ and
# their manual pages in share/man/man1/; CPack makes a .deb of them on
# Linux and a zip of the .exe programs with a README for Windows users.
include(GNUInstallDirs)

set(QUOR_INSTALLED_PROGRAMS)
foreach(program quor quor-plot quor-spectrum quor-record)
  if(TARGET ${program})
    list(APPEND QUOR_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()
# For the test of the installed package.
string(REPLACE ";" " " programs "${QUOR_INSTALLED_PROGRAMS}")
if(QUOR_HAVE_RSVG)
  set(images 1)
else()
  set(images 0)
endif()
file(WRITE ${PROJECT_BINARY_DIR}/installed_programs.txt "programs=${programs}\nimages=${images}\n")

set(CPACK_PACKAGE_NAME quor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the quor developers")
set(CPACK_PACKAGE_CONTACT "the quor developers <quor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Newmark-Hall earthquake design spectra, elastic and inelastic")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # The zip holds one folder: the programs beside a README written for
  # the Windows programs (what they do there, examples for the Command
  # Prompt and PowerShell), as text with Windows line ends.
  install(TARGETS ${QUOR_INSTALLED_PROGRAMS} RUNTIME DESTINATION .)
  set(readme_source ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt)
  # Written when configuring, so an edit of it configures again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme_source})
  file(READ ${readme_source} readme)
  string(CONFIGURE "${readme}" readme @ONLY)
  string(REPLACE "\n" "\r\n" readme "${readme}")
  file(WRITE ${PROJECT_BINARY_DIR}/README.txt "${readme}")
  install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
  # The log and pow the programs carry are under their authors' licence,
  # which asks for its notice in every copy.
  install(FILES ${PROJECT_SOURCE_DIR}/src/core/third_party/musl/LICENSE DESTINATION . RENAME LICENSE-musl-math.txt)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  install(TARGETS ${QUOR_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Manual pages are installed compressed, as Debian's man expects them.
  set(man_pages)
  foreach(program ${QUOR_INSTALLED_PROGRAMS})
    set(page ${PROJECT_SOURCE_DIR}/man/${program}.1)
    set(compressed ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
    add_custom_command(OUTPUT ${compressed}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
                       COMMAND gzip -9nc ${page} > ${compressed}
                       DEPENDS ${page} VERBATIM)
    list(APPEND man_pages ${compressed})
  endforeach()
  add_custom_target(quor_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The log and pow the programs carry are under their authors' licence,
  # which asks for its notice in every copy.
  install(FILES ${PROJECT_SOURCE_DIR}/src/core/third_party/musl/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
          RENAME copyright-musl-math)
  # The web page's build sets QUOR_WEB_OUTPUT_DIR to the folder of its
  # finished files.
  if(QUOR_WEB_OUTPUT_DIR)
    install(DIRECTORY ${QUOR_WEB_OUTPUT_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quor/web)
  endif()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The programs that draw load librsvg, cairo and GLib when they draw an
  # image (src/render/svg_render.cpp), where dpkg-shlibdeps cannot see
  # them: their packages are named here, beside those it finds.
  if(QUOR_HAVE_RSVG)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "librsvg2-2 (>= 2.52), libcairo2, libglib2.0-0")
  endif()
  # The package's long description names what this build holds: the
  # image formats only with librsvg, the page only when it was built.
  if(QUOR_HAVE_RSVG)
    set(drawn "SVG, PNG or PDF")
  else()
    set(drawn "SVG")
  endif()
  set(description
      "quor computes earthquake design spectra: the Newmark-Hall construction\n"
      "from a site's peak ground acceleration, velocity and displacement,\n"
      "elastic and inelastic (for ductility factors), at the damping ratios\n"
      "the construction covers, with the same digits in every program.\n"
      "\n"
      " - quor: the console dialogue, writing the spectrum as a fixed-format\n"
      "   table of pseudo-velocities.\n"
      " - quor-spectrum: the same spectra for scripts, for one site or a CSV\n"
      "   file of many, as quor's table, csv, JSON, OpenSees Tcl or CSI files,\n"
      "   or drawn in ${drawn}.\n"
      " - quor-plot: draws quor's tables and the csv of quor-spectrum and\n"
      "   quor-record as tripartite, Sa-T, Sd-T and ADRS plots in ${drawn}.\n"
      " - quor-record: the response spectra of recorded ground motions (PEER\n"
      "   .AT2 records and plain files) beside the design spectrum of their\n"
      "   peaks, as csv or JSON, or drawn in ${drawn}.")
  if(QUOR_WEB_OUTPUT_DIR)
    list(APPEND description
         "\n\nThe web page, which computes the same spectra in the browser, is in\n"
         "/usr/share/quor/web, to be served by any static web server.")
  endif()
  string(CONCAT CPACK_PACKAGE_DESCRIPTION ${description})
endif()
include(CPack)
