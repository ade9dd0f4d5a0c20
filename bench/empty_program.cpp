// The floor the designer's start-up is held against: a C++ program that
// does nothing, linked with the C++ library alone.
int main() {}
