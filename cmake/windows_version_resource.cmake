# The Windows version resource of each program: what Explorer's Properties
# show (description in Russian and English, product name, version, year). The
# version is PROJECT_VERSION, the one the release archive is named by.
#
#   windows_version_resource(numtour "English description" "Русское описание")
#
# Does nothing for other systems.

set(version_company "numtour-spanmean")
set(version_year 2026)
set(product_name_en "numtour and spanmean")
set(product_name_ru "numtour и spanmean")

if(WIN32)
  enable_language(RC)
endif()

function(windows_version_resource program description_en description_ru)
  if(NOT WIN32)
    return()
  endif()
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${program}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/version.rc.in ${resource} @ONLY)
  target_sources(${program} PRIVATE ${resource})
endfunction()
