# Installs the build into a fresh prefix, moves the installed tree elsewhere, and runs the
# installed program from yet another working folder: it must find its own installed assets.
#   cmake -DBUILD=<build folder> -DWORK=<scratch folder> -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/elsewhere)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}")
endif()

# Moved after installing: nothing may point back at the prefix it was installed to.
file(RENAME ${WORK}/prefix ${WORK}/moved)
set(p ${WORK}/moved)
foreach(f bin/smithy share/hammer-and-haggle/scenes/scenes.json share/hammer-and-haggle/localization/de.json
          share/applications/hammer-and-haggle.desktop share/icons/hicolor/256x256/apps/hammer-and-haggle.png
          share/icons/hicolor/64x64/apps/hammer-and-haggle.png share/icons/hicolor/scalable/apps/hammer-and-haggle.svg)
  if(NOT EXISTS ${p}/${f})
    message(FATAL_ERROR "the install has no ${f}")
  endif()
endforeach()
file(READ ${p}/share/applications/hammer-and-haggle.desktop desktop)
foreach(line "[Desktop Entry]" "Type=Application" "Name=Hammer & Haggle" "Exec=smithy" "Icon=hammer-and-haggle"
             "Categories=Game")
  string(FIND "${desktop}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the menu entry lacks '${line}':\n${desktop}")
  endif()
endforeach()

# A mark only the installed copy has: the installed program must read that copy, not the build's.
file(READ ${p}/share/hammer-and-haggle/scenes/scenes.json list)
string(REPLACE "\"names\": [\"MainMenu\"]" "\"names\": [\"MainMenu\", \"InstalledCopy\"]" marked "${list}")
if(marked STREQUAL list)
  message(FATAL_ERROR "the installed scene list has no MainMenu entry to mark")
endif()
file(WRITE ${p}/share/hammer-and-haggle/scenes/scenes.json "${marked}")

execute_process(COMMAND ${p}/bin/smithy --list-scenes WORKING_DIRECTORY ${WORK}/elsewhere
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "MainMenu InstalledCopy" at)
if(NOT status EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "the installed program did not list its installed scenes (${status}):\n${out}${err}")
endif()

execute_process(COMMAND ${p}/bin/smithy --headless --scene InstalledCopy --seconds 1 --data-dir ${WORK}/data
                WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}${err}" "error:" at)
if(NOT status EQUAL 0 OR NOT at EQUAL -1)
  message(FATAL_ERROR "the installed program's headless run failed (${status}):\n${out}${err}")
endif()
file(REMOVE_RECURSE ${WORK})
