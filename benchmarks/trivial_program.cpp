// A C++ program that does nothing: the start and end every program pays.
#include <iostream>

int main() { return std::cout ? 0 : 1; }
