# Fails when a source file includes a header of a layer above its own (or beside it, where
# the two may not know each other), and when the files of a layer listed in acyclic include
# each other in a circle (a view may include what it shows, never the other way round).
# Run as: cmake -DROOT=<source tree> -P CheckLayers.cmake
#
# Each folder may include its own headers and those of the folders listed for it:
#   core                            plain C++ bounds and text helpers
#   irc/core, qa/core               plain C++ cores on core
#   service/engine                  the answer service's engine, plain C++ on core
#   service                         the answer service, on core (the wire it shares) and its engine
#   res                             resource ids, strings, pictures
#   platform                        Qt base of every window, on core and res
#   qa                              question answering's windows, on platform and qa/core
#   irc                             IRC's windows, on platform, irc/core and qa (the bot)
#   shell                           the application, on everything
cmake_minimum_required(VERSION 3.25)
set(layers core irc/core qa/core service/engine service res platform qa irc shell)
set(allowed_core core)
set(allowed_irc/core core irc/core)
set(allowed_qa/core core qa/core)
set(allowed_service/engine core service/engine)
set(allowed_service core service/engine service)
set(allowed_res res)
set(allowed_platform core res platform)
set(allowed_qa core res platform qa/core qa)
set(allowed_irc core res platform qa/core qa irc/core irc)
set(allowed_shell core res platform qa/core qa irc/core irc shell)

# Which layer owns each header, by its name (names are unique across the layers).
foreach(layer IN LISTS layers)
  file(GLOB headers RELATIVE "${ROOT}/${layer}" "${ROOT}/${layer}/*.h")
  foreach(header IN LISTS headers)
    set(owner_${header} ${layer})
  endforeach()
endforeach()

set(violations 0)
foreach(layer IN LISTS layers)
  file(GLOB sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      if(name MATCHES "/")
        # "core/Limits.h", "qa/core/Name.h": the folder is in the name.
        get_filename_component(folder "${name}" DIRECTORY)
      elseif(DEFINED owner_${name})
        set(folder ${owner_${name}})
      else()
        continue() # generated (moc) or a file of no layer
      endif()
      if(NOT folder IN_LIST allowed_${layer})
        file(RELATIVE_PATH shown "${ROOT}" "${source}")
        message("${shown}: includes \"${name}\" of ${folder}, which ${layer} may not use")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

# Within these layers the files form no circle of includes. A file and its header (X.cpp,
# X.h) are one unit X; X depends on Y when a file of X includes Y.h of the same layer.
set(acyclic irc)
foreach(layer IN LISTS acyclic)
  set(units)
  file(GLOB sources "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(unit "${source}" NAME_WE)
    list(APPEND units ${unit})
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      if(NOT name MATCHES "/" AND "${owner_${name}}" STREQUAL "${layer}")
        get_filename_component(used "${name}" NAME_WE)
        if(NOT used STREQUAL unit)
          list(APPEND uses_${unit} ${used})
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES units)
  # Take away every unit that uses no unit still left; what remains lies on a circle or
  # leads into one.
  set(left ${units})
  set(progress TRUE)
  while(progress)
    set(progress FALSE)
    set(next)
    foreach(unit IN LISTS left)
      set(blocked FALSE)
      foreach(used IN LISTS uses_${unit})
        if(used IN_LIST left)
          set(blocked TRUE)
          break()
        endif()
      endforeach()
      if(blocked)
        list(APPEND next ${unit})
      else()
        set(progress TRUE)
      endif()
    endforeach()
    set(left ${next})
  endwhile()
  foreach(unit IN LISTS left)
    set(onward)
    foreach(used IN LISTS uses_${unit})
      if(used IN_LIST left)
        list(APPEND onward ${used})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES onward)
    list(JOIN onward ", " onward)
    message("${layer}/${unit}: on or behind a circle of includes, through ${onward}")
    math(EXPR violations "${violations} + 1")
  endforeach()
endforeach()

if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) against the layers")
endif()
message("layers: no include points up or across, and irc/ has no circle of includes")
