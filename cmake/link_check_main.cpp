// The body of the layers' link checks: the program exists only to be linked (see
// src/CMakeLists.txt), it is never run.
int main() { return 0; }
