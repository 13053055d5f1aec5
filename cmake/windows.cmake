# The Windows side: the stub, and the Win32 test programs driven under Wine.
# Configured by cmake/native.cmake with a mingw-w64 toolchain file, once per architecture.

enable_language(RC)
set(QM_STUB_NAME stub CACHE STRING "file name of the padded stub, without .exe")
set(QM_OUTPUT_DIR ${CMAKE_BINARY_DIR}/bin CACHE PATH "where the padded stub and the test programs go")

qm_sources(stub_sources win32 startup fileio archive extract ui)
add_executable(stub_image WIN32 ${stub_sources} resources/stub.rc)
set_target_properties(stub_image PROPERTIES OUTPUT_NAME ${QM_STUB_NAME}-unpadded)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  set(entry_symbol _stub_entry)
else()
  set(entry_symbol stub_entry)
endif()
# No C runtime and no C++ runtime: the stub brings its own entry and its few memory
# helpers, and imports only system DLLs. libgcc supplies 64-bit arithmetic on i686.
# Base relocations stay in, so that Windows can load the stub at a random address
# (DYNAMIC_BASE), with data never executable (NX_COMPAT), and on x86_64 anywhere in the
# 64-bit address space (HIGH_ENTROPY_VA).
# Freestanding C++: no exceptions, no RTTI, no guards around local statics.
target_compile_options(stub_image PRIVATE -Os -fno-exceptions -fno-rtti -fno-threadsafe-statics
  -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-ident -fno-stack-protector
  -fno-builtin -fno-tree-loop-distribute-patterns)
target_link_options(stub_image PRIVATE -nostdlib -nostartfiles -s -Wl,--gc-sections
  -Wl,-e,${entry_symbol} -Wl,--file-alignment,512 -Wl,--section-alignment,4096
  -Wl,--dynamicbase -Wl,--nxcompat)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  # Data is reached directly, not through .refptr pointers (the image is far smaller than
  # 2 GB), and functions share their file's section: in sections of their own the
  # assembler aligns each to 16 bytes, which costs more than the unused ones the linker
  # could drop.
  target_compile_options(stub_image PRIVATE -mcmodel=small)
  target_link_options(stub_image PRIVATE -Wl,--high-entropy-va)
else()
  target_compile_options(stub_image PRIVATE -ffunction-sections)
endif()
target_link_libraries(stub_image PRIVATE kernel32 user32 gdi32 shell32 gcc)
# Every linker warning fails the link: a mangled entry symbol, for one, only warns, and
# then the whole program is discarded.
target_link_options(stub_image PRIVATE -Wl,--fatal-warnings)

# No object may hold a static constructor; checked before the link, so that a failure
# leaves no image behind.
add_custom_command(TARGET stub_image PRE_LINK
  COMMAND ${CMAKE_COMMAND} "-DOBJECTS=$<TARGET_OBJECTS:stub_image>" -DOBJDUMP=${CMAKE_OBJDUMP}
          -P ${CMAKE_SOURCE_DIR}/cmake/check_stub_objects.cmake
  VERBATIM)
add_custom_command(TARGET stub_image POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DINPUT=$<TARGET_FILE:stub_image>
          -DOUTPUT=${QM_OUTPUT_DIR}/${QM_STUB_NAME}.exe -DSTUB_SIZE=${STUB_SIZE}
          -P ${CMAKE_SOURCE_DIR}/cmake/pad_stub.cmake
  VERBATIM)

# What the tests under Wine run besides the stubs. The test programs (the driver and the
# platform checks, ordinary console programs) are 64-bit: they drive either stub in the
# same prefix. The DLL that the planting case puts beside a stub is built for each stub.
file(GLOB wine_programs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/*.cpp)
if(QM_BUILD_WINE_TESTS)
  add_library(planted_dll SHARED tests/wine/planted/planted_dll.cpp)
  set_target_properties(planted_dll PROPERTIES PREFIX "" OUTPUT_NAME ${QM_STUB_NAME}_planted
    RUNTIME_OUTPUT_DIRECTORY ${QM_OUTPUT_DIR}/wine)
  # Without libgcc's DLL beside it, which i686 C++ links by default, it would not load.
  target_link_options(planted_dll PRIVATE -static-libgcc -static-libstdc++)
endif()
if(QM_BUILD_WINE_TESTS AND CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  qm_sources(win32_fileio_sources win32 fileio)
  add_library(qm_win32_fileio STATIC ${win32_fileio_sources})
  foreach(src ${wine_programs})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE qm_win32_fileio user32 gdi32 kernel32)
    # The C++ library linked in: Wine finds no DLL of the toolchain beside them.
    target_link_options(${name} PRIVATE -static)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QM_OUTPUT_DIR}/wine)
  endforeach()
endif()
