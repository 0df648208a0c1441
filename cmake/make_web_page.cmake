# Writes PAGE: the page TEMPLATE with the script PROGRAM in place of "<!-- program -->"; and
# POLICY: the one line of the Content-Security-Policy under which the page runs and may do
# nothing else: its inline scripts and styles allowed by their SHA-256 hashes, the compiling
# of its WebAssembly, and data: addresses alone for the WebAssembly's bytes (which the loader
# fetches) and the page's empty icon (so that no browser asks the server for one).
cmake_minimum_required(VERSION 3.25)
file(READ ${TEMPLATE} page)
file(READ ${PROGRAM} program)
string(FIND "${program}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} holds \"</script\", which would end the page's script early")
endif()
string(REPLACE "<!-- program -->" "<script>\n${program}</script>" page "${page}")
file(WRITE ${PAGE} "${page}")

# The base64 of the bytes that a string of hexadecimal digits spells.
function(hex_to_base64 hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(encoded "")
  foreach(at RANGE 0 ${length} 6)
    if(at EQUAL length)
      break()
    endif()
    string(SUBSTRING "${hex}" ${at} 6 group)  # three bytes, or the one or two left
    string(LENGTH "${group}" digits)
    string(SUBSTRING "${group}000000" 0 6 padded)
    math(EXPR value "0x${padded}")
    math(EXPR characters "${digits} / 2 + 1")
    foreach(k RANGE 3)
      if(k LESS characters)
        math(EXPR index "(${value} >> (18 - 6 * ${k})) & 63")
        string(SUBSTRING "${alphabet}" ${index} 1 character)
      else()
        set(character "=")
      endif()
      string(APPEND encoded "${character}")
    endforeach()
  endforeach()
  set(${out} "${encoded}" PARENT_SCOPE)
endfunction()

# The policy's sources for each element between OPEN and CLOSE in TEXT: 'sha256-...'.
function(inline_hashes text open close out)
  set(hashes "")
  string(LENGTH "${open}" open_length)
  string(FIND "${text}" "${open}" start)
  while(NOT start EQUAL -1)
    math(EXPR start "${start} + ${open_length}")
    string(SUBSTRING "${text}" ${start} -1 text)
    string(FIND "${text}" "${close}" end)
    string(SUBSTRING "${text}" 0 ${end} content)
    string(SHA256 digest "${content}")
    hex_to_base64(${digest} encoded)
    string(APPEND hashes " 'sha256-${encoded}'")
    string(SUBSTRING "${text}" ${end} -1 text)
    string(FIND "${text}" "${open}" start)
  endwhile()
  set(${out} "${hashes}" PARENT_SCOPE)
endfunction()

inline_hashes("${page}" "<script>" "</script>" scripts)
inline_hashes("${page}" "<style>" "</style>" styles)
file(WRITE ${POLICY}
  "default-src 'none'; script-src${scripts} 'wasm-unsafe-eval'; style-src${styles}; "
  "connect-src data:; img-src data:\n")
