# cmake --install: the programs, the menu entry and the icon where desktops look.
include(GNUInstallDirs)

if(SARVEX_WITH_UI)
  install(TARGETS sarvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(TARGET sarvex-harvest)
    install(TARGETS sarvex-harvest RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/data/sarvex.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/src/app/resources/sarvex.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
endif()
