// The everyday C++ hello, linked against the shared libstdc++: a peer that
// shows what ordinary start-up costs.
#include <iostream>

int main()
{
    std::cout << "hello world\n";
    return 0;
}
