# Cross toolchain for the Windows test suite: GoogleTest needs std::mutex, which only the -posix g++ has.
set(KOVALITH_MINGW_VARIANT -posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-x64.cmake)
