# Writes PAGE: the page TEMPLATE with the script PROGRAM in place of "<!-- program -->".
file(READ ${TEMPLATE} page)
file(READ ${PROGRAM} program)
string(FIND "${program}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} holds \"</script\", which would end the page's script early")
endif()
string(REPLACE "<!-- program -->" "<script>\n${program}</script>" page "${page}")
file(WRITE ${PAGE} "${page}")
