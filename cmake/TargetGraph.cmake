# duskfall_write_target_graph(): writes every target of the build with its folders,
# sources and direct links to ${CMAKE_BINARY_DIR}/target_graph.tsv, one target a line:
#
#   name <TAB> type <TAB> source dir <TAB> folders <TAB> sources <TAB> links <TAB> interface links
#
# (lists are ;-separated). tools/check-includes compares it with the #include lines of
# the sources. Called once, at the end of the top-level CMakeLists.txt, when every
# target exists.
function(duskfall_write_target_graph)
  set(lines "")
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      set(fields ${t})
      foreach(property TYPE SOURCE_DIR DUSKFALL_DIRS SOURCES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(value ${t} ${property})
        if(NOT value)
          set(value "")
        endif()
        string(REPLACE ";" "," value "${value}")
        list(APPEND fields "${value}")
      endforeach()
      list(JOIN fields "\t" line)
      string(APPEND lines "${line}\n")
    endforeach()
  endwhile()
  file(WRITE ${CMAKE_BINARY_DIR}/target_graph.tsv "${lines}")
endfunction()
