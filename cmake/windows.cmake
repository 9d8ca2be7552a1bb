# The Windows programs: statically linked, so that they need no DLL beyond
# the system's own, each with its version in its properties.
enable_language(RC)
set(TORVELIN_VERSION 1.1.0)
add_link_options(-static -static-libgcc -static-libstdc++ -s)

function(torvelin_version_resource target description)
  set(TORVELIN_RC_NAME ${target})
  set(TORVELIN_RC_DESCRIPTION "${description}")
  configure_file(${CMAKE_SOURCE_DIR}/src/frontends/win32/version.rc.in ${CMAKE_BINARY_DIR}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/${target}.rc)
endfunction()

# The window's system menu copies the days as torvelin-data csv writes them
# and saves pictures as torvelin-snap does, with their code.
add_executable(torvelin WIN32 src/frontends/win32/win32_main.cpp src/frontends/win32/win32_keys.cpp
  src/frontends/win32/win32_share.cpp src/frontends/headless/png_encode.cpp tools/data_common.cpp tools/data_export.cpp
  tools/data_spread.cpp)
target_include_directories(torvelin PRIVATE tools)
target_link_libraries(torvelin PRIVATE torvelin_route torvelin_sha256 user32 gdi32 shell32 comdlg32)
torvelin_version_resource(torvelin "Zelvantor data presentation")

add_executable(torvelin-snap src/frontends/headless/snap_main.cpp)
target_link_libraries(torvelin-snap PRIVATE torvelin_headless)
torvelin_version_resource(torvelin-snap "Zelvantor data presentation, headless")

add_executable(torvelin-data ${TORVELIN_DATA_SOURCES})
target_link_libraries(torvelin-data PRIVATE torvelin_core torvelin_sha256)
torvelin_version_resource(torvelin-data "Zelvantor observation file tool")
set(TORVELIN_WINDOWS_PROGRAMS torvelin torvelin-snap torvelin-data)

# The zip for Windows users: the programs, the sample and a README.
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
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip zip -q -X -l ${TORVELIN_ZIP} torvelin/README.txt
  DEPENDS ${TORVELIN_WINDOWS_PROGRAMS} ${CMAKE_SOURCE_DIR}/data/TORVELIN.VSs
          ${CMAKE_SOURCE_DIR}/src/frontends/win32/README.txt
  COMMENT "Packing torvelin-windows.zip")
add_custom_target(windows-zip ALL DEPENDS ${TORVELIN_ZIP})
