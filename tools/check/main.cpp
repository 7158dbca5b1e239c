// pimo-check [DIR]: checks the data set in DIR (the current directory by default).
#include <iostream>

#include "tools/check/check.h"

int main(int argc, char** argv) { return check::RunCheck(argc, argv, std::cout, std::cerr); }
