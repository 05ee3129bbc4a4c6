# Fails unless LIBRARY exports exactly kesp_library_init, needs only the C library
# and carries NODELETE in its dynamic section.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(STRIP "${symbols}" symbols)
string(REPLACE "\n" ";" symbols "${symbols}")
list(LENGTH symbols count)
if(NOT count EQUAL 1 OR NOT symbols MATCHES " T kesp_library_init$")
  message(FATAL_ERROR "expected exactly one exported symbol, kesp_library_init; got:\n${symbols}")
endif()

execute_process(COMMAND ${READELF} -d ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
# GNU readelf: "(FLAGS_1)  Flags: NODELETE"; llvm-readelf: "(FLAGS_1)  NODELETE"
if(NOT dynamic MATCHES "\\(FLAGS_1\\)[^\n]* NODELETE")
  message(FATAL_ERROR "the dynamic section lacks NODELETE in FLAGS_1:\n${dynamic}")
endif()

if(NOT SANITIZED)
  string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
  foreach(entry IN LISTS needed)
    if(NOT entry MATCHES "\\[(libc\\.so|libm\\.so|libdl\\.so|ld-linux)")
      message(FATAL_ERROR "unexpected run-time dependency: ${entry}")
    endif()
  endforeach()
endif()
