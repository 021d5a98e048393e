# Checks the Windows read-me as the build writes it into the archive: the UTF-8
# byte-order mark first, by which Notepad shows the Russian part, then lines
# that all end in CR LF.
#
#   cmake -DREADME=build/release/packaging/readme.txt -P tests/packaging/check_windows_readme.cmake
#
# The bytes are looked at in hexadecimal: file(READ) as text drops every CR.

file(READ ${README} bytes HEX)
if(NOT bytes MATCHES "^efbbbf")
  message(FATAL_ERROR "${README} does not begin with the UTF-8 byte-order mark")
endif()
if(NOT bytes MATCHES "0d0a$")
  message(FATAL_ERROR "${README} does not end with CR LF")
endif()
# One byte a word, so that a match cannot straddle two bytes.
string(REGEX REPLACE "(..)" "\\1 " byte_words "${bytes}")
string(REPLACE "0d 0a " "" byte_words "${byte_words}")
if(byte_words MATCHES "(^| )0[ad] ")
  message(FATAL_ERROR "${README} has a CR or an LF that is not part of a CR LF")
endif()
