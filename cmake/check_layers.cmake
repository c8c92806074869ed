# Fails when a source includes a layer above its own. Run as a test:
#   cmake -DSOURCE_DIR=<repo>/src -P check_layers.cmake
# Each rule: a folder under src, then the include prefixes its files may
# not use. The log reader sits at the bottom with the platform: it may use
# nothing else of the core. The catalogue sits below the conversion run and
# the ride; the ride and the plots below the application; the health
# figures below the report made of them.
#
# The ride's tests check the ride against the conversion's own CSV, so they
# run conversions; tests are held to the log rule only.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers.cmake: SOURCE_DIR not given")
endif()

set(core_above_log "core/(csv|sheet|catalogue|ride|health|report|app|text|columns)/")
set(front_ends "(gui|cli|plot)/")
set(rules
  "core/platform|core/(log|csv|sheet|catalogue|ride|health|report|app|text|columns)/|${front_ends}|tests"
  "core/text|core/(log|csv|sheet|catalogue|ride|health|report|app|columns)/|${front_ends}|tests"
  "core/log|${core_above_log}|${front_ends}|tests"
  "core/catalogue|core/(ride|health|report|app)/|${front_ends}|sources"
  "core/ride|core/(health|report|app)/|${front_ends}|sources"
  "core/health|core/(report|app)/|${front_ends}|sources"
  "core/report|core/app/|${front_ends}|sources"
  "core|${front_ends}|sources"
  "plot|core/app/|(gui|cli)/|sources")

set(faults "")
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  # The regex alternations hold bars too: the folder is the first part, the
  # scope the last, the forbidden prefixes all in between.
  list(GET parts 0 folder)
  list(GET parts -1 scope)
  list(REMOVE_AT parts 0 -1)
  list(JOIN parts "|" forbidden)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.hpp" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(path IN LISTS files)
    if(scope STREQUAL "sources" AND path MATCHES "_test\\.cpp$")
      continue()
    endif()
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
      if(included MATCHES "^(${forbidden})")
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${path}")
        string(APPEND faults "  ${shown} includes ${included}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes that reach above their layer:\n${faults}")
endif()
