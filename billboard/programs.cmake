# build/billboard
add_executable(billboard ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(billboard PRIVATE pimo_all)
