# The Windows programs: statically linked, so that they need no DLL beyond
# the system's own, each with its version (the project's), licence and icon
# in its resources.
enable_language(RC)
add_link_options(-static -static-libgcc -static-libstdc++ -s)
# <windows.h> without what no code of ours uses, and without its min and max.
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)

include(${CMAKE_SOURCE_DIR}/cmake/icons.cmake)
if(NOT TORVELIN_ICO)
  message(FATAL_ERROR "The Windows programs' icon needs ImageMagick's convert and icoutils' icotool "
                      "(Debian: imagemagick icoutils; tools/setup-deps.sh installs them)")
endif()
function(torvelin_version_resource target description)
  set(TORVELIN_RC_NAME ${target})
  set(TORVELIN_RC_DESCRIPTION "${description}")
  configure_file(${CMAKE_SOURCE_DIR}/src/frontends/win32/version.rc.in ${CMAKE_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/${target}.rc)
  # windres reads the icon file: rebuilt when it changes.
  set_source_files_properties(${CMAKE_BINARY_DIR}/${target}.rc PROPERTIES OBJECT_DEPENDS ${TORVELIN_ICO})
  add_dependencies(${target} torvelin_icons)
endfunction()

# The window's system menu copies the days as torvelin-data csv writes them
# and saves pictures as torvelin-snap does (the share layer, and the PNG
# encoder).
# Its dialogs are resources (torvelin.rc); Save picture starts in the user's
# Pictures folder (shell32's known folders, ole32 frees their names).
add_executable(torvelin WIN32 src/frontends/win32/win32_main.cpp src/frontends/win32/win32_keys.cpp
                              src/frontends/win32/torvelin.rc)
target_link_libraries(torvelin PRIVATE torvelin_share torvelin_output user32 gdi32 shell32 comdlg32 ole32 uuid)
torvelin_version_resource(torvelin "Zelvantor data presentation")

add_executable(torvelin-snap tools/snap/snap_main.cpp)
target_link_libraries(torvelin-snap PRIVATE torvelin_headless torvelin_snapkit)
torvelin_version_resource(torvelin-snap "Zelvantor data presentation, headless")

add_executable(torvelin-data ${TORVELIN_DATA_SOURCES})
target_link_libraries(torvelin-data PRIVATE torvelin_export torvelin_netcdf)
torvelin_version_resource(torvelin-data "Zelvantor observation file tool")
set(TORVELIN_WINDOWS_PROGRAMS torvelin torvelin-snap torvelin-data)

# The zip for Windows users: the programs, the sample, a README and the licence.
set(TORVELIN_ZIP ${CMAKE_BINARY_DIR}/torvelin-windows.zip)
set(TORVELIN_ZIP_DIR ${CMAKE_BINARY_DIR}/zip/torvelin)
set(TORVELIN_ZIP_FILES)
foreach(program ${TORVELIN_WINDOWS_PROGRAMS})
  list(APPEND TORVELIN_ZIP_FILES $<TARGET_FILE:${program}>)
endforeach()
add_custom_command(OUTPUT ${TORVELIN_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/zip ${TORVELIN_ZIP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVELIN_ZIP_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${TORVELIN_ZIP_FILES} ${CMAKE_SOURCE_DIR}/data/TORVELIN.VSs ${TORVELIN_ZIP_DIR}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip zip -q -r -X ${TORVELIN_ZIP} torvelin
  # The README with Windows line ends (zip -l), the rest byte for byte.
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/frontends/win32/README.txt ${TORVELIN_ZIP_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${TORVELIN_ZIP_DIR}/LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip zip -q -X -l ${TORVELIN_ZIP} torvelin/README.txt torvelin/LICENSE.txt
  DEPENDS ${TORVELIN_WINDOWS_PROGRAMS} ${CMAKE_SOURCE_DIR}/data/TORVELIN.VSs
          ${CMAKE_SOURCE_DIR}/src/frontends/win32/README.txt ${CMAKE_SOURCE_DIR}/LICENSE
  COMMENT "Packing torvelin-windows.zip")
add_custom_target(windows-zip ALL DEPENDS ${TORVELIN_ZIP})

# The installer (NSIS, a setup .exe beside the zip): the same programs,
# sample and README, with the licence, staged with Windows line ends where
# they are text. NSIS warnings are errors (-WX), as the compilers' are.
find_program(TORVELIN_MAKENSIS makensis)
if(TORVELIN_MAKENSIS)
  set(TORVELIN_STAGE ${CMAKE_BINARY_DIR}/setup)
  set(TORVELIN_SETUP ${CMAKE_BINARY_DIR}/torvelin-${PROJECT_VERSION}-setup.exe)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/torvelin.nsi.in ${CMAKE_BINARY_DIR}/torvelin.nsi @ONLY)
  set(TORVELIN_STAGE_FILES)
  foreach(program ${TORVELIN_WINDOWS_PROGRAMS})
    list(APPEND TORVELIN_STAGE_FILES $<TARGET_FILE:${program}>)
  endforeach()
  add_custom_command(OUTPUT ${TORVELIN_SETUP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TORVELIN_STAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVELIN_STAGE}
    COMMAND ${CMAKE_COMMAND} -E copy ${TORVELIN_STAGE_FILES} ${CMAKE_SOURCE_DIR}/data/TORVELIN.VSs ${TORVELIN_STAGE}
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/src/frontends/win32/README.txt -DOUT=${TORVELIN_STAGE}/README.txt
            -P ${CMAKE_SOURCE_DIR}/cmake/crlf.cmake
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/LICENSE -DOUT=${TORVELIN_STAGE}/LICENSE.txt
            -P ${CMAKE_SOURCE_DIR}/cmake/crlf.cmake
    COMMAND ${TORVELIN_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 ${CMAKE_BINARY_DIR}/torvelin.nsi
    DEPENDS ${TORVELIN_WINDOWS_PROGRAMS} ${CMAKE_BINARY_DIR}/torvelin.nsi ${TORVELIN_ICO}
            ${CMAKE_SOURCE_DIR}/data/TORVELIN.VSs ${CMAKE_SOURCE_DIR}/src/frontends/win32/README.txt
            ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/cmake/crlf.cmake
    COMMENT "Making the installer torvelin-${PROJECT_VERSION}-setup.exe" VERBATIM)
  add_custom_target(windows-setup ALL DEPENDS ${TORVELIN_SETUP})
else()
  message(WARNING "makensis not found (Debian: nsis): no Windows installer")
endif()
