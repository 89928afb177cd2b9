# The desktop install's names and folders (GNUInstallDirs); the rules are in SmithyInstall.cmake.
# SMITHY_INSTALLED_ASSETS: the assets' folder as the installed program finds it, relative to
# the program's own folder unless the folders were set absolute.
include(GNUInstallDirs)
set(SMITHY_INSTALL_NAME hammer-and-haggle)
set(SMITHY_PROGRAM_NAME smithy)
set(SMITHY_INSTALL_ASSET_DIR ${CMAKE_INSTALL_DATADIR}/${SMITHY_INSTALL_NAME})

# From the program's folder to its assets; both are relative to the prefix unless set absolute.
if(IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
  set(SMITHY_INSTALLED_ASSETS "${CMAKE_INSTALL_FULL_DATADIR}/${SMITHY_INSTALL_NAME}")
else()
  file(RELATIVE_PATH SMITHY_INSTALLED_ASSETS "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${SMITHY_INSTALL_ASSET_DIR}")
endif()
