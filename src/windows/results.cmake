# The results windows: statistics (Form2), ranking (Form3) and its reset question (Form4).
# Included from src/windows/CMakeLists.txt.
target_sources(yubimaru_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/statistics_window.h
  ${CMAKE_CURRENT_LIST_DIR}/statistics_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ranking_window.h
  ${CMAKE_CURRENT_LIST_DIR}/ranking_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reset_window.h
  ${CMAKE_CURRENT_LIST_DIR}/reset_window.cpp
)
