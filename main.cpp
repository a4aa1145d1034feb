#include "game/project.hpp"
#include "runtime/operations.hpp"

int main()
{
    rt::ThunRTMain(zanfiro::kProject);
}
