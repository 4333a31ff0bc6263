# Code page 932 for the settings file: plain C++ over glibc iconv, part of the core library.
target_sources(yubimaru_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/code_page_932.cpp)
