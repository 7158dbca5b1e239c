# pimo-check [DIR]: reports every problem of a data set; build/pimo-check.
add_executable(pimo-check ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(pimo-check PRIVATE pimo_all)
