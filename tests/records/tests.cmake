# Tests of the records. Included from tests/CMakeLists.txt.
target_sources(core_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ranking_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/code_page_932_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_file_test.cpp
)
