# Fails when an object of the stub holds a static constructor: the stub has no runtime to
# run one, so its state would silently stay zero. Looks for the sections the compiler puts
# constructor pointers in (.ctors, .init_array) and for the functions it makes of them
# (_GLOBAL__sub_I_...). OBJECTS is the list of the stub's objects, OBJDUMP the toolchain's.
set(found)
foreach(object ${OBJECTS})
  execute_process(COMMAND ${OBJDUMP} -h -t ${object} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${OBJDUMP} could not read ${object}")
  endif()
  string(REGEX MATCHALL "\\.ctors[^ \t\n]*|\\.init_array[^ \t\n]*|_GLOBAL__sub_I_[A-Za-z0-9_]*" hits "${listing}")
  if(hits)
    list(REMOVE_DUPLICATES hits)
    string(REPLACE ";" ", " hits "${hits}")
    list(APPEND found "${object}: ${hits}")
  endif()
endforeach()
if(found)
  string(REPLACE ";" "\n  " found "${found}")
  message(FATAL_ERROR "the stub holds static constructors, which never run in it; make the "
                      "state constinit or plain data:\n  ${found}")
endif()
