# The Python module torvelin: build/python/torvelin/ holds __init__.py and the
# compiled _torvelin, so that PYTHONPATH=build/python finds it; installed into
# lib/python3/dist-packages/torvelin, Debian's place for its python3.
if(TORVELIN_SANITIZE OR TORVELIN_FUZZ)
  set(TORVELIN_PYTHON_DEFAULT OFF)
else()
  # Debian's python3 (with pandas and xarray as packages), not another one
  # first on PATH.
  if(NOT DEFINED Python_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python_EXECUTABLE /usr/bin/python3)
  endif()
  set(PYBIND11_FINDPYTHON ON)
  find_package(pybind11 CONFIG QUIET)
  set(TORVELIN_PYTHON_DEFAULT ${pybind11_FOUND})
endif()
option(TORVELIN_PYTHON "Build the Python module torvelin (needs pybind11, Debian: pybind11-dev python3-dev)"
       ${TORVELIN_PYTHON_DEFAULT})
if(NOT TORVELIN_PYTHON)
  return()
endif()
if(NOT pybind11_FOUND)
  message(FATAL_ERROR "TORVELIN_PYTHON is on but pybind11 was not found (Debian: pybind11-dev python3-dev)")
endif()

math(EXPR TORVELIN_PYTHON_NEXT_MINOR "${Python_VERSION_MINOR} + 1")
set(TORVELIN_PYTHON_DIR ${CMAKE_BINARY_DIR}/python/torvelin)
# The compiled half links the export code, which is built without -fPIC as
# a static library: position-independent code for the libraries it takes.
foreach(t torvelin_core torvelin_output torvelin_export torvelin_netcdf)
  set_target_properties(${t} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endforeach()
# No link-time optimisation (the build machines have few cores) and no
# stripping here (the packages strip what they install).
pybind11_add_module(_torvelin MODULE NO_EXTRAS src/python/torvelin_module.cpp)
target_link_libraries(_torvelin PRIVATE torvelin_export torvelin_netcdf)
torvelin_warnings(_torvelin)
set_target_properties(_torvelin PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${TORVELIN_PYTHON_DIR})
# The package's Python half, copied beside it whenever it changes.
set(TORVELIN_PYTHON_FILES __init__.py)
set(TORVELIN_PYTHON_COPIES)
foreach(f ${TORVELIN_PYTHON_FILES})
  add_custom_command(OUTPUT ${TORVELIN_PYTHON_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/python/torvelin/${f} ${TORVELIN_PYTHON_DIR}/${f}
    DEPENDS ${CMAKE_SOURCE_DIR}/src/python/torvelin/${f} VERBATIM)
  list(APPEND TORVELIN_PYTHON_COPIES ${TORVELIN_PYTHON_DIR}/${f})
endforeach()
add_custom_target(torvelin_python ALL DEPENDS _torvelin ${TORVELIN_PYTHON_COPIES})

install(TARGETS _torvelin LIBRARY DESTINATION lib/python3/dist-packages/torvelin)
foreach(f ${TORVELIN_PYTHON_FILES})
  install(FILES src/python/torvelin/${f} DESTINATION lib/python3/dist-packages/torvelin)
endforeach()
# Its reference beside the README.
install(FILES docs/python.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The Debian package: the python3 the module was built for; pandas, xarray
# and netCDF4, which its functions import, recommended.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}~), python3 (<< ${Python_VERSION_MAJOR}.${TORVELIN_PYTHON_NEXT_MINOR})")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-pandas, python3-xarray, python3-netcdf4")
# The RPM package: the same python3, as RPM names it.
set(CPACK_RPM_PACKAGE_REQUIRES "python(abi) = ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}")
