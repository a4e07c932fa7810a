# Installing the program for the desktop (`cmake --install`) and the Debian package (`cpack -G DEB`).
include(GNUInstallDirs)

install(TARGETS lumeno-mailscan lumeno-mailscan-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Beside the programs, where they look for it (renderHelperBesideProgram()).
if(TARGET lumeno-mailscan-render)
    install(TARGETS lumeno-mailscan-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/window/lumeno-mailscan.1 ${PROJECT_SOURCE_DIR}/cli/lumeno-mailscan-cli.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The command line in Simplified Chinese: its messages (found at ../share/locale from the program)
# and its manual page (man reads it under a Chinese locale).
install(FILES ${PROJECT_BINARY_DIR}/cli/locale/zh_CN/LC_MESSAGES/lumeno-mailscan-cli.mo
        DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/zh_CN/LC_MESSAGES)
install(FILES ${PROJECT_SOURCE_DIR}/cli/lumeno-mailscan-cli.zh_CN.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1 RENAME lumeno-mailscan-cli.1)
install(FILES ${PROJECT_SOURCE_DIR}/window/lumeno-mailscan.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The hicolor theme has no 255-pixel size; that image lives in the ICO and the window alone.
foreach(size 16 24 32 48 72 96 128)
    install(FILES ${PROJECT_SOURCE_DIR}/window/icons/lumeno-mailscan-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME lumeno-mailscan.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/window/icons/lumeno-mailscan.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_PACKAGE_NAME lumeno-mailscan)
set(CPACK_PACKAGE_VENDOR "Lumeno")
set(CPACK_PACKAGE_CONTACT "Lumeno <hi@lumeno.test>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Collects the e-mail addresses of web pages (Lumeno邮件地址扫描利器)")
set(CPACK_PACKAGE_DESCRIPTION
    "A small desktop tool: type a start address, and it lists the e-mail addresses found on that page or on the pages it links to. lumeno-mailscan-cli runs the same scan from scripts, writing text, CSV or JSON.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# dpkg-shlibdeps finds the Qt, libcurl and uchardet libraries the programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the X11/Wayland platform plugins, a CJK face,
# without which the Chinese interface shows boxes, Qt's translations of its own texts (context
# menus, file dialogs, message box buttons in the user's language), and the CA certificates libcurl
# checks every https site against (libcurl4 only recommends them, and a minimal system has none),
# and the browser engine's own process, which lumeno-mailscan-render starts (no library depends on it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk, qt6-translations-l10n, ca-certificates, libqt6webenginecore6-bin")
include(CPack)
