// SPDX-License-Identifier: MIT
#include "game/project.hpp"

#include "game/form1.hpp"
#include "runtime/operations.hpp"
#include "zanfiro/buildinfo.hpp"

namespace zanfiro {

// kProject.startup points here, so this is how the runtime builds and shows the program's first
// window, Form1.
void startup()
{
    rt::show(rt::__vbaNew2<Form1>());
}

namespace {
constexpr std::string_view kIconImages[] = {"zanfiro-16.rgba", "zanfiro-32.rgba"};
}

// main passes this header to rt::ThunRTMain.
const rt::ProjectHeader kProject{
    .title = "Zanfiro",
    .desktopId = buildinfo::kAppId,
    .iconImages = kIconImages,
    .startup = &startup,
};

}  // namespace zanfiro
