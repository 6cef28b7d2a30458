# cmake --install (and so the Debian package): the programs, the menu entry, the
# icons, the AppStream metainfo and the manual pages where desktops and man look.
include(GNUInstallDirs)

if(SARVEX_WITH_UI)
  find_program(HELP2MAN help2man REQUIRED)
  find_program(GZIP gzip REQUIRED)

  # The release date in the forms the man pages, the metainfo and the changelog
  # take; SOURCE_DATE_EPOCH keeps help2man from writing today's date.
  execute_process(COMMAND date -u -R -d ${SARVEX_RELEASE_DATE}
                  OUTPUT_VARIABLE SARVEX_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND date -u +%s -d ${SARVEX_RELEASE_DATE}
                  OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  # Where the pictures of docs/screenshots are published for software centres.
  set(SARVEX_SCREENSHOT_URL "${PROJECT_HOMEPAGE_URL}/screenshots")

  set(made ${PROJECT_BINARY_DIR}/data)
  configure_file(${PROJECT_SOURCE_DIR}/data/sarvex.metainfo.xml.in
                 ${made}/app.sarvex.sarvex.metainfo.xml @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/data/man/sarvex.1.in ${made}/sarvex.1 @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${made}/changelog @ONLY)

  # sarvex-harvest's manual page is its --help, so the two never disagree. Its
  # locale is UTF-8, or help2man writes the Chinese as question marks.
  add_custom_command(
    OUTPUT ${made}/sarvex-harvest.1
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${release_epoch}
            ${HELP2MAN} --no-info --locale=C.UTF-8 --section=1
            --include=${PROJECT_SOURCE_DIR}/data/man/sarvex-harvest.h2m
            --output=${made}/sarvex-harvest.1 $<TARGET_FILE:sarvex-harvest>
    DEPENDS sarvex-harvest ${PROJECT_SOURCE_DIR}/data/man/sarvex-harvest.h2m
    COMMENT "Writing the manual page of sarvex-harvest")
  set(compressed)
  foreach(file sarvex.1 sarvex-harvest.1 changelog)
    add_custom_command(OUTPUT ${made}/${file}.gz
                       COMMAND ${GZIP} -9nf -k ${made}/${file}
                       DEPENDS ${made}/${file})
    list(APPEND compressed ${made}/${file}.gz)
  endforeach()
  add_custom_target(installed_documents ALL DEPENDS ${compressed})

  install(TARGETS sarvex sarvex-harvest RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/data/sarvex.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${made}/app.sarvex.sarvex.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  # sarvex-48.png is sarvex.svg drawn at 48 px (rsvg-convert -w 48 -h 48).
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/sarvex-48.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME sarvex.png)
  install(FILES ${PROJECT_SOURCE_DIR}/src/app/resources/sarvex.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/sarvex.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${made}/sarvex.1.gz ${made}/sarvex-harvest.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${made}/changelog.gz ${PROJECT_SOURCE_DIR}/data/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sarvex)
endif()
