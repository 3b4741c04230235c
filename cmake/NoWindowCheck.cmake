# Fails when one of PROGRAMS (a ;-separated list) loads GTK or WebKit: the
# application library and its headless runner never link the window system.
#   cmake -DPROGRAMS="a;b" -P NoWindowCheck.cmake
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE libraries RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ldd failed on ${program}")
  endif()
  string(REGEX MATCHALL "[^\n]*lib(gtk|gdk|webkit|javascriptcore)[^\n]*" window "${libraries}")
  if(window)
    list(JOIN window "\n" lines)
    message(FATAL_ERROR "${program} loads the window system:\n${lines}")
  endif()
endforeach()
