# include(SourceLines.cmake) from a check run with cmake -P.
#
# tb_find_source_lines(<src> <names> <own files> <offending> <let through> <found var> <checked var>)
# Walks every .cpp and .h of <src>: a line matching the regex <names> counts as checked; it is a
# fault, appended to <found var> as "\n  <file>:<line>: <text>", when it also matches <offending>,
# lies in no file whose path (relative to <src>) matches <own files> (the one writer's own), and
# does not match <let through> (empty: nothing is let through). The checks that keep one writer
# per file share it.
function(tb_find_source_lines src names own offending let_through found_var checked_var)
  file(GLOB_RECURSE files RELATIVE ${src} ${src}/*.cpp ${src}/*.h)
  set(found "")
  set(checked 0)
  foreach(f ${files})
    set(is_own FALSE)
    if(f MATCHES "${own}")
      set(is_own TRUE)
    endif()
    file(STRINGS ${src}/${f} lines)
    set(n 0)
    foreach(line IN LISTS lines)
      math(EXPR n "${n} + 1")
      if(line MATCHES "${names}")
        math(EXPR checked "${checked} + 1")
        if(NOT is_own AND line MATCHES "${offending}" AND (let_through STREQUAL "" OR NOT line MATCHES "${let_through}"))
          string(APPEND found "\n  ${f}:${n}: ${line}")
        endif()
      endif()
    endforeach()
  endforeach()
  set(${found_var} "${found}" PARENT_SCOPE)
  set(${checked_var} ${checked} PARENT_SCOPE)
endfunction()

# tb_report_source_lines(<found> <checked> <what the names are> <the fault and its cure>)
# Ends the check: it fails when no line matched the names (the check would prove nothing, as after
# a rename of what it looks for) and when a fault was found, naming each offending line.
function(tb_report_source_lines found checked names_what fault)
  if(checked EQUAL 0)
    message(FATAL_ERROR "no line of ${SRC} ${names_what}: the check would prove nothing")
  endif()
  if(found)
    message(FATAL_ERROR "${fault}:${found}")
  endif()
endfunction()
