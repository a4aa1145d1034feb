#include "game/project.hpp"

#include "game/form1.hpp"
#include "runtime/operations.hpp"

namespace zanfiro {

void startup()
{
    rt::show(rt::__vbaNew2<Form1>());
}

const rt::ProjectHeader kProject{
    .title = "Zanfiro",
    .icon = ":/zanfiro.ico",
    .startup = &startup,
};

}  // namespace zanfiro
