# mingw-w64-x86_64.cmake — cross build for 64-bit Windows with the MinGW-w64
# compiler (Debian package g++-mingw-w64-x86-64).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#   cmake --build build-win -j2
#
# gives build-win/ngscreen.exe, a console program with no DLL of its own:
# only system DLLs (KERNEL32, msvcrt) are loaded. Tests are not built in a
# cross tree; tests/windows runs the result under Wine.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ngscreen_mingw_triple x86_64-w64-mingw32)

# The "posix" thread model has std::thread and std::mutex; the "win32" one
# lacks them. The filter needs neither, the tools around it may.
find_program(ngscreen_mingw_cxx NAMES ${ngscreen_mingw_triple}-g++-posix ${ngscreen_mingw_triple}-g++)
find_program(ngscreen_mingw_cc NAMES ${ngscreen_mingw_triple}-gcc-posix ${ngscreen_mingw_triple}-gcc)
if(NOT ngscreen_mingw_cxx)
  message(FATAL_ERROR "${ngscreen_mingw_triple}-g++ not found: install g++-mingw-w64-x86-64")
endif()
set(CMAKE_CXX_COMPILER ${ngscreen_mingw_cxx})
if(ngscreen_mingw_cc)
  set(CMAKE_C_COMPILER ${ngscreen_mingw_cc})
endif()
set(CMAKE_RC_COMPILER ${ngscreen_mingw_triple}-windres)

# Libraries and headers come from the Windows sysroot only; programs that run
# during the build are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${ngscreen_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is linked statically (C++ runtime, libgcc, winpthreads), so
# each .exe can be copied anywhere alone.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Lets CMake run a built program (try_run, a test driver) through Wine.
find_program(ngscreen_wine NAMES wine wine64)
if(ngscreen_wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ngscreen_wine})
endif()
