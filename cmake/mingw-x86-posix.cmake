# Cross toolchain for the 32-bit Windows test suite: GoogleTest needs std::mutex, which only the -posix g++ has.
set(KOVALITH_MINGW_VARIANT -posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-x86.cmake)
