# The PIMO program: build/pimo.
add_executable(pimo ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(pimo PRIVATE pimo_all)
