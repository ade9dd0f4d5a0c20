# The console draws text with the VGA fonts of Debian's console-setup-linux
# package.  They are turned into C++ arrays at build time.
set(KORVA_FONT_DIR "/usr/share/consolefonts" CACHE PATH "Folder holding the Lat15-VGA console fonts")
foreach(font Lat15-VGA14 Lat15-VGA8)
  if(NOT EXISTS "${KORVA_FONT_DIR}/${font}.psf.gz")
    message(FATAL_ERROR
      "Console font ${KORVA_FONT_DIR}/${font}.psf.gz is missing. "
      "Install Debian's console-setup-linux package (apt-get install console-setup-linux) "
      "or point KORVA_FONT_DIR at a folder that holds it.")
  endif()
endforeach()
find_program(GZIP_EXECUTABLE gzip REQUIRED)

function(korva_embed_font font symbol out_var)
  set(psf "${CMAKE_BINARY_DIR}/fonts/${font}.psf")
  set(cpp "${CMAKE_BINARY_DIR}/fonts/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${cpp}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/fonts"
    COMMAND ${GZIP_EXECUTABLE} -dc "${KORVA_FONT_DIR}/${font}.psf.gz" > "${psf}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${psf} -DOUTPUT=${cpp} -DSYMBOL=${symbol}
            -P "${PROJECT_SOURCE_DIR}/cmake/embed_binary.cmake"
    DEPENDS "${KORVA_FONT_DIR}/${font}.psf.gz" "${PROJECT_SOURCE_DIR}/cmake/embed_binary.cmake"
    COMMENT "Embedding console font ${font}"
    VERBATIM)
  set(${out_var} "${cpp}" PARENT_SCOPE)
endfunction()
