// The process entry of a program whose module is Main.

#include "runtime/Start.hpp"
#include "src/Main.hpp"

int main(int argc, char** argv) { runtime::start(argc, argv, Main::entry); }
