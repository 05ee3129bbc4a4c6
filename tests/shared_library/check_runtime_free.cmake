# Fails if LIBRARY (unstripped) holds any of the C++ runtime's exception machinery: the
# unwinder, the throwing and catching functions, the personality routine, the demangler
# that the verbose terminate handler drags in, or a throwing length or system-error check.
# The library is built without exceptions and must not reach them through its runtime.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NM} --defined-only ${LIBRARY}
                OUTPUT_VARIABLE symbols ERROR_VARIABLE errors RESULT_VARIABLE status)
if(errors MATCHES "no symbols")
  # The build tree's library always carries its symbol table.
  message(FATAL_ERROR "${LIBRARY} has no symbol table: nothing could be checked")
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}: ${errors}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")
set(found "")
foreach(line IN LISTS symbols)
  # Mangled names: _Unwind_*, __cxa_throw and friends, __gxx_personality_v0,
  # __cxa_demangle and its cplus_demangle* helpers, std::__throw_* (libstdc++) and
  # std::__1::__throw_* (libc++), __gnu_cxx::__throw_* and
  # __gnu_cxx::__verbose_terminate_handler.
  if(line MATCHES " (_Unwind_[A-Za-z_]+|__cxa_(throw|rethrow|allocate_exception|begin_catch|end_catch|call_unexpected|demangle)|__gxx_personality_[a-z0-9]+|cplus_demangle[a-z_]*|_ZSt[0-9]+__throw_[a-z_]+.*|_ZNSt3__1[0-9]+__throw_[a-z_]+.*|_ZN9__gnu_cxx[0-9]+__throw_[a-z_]+.*|_ZN9__gnu_cxx27__verbose_terminate_handlerEv)$")
    list(APPEND found "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(found)
  list(JOIN found "\n  " found)
  message(FATAL_ERROR "${LIBRARY} holds exception-runtime functions:\n  ${found}")
endif()
message(STATUS "no unwinder, exception-throwing or demangler function in ${LIBRARY}")
