# The desktop install, in the platform's usual places (GNUInstallDirs):
#   cmake --install BUILD [--prefix P]
# puts the program in P/bin, its assets in P/share/hammer-and-haggle, a menu entry in
# P/share/applications and the icon in P/share/icons/hicolor/<size>/apps. The program finds its
# assets from its own folder (SMITHY_INSTALLED_ASSETS, relative), so the install can be moved.
# The names and folders are set in cmake/SmithyInstallDirs.cmake, before the program is defined.
# The page's icon, at the sizes a desktop's menus and docks ask for, and as drawn.
set(smithy_icon_svg ${PROJECT_SOURCE_DIR}/engine/platform/web/page/icon.svg)
set(smithy_icons)
foreach(size 64 128 256 512)
  set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/${SMITHY_INSTALL_NAME}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${SMITHY_RSVG_CONVERT} -w ${size} -h ${size} ${smithy_icon_svg} -o ${png}
    DEPENDS ${smithy_icon_svg}
    COMMENT "Drawing the ${size} px icon" VERBATIM)
  list(APPEND smithy_icons ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(smithy_icons ALL DEPENDS ${smithy_icons})
install(FILES ${smithy_icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${SMITHY_INSTALL_NAME}.svg)

configure_file(${PROJECT_SOURCE_DIR}/cmake/install/hammer-and-haggle.desktop.in
               ${PROJECT_BINARY_DIR}/${SMITHY_INSTALL_NAME}.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${SMITHY_INSTALL_NAME}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

install(TARGETS smithy RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${SMITHY_ASSET_DIR}/ DESTINATION ${SMITHY_INSTALL_ASSET_DIR})
