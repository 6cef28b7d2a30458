# cpack: the Debian package, made of what cmake --install puts in place
# (scripts/package runs it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sarvex)
set(CPACK_PACKAGE_VENDOR Sarvex)
set(CPACK_PACKAGE_CONTACT "Sarvex developers <packaging@sarvex.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search many engines at once and harvest every result page")
set(CPACK_PACKAGE_DESCRIPTION
    "Sarvex sends one keyword to many web search engines at once, each in its own
embedded browser tab, and harvests every result page that loads: links,
delimited text, e-mail addresses, digit runs and company contact records.
A crawler follows links from a start page, keyword lists run on a timer, and
the lists are cleaned, de-duplicated and exported. The interface is Chinese.
sarvex-harvest does the same harvesting without a window.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library link shows: the browser engine's helper process, Qt's Chinese
# translations and a font with Chinese characters.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6webenginecore6-bin, qt6-translations-l10n, fonts-wqy-zenhei | fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
