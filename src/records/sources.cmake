# The records: the ranking and "Key.conf". Included from src/CMakeLists.txt.
target_sources(yubimaru_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ranking.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_file.cpp
)
