# The AppStream metainfo, from mirkholme.metainfo.xml.in: a release entry for
# each entry of the changelog, and, once the project publishes its releases
# at an address, the home page and the two screenshots there. A software
# centre shows what the address serves, never a file of the package, so
# without an address the metainfo names no screenshot.
#
#   mirk_write_metainfo(OUT PUBLIC_URL)   (after mirk_read_changelog)
# or as a script, for checking the form with an address:
#   cmake -DOUT=FILE -DPUBLIC_URL=https://... -DVERSION=1.07 -P metainfo.cmake

set(MIRK_METAINFO_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MIRK_APP_ID org.mirkholme.mirkholme)

function(mirk_write_metainfo out url)
  set(MIRK_APPSTREAM_PUBLIC "")
  if(NOT url STREQUAL "")
    if(NOT url MATCHES "^https://[^ <>\"&]+[^/]$")
      message(FATAL_ERROR "the public address is an https:// address without a / at the end, not ${url}")
    endif()
    set(shot "${url}/mirkholme-${PROJECT_VERSION}")
    string(CONCAT MIRK_APPSTREAM_PUBLIC
           "  <url type=\"homepage\">${url}</url>\n"
           "  <screenshots>\n"
           "    <screenshot type=\"default\">\n"
           "      <caption>The title</caption>\n"
           "      <image type=\"source\" width=\"1280\" height=\"960\">${shot}-title.png</image>\n"
           "    </screenshot>\n"
           "    <screenshot>\n"
           "      <caption>A new hero meets a monster on the first level</caption>\n"
           "      <image type=\"source\" width=\"1280\" height=\"960\">${shot}-play.png</image>\n"
           "    </screenshot>\n"
           "  </screenshots>\n")
  endif()
  configure_file(${MIRK_METAINFO_DIR}/mirkholme.metainfo.xml.in ${out} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  include(${MIRK_METAINFO_DIR}/changelog.cmake)
  mirk_read_changelog(${MIRK_METAINFO_DIR}/changelog)
  set(PROJECT_VERSION ${MIRK_CHANGELOG_VERSION})
  mirk_write_metainfo(${OUT} "${PUBLIC_URL}")
endif()
