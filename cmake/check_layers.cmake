# check_layers.cmake — the core's includes go one way: a file of a layer
# includes only headers of its own layer and of the layers below it.
#   base <- platform <- transform <- decode <- screen <- inspect
# (a layer's sub-folders are part of it: transform/charsets, transform/html, ...)
# Run as `cmake -DSRC=<source>/src -P check_layers.cmake` (the `layers`
# test); prints every include that goes upward or sideways and fails.
set(order base platform transform decode screen inspect)
set(bad 0)
foreach(layer IN LISTS order)
  list(FIND order ${layer} rank)
  file(GLOB_RECURSE files ${SRC}/${layer}/*.h ${SRC}/${layer}/*.cpp ${SRC}/${layer}/*.inc)
  foreach(f IN LISTS files)
    file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" used "${line}")
      list(FIND order ${used} used_rank)
      if(used_rank GREATER rank OR used_rank EQUAL -1)
        file(RELATIVE_PATH shown ${SRC} ${f})
        message("${shown}: ${line}: ${layer} may not include ${used}")
        math(EXPR bad "${bad} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad GREATER 0)
  message(FATAL_ERROR "${bad} include(s) against the layer order base <- platform <- transform <- decode <- screen <- inspect")
endif()
message("layers: every include goes downward")
