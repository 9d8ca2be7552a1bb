# The program's icon in the forms each system wants, made at build time from
# the one source picture packaging/torvelin.png (256 x 256):
#   icons/torvelin-N.png   N x N for N in TORVELIN_ICON_SIZES (16 to 256 for
#                          desktop entries; the browser build sets 32, 192
#                          and 512), with ImageMagick's convert;
#   icons/torvelin.ico     16, 32, 48 and 256 in one file (the Windows
#                          programs' resources), with icoutils' icotool.
# TORVELIN_ICON_PNGS lists the PNGs made; empty when convert is missing.
set(TORVELIN_ICON_SOURCE ${CMAKE_SOURCE_DIR}/packaging/torvelin.png)
set(TORVELIN_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
if(NOT DEFINED TORVELIN_ICON_SIZES)
  set(TORVELIN_ICON_SIZES 16 32 48 64 128 256)
endif()
find_program(TORVELIN_CONVERT convert)
find_program(TORVELIN_ICOTOOL icotool)
set(TORVELIN_ICON_PNGS)
if(TORVELIN_CONVERT)
  foreach(size ${TORVELIN_ICON_SIZES})
    set(png ${TORVELIN_ICON_DIR}/torvelin-${size}.png)
    # Averaged down (a box filter keeps the bars' colours), stripped of the
    # dates ImageMagick would write, so that the same source gives the same bytes.
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVELIN_ICON_DIR}
      COMMAND ${TORVELIN_CONVERT} ${TORVELIN_ICON_SOURCE} -filter Box -resize ${size}x${size}! -strip
              -define png:exclude-chunks=date,time PNG32:${png}
      DEPENDS ${TORVELIN_ICON_SOURCE} VERBATIM)
    list(APPEND TORVELIN_ICON_PNGS ${png})
  endforeach()
endif()
if(TORVELIN_ICON_PNGS AND TORVELIN_ICOTOOL AND "256" IN_LIST TORVELIN_ICON_SIZES AND "16" IN_LIST TORVELIN_ICON_SIZES
   AND "48" IN_LIST TORVELIN_ICON_SIZES)
  set(TORVELIN_ICO ${TORVELIN_ICON_DIR}/torvelin.ico)
  # The three small sizes as bitmaps, 256 as PNG (-r), as Windows has them.
  add_custom_command(OUTPUT ${TORVELIN_ICO}
    COMMAND ${TORVELIN_ICOTOOL} -c -o ${TORVELIN_ICO} ${TORVELIN_ICON_DIR}/torvelin-16.png
            ${TORVELIN_ICON_DIR}/torvelin-32.png ${TORVELIN_ICON_DIR}/torvelin-48.png
            -r ${TORVELIN_ICON_DIR}/torvelin-256.png
    DEPENDS ${TORVELIN_ICON_PNGS} VERBATIM)
endif()
add_custom_target(torvelin_icons ALL DEPENDS ${TORVELIN_ICON_PNGS} ${TORVELIN_ICO})
