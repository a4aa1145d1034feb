// SPDX-License-Identifier: MIT
#include "info/form2.hpp"

#include "runtime/operations.hpp"

namespace zanfiro {

namespace {

using rt::ControlKind;

// clang-format off
constexpr rt::ControlDesign kControls[] = {
    {.name = "Prego", .kind = ControlKind::CommandButton, .caption = "Prego",
     .left = 1200, .top = 720, .width = 1575, .height = 495, .tabIndex = 0},
    {.name = "Label1", .kind = ControlKind::Label,
     .caption = "Il sistema non sta subendo gravi menomazioni. La ringraziamo per la felice scelta.",
     .left = 120, .top = 240, .width = 2775, .height = 975, .wordWrap = true},
};

// The Prego and Label1 members in form2.hpp name these entries by their .name string. Label1 has
// word wrap on so its long sentence fits its 2775-wide box.
constexpr rt::FormDesign kDesign{
    .name = "Form2",
    .caption = "System Info",
    .border = rt::BorderStyle::FixedSingle,
    .clientWidth = 3075, .clientHeight = 1290,
    .controls = kControls,
};
// clang-format on

}  // namespace

Form2::Form2()
    : rt::Form(kDesign)
{
}

std::span<const rt::EventBinding> Form2::events() const
{
    // Only Prego has a handler, so Label1 answers to no event.
    static constexpr rt::EventBinding table[] = {
        rt::on<Form2, &Form2::Prego_Click>("Prego", rt::Event::Click),
    };
    return table;
}

// Prego closes the window by unloading this form itself. frmAbout's "System Info..." button then
// looks for the default instance again before showing it.
void Form2::Prego_Click()
{
    rt::unload(*this);
}

}  // namespace zanfiro
