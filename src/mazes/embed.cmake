# Turns the maze text file into a C++ raw string literal, so the data stays readable.
file(READ ${INPUT} content)
file(WRITE ${OUTPUT} "R\"tavlikmazes(${content})tavlikmazes\"\n")
